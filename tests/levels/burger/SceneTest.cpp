/*
 * Plays the complete burger level through simulated keyboard, mouse and gamepad input, and checks
 * the chain from opening the board to the return to scene 0. The fixture seeds the random numbers,
 * registers an empty scene 0 and the level as scene 1, then loads the level. Tests post input, run
 * frames until a condition holds or a time limit passes, and read the result from the level's
 * components and captured log. Opening the board must come first, since ingredients, the pan and
 * the clock come into play only after it.
 */
#include <gtest/gtest.h>

#include "Board/Board.h"
#include "Bread/Bottom/CompareWithFoodOrder.h"
#include "BurgerScene.h"
#include "BurgerTestSupport.h"
#include "Custmer/CustomerController.h"
#include "GenerateFoods.h"
#include "Y1CheckFood.h"
#include "Y1Clock.h"
#include "Y1GenerateBottum.h"
#include "Y1PlayerControllor.h"
#include "engine/core/Random.h"
#include "engine/input/InputActionSystem.h"
#include "engine/input/RawInput.h"

using namespace engine;
using namespace kinesis::burger;
using burger_test::kDt;

namespace {

// The whole level, built as the game builds it, with scene 0 to return to.
struct Level : burger_test::Fixture {
    RawInput& raw = RawInput::of(world);
    InputActionSystem& input = InputActionSystem::of(world);

