#include <gtest/gtest.h>

#include <cmath>

#include "G1Mirror.h"
#include "MirrorsTestKit.h"
#include "engine/physics/Collider2D.h"

using namespace mirrors_test;

namespace {

struct Layout {
    Vec2 start;
    Vec2 end;
    Vec3 direction;
};

Layout layoutOf(const Level& level) {
    return {level.points->PointsPosition[0], level.points->PointsPosition[1], level.line->InitDirection};
}

// Grid steps of a beam direction: row 1 is at the top, so up is row - 1.
Vec2 stepOf(Vec3 d) {
    return {d.x, -d.y};
}

bool hasLine(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

// The first trace, on the line's first frame, already sees the start and end
// points and the obstacles where the set-up put them earlier in that frame:
// the beam ends on the first of them along its path, or on the rim.
TEST(MirrorsScene, OpensWithABeamThatEndsOnTheFirstThingInItsPath) {
    int arrivals = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        ScopedLogCapture log(true);
        Level level(seed);
        level.frame();
        EXPECT_TRUE(log.texts(LogLevel::Warning).empty());
        EXPECT_TRUE(log.texts(LogLevel::Error).empty());
        EXPECT_TRUE(level.line->isInit);

        const Layout l = layoutOf(level);
        const Vec2 step = stepOf(l.direction);
        const Vec2 d = l.direction.xy();
        Vec2 expected;
        bool arrives = false;
        Vec2 cell = l.start;
        while (true) {
            const Vec2 next = cell + step;
            if (next.x < 1 || next.x > kColumns || next.y < 1 || next.y > kRows) {
                expected =
                    cellCentre(static_cast<int>(cell.x), static_cast<int>(cell.y)) + d * (kCellSize * 0.5f);
                break;
            }
            cell = next;
            const Vec2 centre = cellCentre(static_cast<int>(cell.x), static_cast<int>(cell.y));
            if (cell == l.end) {
                expected = centre - d * 0.32f;
                arrives = true;
                break;
            }
            if (containsCell(level.rocks->clonePositions, cell)) {
                expected = centre - d * 0.4f;
                break;
            }
        }
        auto renderer = level.line->gameObject().getComponent<LineRenderer>();
        ASSERT_EQ(renderer->positionCount(), 2);
        const Vec3 origin = level.line->gameObject().position();
        EXPECT_NEAR(renderer->getPosition(1).x + origin.x, expected.x, 1e-3f);
        EXPECT_NEAR(renderer->getPosition(1).y + origin.y, expected.y, 1e-3f);
        EXPECT_EQ(renderer->getPosition(1).z, 1.0f);
        EXPECT_EQ(hasLine(log.texts(), "到达终点"), arrives);
        arrivals += arrives ? 1 : 0;
    }
    EXPECT_GT(arrivals, 0);  // some seeds put the target straight in the beam
}

// The player's road: a mouse click puts a mirror in front of the emitter and
// the beam turns there; a tap turns the mirror; the beam follows each time.
TEST(MirrorsScene, PointerPressesPlaceAndTurnAMirrorInTheBeam) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Level level(seed);
        level.frame();
        const Layout l = layoutOf(level);
        const Vec2 next = l.start + stepOf(l.direction);
        if (next == l.end) continue;  // the target itself sits in front
        SCOPED_TRACE(seed);

        ScopedLogCapture log(true);
        const Vec2 p = level.screenOf(static_cast<int>(next.x), static_cast<int>(next.y));
        level.raw.post(raw::MouseMoveEvent{p});
        level.raw.post(raw::MouseButtonEvent{MouseButton::Left, true, p});
        level.frame();
        level.raw.post(raw::MouseButtonEvent{MouseButton::Left, false, p});
        level.frame();
        auto button = level.button(static_cast<int>(next.x), static_cast<int>(next.y));
        ASSERT_TRUE(button->hasMirror());
        level.w.runFrames(8);

        auto renderer = level.line->gameObject().getComponent<LineRenderer>();
        ASSERT_GE(renderer->positionCount(), 3);
        // The first point is on the mirror, at the centre of the next cell.
        const Vec2 centre = cellCentre(static_cast<int>(next.x), static_cast<int>(next.y));
        const Vec3 start = level.line->gameObject().position();
        EXPECT_NEAR(renderer->getPosition(1).x, centre.x - start.x, 1e-3f);
        EXPECT_NEAR(renderer->getPosition(1).y, centre.y - start.y, 1e-3f);
        EXPECT_TRUE(hasLine(log.texts(LogLevel::Info), "第1个点："));

        // A tap turns the mirror and the beam goes the other way.
        const Vec3 before = renderer->getPosition(2);
        log.clear();
        level.raw.post(raw::TouchEvent{7, raw::TouchEvent::Phase::Down, p});
        level.frame();
        level.raw.post(raw::TouchEvent{7, raw::TouchEvent::Phase::Up, p});
        level.frame();
        EXPECT_TRUE(button->mirrorTurned());
        level.w.runFrames(8);
        ASSERT_GE(renderer->positionCount(), 3);
        const Vec3 after = renderer->getPosition(2);
        const Vec3 a = before - renderer->getPosition(1);
        const Vec3 b = after - renderer->getPosition(1);
        EXPECT_LT(a.x * b.x + a.y * b.y, 0.0f);  // opposite ways
        EXPECT_TRUE(hasLine(log.texts(LogLevel::Info), "第1个点："));
        return;
    }
    FAIL() << "no seed put a free cell in front of the emitter";
}

// One mirror at the corner of the beam's line and the target's row or column
// brings the beam home; the arrival is logged.
TEST(MirrorsScene, OneMirrorAtTheCornerLeadsTheBeamToTheTarget) {
    int solved = 0;
    for (std::uint64_t seed = 1; seed <= 60 && solved < 3; ++seed) {
        // Without obstacles any corner is free.
        Level level(seed, [](World& w) { w.find("RockPlacer")->getComponent<G1CloneRock>()->cloneNum = 0; });
        level.frame();
        const Layout l = layoutOf(level);
        const Vec2 step = stepOf(l.direction);
        const Vec2 corner = step.x != 0 ? Vec2{l.end.x, l.start.y} : Vec2{l.start.x, l.end.y};
        const Vec2 ahead = corner - l.start;
        if (corner == l.end || ahead.x * step.x + ahead.y * step.y <= 0) continue;
        SCOPED_TRACE(seed);

        ScopedLogCapture log(true);
        auto button = level.button(static_cast<int>(corner.x), static_cast<int>(corner.y));
        button->CloneMirror();
        level.w.runFrames(8);
        if (!hasLine(log.texts(), "到达终点")) {
            button->CloneMirror();  // the other orientation
            level.w.runFrames(8);
        }
        EXPECT_TRUE(hasLine(log.texts(), "到达终点"));
        ++solved;
    }
    EXPECT_EQ(solved, 3);
}

TEST(MirrorsScene, AMirrorMayStandOnTheTargetsCell) {
    Level level(5);
    level.frame();
    const Vec2 end = level.points->PointsPosition[1];
    auto button = level.button(static_cast<int>(end.x), static_cast<int>(end.y));
    button->CloneMirror();
    level.w.runFrames(8);
    ObjectRef target = level.w.find("EndPoint");
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->activeInHierarchy());
    EXPECT_EQ(target->getComponent<Collider2D>()->shapeCount(), 1);
    EXPECT_EQ(level.cloner->gameObject().childCount(), 1);
}
