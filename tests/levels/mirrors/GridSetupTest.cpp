/*
 * Checks how the mirror level numbers its grid buttons, turns a cell number into a world position,
 * and draws start, end and obstacles on separate cells. A cell is a Vec2 holding column and row,
 * both counted from 1, and that pair links the button map, the target positions and the obstacle
 * list. Setup takes its draws from the shared random sequence in a fixed order, so a test can seed
 * it again and replay them by hand. Some tests build a small world themselves; the others run a
 * whole Level for a frame and then inspect or call its components.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "G1SetTargetPosition.h"
#include "MirrorsTestKit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"

using namespace mirrors_test;

namespace {

using CellSet = std::set<std::pair<int, int>>;

// Drops repeats, so a set as large as its list proves that all cells differ. Coordinates are cut
// to whole numbers, which loses nothing as long as they are whole already.
CellSet toSet(const std::vector<Vec2>& cells) {
    CellSet out;
    for (Vec2 c : cells) out.insert({static_cast<int>(c.x), static_cast<int>(c.y)});
    return out;
}

// Columns 2 to 8 and rows 2 to 9, whole numbers only: 7 times 8, or 56 cells. The obstacle counts
// further down are worked out from this total.
bool inDrawRange(Vec2 c) {
    return c.x >= 2 && c.x <= 8 && c.y >= 2 && c.y <= 9 && c.x == static_cast<int>(c.x) &&
           c.y == static_cast<int>(c.y);
}

// Repeats one cell draw of the level. The upper bound of random::range is left out, so 9 and 10
// give at most 8 and 9. The column must be drawn before the row, or the replay gets different
// cells from the same seed.
Vec2 draw() {
    const int c = random::range(2, 9);
    const int r = random::range(2, 10);
    return {static_cast<float>(c), static_cast<float>(r)};
}

}  // namespace

TEST(G1ButtonData, NumbersButtonsByColumnListAndChildOrder) {
    World w;
    Ref<G1ButtonData> data;
    std::vector<std::vector<ObjectRef>> cells(3);
    {
        World::BuildScope scope(w);
        ObjectRef grid = w.createObject("Grid");
        data = grid->addComponent<G1ButtonData>();
        // Columns listed out of their creation order: the list decides.
        std::vector<ObjectRef> columns;
        for (int c = 0; c < 3; ++c) columns.push_back(w.createObject("Column" + std::to_string(c), grid));
        // Column2 comes first in the list, so its buttons must get column number 1 even though it
        // was created last.
        data->Columns = {columns[2], columns[0], columns[1]};
        for (int i = 0; i < 3; ++i) {
            for (int r = 0; r < 4; ++r) {
                // Cells are made under the listed columns, so cells[0] holds what should become
                // column 1, in child order.
                ObjectRef cell = w.createObject("Cell", data->Columns[static_cast<std::size_t>(i)]);
                cell->addComponent<G1Button>();
                cells[static_cast<std::size_t>(i)].push_back(cell);
            }
        }
    }
    // No frame has run yet: the numbering is done by the time the build scope closes.
    ASSERT_EQ(data->Buttons.size(), 12u);
    for (int c = 1; c <= 3; ++c) {
        for (int r = 1; r <= 4; ++r) {
            const Vec2 key{static_cast<float>(c), static_cast<float>(r)};
            ASSERT_EQ(data->Buttons.count(key), 1u);
            const ObjectRef& o = data->Buttons.at(key);
            // Keys count from 1 and the vectors from 0, hence the minus one: key (1, 1) is
            // cells[0][0].
            EXPECT_EQ(o, cells[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)]);
            EXPECT_EQ(o->getComponent<G1Button>()->position, key);
        }
    }
}

TEST(G1ButtonData, AMissingColumnOrButtonIsLoggedAndTheRestNumberedInPlace) {
    World w;
    ScopedLogCapture log(true);
    Ref<G1ButtonData> data;
    {
        World::BuildScope scope(w);
        ObjectRef grid = w.createObject("Grid");
        data = grid->addComponent<G1ButtonData>();
        ObjectRef a = w.createObject("A", grid);
        ObjectRef b = w.createObject("B", grid);
        w.createObject("Plain", a);  // no G1Button
        w.createObject("Cell", b)->addComponent<G1Button>();
        // The empty entry still uses up number 2, so the button under b is (3, 1) and not (2, 1).
        // Closing the gap would shift every later column.
        data->Columns = {a, ObjectRef{}, b};
    }
    EXPECT_EQ(data->Buttons.size(), 2u);
    // The child without a G1Button is entered in the map all the same; it only lacks a component
    // to store its number in. It accounts for one of the two warnings and the empty column for the
    // other.
    EXPECT_EQ(data->Buttons.count(Vec2{1, 1}), 1u);
    EXPECT_EQ(data->Buttons.at(Vec2{3, 1})->getComponent<G1Button>()->position, (Vec2{3, 1}));
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 2u);
}

TEST(G1SetTargetPosition, GivesTheWorldCentreOfTheButtonRectangleWithZOne) {
    World w;
    Ref<G1SetTargetPosition> target;
    Ref<G1SetTargetPosition> unset;
    {
        World::BuildScope scope(w);
        ObjectRef canvas = w.createObject("Canvas");
        canvas->setLocalScale({0.01f, 0.01f, 1});
        // The canvas lies at z = 5 so that the z of 1 expected below cannot have been taken over
        // from it.
        canvas->setPosition({0, 0, 5});
        auto layout = canvas->addComponent<ui::RectLayout>();
        layout->setSizeDelta({400, 400});
        layout->setAnchoredPosition({2, 1});
        canvas->addComponent<ui::Canvas>()->mode = ui::Canvas::Mode::World;
        auto data = canvas->addComponent<G1ButtonData>();
        ObjectRef column = w.createObject("Column", canvas);
        column->addComponent<ui::RectLayout>()->set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                    {400, 400});
        data->Columns = {column};
        ObjectRef cell = w.createObject("Cell", column);
        // A pivot in the corner: the centre is not the object's position.
        cell->addComponent<ui::RectLayout>()->set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, -50}, {100, 60});
        cell->addComponent<G1Button>();
        target = w.createObject("Target")->addComponent<G1SetTargetPosition>();
        target->buttonData = data;
        unset = w.createObject("Unset")->addComponent<G1SetTargetPosition>();
    }
    ScopedLogCapture log(true);
    const Vec3 p = target->SetPosition(Vec2{1, 1});
    // The pivot is the lower left corner at (100, -50), and half the size of 100 by 60 leads to
    // the centre (150, -20). Scaled by 0.01 that is (1.5, -0.2), added to the canvas position (2,
    // 1).
    EXPECT_NEAR(p.x, 2 + 1.5f, 1e-5f);
    EXPECT_NEAR(p.y, 1 - 0.2f, 1e-5f);
    EXPECT_EQ(p.z, 1.0f);
    EXPECT_TRUE(log.texts(LogLevel::Warning).empty());

    // Four requests that cannot be met: a cell below the first number, one that is not a number,
    // one far beyond the range of int, and a component with no button data. Each gives the zero
    // vector and one warning. Its z of 0 tells it apart from a real result, which has z = 1.
    EXPECT_EQ(target->SetPosition(Vec2{0, 0}), (Vec3{0, 0, 0}));
    EXPECT_EQ(target->SetPosition(Vec2{std::nanf(""), 1}), (Vec3{0, 0, 0}));
    EXPECT_EQ(target->SetPosition(Vec2{1e30f, 1}), (Vec3{0, 0, 0}));
    EXPECT_EQ(unset->SetPosition(Vec2{1, 1}), (Vec3{0, 0, 0}));
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 4u);
}

// Seeds over the real level: points on distinct cells of the draw range,
// obstacles on distinct free cells away from both points, everything standing
// on its cell, and the draws in the order start and end cells, direction,
// obstacles.
TEST(G1PointsControl, SetsUpPointsDirectionAndObstaclesInDrawOrder) {
    // Many seeds are tried because a rule such as keeping cells apart could hold by luck for a
    // single one.
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        Level level(seed);
        level.frame();
        const auto& pts = level.points->PointsPosition;
        ASSERT_EQ(pts.size(), 2u);
        EXPECT_NE(pts[0], pts[1]);
        EXPECT_TRUE(inDrawRange(pts[0]) && inDrawRange(pts[1]));

        const Vec3 start = level.w.find("StartPoint")->position();
        const Vec3 end = level.w.find("EndPoint")->position();
        const Vec2 sc = cellCentre(static_cast<int>(pts[0].x), static_cast<int>(pts[0].y));
        const Vec2 ec = cellCentre(static_cast<int>(pts[1].x), static_cast<int>(pts[1].y));
        EXPECT_NEAR(start.x, sc.x, 1e-4f);
        EXPECT_NEAR(start.y, sc.y, 1e-4f);
        EXPECT_EQ(start.z, 1.0f);
        EXPECT_NEAR(end.x, ec.x, 1e-4f);
        EXPECT_NEAR(end.y, ec.y, 1e-4f);

        const auto& rocks = level.rocks->clonePositions;
        ASSERT_EQ(rocks.size(), static_cast<std::size_t>(kObstacles));
        EXPECT_EQ(toSet(rocks).size(), rocks.size());
        for (Vec2 r : rocks) {
            EXPECT_TRUE(inDrawRange(r));
            // Column and row distances are added, so the point's own cell and its four direct
            // neighbours are ruled out but diagonals are not. Around (5, 5), cell (6, 5) is at
            // distance 1 and refused, while (6, 6) is at 2 and allowed.
            for (Vec2 p : pts) EXPECT_GT(std::abs(r.x - p.x) + std::abs(r.y - p.y), 1.0f);
        }
        // Every obstacle clone stands, active, on its cell.
        std::vector<Vec2> placed;
        for (const ObjectRef& o : level.w.rootObjects()) {
            if (o->name() != "Rock" || !o->activeSelf()) continue;
            const Vec3 at = o->position();
            EXPECT_EQ(at.z, 1.0f);
            placed.push_back(at.xy());
        }
        ASSERT_EQ(placed.size(), rocks.size());
        // Comparing by index works because root objects come in creation order, the same order in
        // which the cells were recorded.
        for (std::size_t i = 0; i < rocks.size(); ++i) {
            const Vec2 c = cellCentre(static_cast<int>(rocks[i].x), static_cast<int>(rocks[i].y));
            EXPECT_NEAR(placed[i].x, c.x, 1e-4f);
            EXPECT_NEAR(placed[i].y, c.y, 1e-4f);
        }

        // The same seed drawn by hand.
        random::seed(seed);
        std::vector<Vec2> expectedPoints;
        for (int i = 0; i < 2; ++i) {
            // A refused cell has used up random numbers too, so the replay must make and reject
            // the same draws to stay in step with the level.
            Vec2 c = draw();
            while (containsCell(expectedPoints, c)) c = draw();
            expectedPoints.push_back(c);
        }
        const Vec3 directions[4] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
        // This draw sits between the points and the obstacles. Moving it, here or in the level,
        // would change every obstacle that follows.
        const Vec3 direction = directions[random::range(0, 4)];
        std::vector<Vec2> expectedRocks;
        for (int i = 0; i < kObstacles; ++i) {
            // An obstacle is refused on a cell already used or within distance 1 of either point,
            // unlike the points, which only have to differ from each other.
            auto taken = [&](Vec2 c) {
                if (containsCell(expectedRocks, c)) return true;
                for (Vec2 p : expectedPoints)
                    if (std::abs(c.x - p.x) + std::abs(c.y - p.y) <= 1.0f) return true;
                return false;
            };
            Vec2 c = draw();
            while (taken(c)) c = draw();
            expectedRocks.push_back(c);
        }
        EXPECT_EQ(pts, expectedPoints);
        EXPECT_EQ(level.line->InitDirection, direction);
        EXPECT_EQ(rocks, expectedRocks);
    }
}

TEST(G1PointsControl, OnlyTheStartPointsLineIsAimed) {
    Level level(7, [](World& w) {
        // The end point carries a line of its own.
        auto endLine = w.find("EndPoint")->addComponent<G1Line>();
        // The slanted direction is none of the four that setup can draw, so finding it unchanged
        // proves that this line was left alone.
        endLine->InitDirection = {0.5f, 0.5f, 0};
        endLine->Distance = 0;
    });
    ScopedLogCapture log(true);
    level.frame();
    EXPECT_EQ(level.w.find("EndPoint")->getComponent<G1Line>()->InitDirection, (Vec3{0.5f, 0.5f, 0}));
    const Vec3 d = level.line->InitDirection;
    EXPECT_EQ(std::abs(d.x) + std::abs(d.y), 1.0f);
    EXPECT_EQ(d.z, 0.0f);
}

TEST(G1PointsControl, MissingSceneReferencesAreLoggedAndSkipped) {
    Level level(3, [](World& w) {
        auto points = w.find("LevelSetup")->getComponent<G1PointsControl>();
        points->CloneRock = {};
        // The empty target still gets a cell of its own, which is why three positions are expected
        // below though only two objects can be moved.
        points->TargetsPositions.push_back({});
    });
    ScopedLogCapture log(true);
    level.frame();
    EXPECT_EQ(level.points->PointsPosition.size(), 3u);
    EXPECT_TRUE(level.rocks->clonePositions.empty());
    const auto warnings = log.texts(LogLevel::Warning);
    // One warning for the missing obstacle placer and one for the empty target.
    EXPECT_EQ(warnings.size(), 2u);
}

// Starts from a level whose first frame placed no obstacles, so that each test can set the count
// and call CloneRock itself with a known start cell.
struct RockPlacer : ::testing::Test {
    Level level{11, [](World& w) { w.find("RockPlacer")->getComponent<G1CloneRock>()->cloneNum = 0; }};
    void SetUp() override { level.frame(); }
    // Counts the obstacles that stand in the world, as a check separate from the list of cells.
    // Inactive objects named Rock are passed over.
    int rockClones() const {
        int n = 0;
        for (const ObjectRef& o : level.w.rootObjects()) n += o->name() == "Rock" && o->activeSelf() ? 1 : 0;
        return n;
    }
};

TEST_F(RockPlacer, NeverUsesTheCellsAroundTheStartAndFillsTheRest) {
    ASSERT_TRUE(level.rocks->clonePositions.empty());
    std::vector<Vec2> start{{5, 5}};
    // The draw range has 56 cells, and the start with its four neighbours takes five, leaving 51.
    // Asking for exactly that many forces the placer to find every free cell.
    level.rocks->cloneNum = 51;  // every cell of the draw range but the five
    ScopedLogCapture log(true);
    level.rocks->CloneRock(start);
    const CellSet placed = toSet(level.rocks->clonePositions);
    EXPECT_EQ(placed.size(), 51u);
    for (auto c : CellSet{{4, 5}, {6, 5}, {5, 6}, {5, 4}, {5, 5}}) EXPECT_EQ(placed.count(c), 0u);
    // A diagonal neighbour of the start is free to use.
    EXPECT_EQ(placed.count({6, 6}), 1u);
    EXPECT_TRUE(log.texts(LogLevel::Warning).empty());

    // No free cell is left: the placer stops instead of drawing for ever.
    level.rocks->cloneNum = 2;
    level.rocks->CloneRock(start);
    // The list still holds the 51 cells of the first call, since calls add to it and treat its
    // entries as taken.
    EXPECT_EQ(level.rocks->clonePositions.size(), 51u);
    ASSERT_EQ(log.texts(LogLevel::Warning).size(), 1u);
    EXPECT_NE(log.texts(LogLevel::Warning)[0].find("placed 0 of 2"), std::string::npos);
    level.frame();
    EXPECT_EQ(rockClones(), 51);
}

TEST_F(RockPlacer, KeepsPresetCellsFree) {
    level.rocks->clonePositions = {{2, 2}, {8, 9}, {1, 1}};  // (1, 1) lies outside the draw range
    std::vector<Vec2> start{{5, 5}};
    // Of the 51 cells free around this start, two are held by presets. The third preset is outside
    // the range and takes none away, so 49 fills the rest and the list ends with 3 + 49 = 52
    // entries.
    level.rocks->cloneNum = 49;
    level.rocks->CloneRock(start);
    const auto& cells = level.rocks->clonePositions;
    ASSERT_EQ(cells.size(), 52u);
    EXPECT_EQ(toSet(cells).size(), 52u);  // no repeats, the presets only once
    // Presets keep their places at the front, and new cells are added behind them.
    EXPECT_EQ(cells[0], (Vec2{2, 2}));
    EXPECT_EQ(cells[1], (Vec2{8, 9}));
}

TEST_F(RockPlacer, ZeroObstaclesDrawNothing) {
    std::vector<Vec2> start{{5, 5}};
    random::seed(99);
    level.rocks->CloneRock(start);
    // Takes the next number after the call. If CloneRock had drawn anything, this would be a later
    // number of the sequence than the first one after seeding again, and the two would almost
    // surely differ in a range of about a million.
    const int next = random::range(0, 1 << 20);
    random::seed(99);
    EXPECT_EQ(next, random::range(0, 1 << 20));
    EXPECT_TRUE(level.rocks->clonePositions.empty());
    level.frame();
    EXPECT_EQ(rockClones(), 0);
}

TEST_F(RockPlacer, WithoutATemplateNothingIsPlaced) {
    level.rocks->Rock = {};
    level.rocks->cloneNum = 3;
    std::vector<Vec2> start{{5, 5}};
    ScopedLogCapture log(true);
    level.rocks->CloneRock(start);
    // No cell is recorded for an obstacle that could not be made, and the three requested share
    // one warning.
    EXPECT_TRUE(level.rocks->clonePositions.empty());
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
}