    explicit Level(std::uint64_t seed = 5) {
        // Seeded before the scene is built, so random draws made while building are repeatable
        // too.
        random::seed(seed);
        // Scene 0 is left empty because its only role is to become the active scene when the level
        // ends.
        world.scenes().add(0, "first", [](World&) {});
        world.scenes().add(1, "burger", buildScene);
        world.loadSceneNow(1);
    }
    void key(Key k, bool down) { raw.post(raw::KeyEvent{k, down}); }
    template <class T>
    T* find() const {
        // Returns a raw pointer that owns nothing, so tests use it only while the level's scene is
        // loaded.
        return world.findComponent<T>().get();
    }
    bool until(const std::function<bool()>& pred, float seconds) {
        // The limit is turned into whole frames, rounding down: 6 seconds at 1/64 s are 384
        // frames. It is an upper bound, and the run stops as soon as the condition holds.
        return world.runUntil(pred, static_cast<int>(seconds / kDt), kDt);
    }
    void openWithEnter() {
        // Lets the freshly loaded scene run before any key arrives. The release posted at the end
        // has no frame of its own here and is handled in the first frame the caller runs.
        frames(2);
        key(Key::Enter, true);
        frames(1);
        key(Key::Enter, false);
    }
};

TEST(BurgerScene, TheEnterKeyOpensTheCounterAndIngredientsReachThePan) {
    Level t;
    EXPECT_EQ(t.world.time().targetFrameRate, 60);
    t.openWithEnter();
    auto* foods = t.find<GenerateFoods>();
    ASSERT_TRUE(t.until([&] { return foods->InGame; }, 6.0f));
    auto* pan = t.find<Y1PlayerControllor>();
    ASSERT_TRUE(t.until([&] { return static_cast<bool>(pan->NewBreadBottom); }, 1.0f));
    // Buns are named by a running number from 0, which later tests use to tell a replacement from
    // the bun before it.
    EXPECT_EQ(pan->NewBreadBottom->name(), "0");
    t.seconds(1.0f);
    // After a second the bun has reached its resting height of -3. Other tests treat anything
    // below -2.99 as arrived.
    EXPECT_NEAR(pan->NewBreadBottom->position().y, -3.0f, 1e-4f);
    auto* check = t.find<Y1CheckFood>();
    EXPECT_TRUE(t.until([&] { return check->isFoodOnPan; }, 4.0f));
    EXPECT_TRUE(t.warnings().empty());
}

TEST(BurgerScene, AMouseClickOnTheBoardOpensTheCounter) {
    Level t;
    t.frames(2);
    // The board's centre, in pixels of a 1280 by 720 view of lens size 5.
    const Vec3 board = t.find<Board>()->gameObject().position();
    // A lens size of 5 shows 10 units over 720 pixels, so one unit is 72 pixels. Screen y grows
    // downwards, hence the minus sign. A board at (1, 1) would be clicked at (712, 288).
    const Vec2 screen{640.0f + board.x * 72.0f, 360.0f - board.y * 72.0f};
    // The pointer is moved to the board before the button goes down, and the button stays down for
    // two frames before it is released.
    t.raw.post(raw::MouseMoveEvent{screen});
    t.raw.post(raw::MouseButtonEvent{MouseButton::Left, true, screen});
    t.frames(2);
    t.raw.post(raw::MouseButtonEvent{MouseButton::Left, false, screen});
    auto* foods = t.find<GenerateFoods>();
    EXPECT_TRUE(t.until([&] { return foods->InGame; }, 6.0f));
}

// Whatever opened the board, pad A and Enter later drive the pan or do
// nothing: they never run the opening again (no countdown reset, no second bun).
TEST(BurgerScene, AfterAMouseOpeningPadAWorksThePanAndNothingReopensTheBoard) {
    Level t;
    // The pad is added before the first frame and stays idle during the mouse opening, so its
    // first press comes when play is already under way.
    InputDevicePtr pad = t.input.addDevice("Gamepad");
    ASSERT_TRUE(pad);
    InputControl* south = pad->control("buttonSouth");
    ASSERT_NE(south, nullptr);
    t.frames(2);
    const Vec3 board = t.find<Board>()->gameObject().position();
    const Vec2 screen{640.0f + board.x * 72.0f, 360.0f - board.y * 72.0f};
    t.raw.post(raw::MouseMoveEvent{screen});
    t.raw.post(raw::MouseButtonEvent{MouseButton::Left, true, screen});
    t.frames(2);
    t.raw.post(raw::MouseButtonEvent{MouseButton::Left, false, screen});
    auto* foods = t.find<GenerateFoods>();
    ASSERT_TRUE(t.until([&] { return foods->InGame; }, 6.0f));
    auto* pan = t.find<Y1PlayerControllor>();
    ASSERT_TRUE(t.until([&] { return static_cast<bool>(pan->NewBreadBottom); }, 1.0f));
    t.seconds(1.0f);
    auto* clock = t.find<Y1Clock>();
    // Taken once play has started. A repeated opening would set the countdown back, and that would
    // show against this value.
    const float left = clock->timeCounter;

    t.input.queueValue(*south, 1.0f);
    t.frames(2);
    EXPECT_TRUE(pan->StartCharge) << "the first press of pad A presses the pan";
    t.input.queueValue(*south, 0.0f);
    t.frames(2);
    EXPECT_FALSE(pan->StartCharge);
    t.key(Key::Enter, true);
    t.frames(1);
    t.key(Key::Enter, false);

    // Long enough for a second opening to have reached its start of play.
    t.seconds(5.0f);
    // At least five seconds have passed since the reading, and 4.9 leaves a little slack. With a
    // reset, the remaining time would be higher than this bound.
    EXPECT_LT(clock->timeCounter, left - 4.9f) << "the countdown was not reset";
    EXPECT_EQ(t.find<Y1GenerateBottum>()->madeCount(), 1) << "no second bun was asked for";
}

TEST(BurgerScene, ATripleSpacePressDiscardsAndADoublePressServes) {
    Level t;
    t.openWithEnter();
    auto* pan = t.find<Y1PlayerControllor>();
    ASSERT_TRUE(
        t.until([&] { return pan->NewBreadBottom && pan->NewBreadBottom->position().y < -2.99f; }, 8.0f));
    ObjectRef first = pan->NewBreadBottom;
    // The presses are 4 frames apart, a sixteenth of a second, so they are taken as one triple
    // press.
    for (int i = 0; i < 3; ++i) {
        t.key(Key::Space, true);
        t.frames(2);
        t.key(Key::Space, false);
        t.frames(2);
    }
    // The reference turns empty when the object is destroyed, so this waits until the discarded
    // bun is really gone and not merely sinking.
    ASSERT_TRUE(t.until([&] { return !first; }, 2.0f));
    ASSERT_TRUE(t.until([&] { return pan->NewBreadBottom && pan->NewBreadBottom->name() == "1"; }, 1.0f));
    // The new bun must also have come to rest before the double press asks for it to be served.
    ASSERT_TRUE(t.until([&] { return pan->NewBreadBottom->position().y < -2.99f; }, 2.0f));
    const float before = t.find<Y1Clock>()->timeCounter;
    for (int i = 0; i < 2; ++i) {
        t.key(Key::Space, true);
        t.frames(2);
        t.key(Key::Space, false);
        t.frames(2);
    }
    // The top bun falls onto the bun, which rides out and is judged.
    ASSERT_TRUE(t.until([&] { return t.count("Success") + t.count("Fail") == 1; }, 6.0f));
    EXPECT_NE(t.find<Y1Clock>()->timeCounter, before);
    ASSERT_TRUE(t.until([&] { return pan->NewBreadBottom && pan->NewBreadBottom->name() == "2"; }, 1.0f));
}

TEST(BurgerScene, ReleasingJustAfterAFullTiltTossesTheFoodOntoTheBun) {
    // Different seeds vary the random draws, so the toss is not proved for a single lucky case.
    // Each seed gets a new level.
    for (std::uint64_t seed : {5u, 6u, 7u}) {
        Level t(seed);
        t.openWithEnter();
        auto* check = t.find<Y1CheckFood>();
        ASSERT_TRUE(t.until([&] { return check->isFoodOnPan; }, 10.0f));
        // Gives the ingredient time to settle on the pan after first touching it.
        t.seconds(0.4f);
        auto* pan = t.find<Y1PlayerControllor>();
        // The delay, the whole tilt, and 0.3 s of holding it there.
        const int hold = static_cast<int>((pan->MaxTimeInterval + pan->MaxChargeTime + 0.3f) / kDt);
        t.key(Key::Space, true);
        t.frames(hold);
        t.key(Key::Space, false);
        t.seconds(2.4f);  // the toss goes high: up and down again takes about two seconds
        const auto counts = pan->NewBreadBottom->getComponent<CompareWithFoodOrder>()->ServingFoodNumberList;
        // The kind depends on the seed, so the four counters are added up: exactly one ingredient
        // must be counted, whichever it is. It must also have become a child of the bun, so that
        // it travels with it.
        EXPECT_EQ(counts[0] + counts[1] + counts[2] + counts[3], 1) << "seed " << seed;
        EXPECT_EQ(pan->NewBreadBottom->childCount(), 1) << "seed " << seed;
    }
}

TEST(BurgerScene, AGamepadOpensTheBoardAndThenWorksThePan) {
    Level t;
    InputDevicePtr pad = t.input.addDevice("Gamepad");
    ASSERT_TRUE(pad);
    InputControl* south = pad->control("buttonSouth");
    ASSERT_NE(south, nullptr);
    t.frames(2);
    t.input.queueValue(*south, 1.0f);
    t.frames(2);
    auto* pan = t.find<Y1PlayerControllor>();
    EXPECT_FALSE(pan->StartCharge);  // the press that opens the board does not charge
    // The button has to come up before play starts, so that the next press is a new one and not
    // the rest of the press that opened the board.
    t.input.queueValue(*south, 0.0f);
    auto* foods = t.find<GenerateFoods>();
    ASSERT_TRUE(t.until([&] { return foods->InGame; }, 6.0f));
    t.input.queueValue(*south, 1.0f);
    t.frames(2);
    EXPECT_TRUE(pan->StartCharge);
    t.input.queueValue(*south, 0.0f);
    t.frames(2);
    EXPECT_FALSE(pan->StartCharge);
}

TEST(BurgerScene, WhenTheClockRunsOutTheGameReturnsToTheFirstScene) {
    Level t;
    // Shortened before the board opens, because the countdown takes its length from this value at
    // the start of play. The 20-second limit below also covers the opening and the ending.
    t.find<Y1Clock>()->time = 3.0f;
    t.openWithEnter();
    EXPECT_TRUE(t.until([&] { return t.world.activeSceneIndex() == 0; }, 20.0f));
    EXPECT_EQ(t.count("Rotate"), 1);
    EXPECT_GT(t.count("结束"), 0);
}

TEST(BurgerScene, BrokenSceneReferencesAreLoggedAndTheLevelStillEnds) {
    Level t;
    auto* customer = t.find<CustomerController>();
    // The references are emptied after the scene is built, so the level meets them during play. It
    // has to log warnings and still run through to scene 0.
    customer->generateFoods = {};
    customer->playMusic = {};
    t.find<Y1GenerateBottum>()->Bread_b = {};
    t.find<Y1Clock>()->time = 2.0f;
    t.openWithEnter();
    EXPECT_TRUE(t.until([&] { return t.world.activeSceneIndex() == 0; }, 20.0f));
    EXPECT_FALSE(t.warnings().empty());
}

}  // namespace
