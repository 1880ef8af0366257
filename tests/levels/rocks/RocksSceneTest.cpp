#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GenerateRock.h"
#include "GravityControl.h"
#include "JumpTime.h"
#include "PlayerControllor.h"
#include "Rock/Rock.h"
#include "Rock/Rock_Gray.h"
#include "RockData.h"
#include "RockType.h"
#include "RocksScene.h"
#include "Score.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputActionSystem.h"
#include "engine/input/RawInput.h"
#include "engine/render/Camera.h"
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
    l.w.runFrames(3, kDt);
    EXPECT_EQ(l.jumps->jumpTimes, kMaxJumpTimes - 1);
    EXPECT_GT(l.player->getComponent<Rigidbody2D>()->velocity().y, 0.0f);
}

// Only a landing on a rock's top face gives the jumps back: bumping one's
// head on the rock above does not.
TEST(RocksScene, ARockGivesTheJumpsBackOnlyWhenLandedOn) {
    Level l;
    ObjectRef above = l.w.find("Rock1");
    above->setPosition({0.0f, GenerateRock::kFirstRock.y + 1.5f, 0.0f});  // a lid over Rock0
    ASSERT_TRUE(l.runUntil([&] { return l.jumps->jumpTimes == kMaxJumpTimes; }, 60));
    l.w.runFrames(5, kDt);
    auto body = l.player->getComponent<Rigidbody2D>();
    l.raw.post(raw::KeyEvent{Key::Space, true});
    ASSERT_TRUE(l.runUntil([&] { return body->velocity().y > 0.0f; }, 5));
    // Up into the lid's underside and back down.
    ASSERT_TRUE(l.runUntil([&] { return body->velocity().y <= 0.0f; }, 30));
    EXPECT_LT(l.player->position().y, above->position().y);
    EXPECT_EQ(l.jumps->jumpTimes, kMaxJumpTimes - 1);
    l.raw.post(raw::KeyEvent{Key::Space, false});
    // Falling back onto Rock0 refills them.
    EXPECT_TRUE(l.runUntil([&] { return l.jumps->jumpTimes == kMaxJumpTimes; }, 60));
    EXPECT_LT(l.player->position().y, above->position().y - kRockSize.y);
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

// Whether a world point shows in the main camera's view of a 1280 by 720 window.
bool inView(World& w, Vec3 p) {
    const Vec2 screen = Camera::main(w)->worldToScreen(p, {1280, 720});
    return screen.x >= 0 && screen.x <= 1280 && screen.y >= 0 && screen.y <= 720;
}

TEST(RocksScene, LeftAloneThePlayerHasTenSecondsBeforeRockZeroTakesItIntoTheLava) {
    for (std::uint64_t seed : {1u, 4u, 9u}) {
        SCOPED_TRACE(seed);
        Level l(seed);
        ScopedLogCapture log(true);
        ASSERT_TRUE(l.runUntil([&] { return l.w.time().timeScale == 0.0f; }, 60 * 20));
        const float lost = l.w.time().time;
        EXPECT_GE(lost, 10.0f);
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
        // It rests in the pool, where the player can see it.
        const Vec3 rest = l.player->position();
        EXPECT_LT(rest.y - kPlayerRadius, kLossTop) << "inside the loss area";
        EXPECT_GT(rest.y + kPlayerRadius, kLossTop) << "its top shows above the lava";
        EXPECT_TRUE(inView(l.w, rest)) << rest.y;
        EXPECT_NEAR(l.player->getComponent<Rigidbody2D>()->velocity().y, 0.0f, 0.05f) << "at rest";
    }
}

// Whether the player can climb from Rock0 past every rock of a first batch.
// From a rock's top the ball can rise by its jumps (each to the height that
// its impulse gives), move sideways while in the air, and land on another
// rock, which gives the jumps back; it never drops below the rock it left.
// The ball, with a little room to spare, must keep clear of the rocks' slabs
// and the walls. The free places of ball centres are searched on a grid.
struct Climb {
    static constexpr float kCell = 0.1f;
    float r = kPlayerRadius + 0.02f;
    float left = -(kWallX - 0.2f) + r;
    float bottom = kLossTop + r;
    int nx = 0;
    int ny = 0;
    std::vector<Vec2> rocks;
    std::vector<char> open;  // ball centre clear of every rock

    explicit Climb(const std::map<std::int32_t, Vec2>& table, float top) {
        for (const auto& [number, c] : table) rocks.push_back(c);
        nx = static_cast<int>(2.0f * (kWallX - 0.2f - r) / kCell) + 1;
        ny = static_cast<int>((top - bottom) / kCell) + 1;
        open.assign(static_cast<std::size_t>(nx * ny), 1);
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                const Vec2 p = at(i, j);
                for (const Vec2& c : rocks) {
                    const float dx = std::max(std::abs(p.x - c.x) - kRockSize.x * 0.5f, 0.0f);
                    const float dy = std::max(std::abs(p.y - c.y) - kRockSize.y * 0.5f, 0.0f);
                    if (dx * dx + dy * dy < r * r) open[index(i, j)] = 0;
                }
            }
        }
    }
    Vec2 at(int i, int j) const {
        return {left + kCell * static_cast<float>(i), bottom + kCell * static_cast<float>(j)};
    }
    std::size_t index(int i, int j) const { return static_cast<std::size_t>(j * nx + i); }
    int row(float y) const { return static_cast<int>(std::ceil((y - bottom) / kCell)); }
    int column(float x) const { return static_cast<int>(std::lround((x - left) / kCell)); }

    // True when the rock at index `from` leads, rock by rock, above every rock.
    bool wayUp(std::size_t from, float reach) const {
        float highest = -1e9f;
        for (const Vec2& c : rocks) highest = std::max(highest, c.y + kRockSize.y * 0.5f + r);
        std::vector<char> reached(rocks.size(), 0);
        std::vector<std::size_t> todo{from};
        reached[from] = 1;
        while (!todo.empty()) {
            const Vec2 s = rocks[todo.back()];
            todo.pop_back();
            const int lo = row(s.y + kRockSize.y * 0.5f + r);
            const int hi = std::min(ny - 1, row(s.y + kRockSize.y * 0.5f + r + reach) - 1);
            std::vector<char> seen(open.size(), 0);
            std::vector<std::pair<int, int>> stack;
            for (int i = column(s.x - kRockSize.x * 0.5f); i <= column(s.x + kRockSize.x * 0.5f); ++i) {
                if (i >= 0 && i < nx && lo < ny && open[index(i, lo)]) {
                    seen[index(i, lo)] = 1;
                    stack.push_back({i, lo});
                }
            }
            while (!stack.empty()) {
                const auto [i, j] = stack.back();
                stack.pop_back();
                if (at(i, j).y >= highest) return true;
                for (const auto& [di, dj] :
                     {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int a = i + di, b = j + dj;
                    if (a < 0 || a >= nx || b < lo || b > hi || seen[index(a, b)] || !open[index(a, b)])
                        continue;
                    seen[index(a, b)] = 1;
                    stack.push_back({a, b});
                }
            }
            // Every rock whose top the ball got onto gives its jumps back.
            for (std::size_t k = 0; k < rocks.size(); ++k) {
                if (reached[k]) continue;
                const int j = row(rocks[k].y + kRockSize.y * 0.5f + r);
                if (j < lo || j > hi) continue;
                for (int i = column(rocks[k].x - kRockSize.x * 0.5f);
                     i <= column(rocks[k].x + kRockSize.x * 0.5f); ++i) {
                    if (i >= 0 && i < nx && seen[index(i, j)]) {
                        reached[k] = 1;
                        todo.push_back(k);
                        break;
                    }
                }
            }
        }
        return false;
    }
};

