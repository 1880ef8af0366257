/*
 * Tests the player of the rock level together with its jump counter, touch buttons, score, win and
 * loss rules and time freeze. Rig posts raw input events that take effect when a frame runs, so
 * its tests run frames between an input and its check. Jumps are a stock: touching a rock fills it
 * and a press spends one. ScoreRig joins a score to the rules that watch it. The world's time
 * scale links the parts, since a win or a loss sets it to 0 and the tests then look at what still
 * happens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "GameMode.h"
#include "JumpTime.h"
#include "OnScreenButton.h"
#include "OnScreenPad.h"
#include "PlayerControllor.h"
#include "Score.h"
#include "TimeControl.h"
#include "engine/core/Log.h"
#include "engine/input/InputActionSystem.h"
#include "engine/input/RawInput.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Label.h"

using namespace engine;
using namespace kinesis::rocks;

namespace {

constexpr float kDt = 1.0f / 60.0f;

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// A player with its jump counter, in a world without gravity so that only
// jumps and code change its motion.
struct Rig {
    // Comes first because the three service references below are initialised from it.
    World w;
    RawInput& raw = RawInput::of(w);
    InputActionSystem& input = InputActionSystem::of(w);
    Physics2D& physics = Physics2D::of(w);
    ObjectRef object;
    Ref<PlayerControllor> player;
    Ref<JumpTime> jumps;
    Ref<ui::Label> jumpLabel;
    Ref<Rigidbody2D> body;

    static constexpr float kMass = 2.0f;
    // One jump changes the velocity by force over mass, 6 / 2 = 3; the expected speeds below rest
    // on this.
    static constexpr float kForce = 6.0f;
    static constexpr float kSpeed = 5.0f;

    Rig() {
        physics.setGravity({0, 0});
        World::BuildScope scope(w);
        ObjectRef counter = w.createObject("JumpLabel");
        jumpLabel = counter->addComponent<ui::Label>();
        // A text the counter would not write itself, so a test can tell that the label was really
        // updated.
        jumpLabel->text = "scene text";
        jumps = counter->addComponent<JumpTime>();
        jumps->MaxJumpTimes = 3;
        object = w.createObject("Player");
        object->setTag("Player");
        object->setPosition({0, 5, 0});
        body = object->addComponent<Rigidbody2D>();
        body->setMass(kMass);
        object->addComponent<CircleCollider2D>()->setRadius(0.3f);
        player = object->addComponent<PlayerControllor>();
        player->jumpTime = jumps;
        player->moveSpeed = kSpeed;
        player->jumpForce = kForce;
    }

    void key(Key k, bool down) { raw.post(raw::KeyEvent{k, down}); }
    // Press and release get a frame each, so the action sees a full press and is ready for the
    // next one.
    void tap(Key k) {
        key(k, true);
        frame();
        key(k, false);
        frame();
    }
    void frame(float dt = kDt) { w.frame(dt); }
    void frames(int n, float dt = kDt) { w.runFrames(n, dt); }

    // A static trigger with that tag, far from the player until it is moved there.
    ObjectRef trigger(const std::string& tag, Vec2 at) {
        // The scope holds creation back until the tag, place and trigger flag are set, so the box
        // does not start out as a solid collider at the origin.
        World::BuildScope scope(w);
        ObjectRef t = w.createObject("Trigger-" + tag);
        t->setTag(tag);
        t->setPosition({at.x, at.y, 0});
        auto box = t->addComponent<BoxCollider2D>();
        box->setTrigger(true);
        box->setSize({2, 1});
        return t;
    }
    void moveTo(Vec2 p) {
        object->setPosition({p.x, p.y, 0});
        // Setting the position makes no contact by itself; the frames let the physics notice the
        // overlap or the end of one.
        frames(2);
    }
};

}  // namespace

TEST(PlayerControllor, StartsWithNoJumpsSoAPressBeforeAnyRockDoesNothing) {
    Rig r;
    r.frame();
    EXPECT_EQ(r.jumpLabel->text, "Jump 0/3");
    r.tap(Key::Space);
    EXPECT_EQ(r.jumps->jumpTimes, 0);
    // The press would have given a velocity of 3, so 0 shows that no impulse was added.
    EXPECT_EQ(r.body->velocity(), (Vec2{0, 0}));
}

TEST(PlayerControllor, AJumpAddsTheImpulseOnTopOfTheFallAndSpendsOne) {
    Rig r;
    r.frame();
    r.jumps->jumpTimes = 1;
    r.body->setVelocity({0, -2});
    r.tap(Key::Space);
    // 6 / 2 on top of -2: the fall is not stopped first.
    EXPECT_FLOAT_EQ(r.body->velocity().y, 1.0f);
    // The jump is paid for when it is made, and the label follows in the same tap.
    EXPECT_EQ(r.jumps->jumpTimes, 0);
    EXPECT_EQ(r.jumpLabel->text, "Jump 0/3");
    r.tap(Key::Space);
    EXPECT_FLOAT_EQ(r.body->velocity().y, 1.0f) << "no jumps left";
}

TEST(PlayerControllor, HoldingJumpDoesNotRepeat) {
    Rig r;
    r.frame();
    r.jumps->jumpTimes = 3;
    r.key(Key::Space, true);
    // Thirty frames with the key down count as one press. The key has to come up before another
    // jump can be spent.
    r.frames(30);
    EXPECT_EQ(r.jumps->jumpTimes, 2);
    EXPECT_EQ(r.jumpLabel->text, "Jump 2/3");
    r.key(Key::Space, false);
    r.frame();
    r.tap(Key::Space);
    EXPECT_EQ(r.jumps->jumpTimes, 1);
}

TEST(PlayerControllor, EachNewTouchOfARockSetsTheJumpsToTheMaximum) {
    Rig r;
    r.frame();
    ObjectRef rock = r.trigger("Rock", {0, 0});
    ObjectRef other = r.trigger("Untagged", {10, 0});
    // Starts from 1 so that setting and adding differ: 3 if the count is set, 4 if it were added.
    r.jumps->jumpTimes = 1;
    r.moveTo({0, 0});
    EXPECT_EQ(r.jumps->jumpTimes, 3) << "set, not added";
    // A contact that lasts gives nothing more.
    r.jumps->jumpTimes = 0;
    // Entering the trigger gives the jumps, not being inside it. Otherwise a player resting on a
    // rock could never run out.
    r.frames(10);
    EXPECT_EQ(r.jumps->jumpTimes, 0);
    // Something that is not a rock gives nothing.
    r.moveTo({10, 0});
    EXPECT_EQ(r.jumps->jumpTimes, 0);
    // Leaving and coming back is a new contact.
    r.moveTo({0, 0});
    EXPECT_EQ(r.jumps->jumpTimes, 3);
    (void)rock;
    (void)other;
}

TEST(PlayerControllor, MovesSidewaysByMoveTimesSpeedTimesFrameTime) {
    struct Case {
        Key key;
        float dx;
    };
    for (const Case& c :
         std::vector<Case>{{Key::D, 2.5f}, {Key::RightArrow, 2.5f}, {Key::A, -2.5f}, {Key::W, 0.0f}}) {
        // A new rig for each key, so no held key or position carries over from the case before.
        Rig r;
        r.frame();
        r.key(c.key, true);
        // Thirty frames are 0.5 s, and 5 x 0.5 = 2.5. The tolerance covers the rounding of thirty
        // small steps.
        r.frames(30);
        EXPECT_NEAR(r.object->position().x, c.dx, 1e-4f) << static_cast<int>(c.key);
        EXPECT_FLOAT_EQ(r.object->position().y, 5.0f) << "the y of Move is not used";
        // W is the case with no sideways movement. Its input does arrive in Direciton.y, so the
        // player's height stays the same because the value is not used, not because the key is
        // ignored.
        EXPECT_EQ(r.player->Direciton.y, c.dx == 0.0f ? 1.0f : 0.0f);
    }
}

TEST(PlayerControllor, WhileFrozenItDoesNotMoveButAJumpStillSpendsAndChangesTheVelocity) {
    Rig r;
    r.frame();
    r.jumps->jumpTimes = 2;
    r.w.setTimeScale(0.0f);
    r.key(Key::D, true);
    r.frames(20);
    // Sideways movement is scaled by frame time, which is 0 here, so holding D has no effect.
    EXPECT_EQ(r.object->position().x, 0.0f);
    r.tap(Key::Space);
    EXPECT_EQ(r.jumps->jumpTimes, 1);
    // The impulse acts on the velocity at once and needs no passing time. The body moves only when
    // the physics steps again, after the scale returns to 1.
    EXPECT_FLOAT_EQ(r.body->velocity().y, 3.0f);
    EXPECT_EQ(r.object->position().y, 5.0f);
    r.w.setTimeScale(1.0f);
    r.frames(6);
    EXPECT_GT(r.object->position().y, 5.0f);
}

TEST(PlayerControllor, TheActionSetIsEnabledExactlyWhileTheComponentIs) {
    Rig r;
    r.frame();
    ASSERT_TRUE(r.player->kinesis);
    // Kept across the disabling and enabling below, so this also relies on the player holding on
    // to the same set.
    auto& k = *r.player->kinesis;
    EXPECT_TRUE(k.GamePlay().enabled());
    EXPECT_TRUE(k.UI().enabled());
    r.player->setEnabled(false);
    EXPECT_FALSE(k.GamePlay().enabled());
    EXPECT_FALSE(k.UI().enabled());
    r.jumps->jumpTimes = 3;
    r.tap(Key::Space);
    EXPECT_EQ(r.jumps->jumpTimes, 3);
    r.player->setEnabled(true);
    EXPECT_TRUE(k.GamePlay().enabled());
    r.tap(Key::Space);
    // The tap made while disabled is not saved up: one jump is spent here, not two.
    EXPECT_EQ(r.jumps->jumpTimes, 2);
}

TEST(PlayerControllor, AGamepadMovesAndJumps) {
    Rig r;
    // The pad is connected before its axis and button events, which name it by the same id.
    r.raw.post(raw::GamepadConnectEvent{7, true});
    r.frame();
    r.jumps->jumpTimes = 1;
    r.raw.post(raw::GamepadAxisEvent{7, GamepadAxis::LeftX, -0.5f});
    r.raw.post(raw::GamepadButtonEvent{7, GamepadButton::South, true});
    r.frames(12);
    // Half a tilt at speed 5 for 0.2 s comes to about -0.5. The looser bound leaves room for the
    // stick value to be scaled on its way in.
    EXPECT_LT(r.object->position().x, -0.4f);
    EXPECT_EQ(r.jumps->jumpTimes, 0);
    EXPECT_GT(r.body->velocity().y, 0.0f);
}

TEST(OnScreenPad, TouchButtonsDriveMoveAndJumpThroughTheVirtualPad) {
    Rig r;
    Ref<OnScreenPad> pad;
    Ref<OnScreenButton> right, jump;
    {
        World::BuildScope scope(r.w);
        pad = r.w.createObject("OnScreenPad")->addComponent<OnScreenPad>();
        right = r.w.createObject("PadRight")->addComponent<OnScreenButton>();
        // Each button needs its pad and its part; several buttons share the one virtual device
        // that the pad owns.
        right->pad = pad;
        right->part = OnScreenPad::Part::Right;
        jump = r.w.createObject("PadJump")->addComponent<OnScreenButton>();
        jump->pad = pad;
        jump->part = OnScreenPad::Part::Jump;
    }
    ASSERT_TRUE(pad->device());
    EXPECT_TRUE(pad->device()->hasUsage(OnScreenPad::kUsage));
    r.frame();
    r.jumps->jumpTimes = 3;

    PointerEvent finger1;
    finger1.pointerId = 1;
    PointerEvent finger2;
    finger2.pointerId = 2;
    // The handlers are called directly, so the test needs no canvas, layout or hit testing.
    right->onPointerDown(finger1);
    right->onPointerDown(finger2);
    r.frames(12);
    // Twelve frames are 0.2 s, and 5 x 0.2 = 1. The second finger adds no speed.
    EXPECT_NEAR(r.object->position().x, 1.0f, 1e-4f);
    // Held while any finger that pressed it stays down.
    right->onPointerUp(finger1);
    r.frames(12);
    EXPECT_NEAR(r.object->position().x, 2.0f, 1e-4f);
    // Sliding off the button counts as letting go, just as lifting the finger does.
    right->onPointerExit(finger2);
    r.frames(12);
    EXPECT_NEAR(r.object->position().x, 2.0f, 1e-4f);
    EXPECT_FALSE(pad->held(OnScreenPad::Part::Right));

    jump->onPointerDown(finger1);
    r.frames(5);
    jump->onPointerUp(finger1);
    r.frame();
    jump->onPointerDown(finger1);
    r.frame();
    // Two presses with a release between them spend two of the three; holding the first for five
    // frames spends no more.
    EXPECT_EQ(r.jumps->jumpTimes, 1);
    // Hiding the pad lets go of everything.
    jump->gameObject().setActive(false);
    EXPECT_FALSE(pad->held(OnScreenPad::Part::Jump));

    // The virtual pad leaves the input service with its component.
    const std::size_t devices = r.input.devices().size();
    r.w.destroy(pad->object());
    r.frame();
    EXPECT_EQ(r.input.devices().size(), devices - 1);
}

TEST(PlayerControllor, MissingPartsAreLoggedOnceAndInputIsSafe) {
    World w;
    RawInput& raw = RawInput::of(w);
    // Called for its effect: the input service is there before the player is created.
    InputActionSystem::of(w);
    ScopedLogCapture log(true);
    Ref<PlayerControllor> player;
    {
        World::BuildScope scope(w);
        player = w.createObject("Player")->addComponent<PlayerControllor>();
        player->moveSpeed = NAN;
    }
    // Three separate presses, while the count at the end allows a single warning about the ignored
    // jump.
    for (int i = 0; i < 3; ++i) {
        raw.post(raw::KeyEvent{Key::Space, true});
        raw.post(raw::KeyEvent{Key::D, true});
        w.frame(kDt);
        raw.post(raw::KeyEvent{Key::Space, false});
        w.frame(kDt);
    }
    EXPECT_EQ(player->gameObject().position().x, 0.0f) << "a speed that is not a number becomes 0";
    const auto warnings = log.texts(LogLevel::Warning);
    EXPECT_TRUE(contains(warnings, "no Rigidbody2D"));
    EXPECT_TRUE(contains(warnings, "PlayerControllor.moveSpeed"));
    EXPECT_EQ(std::count_if(
                  warnings.begin(), warnings.end(),
                  [](const std::string& l) { return l.find("the jump is ignored") != std::string::npos; }),
              1);
}

TEST(PlayerControllor, ACloneMakesItsOwnActionSet) {
    Rig r;
    r.frame();
    ObjectRef copy = r.w.instantiate(r.object);
    r.frame();
    auto other = copy->getComponent<PlayerControllor>();
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->kinesis);
    // With a shared set, disabling one player would cut off the input of the other.
    EXPECT_NE(other->kinesis.get(), r.player->kinesis.get());
    // The counter lies outside the cloned object, so both players draw on the same stock of jumps.
    EXPECT_EQ(other->jumpTime, r.jumps);
    EXPECT_EQ(other->jumpForce, Rig::kForce);
}

namespace {

struct ScoreRig {
    World w;
    Ref<Score> score;
    Ref<ui::Label> label;
    Ref<GameMode> mode;

    // Score and rules are created in one scope, so the rules have their score from the first frame
    // on.
    ScoreRig(int add, float period) {
        World::BuildScope scope(w);
        ObjectRef o = w.createObject("ScoreLabel");
        label = o->addComponent<ui::Label>();
        label->text = "from the scene";
        score = o->addComponent<Score>();
        score->_addScore = add;
        score->Fulltime = period;
        mode = w.createObject("LossArea")->addComponent<GameMode>();
        mode->Score = score;
    }
};

}  // namespace

TEST(Score, TicksInTheFirstFrameEvenFrozenThenEveryPeriod) {
    ScoreRig s(7, 0.5f);
    EXPECT_EQ(s.label->text, "from the scene");
    s.w.setTimeScale(0.0f);
    // The first tick needs no passing time, so it comes even at scale 0 and puts the score in
    // place of the scene's text.
    s.w.frame(0.25f);
    EXPECT_EQ(s.score->score, 7);
    EXPECT_EQ(s.label->text, "Score  7");
    s.w.frame(0.25f);
    EXPECT_EQ(s.score->score, 7) << "no tick while frozen after the first";
    s.w.setTimeScale(1.0f);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        s.w.frame(0.25f);
        seen.push_back(s.score->score);
    }
    // Counter 0.5 after the first tick: 0.25, 0 (ticks), 0.25, 0 (ticks), 0.25.
    EXPECT_EQ(seen, (std::vector<int>{7, 14, 14, 21, 21}));
    EXPECT_EQ(s.label->text, "Score  21");
}

// A score at the end of its 32-bit range wraps round instead of overflowing.
TEST(Score, WrapsAtTheEndsOfItsRange) {
    struct Case {
        std::int32_t start;
        std::int32_t add;
        std::int32_t after;
    };
    // The sums wrap modulo 2 to the 32nd: 2147483647 twice is 4294967294, which reads as -2, and
    // -5 plus the minimum comes out 4 below the maximum.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    for (const Case c :
         {Case{1, kMax, kMin}, Case{kMax, kMax, -2}, Case{kMin, -1, kMax}, Case{-5, kMin, kMax - 4}}) {
        ScoreRig s(c.add, 1.0f);
        s.score->score = c.start;
        // One frame is enough, because the first tick does not wait for the period.
        s.w.frame(0.25f);
        EXPECT_EQ(s.score->score, c.after) << c.start << " + " << c.add;
        EXPECT_EQ(s.label->text, "Score  " + std::to_string(c.after));
    }
}

TEST(GameMode, FiftyWinsFortyNineDoesNotAndTheWinHoldsEveryFrame) {
    // Adds 0 points per tick, so the score stays where the test puts it.
    ScoreRig s(0, 1.0f);
    ScopedLogCapture log(true);
    s.score->score = 49;
    s.w.runFrames(10);
    EXPECT_EQ(s.w.time().timeScale, 1.0f);
    EXPECT_TRUE(log.texts().empty());
    s.score->score = 50;
    s.w.runFrames(4);
    EXPECT_EQ(s.w.time().timeScale, 0.0f);
    // Four frames give four lines although time stopped in the first: the rule is checked in
    // frozen frames too.
    EXPECT_EQ(log.texts(LogLevel::Info), std::vector<std::string>(4, "You Win!"));
    // An unfreeze is undone in the next frame.
    auto time = s.w.createObject("TimeControl")->addComponent<TimeControl>();
    time->UnfrozenTime();
    EXPECT_EQ(s.w.time().timeScale, 1.0f);
    s.w.frame(kDt);
    EXPECT_EQ(s.w.time().timeScale, 0.0f);
}

TEST(GameMode, WithNoPointsPerTickTheLevelIsNeverWon) {
    ScoreRig s(0, 0.1f);
    // 3600 frames are 60 s of play, with hundreds of ticks that each add 0.
    s.w.runFrames(60 * 60);
    EXPECT_EQ(s.score->score, 0);
    EXPECT_EQ(s.w.time().timeScale, 1.0f);
}

TEST(GameMode, ThePlayerEnteringTheLossAreaFreezesWithoutALogLine) {
    Rig r;
    Ref<GameMode> mode;
    Ref<Score> score;
    {
        World::BuildScope scope(r.w);
        ObjectRef scoreObject = r.w.createObject("ScoreLabel");
        scoreObject->addComponent<ui::Label>();
        score = scoreObject->addComponent<Score>();
        ObjectRef loss = r.trigger("Untagged", {0, -5});
        // The rules sit on the trigger's own object, since it is that object's contacts they react
        // to.
        mode = loss->addComponent<GameMode>();
        mode->Score = score;
    }
    // A body that is not the player does not lose the game.
    ObjectRef stone = r.w.createObject("Stone");
    stone->setPosition({0, -5, 0});
    stone->addComponent<Rigidbody2D>()->setGravityScale(0);
    stone->addComponent<CircleCollider2D>();
    // The stone is a moving body inside the area, so it does make contact and is turned down for
    // not being the player.
    r.frames(3);
    EXPECT_EQ(r.w.time().timeScale, 1.0f);
    ScopedLogCapture log(true);
    r.moveTo({0, -5});
    EXPECT_EQ(r.w.time().timeScale, 0.0f);
    // A win would have written its line, so an empty log shows that the freeze came from the loss.
    EXPECT_TRUE(log.texts().empty());
}

TEST(TimeControl, FreezesAndUnfreezes) {
    World w;
    // Needs no frame or other object: both calls act on the world's time scale at once.
    auto t = w.createObject("TimeControl")->addComponent<TimeControl>();
    t->FrozenTime();
    EXPECT_EQ(w.time().timeScale, 0.0f);
    t->UnfrozenTime();
    EXPECT_EQ(w.time().timeScale, 1.0f);
}

TEST(RockPlayerParts, MissingLabelsAndScoreAreLoggedOnce) {
    World w;
    ScopedLogCapture log(true);
    {
        World::BuildScope scope(w);
        auto s = w.createObject("NoLabel")->addComponent<Score>();
        s->_addScore = 1;
        s->Fulltime = NAN;
        w.createObject("NoJumpLabel")->addComponent<JumpTime>()->MaxJumpTimes = -2;
        w.createObject("Rules")->addComponent<GameMode>();
    }
    // Five frames give a repeated warning the chance to show up; each of the five messages may
    // appear once.
    w.runFrames(5);
    const auto warnings = log.texts(LogLevel::Warning);
    for (const char* part : {"Score: no text label", "JumpTime: no text label", "GameMode: Score is not set",
                             "Score.Fulltime", "JumpTime.MaxJumpTimes"}) {
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                                [&](const std::string& l) { return l.find(part) != std::string::npos; }),
                  1)
            << part;
    }
    // A negative maximum is raised to 0, which leaves a player who can never jump.
    EXPECT_EQ(w.find("NoJumpLabel")->getComponent<JumpTime>()->MaxJumpTimes, 0);
}
