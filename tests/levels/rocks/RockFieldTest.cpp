/*
 * Tests the field of sinking rocks: a generator makes numbered rocks, a table holds their
 * positions, a type chooser picks normal or gray by the score, and a speed controller supplies the
 * speed a new rock starts with. Field builds these parts in one build scope, and the first batch
 * is made when that scope closes, so its settings must be passed in through FieldValues. Later
 * spawns need a call to StratIEnumerator and then running frames. Random draws come from one
 * seeded generator, which makes the runs repeatable. GrayField extends the setup with a gray rock
 * and a body that can touch it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "GenerateRock.h"
#include "GravityControl.h"
#include "Rock/Rock.h"
#include "Rock/Rock_Gray.h"
#include "RockData.h"
#include "RockNumber.h"
#include "RockType.h"
#include "Score.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/Label.h"

using namespace engine;
using namespace kinesis::rocks;

namespace {

constexpr float kDt = 1.0f / 60.0f;

int count(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

struct FieldValues {
    // Counts Rock0 as well: 6 gives Rock0 to Rock5, and 1 or less gives Rock0 alone.
    int numOfRocks = 1;
    // Multiplies the measured distance between rocks of the first batch before it is compared with
    // the minimum, so a larger value packs them closer. addFactor does the same for later spawns.
    float initFactor = 1.0f;
    float addFactor = 1.0f;
    float rangeX = 4.0f;
    // Upper end of the first batch's heights; the lower end is fixed at -2.5. rangeX, in contrast,
    // reaches equally far to both sides of 0.
    float rangeY = 4.0f;
    // The minimum distance is the length of this vector: 0.9 and 1.2 give 1.5, and the default 1.6
    // and 0.4 give about 1.65.
    Vec2 scale{1.6f, 0.4f};
    float speed = 1.0f;
    float addSpeed = 0.0f;
    float speedPeriod = 1.0f;
    // Seconds a gray rock lasts after its first touch.
    float grayFullTime = 0.5f;
};

// A generator with its templates, speed controller and score, built the way
// a scene builds it: fields first, then creation when the scope closes.
struct Field {
    World w;
    ObjectRef normal;
    ObjectRef gray;
    Ref<GenerateRock> generator;
    Ref<RockData> data;
    Ref<RockType> type;
    Ref<GravityControl> gravity;
    Ref<Score> score;

    explicit Field(const FieldValues& v = {}, std::uint64_t seed = 1) {
        // Must come before the scope closes, since the places of the first batch are drawn at that
        // moment.
        random::seed(seed);
        World::BuildScope scope(w);
        normal = w.createObject("RockTemplate");
        normal->setLocalScale({v.scale.x, v.scale.y, 1});
        normal->addComponent<Rock>();
        // The templates stay inactive so that they do not sink or leave themselves; the rocks made
        // from them are active.
        normal->setActive(false);
        gray = w.createObject("GrayTemplate");
        gray->setLocalScale({v.scale.x, v.scale.y, 1});
        gray->addComponent<Rock_Gray>()->FullTime = v.grayFullTime;
        gray->setActive(false);

        ObjectRef scoreLabel = w.createObject("ScoreLabel");
        scoreLabel->addComponent<ui::Label>();
        score = scoreLabel->addComponent<Score>();
        gravity = w.createObject("GravityControl")->addComponent<GravityControl>();
        gravity->VerticalSpeed = v.speed;
        gravity->_addSpeed = v.addSpeed;
        gravity->FullTime = v.speedPeriod;

        ObjectRef g = w.createObject("Generator");
        generator = g->addComponent<GenerateRock>();
        data = g->addComponent<RockData>();
        type = g->addComponent<RockType>();
        type->Score = score;
        generator->gravityControl = gravity;
        // The order matters: the normal template stands first, and it is the one chosen at low
        // scores.
        generator->Rocks = {normal, gray};
        generator->_numOfRocks = v.numOfRocks;
        generator->RocksInitMultipier = v.initFactor;
        generator->RocksAddmultiplier = v.addFactor;
        generator->_RangeX = v.rangeX;
        generator->_RangeY = v.rangeY;
    }

    // Lists the generator's children in child order. A rock that is already marked for destruction
    // can still be a child, so it is passed over to keep the list to rocks that will remain.
    std::vector<std::string> rockNames() const {
        std::vector<std::string> out;
        const GameObject& g = generator->gameObject();
        for (int i = 0; i < g.childCount(); ++i) {
            if (ObjectRef c = g.child(i); c && !c->destroyPending()) out.push_back(c->name());
        }
        return out;
    }
    // Searches the whole world, not just the generator's children, and gives an empty reference
    // when no object has the name.
    ObjectRef rock(const std::string& name) const { return w.find(name); }
    void frames(int n, float dt = kDt) { w.runFrames(n, dt); }
    // Frames until a rock of that name exists, at most `max`.
    bool spawnUntil(const std::string& name, int max = 600) {
        return w.runUntil([&] { return static_cast<bool>(w.find(name)); }, max, kDt);
    }
};

}  // namespace

TEST(RockNumber, ReadsTheFirstRunOfDigits) {
    struct Case {
        std::string name;
        std::optional<int> number;
    };
    // The digits end at the first other character, so "a1b22" gives 1 and not 122. 2147483647 is
    // the largest value an int holds here; a longer number gives no result instead of a wrapped
    // one.
    const std::vector<Case> cases = {
        {"Rock0", 0},
        {"Rock12", 12},
        {"Rock007", 7},
        {"a1b22", 1},
        {"Rock", std::nullopt},
        {"", std::nullopt},
        {"Rock99999999999", std::nullopt},
        {"Rock2147483647", 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(rockNumberFromName(c.name), c.number) << c.name;
}

TEST(GenerateRock, WithNoneOrOneRockOnlyTheFirstRockIsMadeAtItsPlace) {
    // Rock0 does not depend on the count, so even a negative number still makes it.
    for (int n : {-3, 0, 1}) {
        FieldValues v;
        v.numOfRocks = n;
        Field f(v);
        EXPECT_EQ(f.rockNames(), std::vector<std::string>{"Rock0"}) << n;
        ObjectRef r0 = f.rock("Rock0");
        ASSERT_TRUE(r0);
        EXPECT_EQ(r0->position(), (Vec3{0, -4, 0}));
        EXPECT_TRUE(r0->activeSelf());
        ASSERT_EQ(f.data->RockDatas.size(), 1u);
        EXPECT_EQ(f.data->RockDatas.at(0), (Vec2{0, -4}));
        // RockID is the number the next rock will get, so it is already 1 when Rock0 exists.
        EXPECT_EQ(f.generator->RockID, 1);
    }
}

TEST(GenerateRock, FirstBatchIsNumberedRegisteredInRangeAndSpaced) {
    FieldValues v;
    v.numOfRocks = 6;
    v.initFactor = 1.5f;
    v.rangeX = 4.0f;
    v.rangeY = 4.0f;
    v.scale = {0.9f, 1.2f};  // minimum distance 1.5
    Field f(v, 7);
    EXPECT_FLOAT_EQ(f.generator->_MinDistance, 1.5f);
    EXPECT_EQ(f.rockNames(),
              (std::vector<std::string>{"Rock0", "Rock1", "Rock2", "Rock3", "Rock4", "Rock5"}));
    ASSERT_EQ(f.data->RockDatas.size(), 6u);
    for (const auto& [number, pos] : f.data->RockDatas) {
        ObjectRef r = f.rock("Rock" + std::to_string(number));
        ASSERT_TRUE(r);
        EXPECT_EQ(pos, (Vec2{r->position().x, r->position().y}));
        EXPECT_EQ(r->parent(), f.generator->object());
        // Rock0 stands at its fixed place at y -4, below the range that the other rocks are drawn
        // from.
        if (number == 0) continue;
        EXPECT_GE(pos.x, -4.0f);
        EXPECT_LE(pos.x, 4.0f);
        EXPECT_GE(pos.y, -2.5f);
        EXPECT_LE(pos.y, 4.0f);
        // Clear at least of the rock it was first tested against and of the one before it.
        const Vec2 first = f.data->RockDatas.at(0);
        const Vec2 previous = f.data->RockDatas.at(number - 1);
        // With a factor of 1.5 and a minimum of 1.5, the real gap needed is 1.5 / 1.5 = 1 unit.
        EXPECT_GE((pos - previous).magnitude() * 1.5f, 1.5f) << number;
        EXPECT_GE((pos - first).magnitude() * 1.5f, 1.5f - 1e-5f) << number;
    }
    // Made before any frame: the score was 0, so all are normal, all with the starting speed.
    for (const auto& name : f.rockNames()) {
        auto rock = f.rock(name)->getComponent<Rock>();
        // A gray rock is found as a Rock too, so the cast is what tells the two kinds apart.
        EXPECT_FALSE(rock.as<Rock_Gray>()) << name;
        EXPECT_EQ(rock->VerticalSpeed, 1.0f);
        EXPECT_EQ(rock->rockData, f.data);
    }
}

TEST(GenerateRock, SpacingTestComparesDistanceTimesFactorWithTheMinimum) {
    // Candidates on the entry line are always x = 0 with a range of 0; the
    // table holds one extra entry at a chosen distance from that point.
    struct Case {
        Vec2 scale;
        float factor;
        float distance;
        bool made;
    };
    const std::vector<Case> cases = {
        {{0.9f, 1.2f}, 2.0f, 0.8f, true},   // 1.6 is not below 1.5
        {{0.9f, 1.2f}, 2.0f, 0.7f, false},  // 1.4 is: redrawn until the budget runs out
        {{1.5f, 0.0f}, 2.0f, 0.75f, true},  // exactly the minimum counts as clear
        {{0.9f, 1.2f}, 3.0f, 0.55f, true},  // a larger factor lets rocks stand closer
    };
    for (const auto& c : cases) {
        FieldValues v;
        v.scale = c.scale;
        // The factor scales the distance and not the minimum: 0.55 x 3 = 1.65 passes 1.5, while
        // the same gap with a factor of 2 would give 1.1 and fail.
        v.addFactor = c.factor;
        v.rangeX = 0.0f;
        // With no speed Rock0 stays at y -4, which is 9.5 below the entry line at 5.5. It is clear
        // in each case, so the extra entry alone decides the result.
        v.speed = 0.0f;
        Field f(v);
        // There is no rock object behind number 100. The spacing test reads the table, so an entry
        // is enough to block a place.
        f.data->RockDatas[100] = {c.distance, 5.5f};
        ScopedLogCapture log(true);
        f.generator->StratIEnumerator();
        f.frames(61);  // at least one spawn is due within a second
        const bool made = static_cast<bool>(f.rock("Rock1"));
        EXPECT_EQ(made, c.made) << c.distance << " x " << c.factor;
        if (made) {
            EXPECT_EQ(f.rock("Rock1")->position(), (Vec3{0, 5.5f, 0}));
        } else {
            // The warning names the entry that stood in the way, which shows that the refusal came
            // from the spacing test and not from a spawn that was late.
            EXPECT_TRUE(contains(log.texts(LogLevel::Warning), "no place on the top line clear of Rock100"));
            EXPECT_EQ(f.generator->RockID, 1) << "a rock given up uses no number";
        }
    }
}

// A field with no room left says so once per batch, and counts the spawns
// it skips instead of writing a warning for each.
TEST(GenerateRock, ACrowdedFieldIsReportedOnceNotOncePerRock) {
    FieldValues v;
    // One rock is Rock0, so five are left to place. The default scale asks for about 1.65 and the
    // factor is 1, so the gap of 1.5 to Rock0 fails on each draw.
    v.numOfRocks = 6;
    v.rangeX = 0.0f;   // every draw lands on the same place
    v.rangeY = -2.5f;  // 1.5 above Rock0, closer than the spacing allows
    v.speed = 0.0f;    // and nothing moves out of the way
    // Opened before the field is built, because the first batch and its warning belong to the
    // constructor.
    ScopedLogCapture log(true);
    Field f(v);
    EXPECT_EQ(f.rockNames(), (std::vector<std::string>{"Rock0"}));
    EXPECT_EQ(
        log.texts(LogLevel::Warning),
        (std::vector<std::string>{"GenerateRock: 5 of 5 rocks of the first batch found no place clear of "
                                  "the others (last of Rock0) after 1000 draws and are not made"}));
    // Drops the first batch's warning, so that the counts below cover the timed spawns alone.
    log.clear();
    f.generator->StratIEnumerator();
    // 150 s at about 0.65 s per spawn come to some 230 tries, enough to get past the report at 200
    // skips.
    f.frames(60 * 150);
    // The first spawn takes the one place on the top line; every later one is skipped.
    EXPECT_EQ(f.rockNames(), (std::vector<std::string>{"Rock0", "Rock1"}));
    const int skipped = f.generator->skippedSpawns();
    EXPECT_GT(skipped, 200);  // about 1.5 spawns a second
    EXPECT_EQ(
        count(
            log.texts(LogLevel::Warning),
            "GenerateRock: no place on the top line clear of Rock1 after 1000 draws; this rock is not made, "
            "and further such spawns are only counted"),
        1);
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(count(log.texts(LogLevel::Info),
                    "GenerateRock: 200 spawns skipped so far for lack of room on the top line"),
              1);
    int counts = 0;
    for (const auto& line : log.texts(LogLevel::Info))
        counts += line.find("spawns skipped so far") != std::string::npos;
    // Integer division, because a block of skips that is not yet full has written no line.
    EXPECT_EQ(counts, skipped / GenerateRock::kSkipReportEvery);
}

TEST(GenerateRock, NumbersKeepRisingAfterRemovals) {
    FieldValues v;
    v.numOfRocks = 5;
    v.speed = 0.0f;
    // A wide line and tiny rocks leave so much room that a refused place cannot hold up the spawn
    // this test waits for.
    v.rangeX = 50.0f;
    v.scale = {0.1f, 0.1f};
    Field f(v);
    // Puts Rock0 below the bottom line at -5.5, so that it leaves in the next frame although its
    // speed is 0.
    f.rock("Rock0")->setPosition({0, -6, 0});
    f.frames(1);
    EXPECT_FALSE(f.rock("Rock0"));
    EXPECT_EQ(f.data->RockDatas.count(0), 0u);
    f.generator->StratIEnumerator();
    ASSERT_TRUE(f.spawnUntil("Rock5"));
    EXPECT_FALSE(f.rock("Rock0"));
    EXPECT_EQ(f.rock("Rock5")->position().y, 5.5f);
    // Five at the start, less Rock0, plus Rock5. The freed number 0 is not used again.
    EXPECT_EQ(f.data->RockDatas.size(), 5u);
}

TEST(GenerateRock, FirstSpawnComesWithinOneSecondAndTwoRoutinesDoubleTheRate) {
    auto spawned = [](int routines) {
        FieldValues v;
        v.speed = 0.0f;
        // Room for far more rocks than are made here, so the count depends on the timing and not
        // on refused places.
        v.rangeX = 500.0f;
        v.scale = {0.01f, 0.01f};
        Field f(v, 3);
        // Each call starts one more routine beside those already running, with its own waits
        // between spawns.
        for (int i = 0; i < routines; ++i) f.generator->StratIEnumerator();
        f.frames(17);  // 0.28 s: too early for any
        EXPECT_EQ(f.generator->RockID, 1);
        f.frames(44);  // 1.02 s
        // A lower bound, since a routine with short waits may have made a second rock by now.
        EXPECT_GE(f.generator->RockID, 1 + routines);
        f.frames(60 * 20);
        // Rock0 came from the first batch, so it is taken off the count of spawned rocks.
        return f.generator->RockID - 1;
    };
    const int one = spawned(1);
    const int two = spawned(2);
    // One spawn per 0.65 s on average: about 31 in 20 s.
    EXPECT_GT(one, 25);
    EXPECT_LT(one, 37);
    // The waits are random, so the ratio is near 2 and not exactly 2; the long run keeps the
    // spread small.
    EXPECT_NEAR(static_cast<double>(two) / one, 2.0, 0.25);
}

TEST(GenerateRock, SpawnedRocksTakeTheCurrentSpeedAndTheirOwnNeverChanges) {
    FieldValues v;
    v.speed = 0.5f;
    v.addSpeed = 0.25f;
    v.speedPeriod = 0.5f;
    v.rangeX = 50.0f;
    v.scale = {0.01f, 0.01f};
    Field f(v);
    // Rock0 was made before the first frame, so it took the starting speed before the controller
    // could add to it.
    EXPECT_EQ(f.rock("Rock0")->getComponent<Rock>()->VerticalSpeed, 0.5f);
    f.generator->StratIEnumerator();
    ASSERT_TRUE(f.spawnUntil("Rock1"));
    const float speedAtSpawn = f.rock("Rock1")->getComponent<Rock>()->VerticalSpeed;
    // The controller grows in its first moving frame, from 0.5 to 0.75, and that is well before
    // the first spawn is due.
    EXPECT_GT(speedAtSpawn, 0.5f);
    // Not tested for equality, which leaves open whether the spawn or the controller comes first
    // within a frame.
    EXPECT_LE(speedAtSpawn, f.gravity->VerticalSpeed);
    // Two seconds hold about four periods of 0.5 s, so the controller is sure to move on while the
    // rocks keep their speed.
    f.frames(120);
    EXPECT_GT(f.gravity->VerticalSpeed, speedAtSpawn);
    EXPECT_EQ(f.rock("Rock1")->getComponent<Rock>()->VerticalSpeed, speedAtSpawn);
    EXPECT_EQ(f.rock("Rock0")->getComponent<Rock>()->VerticalSpeed, 0.5f);
}

TEST(RockType, NormalOnlyUpToTenThenTheGrayShareGrowsWithTheScore) {
    Field f;
    const std::vector<ObjectRef> types = {f.normal, f.gray};
    // At 10 points no number is drawn; at 11 one is drawn per rock.
    for (const auto& [points, draws] : std::vector<std::pair<int, int>>{{0, 0}, {10, 0}, {11, 1}, {45, 1}}) {
        f.score->score = points;
        // Counts the draws without a hook in the generator: the value that follows the choice must
        // equal the one that follows `draws` discarded values from the same seed. At 11 points,
        // `next` has to be the second value of the sequence.
        random::seed(99);
        const ObjectRef chosen = f.type->ChooseType(types);
        const float next = random::value();
        random::seed(99);
        for (int i = 0; i < draws; ++i) random::value();
        EXPECT_EQ(next, random::value()) << points;
        // Above 10 points either template may come, so the choice itself is left to the share test
        // below.
        if (points <= 10) {
            EXPECT_EQ(chosen, f.normal);
        }
    }
    struct Band {
        int score;
        double grayShare;
    };
    // The scores 20 and 21 lie on the two sides of a step, where the share goes from 0.2 to 0.3.
    // 41 and 500 give the same share, which shows that it stops at one half.
    random::seed(5);
    for (const Band& b :
         std::vector<Band>{{15, 0.2}, {20, 0.2}, {21, 0.3}, {35, 0.4}, {41, 0.5}, {500, 0.5}}) {
        f.score->score = b.score;
        int gray = 0;
        const int n = 4000;
        for (int i = 0; i < n; ++i) gray += f.type->ChooseType(types) == f.gray ? 1 : 0;
        // With 4000 draws the standard deviation of the share is at most about 0.008, so 0.03
        // leaves nearly four of them while still telling neighbouring bands apart.
        EXPECT_NEAR(static_cast<double>(gray) / n, b.grayShare, 0.03) << b.score;
    }
}

TEST(RockType, BrokenTemplateListsAreLoggedAndSafe) {
    Field f;
    ScopedLogCapture log(true);
    // An empty list yields an empty reference, so a caller has to check the result before cloning
    // it.
    EXPECT_FALSE(f.type->ChooseType({}));
    f.score->score = 45;
    random::seed(2);
    // At 45 points about half of the 50 choices ask for a gray rock. Each falls back to the normal
    // one, yet the warning is written a single time.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(f.type->ChooseType({f.normal}), f.normal);
    EXPECT_EQ(count(log.texts(LogLevel::Warning),
                    "RockType: the template list has no gray rock; a normal one is made"),
              1);
    f.type->Score.reset();
    // Without a score the choice falls back to the normal template, the same as at low scores.
    EXPECT_EQ(f.type->ChooseType({f.normal, f.gray}), f.normal);
    EXPECT_TRUE(contains(log.texts(LogLevel::Warning), "Score is not set"));
}

TEST(GravityControl, GrowsOnItsPeriodFromTheFirstMovingFrame) {
    Field f;
    f.gravity->VerticalSpeed = 1.0f;
    f.gravity->_addSpeed = 0.5f;
    f.gravity->FullTime = 1.0f;
    std::vector<float> speeds;
    for (int i = 0; i < 6; ++i) {
        // Steps of 0.25 are exact in binary, so the counter runs 1, 0.75, 0.5, 0.25, 0, -0.25
        // without rounding and really meets 0 in frame 5.
        f.frames(1, 0.25f);
        speeds.push_back(f.gravity->VerticalSpeed);
    }
    // Ticks in frame 1, then when the counter goes below 0: frame 6 (at exactly 0 in frame 5 it waits).
    EXPECT_EQ(speeds, (std::vector<float>{1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 2.0f}));
}

TEST(GravityControl, PeriodZeroGrowsEveryMovingFrameAndNeverWhileFrozen) {
    Field f;
    f.gravity->VerticalSpeed = 0.0f;
    f.gravity->_addSpeed = 1.0f;
    f.gravity->FullTime = 0.0f;
    f.w.setTimeScale(0.0f);
    f.frames(5);
    // Not even the tick of the first frame happens while frozen; it waits for the first frame in
    // which time moves.
    EXPECT_EQ(f.gravity->VerticalSpeed, 0.0f);
    f.w.setTimeScale(1.0f);
    f.frames(5);
    EXPECT_EQ(f.gravity->VerticalSpeed, 5.0f);
}

TEST(Rock, SinksByItsSpeedAndLeavesAtTheBottomLine) {
    FieldValues v;
    v.speed = 2.0f;
    Field f(v);
    ObjectRef r0 = f.rock("Rock0");
    // Each frame sinks the rock by 2 x 0.25 = 0.5, again exact in binary, so it lands on -5.5
    // itself and tests the edge of the removal rule.
    f.frames(1, 0.25f);
    EXPECT_FLOAT_EQ(r0->position().y, -4.5f);
    EXPECT_EQ(r0->position().x, 0.0f);
    f.frames(1, 0.25f);
    EXPECT_FLOAT_EQ(r0->position().y, -5.0f);
    // The table was refreshed in this frame before the rock moved on.
    EXPECT_EQ(f.data->RockDatas.at(0), (Vec2{0, -4.5f}));
    ScopedLogCapture log(true);
    // -5.0 is above the line, so this frame still moves it to -5.5 ...
    f.frames(1, 0.25f);
    // The reference turns empty when its object is destroyed, so it also serves as the test for
    // removal.
    ASSERT_TRUE(r0);
    EXPECT_FLOAT_EQ(r0->position().y, -5.5f);
    EXPECT_TRUE(log.texts(LogLevel::Info).empty());
    // ... and at exactly -5.5 the next frame removes it and logs how many are left.
    f.frames(1, 0.25f);
    EXPECT_FALSE(r0);
    EXPECT_TRUE(f.data->RockDatas.empty());
    EXPECT_EQ(log.texts(LogLevel::Info), std::vector<std::string>{"0"});
}

TEST(Rock, WithoutATableItNeverLeaves) {
    Field f;
    // Cloned directly from the template, so it lacks the rockData that the generator gives its
    // rocks. Being below the bottom line then has no effect.
    ObjectRef stray = f.w.instantiate(f.normal, Vec3{0, -7, 0}, Quat{});
    stray->setName("Rock42");
    stray->getComponent<Rock>()->VerticalSpeed = 1.0f;
    // The template is inactive, so the clone has to be switched on after its name and speed are
    // set.
    stray->setActive(true);
    f.frames(10);
    EXPECT_TRUE(stray);
    EXPECT_LT(stray->position().y, -7.0f);
}

TEST(Rock, NumberNotInTheTableOrNoNumberStillLogsTheCountAndLeaves) {
    FieldValues v;
    v.numOfRocks = 3;
    v.speed = 0.0f;
    Field f(v);
    ObjectRef r1 = f.rock("Rock1");
    ObjectRef r2 = f.rock("Rock2");
    // The rock object stays alive while its entry goes. The refresh of the table does not put the
    // entry back.
    f.data->RockDatas.erase(1);
    r1->setPosition({0, -6, 0});
    r2->setName("Pebble");
    r2->setPosition({1, -6, 0});
    ScopedLogCapture log(true);
    f.frames(1);
    EXPECT_FALSE(r1);
    EXPECT_FALSE(r2);
    EXPECT_EQ(f.data->RockDatas.size(), 2u) << "entry 2 stays: its rock no longer says its number";
    // The table starts as 0, 1, 2 and loses 1 above. Neither rock takes an entry away when it
    // leaves, so both log the 2 that remain.
    EXPECT_EQ(log.texts(LogLevel::Info), (std::vector<std::string>{"2", "2"}));
    EXPECT_TRUE(contains(log.texts(LogLevel::Warning), "\"Pebble\" carries no rock number"));
}

TEST(RockData, TableFollowsTheRocksAndPassesOverOtherChildren) {
    FieldValues v;
    v.numOfRocks = 2;
    v.speed = 0.0f;
    Field f(v);
    ObjectRef other = f.w.createObject("Marker", f.generator->object());
    // Its name holds a number, but 9 was never registered, and updating existing entries does not
    // add new ones.
    ObjectRef numbered = f.w.createObject("Thing9", f.generator->object());
    f.rock("Rock1")->setPosition({3, 2, 0});
    f.frames(1);
    EXPECT_EQ(f.data->RockDatas.at(1), (Vec2{3, 2}));
    EXPECT_EQ(f.data->RockDatas.size(), 2u) << "no entry is made for children the generator did not register";
    (void)other;
    (void)numbered;
}

namespace {

// A gray rock made by the generator at the entry line (the score is high,
// so about every other rock is gray) and a small dynamic body that touches
// its trigger when moved onto it.
struct GrayField : Field {
    // Hides Field::rock(name), so within a GrayField a lookup by name goes through w.find.
    ObjectRef rock;
    ObjectRef toucher;

    static FieldValues values() {
        FieldValues v;
        v.speed = 0.0f;
        // Puts the rock at x 0 on the entry line, the exact spot where touch() later places the
        // body.
        v.rangeX = 0.0f;
        v.grayFullTime = 0.5f;
        return v;
    }
    GrayField() : Field(values()) {
        Physics2D::of(w).setGravity({0, 0});
        {
            World::BuildScope scope(w);
            // Added to the template before any gray rock is spawned, so that the clone carries the
            // trigger.
            gray->addComponent<BoxCollider2D>()->setTrigger(true);
            toucher = w.createObject("Toucher");
            // Far above the field, so that nothing is touched until a test asks for it.
            toucher->setPosition({0, 20, 0});
            toucher->addComponent<Rigidbody2D>()->setGravityScale(0);
            toucher->addComponent<BoxCollider2D>()->setSize({0.2f, 0.2f});
        }
        // At 50 points half of the spawned rocks are gray. Forty attempts without one are so
        // unlikely that the loop bound serves only to end a broken run, and `rock` is then left
        // empty for the tests to assert on.
        score->score = 50;
        for (int attempt = 0; attempt < 40 && !rock; ++attempt) {
            const int number = generator->RockID;
            const std::string name = "Rock" + std::to_string(number);
            // Runs a routine just long enough for one spawn and then stops it, so no further rock
            // turns up during a test. 120 frames are 2 s, and the first spawn is due within one.
            generator->StratIEnumerator();
            w.runUntil([&] { return static_cast<bool>(w.find(name)); }, 120, kDt);
            generator->stopAllRoutines();
            ObjectRef made = w.find(name);
            if (made && made->getComponent<Rock_Gray>()) {
                rock = made;
            } else if (made) {
                // A normal rock holds the single place there is with rangeX 0. Its entry must go
                // as well as the object, or the next attempt would find no room.
                data->RockDatas.erase(number);
                w.destroy(made);
                w.frame(kDt);
            }
        }
    }
    void touch() {
        toucher->setPosition({0, 5.5f, 0});
        // Gives the physics time to see the new position and report the contact.
        frames(2);
    }
    void leave() {
        toucher->setPosition({0, 20, 0});
        frames(2);
    }
};

}  // namespace

TEST(Rock_Gray, CrumblesItsSetTimeAfterTheFirstTouchAndASecondTouchDoesNotRestart) {
    GrayField f;
    ASSERT_TRUE(f.rock) << "no gray rock was made";
    auto gray = f.rock->getComponent<Rock_Gray>();
    ASSERT_TRUE(gray);
    EXPECT_FALSE(gray->StartDisable);
    // These 30 frames last as long as the full 0.5 s, so a countdown that began without a touch
    // would have ended by now.
    f.frames(30);  // untouched: it stays
    ASSERT_TRUE(f.rock);

    ScopedLogCapture log(true);
    f.touch();
    EXPECT_TRUE(gray->StartDisable);
    EXPECT_EQ(count(log.texts(LogLevel::Info), "触发"), 1);
    // FullTime is itself the countdown, so it holds the time left and no longer the value that was
    // set.
    const float left = gray->FullTime;
    EXPECT_LT(left, 0.5f);
    f.leave();
    f.touch();
    // The second touch is noticed and logged; it just does not put the countdown back.
    EXPECT_EQ(count(log.texts(LogLevel::Info), "触发"), 2);
    EXPECT_LT(gray->FullTime, left) << "the countdown goes on";
    // 8 frames so far of 0.5 s: it crumbles within the next 23.
    f.w.runUntil([&] { return !f.rock; }, 30, kDt);
    EXPECT_FALSE(f.rock);
    EXPECT_EQ(f.data->RockDatas.size(), 1u) << "only Rock0 is left";
    EXPECT_EQ(log.texts(LogLevel::Info).back(), "1");
}

TEST(Rock_Gray, CrumblingAtTheBottomLineRemovesOnceAndLogsTwice) {
    GrayField f;
    ASSERT_TRUE(f.rock);
    auto gray = f.rock->getComponent<Rock_Gray>();
    // Sets by hand the state that a touch would leave behind, so no contact is needed.
    gray->StartDisable = true;
    // Half a frame is left, so the countdown ends in the next frame, the same one in which the
    // rock's place at -5.5 calls for removal too.
    gray->FullTime = kDt * 0.5f;
    f.rock->setPosition({0, -5.5f, 0});
    ScopedLogCapture log(true);
    f.frames(1);
    EXPECT_FALSE(f.rock);
    // The first removal leaves Rock0's entry and logs 1. The second finds nothing more to take out
    // and logs 1 again.
    EXPECT_EQ(log.texts(LogLevel::Info), (std::vector<std::string>{"1", "1"}));
    EXPECT_EQ(f.data->RockDatas.size(), 1u);
}

TEST(RockField, WhileFrozenNothingSpawnsSinksSpeedsUpOrCrumbles) {
    GrayField f;
    ASSERT_TRUE(f.rock);
    auto gray = f.rock->getComponent<Rock_Gray>();
    gray->StartDisable = true;
    gray->VerticalSpeed = 1.0f;
    f.gravity->_addSpeed = 1.0f;
    // With a period of 0 the speed would grow in each moving frame, so an unchanged speed shows
    // that time stood still.
    f.gravity->FullTime = 0.0f;
    f.generator->StratIEnumerator();
    const int id = f.generator->RockID;
    const float speed = f.gravity->VerticalSpeed;
    const float countdown = gray->FullTime;
    const Vec3 at = f.rock->position();
    f.w.setTimeScale(0.0f);
    f.frames(300);
    EXPECT_EQ(f.generator->RockID, id);
    EXPECT_EQ(f.gravity->VerticalSpeed, speed);
    EXPECT_EQ(gray->FullTime, countdown);
    EXPECT_EQ(f.rock->position(), at);
    f.w.setTimeScale(1.0f);
    f.frames(1);
    // The rock sinks as soon as time runs, so it was the freeze that held it and not a broken
    // setup.
    EXPECT_LT(f.rock->position().y, at.y);
}

TEST(GenerateRock, BrokenSceneValuesAreLoggedAndMadeSafe) {
    FieldValues v;
    v.numOfRocks = 3;
    v.initFactor = 0.0f;  // would make every place too close
    v.addFactor = NAN;
    v.rangeX = -2.0f;
    v.rangeY = -9.0f;
    // The values are checked while the field is created, so the capture has to be open before
    // that.
    ScopedLogCapture log(true);
    Field f(v);
    const auto warnings = log.texts(LogLevel::Warning);
    EXPECT_TRUE(contains(warnings, "GenerateRock.RocksInitMultipier"));
    EXPECT_TRUE(contains(warnings, "GenerateRock.RocksAddmultiplier"));
    EXPECT_TRUE(contains(warnings, "GenerateRock._RangeX"));
    EXPECT_TRUE(contains(warnings, "GenerateRock._RangeY"));
    EXPECT_EQ(f.generator->RocksInitMultipier, 1.0f);
    EXPECT_EQ(f.generator->RocksAddmultiplier, 1.0f);
    // A negative width keeps its size and loses its sign, from -2 to 2. The height below is raised
    // from -9 to -2.5, the lower end of the range, which leaves all later rocks on one line.
    EXPECT_EQ(f.generator->_RangeX, 2.0f);
    EXPECT_EQ(f.generator->_RangeY, -2.5f);
    for (const auto& [number, pos] : f.data->RockDatas) {
        if (number == 0) continue;
        EXPECT_LE(std::abs(pos.x), 2.0f);
        EXPECT_EQ(pos.y, -2.5f);
    }
}

TEST(GenerateRock, MissingPartsAreLoggedAndNothingBreaks) {
    {
        // No templates at all.
        World w;
        ScopedLogCapture log(true);
        {
            World::BuildScope scope(w);
            ObjectRef g = w.createObject("Generator");
            g->addComponent<GenerateRock>()->_numOfRocks = 3;
            g->addComponent<RockData>();
            g->addComponent<RockType>();
        }
        // The routine may be started even when nothing can be made: the spawns are refused one by
        // one and the generator stays without children.
        w.find("Generator")->getComponent<GenerateRock>()->StratIEnumerator();
        w.runFrames(120);
        EXPECT_EQ(w.find("Generator")->childCount(), 0);
        EXPECT_TRUE(contains(log.texts(LogLevel::Warning), "Rocks[0]) is not set"));
        EXPECT_TRUE(contains(log.texts(LogLevel::Warning), "template list is empty"));
    }
    {
        // A template without its rock component, and no rock table on the generator.
        World w;
        ScopedLogCapture log(true);
        {
            World::BuildScope scope(w);
            ObjectRef t = w.createObject("Bare");
            t->setActive(false);
            ObjectRef g = w.createObject("Generator");
            auto gen = g->addComponent<GenerateRock>();
            gen->Rocks = {t};
            g->addComponent<RockType>();
        }
        w.find("Generator")->getComponent<GenerateRock>()->StratIEnumerator();
        w.runFrames(10);
        EXPECT_EQ(w.find("Generator")->childCount(), 0);
        // The table and the type chooser are looked for on the generator's own object. Leaving out
        // one of them is enough for this error.
        EXPECT_TRUE(contains(log.texts(LogLevel::Error), "RockData or RockType is missing"));
    }
    {
        World w;
        ScopedLogCapture log(true);
        {
            World::BuildScope scope(w);
            ObjectRef t = w.createObject("Bare");
            t->setActive(false);
            ObjectRef g = w.createObject("Generator");
            // This generator has its table and chooser, so it gets as far as cloning and fails on
            // the clone instead.
            g->addComponent<GenerateRock>()->Rocks = {t};
            g->addComponent<RockData>();
            g->addComponent<RockType>();
        }
        w.runFrames(2);
        EXPECT_TRUE(
            contains(log.texts(LogLevel::Warning), "carries no Rock component; the clone is dropped"));
        EXPECT_TRUE(contains(log.texts(LogLevel::Warning), "gravityControl is not set"));
        // A dropped clone uses no number and leaves no entry in the table, the same rule as for a
        // rock that finds no room.
        EXPECT_EQ(w.find("Generator")->getComponent<GenerateRock>()->RockID, 0);
        EXPECT_TRUE(w.find("Generator")->getComponent<RockData>()->RockDatas.empty());
        EXPECT_FALSE(w.find("Rock0"));
    }
}

TEST(GravityControl, BrokenValuesAreLoggedAndMadeSafe) {
    World w;
    ScopedLogCapture log(true);
    Ref<GravityControl> g;
    {
        // The fields must be set inside the scope, because the check runs when it closes; the
        // corrected values are read below without a frame in between.
        World::BuildScope scope(w);
        g = w.createObject("GravityControl")->addComponent<GravityControl>();
        g->VerticalSpeed = NAN;
        g->FullTime = 9.0f;
    }
    EXPECT_EQ(g->VerticalSpeed, 0.0f);
    // The period has an upper limit, so 9 comes down to 5, while a speed that is not a number
    // becomes 0.
    EXPECT_EQ(g->FullTime, 5.0f);
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 2u);
}
