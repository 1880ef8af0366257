#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GenerateRock.h"
#include "JumpTime.h"
#include "PlayerControllor.h"
#include "Rock/Rock.h"
#include "Rock/Rock_Gray.h"
#include "RockData.h"
#include "RocksScene.h"
#include "Score.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputActionSystem.h"
#include "engine/input/RawInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace kinesis::rocks;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The level as the game loads it, with the pointer at the reference screen size.
struct Level {
    World w;
    RawInput& raw = RawInput::of(w);
    ui::UiSystem& ui = ui::UiSystem::of(w);
    Ref<GenerateRock> generator;
    Ref<RockData> table;
    Ref<Score> score;
    Ref<JumpTime> jumps;
    ObjectRef player;

    explicit Level(std::uint64_t seed = 4) {
        random::seed(seed);
        raw.setScreenSize({1280, 720});
        w.scenes().add(2, "rocks", buildScene);
        w.loadSceneNow(2);
        generator = w.find("RockGenerator")->getComponent<GenerateRock>();
        table = w.find("RockGenerator")->getComponent<RockData>();
        score = w.find("ScoreLabel")->getComponent<Score>();
        jumps = w.find("JumpLabel")->getComponent<JumpTime>();
        player = w.find("Player");
    }

    std::string text(const std::string& name) const { return w.find(name)->getComponent<ui::Label>()->text; }
    Vec2 screenOf(const std::string& name) {
        ui.layout();
        return ui.localToScreen(*w.find(name), {0, 0}).value();
    }
    void click(const std::string& name) {
        const Vec2 p = screenOf(name);
        raw.post(raw::MouseMoveEvent{p});
        raw.post(raw::MouseButtonEvent{MouseButton::Left, true, p});
        w.frame(kDt);
        raw.post(raw::MouseButtonEvent{MouseButton::Left, false, p});
        w.frame(kDt);
    }
    bool runUntil(const std::function<bool()>& pred, int frames) { return w.runUntil(pred, frames, kDt); }
};

}  // namespace

TEST(RocksScene, OpensWithTheFirstBatchThePlayerAboveRockZeroAndTheSceneLabels) {
    Level l;
    std::vector<std::string> names;
    const GameObject& g = l.generator->gameObject();
    for (int i = 0; i < g.childCount(); ++i) names.push_back(g.child(i)->name());
    std::vector<std::string> expected;
    for (int i = 0; i < kNumOfRocks; ++i) expected.push_back("Rock" + std::to_string(i));
    EXPECT_EQ(names, expected);
    EXPECT_EQ(l.w.find("Rock0")->position(), (Vec3{0, -4, 0}));
    for (const auto& name : names) {
        EXPECT_FALSE(l.w.find(name)->getComponent<Rock_Gray>()) << name;
        EXPECT_TRUE(l.w.find(name)->compareTag("Rock"));
    }
    EXPECT_FLOAT_EQ(l.generator->_MinDistance,
                    std::sqrt(kRockSize.x * kRockSize.x + kRockSize.y * kRockSize.y));
    EXPECT_EQ(l.player->position(), (Vec3{kPlayerStart.x, kPlayerStart.y, 0}));
    EXPECT_EQ(l.text("ScoreLabel"), "Score  0");
    EXPECT_EQ(l.text("JumpLabel"), "Jump 0/3");
    ASSERT_EQ(l.generator->Rocks.size(), 2u);
    EXPECT_EQ(l.generator->Rocks[0]->name(), "RockTemplate");
    EXPECT_EQ(l.generator->Rocks[1]->name(), "GrayRockTemplate");
    EXPECT_FALSE(l.generator->Rocks[0]->activeSelf());
    EXPECT_FALSE(l.generator->Rocks[1]->activeSelf());
    EXPECT_TRUE(l.generator->Rocks[1]->getComponent<Rock_Gray>());
}

TEST(RocksScene, ThePlayerLandsOnRockZeroAndGetsItsJumps) {
    Level l;
    l.w.frame(kDt);
    EXPECT_EQ(l.text("ScoreLabel"), "Score  1");
    ASSERT_TRUE(l.runUntil([&] { return l.jumps->jumpTimes == kMaxJumpTimes; }, 60));
    l.w.frame(kDt);
    EXPECT_EQ(l.text("JumpLabel"), "Jump 3/3");
    // Standing on the rock, just above its top face.
    EXPECT_NEAR(l.player->position().y, l.w.find("Rock0")->position().y + kRockSize.y * 0.5f + kPlayerRadius,
                0.1f);
    // A jump takes it up and spends one.
    l.raw.post(raw::KeyEvent{Key::Space, true});
    l.w.runFrames(10, kDt);
    EXPECT_EQ(l.jumps->jumpTimes, kMaxJumpTimes - 1);
    EXPECT_GT(l.player->getComponent<Rigidbody2D>()->velocity().y, 0.0f);
}

