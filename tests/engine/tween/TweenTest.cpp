/*
 * Checks tweens and delayed calls, which a World advances once in each frame after the components'
 * updates. Making one returns a Tween handle that tests true until the tween completes, is killed
 * or loses its target. Tweens follow scaled game time and delayed calls follow unscaled time. The
 * tests make a tween, step frames of a fixed length and compare values, completion counts and
 * handles, so the number of frames run is part of each expectation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

using namespace engine;
using tween::Ease;
using tween::Tween;

namespace {

// Binary fractions, so that frame times add up without rounding.
constexpr float kDt = 0.25f;

// Something with a value to tween, as the interface's components will have.
struct Gauge : Component {
    float value = 0.0f;
    int writes = 0;
    void set(float v) {
        // Counting the writes shows how often a tween called its setter, which the value alone
        // cannot tell.
        value = v;
        ++writes;
    }
};

// Starts a tween from inside a frame.
struct Starter : Component {
    ObjectRef mover;
    Tween started;
    std::uint64_t calledAt = 0;
    // Set by the test and cleared on use, so that exactly one later update starts the tween and
    // the call.
    bool go = false;
    void onUpdate() override {
        if (!go) return;
        go = false;
        started = tween::moveX(mover, 1.0f, 1.0f).setEase(Ease::Linear);
        // The component owns this call, so the call is dropped with it and never runs on a dead
        // this.
        tween::delayedCall(
            0.0f, [this] { calledAt = world().time().frameCount; }, ref<Starter>());
    }
};

// The getter and setter use g without checking it. They rely on g also being the tween's target,
// since the tween ends when its target is gone.
Tween gaugeTween(const Ref<Gauge>& g, float end, float duration) {
    return tween::to<float>(
        g, [g] { return g->value; }, [g](float v) { g->set(v); }, end, duration);
}

}  // namespace

TEST(Tween, RunsForItsDurationOnGameTimeAndCompletesOnce) {
    World w;
    ObjectRef o = w.createObject("o");
    int completions = 0;
    Tween t = tween::moveX(o, 8.0f, 1.0f).setEase(Ease::Linear).onComplete([&] { ++completions; });
    // A quarter of the second passes in each frame, so the linear move covers 2 of its 8 units
    // each time.
    const float expected[] = {2.0f, 4.0f, 6.0f};
    for (float x : expected) {
        w.frame(kDt);
        EXPECT_FLOAT_EQ(o->position().x, x);
        EXPECT_TRUE(t);
    }
    EXPECT_EQ(completions, 0);
    w.frame(kDt);
    // Compared exactly, because the last step sets the end value itself and does not rely on the
    // blend to reach it.
    EXPECT_EQ(o->position().x, 8.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t);
    w.runFrames(5, kDt);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tween::system(w).activeCount(), 0u);
}

TEST(Tween, WithoutACurveItFollowsTheDefault) {
    World w;
    ObjectRef o = w.createObject("o");
    tween::moveLocal(o, {10, 0, 0}, 1.0f);
    w.frame(kDt);
    // One frame is a quarter of the duration, so the default curve is read at 0.25.
    EXPECT_FLOAT_EQ(o->localPosition().x, 10.0f * tween::evaluate(tween::kDefaultEase, 0.25f));
}

TEST(Tween, MadeInsideAFrameItEndsItsDurationAfterThatFrame) {
    World w;
    ObjectRef mover = w.createObject("mover");
    auto s = w.createObject("starter")->addComponent<Starter>();
    s->mover = mover;
    w.frame(kDt);
    s->go = true;
    w.frame(kDt);  // made here, before the tweens' phase: it does not move yet
    EXPECT_EQ(mover->position().x, 0.0f);
    EXPECT_EQ(s->calledAt, 0u);  // nor does even a call without delay run in that frame
    w.frame(kDt);
    EXPECT_EQ(s->calledAt, 3u);
    // The tween was made in frame 2 and first advanced in frame 3, so frame 5 brings it to 0.75
    // and its full second ends in frame 6.
    w.runFrames(2, kDt);
    EXPECT_FLOAT_EQ(mover->position().x, 0.75f);
    EXPECT_TRUE(s->started);
    w.frame(kDt);
    EXPECT_EQ(mover->position().x, 1.0f);
    EXPECT_FALSE(s->started);
}

TEST(Tween, FollowsTheTimeScale) {
    World w;
    ObjectRef o = w.createObject("o");
    Tween t = tween::moveY(o, 4.0f, 1.0f).setEase(Ease::Linear);
    w.setTimeScale(0.0f);
    w.runFrames(10, kDt);
    EXPECT_EQ(o->position().y, 0.0f);
    w.setTimeScale(0.5f);
    // Seven frames at half scale make 0.875 seconds, so the move stands at 3.5 of 4. The eighth
    // frame completes the second.
    w.runFrames(7, kDt);
    EXPECT_TRUE(t);
    EXPECT_FLOAT_EQ(o->position().y, 3.5f);
    w.frame(kDt);
    EXPECT_FALSE(t);
    EXPECT_EQ(o->position().y, 4.0f);
}

TEST(Tween, KillStopsWhereItIsWithoutCompletion) {
    World w;
    ObjectRef o = w.createObject("o");
    int completions = 0;
    Tween t = tween::moveX(o, 8.0f, 1.0f).setEase(Ease::Linear).onComplete([&] { ++completions; });
    w.runFrames(2, kDt);
    t.kill();
    EXPECT_FALSE(t);
    w.runFrames(6, kDt);
    // Half the duration had passed when it was killed, and the object keeps that position instead
    // of jumping to the end or going back.
    EXPECT_FLOAT_EQ(o->position().x, 4.0f);
    EXPECT_EQ(completions, 0);
}

TEST(Tween, KillingAnEndedTweenDoesNothingEvenWhenItsSlotIsReused) {
    World w;
    ObjectRef o = w.createObject("o");
    Tween first = tween::moveX(o, 1.0f, 0.25f);
    w.frame(kDt);
    ASSERT_FALSE(first);
    int completions = 0;
    Tween second = tween::moveY(o, 1.0f, 0.5f).onComplete([&] { ++completions; });
    // The new tween may sit in the slot that the first one left, so the old handle must recognise
    // that its own tween is over and leave the new one alone.
    first.kill();
    first.kill();
    EXPECT_TRUE(second);
    w.runFrames(2, kDt);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(o->position().y, 1.0f);
}

TEST(Tween, ScaleAndRotationReachTheirEnds) {
    World w;
    ObjectRef o = w.createObject("o");
    tween::scale(o, 1.02f, 0.1f);
    tween::rotate(o, {0, 90, 0}, 0.3f);
    // Half a second outlasts both durations. The time left over is cut off, so the values rest on
    // their ends.
    w.runFrames(2, kDt);
    EXPECT_EQ(o->localScale(), (Vec3{1.02f, 1.02f, 1.02f}));
    EXPECT_NEAR(Quat::angle(o->rotation(), Quat::euler(0, 90, 0)), 0.0f, 0.01f);
}

TEST(Tween, RotationTakesTheShortestWay) {
    World w;
    ObjectRef o = w.createObject("o");
    o->setLocalEulerAngles({0, 0, 350});
    // From 350 to 10 is 20 degrees by the short way, which makes 5 degrees for each of the four
    // frames.
    tween::rotateLocal(o, {0, 0, 10}, 1.0f).setEase(Ease::Linear);
    // Through 0, not back through 180.
    const float expected[] = {355.0f, 0.0f, 5.0f, 10.0f};
    for (float z : expected) {
        w.frame(kDt);
        // Measures the difference around the circle, so that 359.99 counts as close to 0.
        EXPECT_NEAR(deltaAngle(o->localEulerAngles().z, z), 0.0f, 0.05f) << "expected " << z;
    }
}

TEST(Tween, WorldRotationUnderATurnedParent) {
    World w;
    ObjectRef parent = w.createObject("parent");
    parent->setEulerAngles({0, 0, 90});
    ObjectRef child = w.createObject("child", parent);
    child->setLocalEulerAngles({0, 0, 0});  // at 90 in the world
    tween::rotate(child, {0, 0, 60}, 1.0f).setEase(Ease::Linear);
    // Halfway from 90 to 60 in the world is 75. At the end the child's local angle makes up for
    // the parent's turn: 60 - 90 = -30.
    w.runFrames(2, kDt);
    EXPECT_NEAR(deltaAngle(child->eulerAngles().z, 75.0f), 0.0f, 0.05f);
    w.runFrames(2, kDt);
    EXPECT_NEAR(deltaAngle(child->eulerAngles().z, 60.0f), 0.0f, 0.05f);
    EXPECT_NEAR(deltaAngle(child->localEulerAngles().z, -30.0f), 0.0f, 0.05f);
}

TEST(Tween, WorldAndLocalMovesUnderAMovedParent) {
    World w;
    ObjectRef parent = w.createObject("parent");
    parent->setPosition({10, 0, 0});
    ObjectRef a = w.createObject("a", parent);
    ObjectRef b = w.createObject("b", parent);
    tween::move(a, {0, 2, 0}, 0.5f);
    tween::moveLocal(b, {0, 2, 0}, 0.5f);
    w.runFrames(2, kDt);
    // The world move makes up for the parent, so a ends at the target itself, while b reaches
    // (0,2,0) relative to the parent and stands at x = 10 in the world.
    EXPECT_EQ(a->position(), (Vec3{0, 2, 0}));
    EXPECT_EQ(b->position(), (Vec3{10, 2, 0}));
}

TEST(Tween, OneAxisMovesLeaveTheOtherAxesToOthers) {
    World w;
    ObjectRef o = w.createObject("o");
    o->setPosition({0, 0, 3});
    tween::moveX(o, 20.0f, 1.0f).setEase(Ease::Linear);
    tween::moveY(o, -7.0f, 0.5f).setEase(Ease::Linear);
    w.frame(kDt);
    // After a quarter second x has covered 5 of 20 and y half of -7. Neither tween writes z, nor
    // the other's axis, so the two run side by side.
    EXPECT_EQ(o->position(), (Vec3{5, -3.5f, 3}));
    w.runFrames(3, kDt);
    EXPECT_EQ(o->position(), (Vec3{20, -7, 3}));
}

TEST(Tween, GetterAndSetterForOtherValueTypes) {
    World w;
    ObjectRef o = w.createObject("o");
    Vec2 anchored{0, -150};
    Color tint = Color::white().withAlpha(0.0f);
    tween::to<Vec2>(
        o, [&] { return anchored; }, [&](Vec2 v) { anchored = v; }, Vec2{40, 50}, 1.0f)
        .setEase(Ease::Linear);
    tween::to<Color>(
        o, [&] { return tint; }, [&](Color c) { tint = c; }, Color::white(), 0.5f)
        .setEase(Ease::Linear);
    w.frame(kDt);
    // A quarter of the way from (0,-150) to (40,50) adds (10,50). The colour takes half as long,
    // so its alpha is already at half.
    EXPECT_EQ(anchored, (Vec2{10, -100}));
    EXPECT_FLOAT_EQ(tint.a, 0.5f);
    w.runFrames(3, kDt);
    EXPECT_EQ(anchored, (Vec2{40, 50}));
    EXPECT_EQ(tint, Color::white());
}

TEST(Tween, ValueTweensEndExactlyOnTheirEnd) {
    World w;
    auto g = w.createObject("slider")->addComponent<Gauge>();
    // Four steps of a quarter, as a progress bar fills.
    const float dt = 1.0f / 60.0f;
    for (int step = 1; step <= 4; ++step) {
        gaugeTween(g, 0.25f * static_cast<float>(step), 1.0f);
        // Sixty frames make up the second; one more absorbs the rounding of 1/60, so the tween is
        // sure to have ended before the next one reads its start value.
        w.runFrames(61, dt);
    }
    EXPECT_EQ(g->value, 1.0f);
    // Ends that the blend cannot reach exactly in single precision.
    g->value = 0.7f;
    gaugeTween(g, 0.1f, 0.3f).setEase(Ease::OutBack);
    // The duration takes 18 frames and two more leave a margin. The curve passes beyond 0.1 on its
    // way, yet the last write is exactly the end value.
    w.runFrames(20, dt);
    EXPECT_EQ(g->value, 0.1f);
}

TEST(Tween, DiesQuietlyWithItsTargetObject) {
    World w;
    ObjectRef o = w.createObject("o");
    int completions = 0;
    Tween t = tween::moveX(o, 8.0f, 1.0f).onComplete([&] { ++completions; });
    w.frame(kDt);
    w.destroy(o);
    EXPECT_TRUE(t);  // destruction takes effect at the end of the frame
    w.frame(kDt);
    EXPECT_FALSE(t);
    // Runs well past the planned second to show that a tween that lost its target never reports
    // completion.
    w.runFrames(8, kDt);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tween::system(w).activeCount(), 0u);
}

TEST(Tween, DiesQuietlyWithItsTargetComponent) {
    World w;
    ObjectRef o = w.createObject("o");
    auto g = o->addComponent<Gauge>();
    int completions = 0;
    Tween t = gaugeTween(g, 1.0f, 1.0f).onComplete([&] { ++completions; });
    w.frame(kDt);
    const int writes = g->writes;
    // One frame gives one write, so making the tween did not call the setter.
    EXPECT_EQ(writes, 1);
    w.destroy(g);
    w.frame(kDt);  // the component is freed at the end of this frame
    EXPECT_FALSE(t);
    w.runFrames(8, kDt);  // the setter would touch freed memory here
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(o);
}

TEST(Tween, MissingTargetsAndBadDurationsAreRefusedWithAWarning) {
    World w;
    ScopedLogCapture capture(true);
    ObjectRef gone = w.createObject("gone");
    w.destroy(gone);
    // The frame carries out the destruction, so gone now refers to an object that no longer
    // exists, unlike the empty reference and the empty target below. Each of the three gives a
    // false handle and one warning.
    w.frame(kDt);
    EXPECT_FALSE(tween::move(gone, {1, 1, 1}, 1.0f));
    EXPECT_FALSE(tween::move(ObjectRef{}, {1, 1, 1}, 1.0f));
    EXPECT_FALSE(tween::to<float>(
        tween::Target{}, [] { return 0.0f; }, [](float) {}, 1.0f, 1.0f));
    EXPECT_EQ(capture.texts(LogLevel::Warning).size(), 3u);

    ObjectRef o = w.createObject("o");
    // Unlike a missing target, a bad duration still makes a tween: it warns, and the next frame
    // takes it straight to its end.
    Tween t = tween::moveX(o, 5.0f, -1.0f);
    EXPECT_EQ(capture.texts(LogLevel::Warning).size(), 4u);
    w.frame(kDt);
    EXPECT_FALSE(t);
    EXPECT_EQ(o->position().x, 5.0f);
}

TEST(DelayedCall, RunsOnUnscaledTimeEvenAtTimeScaleZero) {
    World w;
    ObjectRef o = w.createObject("o");
    w.setTimeScale(0.0f);
    std::vector<std::uint64_t> firedAt;
    tween::delayedCall(0.5f, [&] { firedAt.push_back(w.time().frameCount); });
    // Shows that game time really stands still: this move makes no progress while the delayed call
    // fires after its 0.5 seconds, in frame 2.
    Tween stopped = tween::moveX(o, 1.0f, 0.25f);
    w.runFrames(4, kDt);
    EXPECT_EQ(firedAt, (std::vector<std::uint64_t>{2}));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(o->position().x, 0.0f);
}

TEST(DelayedCall, KilledItNeverRuns) {
    World w;
    int calls = 0;
    Tween d = tween::delayedCall(0.5f, [&] { ++calls; });
    w.frame(kDt);
    // Half of the delay has passed, so the call is still pending when it is killed.
    d.kill();
    w.runFrames(4, kDt);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(d);
}

TEST(DelayedCall, DroppedWithItsOwnerOrWithTheScene) {
    World w;
    w.scenes().add(0, "empty", [](World&) {});
    int owned = 0;
    int free = 0;
    auto owner = w.createObject("owner")->addComponent<Gauge>();
    tween::delayedCall(
        0.5f, [&] { ++owned; }, owner);
    tween::delayedCall(0.5f, [&] { ++free; });
    // The owned call goes with its owner in the next frame. The other has no owner and still has
    // 0.25 seconds to wait when the scene load drops it.
    w.destroy(owner);
    w.frame(kDt);
    ASSERT_TRUE(w.loadSceneNow(0));
    // A full second, long enough for both calls to have run had either survived.
    w.runFrames(4, kDt);
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(free, 0);
    EXPECT_EQ(tween::system(w).activeCount(), 0u);
}

TEST(Tween, CallbacksMayStartAndKillTweens) {
    World w;
    ObjectRef follower = w.createObject("follower");
    ObjectRef other = w.createObject("other");
    std::vector<ObjectRef> many;
    for (int i = 0; i < 200; ++i) many.push_back(w.createObject("m"));

    Tween victim = tween::moveX(other, 100.0f, 10.0f);  // made before, killed from a callback
    // Declared out here so that the handle set in the completion callback can be checked after the
    // frame.
    Tween later;
    int backUp = 0;
    // A dip and its way back, chained from the completion.
    tween::moveY(follower, -0.08f, 0.25f).onComplete([&] {
        victim.kill();
        // Enough new tweens that the system's storage has to grow mid-frame.
        for (ObjectRef m : many) tween::moveX(m, 1.0f, 0.25f);
        later = tween::moveY(follower, 0.0f, 0.25f).onComplete([&] { ++backUp; });
    });
    // The dip lasts exactly one frame, so this one completes it and runs the callback that kills
    // and starts tweens while the system is still going through its own.
    w.frame(kDt);
    EXPECT_FLOAT_EQ(follower->position().y, -0.08f);
    EXPECT_FALSE(victim);
    EXPECT_TRUE(later);
    // The victim may have moved in this frame before the callback killed it, so its place is noted
    // here instead of being expected at 0.
    const float stoppedAt = other->position().x;
    // The tweens made in the callback get their whole 0.25 seconds in this frame, so the way back
    // and all 200 moves end together.
    w.frame(kDt);
    EXPECT_EQ(follower->position().y, 0.0f);
    EXPECT_EQ(backUp, 1);
    EXPECT_EQ(other->position().x, stoppedAt);
    for (ObjectRef m : many) EXPECT_EQ(m->position().x, 1.0f);
}

TEST(Tween, ASetterMayKillItsOwnTween) {
    World w;
    auto g = w.createObject("o")->addComponent<Gauge>();
    int completions = 0;
    // Declared before it is assigned because the setter captures it by reference. The setter first
    // runs in a frame, when the handle is already set.
    Tween t;
    t = tween::to<float>(
            g, [g] { return g->value; },
            [&, g](float v) {
                if (v > 0.4f) t.kill();
                g->set(v);  // still runs in a setter that killed its tween
            },
            1.0f, 1.0f)
            .setEase(Ease::Linear)
            .onComplete([&] { ++completions; });
    // The first frame writes 0.25. The second passes 0.5, which is over the limit: the setter
    // kills the tween and still writes the value. No third write and no completion follow.
    w.runFrames(6, kDt);
    EXPECT_FALSE(t);
    EXPECT_FLOAT_EQ(g->value, 0.5f);
    EXPECT_EQ(g->writes, 2);
    EXPECT_EQ(completions, 0);
}