// The height of one jump from rest: impulse over mass, squared, over twice the gravity.
float jumpHeight() {
    const float v = kJumpForce / kPlayerMass;
    return v * v / (2.0f * 9.81f * kPlayerGravityScale);
}

// The first batch alone: a generator with the scene's values and template scale.
std::map<std::int32_t, Vec2> firstBatch(std::uint64_t seed) {
    World w;
    random::seed(seed);
    Ref<RockData> data;
    {
        World::BuildScope scope(w);
        ObjectRef normal = w.createObject("RockTemplate");
        normal->setLocalScale({kRockSize.x, kRockSize.y, 1});
        normal->addComponent<Rock>();
        normal->setActive(false);
        ObjectRef g = w.createObject("Generator");
        auto generator = g->addComponent<GenerateRock>();
        data = g->addComponent<RockData>();
        g->addComponent<RockType>()->Score = w.createObject("Score")->addComponent<Score>();
        generator->gravityControl = w.createObject("Speed")->addComponent<GravityControl>();
        generator->Rocks = {normal, normal};
        generator->_numOfRocks = kNumOfRocks;
        generator->RocksInitMultipier = kRocksInitMultiplier;
        generator->RocksAddmultiplier = kRocksAddMultiplier;
        generator->_RangeX = kRangeX;
        generator->_RangeY = kRangeY;
    }
    return data->RockDatas;
}

// The first batch never hems the player in: over many seeds the player can
// always climb from Rock0 past every rock of the batch with its jumps.
TEST(RocksScene, TheFirstBatchAlwaysLeavesAWayUp) {
    const float reach = static_cast<float>(kMaxJumpTimes) * jumpHeight();
    // The batch of the scene itself is the one the search is run on.
    {
        Level l(4);
        EXPECT_EQ(l.table->RockDatas, firstBatch(4));
    }
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        const auto batch = firstBatch(seed);
        ASSERT_EQ(batch.size(), static_cast<std::size_t>(kNumOfRocks));
        EXPECT_TRUE(Climb(batch, kRangeY + 2.0f).wayUp(0, reach)) << "seed " << seed;
    }
    // The search finds a batch whose lowest rock is out of reach, and a lid of rocks.
    const Vec2 rock0 = GenerateRock::kFirstRock;
    const std::map<std::int32_t, Vec2> high{{0, rock0}, {1, {0, rock0.y + reach + 0.5f}}};
    EXPECT_FALSE(Climb(high, kRangeY + 2.0f).wayUp(0, reach));
    EXPECT_TRUE(Climb(high, kRangeY + 2.0f).wayUp(0, reach + 1.0f));
    std::map<std::int32_t, Vec2> lid{{0, rock0}, {1, {0, rock0.y + 2.0f}}};
    EXPECT_TRUE(Climb(lid, kRangeY + 2.0f).wayUp(0, reach));
    for (int k = 0; k < 8; ++k) lid[k + 2] = {-5.0f + 1.45f * static_cast<float>(k), 0.0f};
    EXPECT_FALSE(Climb(lid, kRangeY + 2.0f).wayUp(0, reach));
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
