/*
 * Steps a world through fixed frames and checks what particle effects and cameras have become, by
 * their state, their callbacks and, in places, the rendered picture. The effect tests start from
 * one short preset and change only what they examine, so their waits follow from its duration and
 * particle lifetime. The virtual camera tests move a rig or its targets, run a frame, and read the
 * result from the real camera. The last test needs no picture and asks a bare world which camera
 * is its main one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Headless.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VirtualCamera.h"

using namespace engine;
using render_test::Headless;
using render_test::kBackground;
using render_test::near;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class StopListener : public Component {
public:
    // Only listeners on the effect's own object are expected to count; one on another object must
    // stay at 0.
    int stops = 0;
    void onParticleSystemStopped() override { ++stops; }
};

// Emits for 0.5 s at 40 particles a second, each living 0.2 s, so a run is over after about 0.7 s.
// The waits in the tests are picked around that moment. The build scope ends on return, so
// settings a test changes afterwards must be in place before it runs its first frame.
Ref<ParticleEffect> makeEffect(World& world, ObjectRef parent = {}) {
    World::BuildScope scene(world);  // settings in place before the effect wakes
    ObjectRef o = world.createObject("effect", parent);
    auto fx = o->addComponent<ParticleEffect>();
    fx->duration = 0.5f;
    fx->startLifetime = {0.2f, 0.2f};
    fx->rateOverTime = 40.0f;
    fx->stopAction = ParticleEffect::StopAction::Callback;
    return fx;
}

// Adding 0.5 before the cast rounds to the nearest frame count: 0.3 s is 18 frames even if the
// float division lands just below 18.
void runSeconds(World& world, float seconds) {
    world.runFrames(static_cast<int>(seconds / kDt + 0.5f), kDt);
}

}  // namespace

TEST_P(Headless, ParticleEffectReportsItsStopAfterItsDurationAndItsParticles) {
    auto fx = makeEffect(world);
    auto listener = fx->gameObject().addComponent<StopListener>();
    auto bystander = world.createObject("other")->addComponent<StopListener>();

    runSeconds(world, 0.3f);
    EXPECT_TRUE(fx->isEmitting());
    EXPECT_GT(fx->particleCount(), 0);
    EXPECT_EQ(listener->stops, 0);

    // Emission ends at 0.5 s; the last particles live 0.2 s more.
    runSeconds(world, 0.3f);
    // At 0.6 s emission is over, but particles born shortly before 0.5 s live until almost 0.7 s,
    // so the stop must not be reported yet. The next wait ends at 0.8 s, past the last of them.
    EXPECT_FALSE(fx->isEmitting());
    EXPECT_EQ(listener->stops, 0);
    runSeconds(world, 0.2f);
    EXPECT_TRUE(fx->isStopped());
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_EQ(listener->stops, 1);
    EXPECT_EQ(bystander->stops, 0);

    runSeconds(world, 1.0f);
    EXPECT_EQ(listener->stops, 1);  // once per play
    // Playing again starts a new run, and the full second that follows outlasts its 0.7 s, so
    // exactly one more stop is due.
    fx->play();
    runSeconds(world, 1.0f);
    EXPECT_EQ(listener->stops, 2);
}

TEST_P(Headless, StopActionsAndEarlyStops) {
    auto destroyed = makeEffect(world);
    destroyed->stopAction = ParticleEffect::StopAction::Destroy;
    auto disabled = makeEffect(world);
    disabled->stopAction = ParticleEffect::StopAction::Disable;
    auto looping = makeEffect(world);
    looping->looping = true;
    auto listener = looping->gameObject().addComponent<StopListener>();
    // Object handles are taken while both effects still exist; a handle tests false once its
    // object is destroyed, which is how the Destroy action is checked below.
    const ObjectRef destroyedObject = destroyed->object();
    const ObjectRef disabledObject = disabled->object();

    runSeconds(world, 2.0f);
    EXPECT_FALSE(destroyedObject);
    EXPECT_FALSE(disabledObject->activeSelf());
    EXPECT_TRUE(looping->isEmitting());  // a looping effect never stops by itself
    EXPECT_EQ(listener->stops, 0);

    looping->stop(true);  // stop and clear: reported at once
    // No frame runs between the stop and this check, so the callback has to come from within the
    // call itself.
    EXPECT_EQ(listener->stops, 1);
}

TEST_P(Headless, InactiveEffectTemplatesPlayWhenTheirClonesAreActivated) {
    auto fx = makeEffect(world);
    fx->bursts = {{0.0f, 12}};
    fx->rateOverTime = 0.0f;
    fx->gameObject().setActive(false);
    // Added to the template so that the clone brings a listener of its own, whose count is read at
    // the end.
    fx->gameObject().addComponent<StopListener>();
    runSeconds(world, 1.0f);
    EXPECT_FALSE(fx->isPlaying());

    ObjectRef clone = world.instantiate(fx->object());
    clone->setLocalScale({0, 0, 0});  // an impact of strength zero: particles of size zero
    clone->setActive(true);
    auto cloneFx = clone->getComponent<ParticleEffect>();
    // With the rate at 0 only the burst emits, so the count is exactly 12, and it is read before
    // any frame has run.
    EXPECT_EQ(cloneFx->particleCount(), 12);  // the burst at time 0 goes out on play
    const Image shot = frame();
    EXPECT_TRUE(near(at(shot, {0, 0, 0}), kBackground));
    runSeconds(world, 1.0f);
    EXPECT_EQ(clone->getComponent<StopListener>()->stops, 1);
    EXPECT_FALSE(fx->isPlaying());
}

TEST_P(Headless, ClonesOfARunningEffectStartAfreshWithTheirOwnParticles) {
    auto fx = makeEffect(world);
    fx->stopAction = ParticleEffect::StopAction::None;
    fx->spreadAngle = 180.0f;
    runSeconds(world, 0.2f);
    ASSERT_GT(fx->particleCount(), 0);
    ObjectRef a = world.instantiate(fx->object());
    ObjectRef b = world.instantiate(fx->object());
    auto fa = a->getComponent<ParticleEffect>(), fb = b->getComponent<ParticleEffect>();
    EXPECT_FLOAT_EQ(fa->duration, 0.5f);  // the settings come along
    EXPECT_LT(fa->elapsed(), 0.05f);      // the run does not
    runSeconds(world, 0.2f);
    ASSERT_GT(fa->particleCount(), 0);
    // Both clones started together with the same settings, so their counts agree. The wide spread
    // scatters directions, so equal positions would mean that the clones share particles or repeat
    // one another's scatter.
    ASSERT_EQ(fa->particleCount(), fb->particleCount());
    EXPECT_NE(fa->particlePositions(), fb->particlePositions());
}

TEST_P(Headless, ParticlesLeaveAlongTheTurnedAxisAndDraw) {
    auto fx = makeEffect(world);
    fx->stopAction = ParticleEffect::StopAction::None;
    fx->axis = {0, 0, 1};  // forward, turned into the view plane below
    fx->spreadAngle = 0.0f;
    fx->startSpeed = {2.0f, 2.0f};
    fx->startSize = {0.6f, 0.6f};
    fx->startColor = fx->endColor = Color::rgb8(250, 250, 250);
    // Forward turned to point along -x.
    fx->gameObject().setEulerAngles({0, -90, 0});
    runSeconds(world, 0.1f);
    ASSERT_GT(fx->particleCount(), 0);
    for (const Vec3& p : fx->particlePositions()) {
        EXPECT_LE(p.x, 0.0f);
        EXPECT_NEAR(p.y, 0.0f, 1e-3f);
    }
    const Image shot = frame();
    // At speed 2 for 0.1 s the particles get at most about 0.2 to the left, and they are 0.6 wide,
    // so they cover x = -0.1 while x = 1.5 stays background.
    EXPECT_FALSE(near(at(shot, {-0.1f, 0, 0}), kBackground));
    EXPECT_TRUE(near(at(shot, {1.5f, 0, 0}), kBackground));
}

TEST_P(Headless, VirtualCameraFollowsLooksAtAndDrivesTheLens) {
    ObjectRef target = world.createObject("target");
    target->setPosition({3, 2, 0});
    auto marker = target->addComponent<SpriteRenderer>();
    marker->sprite = square(Color::rgb8(250, 200, 0), 0.5f);

    ObjectRef rig = world.createObject("rig");
    auto vcam = rig->addComponent<VirtualCamera>();
    vcam->follow = target;
    vcam->lens.orthographicSize = 3.0f;
    // The rig's settings reach the real camera when a frame runs, so each change in this test is
    // followed by one before the checks.
    world.frame(kDt);
    EXPECT_EQ(cameraObject->position(), (Vec3{3, 2, -10}));
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3.0f);
    EXPECT_EQ(rig->position(), (Vec3{3, 2, -10}));

    // The followed object sits in the middle of the picture.
    const Image shot = frame();
    EXPECT_TRUE(near(art::pixel(shot, kWidth / 2, kHeight / 2), Color::rgb8(250, 200, 0)));

    // The view follows the target as it moves, and the lens as it changes.
    target->setPosition({-1, 0.5f, 0});
    vcam->lens.orthographicSize = 5.0f;
    world.frame(kDt);
    EXPECT_EQ(cameraObject->position(), (Vec3{-1, 0.5f, -10}));
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.0f);

    // A look-at object takes the centre; the follow object keeps the depth.
    ObjectRef focus = world.createObject("focus");
    // The depth of 7 is there to tell the two objects apart: keeping the camera 10 behind the
    // focus would put it at z = -3, not -10.
    focus->setPosition({4, -1, 7});
    vcam->lookAt = focus;
    world.frame(kDt);
    EXPECT_EQ(cameraObject->position(), (Vec3{4, -1, -10}));

    // A rig of higher priority takes over; disabling it hands back.
    auto other = world.createObject("close-up")->addComponent<VirtualCamera>();
    other->priority = 20;
    other->lens.orthographicSize = 1.5f;
    world.frame(kDt);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 1.5f);
    // The first rig's lens was last set to 5, so that size returning shows it is driving the
    // camera again.
    other->setEnabled(false);
    world.frame(kDt);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.0f);
}

TEST_P(Headless, VirtualCameraShakeFadesBackToTheTrackedCentre) {
    auto vcam = world.createObject("rig")->addComponent<VirtualCamera>();
    vcam->gameObject().setPosition({1, 1, -10});
    vcam->shake(0.5f, 0.25f);
    bool moved = false;
    for (int i = 0; i < 10; ++i) {
        world.frame(kDt);
        const Vec3 p = cameraObject->position();
        // The offset may reach 0.5 on x and on y at once, a diagonal of 0.5 times the square root
        // of 2, about 0.707; the factor 1.42 leaves a little room for rounding.
        EXPECT_LE((p - Vec3{1, 1, -10}).magnitude(), 0.5f * 1.42f);
        moved = moved || (p - Vec3{1, 1, -10}).magnitude() > 1e-3f;
    }
    EXPECT_TRUE(moved);
    // The ten frames above cover about 0.17 s of the 0.25 s shake; this wait carries it well past
    // its end.
    runSeconds(world, 0.5f);
    EXPECT_FALSE(vcam->isShaking());
    EXPECT_EQ(cameraObject->position(), (Vec3{1, 1, -10}));
}

TEST(MainCamera, FollowsEnablingDestructionAndHierarchyOrder) {
    World w;
    EXPECT_FALSE(Camera::main(w));
    ObjectRef holder = w.createObject("holder");
    auto first = w.createObject("first", holder)->addComponent<Camera>();
    auto second = w.createObject("second")->addComponent<Camera>();
    struct Step {
        const char* what;
        std::function<void()> change;
        Ref<Camera> expected;
    };
    // The steps build on one another and must run in this order: each expects the world as the
    // previous one left it.
    const std::vector<Step> steps = {
        {"the first in hierarchy order", [] {}, first},
        {"the first disabled", [&] { first->setEnabled(false); }, second},
        {"the first enabled again", [&] { first->setEnabled(true); }, first},
        {"the first's parent made inactive", [&] { holder->setActive(false); }, second},
        {"the parent active again", [&] { holder->setActive(true); }, first},
        {"the second moved ahead of the first",
         [&] {
             // The order of these two calls matters: the second camera joins the new parent before
             // the holder does, so it comes ahead of the first camera among the children.
             second->gameObject().setParent(w.createObject("front"));
             holder->setParent(w.find("front"));
         },
         second},
        {"the second being destroyed", [&] { w.destroy(second); }, first},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // In the last step the camera is only marked for destruction, with no frame run yet, and
        // it must already be passed over.
        EXPECT_EQ(Camera::main(w), s.expected);
        EXPECT_EQ(Camera::main(w), s.expected);  // kept
    }
    w.frame(0.0f);  // the destruction takes effect
    first->gameObject().setActive(false);
    EXPECT_FALSE(Camera::main(w));
}