TEST(RocksScene, StartLetsRocksFallInAndIsOneShot) {
    Level l;
    l.w.runFrames(60, kDt);
    EXPECT_EQ(l.generator->RockID, kNumOfRocks) << "nothing spawns before Start";
    l.click("StartButton");
    EXPECT_FALSE(l.w.find("StartButton")->getComponent<ui::Button>()->interactable);
    ASSERT_TRUE(l.runUntil([&] { return l.generator->RockID > kNumOfRocks; }, 70));
    const ObjectRef spawned = l.w.find("Rock" + std::to_string(kNumOfRocks));
    ASSERT_TRUE(spawned);
    EXPECT_GE(spawned->position().y, 5.4f);
    EXPECT_LE(std::abs(spawned->position().x), kRangeX);
    // A second click starts no second routine: about 1.5 spawns a second, not 3.
    l.click("StartButton");
    // Keep the player out of the lava while the rate is counted.
    l.player->setActive(false);
    const int before = l.generator->RockID;
    l.w.runFrames(600, kDt);
    ASSERT_EQ(l.w.time().timeScale, 1.0f);
    const int made = l.generator->RockID - before;
    EXPECT_GT(made, 10);
    EXPECT_LT(made, 22);
}

TEST(RocksScene, LeftAloneThePlayerRidesRockZeroIntoTheLavaAndTheGameFreezes) {
    Level l;
    ScopedLogCapture log(true);
    ASSERT_TRUE(l.runUntil([&] { return l.w.time().timeScale == 0.0f; }, 60 * 5));
    EXPECT_LT(l.player->position().y, kLossTop + kPlayerRadius + 0.1f);
    const auto infos = log.texts(LogLevel::Info);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "You Win!"), 0);
    // Frozen: nothing moves any more.
    const Vec3 at = l.player->position();
    const Vec3 rock = l.w.find("Rock1")->position();
    l.w.runFrames(30, kDt);
    EXPECT_EQ(l.player->position(), at);
    EXPECT_EQ(l.w.find("Rock1")->position(), rock);
    // Unfreeze resumes with the player in the lava; no new loss without a new contact.
    l.click("UnfreezeButton");
    EXPECT_EQ(l.w.time().timeScale, 1.0f);
    l.w.runFrames(120, kDt);
    EXPECT_EQ(l.w.time().timeScale, 1.0f);
    // It rests on the pool's floor, inside the loss area.
    EXPECT_LT(l.player->position().y, kLossTop);
    EXPECT_GT(l.player->position().y, l.w.find("LavaFloor")->position().y);
}

TEST(RocksScene, FiftyPointsWinAndFreeze) {
    Level l;
    ScopedLogCapture log(true);
    l.w.frame(kDt);
    l.score->score = 49;
    ASSERT_TRUE(l.runUntil([&] { return l.w.time().timeScale == 0.0f; }, 70));
    EXPECT_EQ(l.score->score, 50);
    EXPECT_EQ(l.text("ScoreLabel"), "Score  50");
    const auto infos = log.texts(LogLevel::Info);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "You Win!"), 1);
    l.w.setTimeScale(1.0f);
    l.w.frame(kDt);
    EXPECT_EQ(l.w.time().timeScale, 0.0f) << "the win holds";
}

TEST(RocksScene, FreezeAndUnfreezeButtons) {
    Level l;
    l.w.frame(kDt);
    l.click("FreezeButton");
    EXPECT_EQ(l.w.time().timeScale, 0.0f);
    const float y = l.w.find("Rock0")->position().y;
    l.w.runFrames(20, kDt);
    EXPECT_EQ(l.w.find("Rock0")->position().y, y);
    l.click("UnfreezeButton");
    EXPECT_EQ(l.w.time().timeScale, 1.0f);
    l.w.runFrames(5, kDt);
    EXPECT_LT(l.w.find("Rock0")->position().y, y);
}

TEST(RocksScene, TouchPadMovesAndJumps) {
    Level l;
    ASSERT_TRUE(l.runUntil([&] { return l.jumps->jumpTimes == kMaxJumpTimes; }, 60));
    const float x = l.player->position().x;
    const Vec2 right = l.screenOf("PadRight");
    l.raw.post(raw::TouchEvent{3, raw::TouchEvent::Phase::Down, right});
    l.w.runFrames(6, kDt);
    EXPECT_GT(l.player->position().x, x + 0.3f);
    // A second finger taps Jump while the first still holds Right.
    const Vec2 jump = l.screenOf("PadJump");
    l.raw.post(raw::TouchEvent{4, raw::TouchEvent::Phase::Down, jump});
    l.w.frame(kDt);
    l.raw.post(raw::TouchEvent{4, raw::TouchEvent::Phase::Up, jump});
    l.w.frame(kDt);
    EXPECT_EQ(l.jumps->jumpTimes, kMaxJumpTimes - 1);
    l.raw.post(raw::TouchEvent{3, raw::TouchEvent::Phase::Up, right});
    l.w.frame(kDt);
    const float stopped = l.player->position().x;
    l.w.runFrames(6, kDt);
    EXPECT_NEAR(l.player->position().x, stopped, 0.05f);
}

TEST(RocksScene, ReloadingTheLevelLeavesNoExtraPadOrActionSetBehind) {
    Level l;
    l.w.runFrames(3, kDt);
    auto& input = InputActionSystem::of(l.w);
    const std::size_t devices = input.devices().size();
    const std::size_t sets = input.attachedSets();
    for (int i = 0; i < 3; ++i) {
        l.w.loadSceneNow(2);
        l.w.runFrames(3, kDt);
    }
    EXPECT_EQ(input.devices().size(), devices);
    EXPECT_EQ(input.attachedSets(), sets);
}
