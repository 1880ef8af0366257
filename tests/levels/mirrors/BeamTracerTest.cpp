#include <gtest/gtest.h>

#include "MirrorsTestKit.h"

using namespace mirrors_test;

namespace {

constexpr float kEps = 1e-4f;

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
}

void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
}

}  // namespace

TEST(G1Line, FirstRayWithoutHitsLeavesOnePointAndLogsOnlyTheCount) {
    World w;
    Beam b;
    {
        World::BuildScope scope(w);
        b = beam(w, {0, 0, 1}, {1, 0, 0});
        box(w, "Behind", {-3, 0});                                            // the other way
        box(w, "OtherLayer", {3, 0}, {0.8f, 0.8f}, "Untagged", kOtherLayer);  // not in the mask
    }
    ScopedLogCapture log(true);
    w.frame(1.0f / 60.0f);
    EXPECT_TRUE(b.line->isInit);
    EXPECT_EQ(b.points(), (std::vector<Vec3>{{0, 0, 0}}));
    EXPECT_EQ(b.colliderPoints(), (std::vector<Vec2>{{0, 0}}));
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"0"}));
    EXPECT_EQ(b.object->getComponent<EdgeCollider2D>()->pointCount(), 1);
}

// One ray that ends on what it meets first: the point is kept in the line's
// local space with z = 1, and only the end point logs the arrival.
TEST(G1Line, FirstRayEndsOnWhatItMeets) {
    struct Case {
        const char* name;
        const char* tag;
        bool arrives;
    };
    for (const Case& c : {Case{"Rock", "Untagged", false}, Case{"Goal", "G1_Destination", true}}) {
        SCOPED_TRACE(c.name);
        World w;
        Beam b;
        {
            World::BuildScope scope(w);
            ObjectRef parent = w.createObject("Holder");
            parent->setPosition({1, 2, 0});
            b = beam(w, {1, 0, 1}, {2, 0, 0}, parent);  // direction need not be unit length
            box(w, c.name, {5.4f, 0}, {0.8f, 0.8f}, c.tag);
            box(w, "Far", {8, 0});
        }
        ScopedLogCapture log(true);
        w.frame(1.0f / 60.0f);
        ASSERT_EQ(b.renderer->positionCount(), 2);
        expectNear(b.points()[1], {4.0f, 0, 1});  // world (5, 0) seen from (1, 0)
        ASSERT_EQ(b.colliderPoints().size(), 2u);
        expectNear(b.colliderPoints()[1], {4.0f, 0});
        const auto lines = log.texts();
        EXPECT_EQ(lines.front(), "2");
        EXPECT_EQ(lines[1], c.name);
        EXPECT_EQ(lines[2], "(5.00, 0.00)");
        EXPECT_EQ(count(lines, "到达终点"), c.arrives ? 1 : 0);
        EXPECT_EQ(count(lines, "Far"), 0);  // the first usable hit ends the search
        EXPECT_EQ(b.object->getComponent<EdgeCollider2D>()->pointCount(), 2);
    }
}

TEST(G1Line, OneMirrorSendsTheBeamUpOntoTheEndPoint) {
    World w;
    Beam b;
    {
        World::BuildScope scope(w);
        b = beam(w, {0, 0, 1}, {1, 0, 0});
        mirror(w, {3, 0}, 45);
        goal(w, {3, 4});
    }
    ScopedLogCapture log(true);
    w.frame(1.0f / 60.0f);
    ASSERT_EQ(b.renderer->positionCount(), 3);
    expectNear(b.points()[1], {3, 0, 1});
    expectNear(b.points()[2], {3, 3.7f, 1});  // the goal's rim, straight above the mirror
    ASSERT_EQ(b.colliderPoints().size(), 3u);
    expectNear(b.colliderPoints()[2], {3, 3.7f});

    const auto lines = log.texts(LogLevel::Info);
    const std::string reflection = "第1个点：(3.00, 0.00) 方向：(0.00, 1.00, 0.00)";
    EXPECT_EQ(count(lines, reflection), 1);
    int reflections = 0;
    for (const auto& l : lines) reflections += l.rfind("第", 0) == 0 ? 1 : 0;
    EXPECT_EQ(reflections, 1);
    ASSERT_GE(indexOf(lines, "到达终点"), 0);
    EXPECT_LT(indexOf(lines, reflection), indexOf(lines, "到达终点"));
    EXPECT_EQ(lines.back(), "到达终点");
}

// Both mirror orientations, both sides, every beam direction: a 45 degree
// mirror turns an axis beam by a right angle, with a unit direction.
TEST(G1Line, FortyFiveDegreeMirrorsTurnTheBeamByARightAngle) {
    struct Case {
        Vec3 in;
        float angle;
        Vec2 goalAt;
        const char* direction;
    };
    const Case cases[] = {
        {{1, 0, 0}, 45, {3, 3}, "(0.00, 1.00, 0.00)"},     {{1, 0, 0}, -45, {3, -3}, "(0.00, -1.00, 0.00)"},
        {{-1, 0, 0}, 45, {-3, -3}, "(0.00, -1.00, 0.00)"}, {{0, 1, 0}, -45, {-3, 3}, "(-1.00, 0.00, 0.00)"},
        {{0, -1, 0}, 45, {-3, -3}, "(-1.00, 0.00, 0.00)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        World w;
        Beam b;
        const Vec2 at{c.in.x * 3, c.in.y * 3};
        {
            World::BuildScope scope(w);
            b = beam(w, {0, 0, 1}, c.in);
            mirror(w, at, c.angle);
            goal(w, c.goalAt);
        }
        ScopedLogCapture log(true);
        w.frame(1.0f / 60.0f);
        const auto lines = log.texts(LogLevel::Info);
        EXPECT_EQ(count(lines, "到达终点"), 1);
        bool found = false;
        for (const auto& l : lines)
            found = found || l.find(std::string("方向：") + c.direction) != std::string::npos;
        EXPECT_TRUE(found);
    }
}

TEST(G1Line, HitsAtTheRayOriginAreLoggedButNeverChosen) {
    World w;
    Beam b;
    {
        World::BuildScope scope(w);
        b = beam(w, {0, 0, 1}, {1, 0, 0});
        box(w, "Around", {0, 0}, {1, 1});  // holds the origin
        goal(w, {4, 0});
    }
    ScopedLogCapture log(true);
    w.frame(1.0f / 60.0f);
    const auto lines = log.texts();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "2");
    EXPECT_EQ(lines[1], "Around");
    EXPECT_EQ(lines[2], "Goal");
    EXPECT_EQ(lines[3], "(3.70, 0.00)");
    ASSERT_EQ(b.renderer->positionCount(), 2);
    expectNear(b.points()[1], {3.7f, 0, 1});
}

TEST(G1Line, ARayWhoseOnlyHitIsAtItsOriginEndsTheTrace) {
    World w;
    Beam b;
    {
        World::BuildScope scope(w);
        b = beam(w, {0, 0, 1}, {1, 0, 0});
        box(w, "Around", {0, 0}, {1, 1});
    }
    ScopedLogCapture log(true);
    w.frame(1.0f / 60.0f);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"1", "Around"}));
    EXPECT_EQ(b.renderer->positionCount(), 1);
    EXPECT_EQ(b.colliderPoints(), (std::vector<Vec2>{{0, 0}}));
}

TEST(G1Line, AZeroDirectionCastsAZeroRay) {
    World w;
    Beam b;
    {
        World::BuildScope scope(w);
        b = beam(w, {0, 0, 1}, {0.000001f, 0, 0});
        goal(w, {3, 0});
    }
    ScopedLogCapture log(true);
    w.frame(1.0f / 60.0f);
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"0"}));
    EXPECT_EQ(b.renderer->positionCount(), 1);
}

TEST(G1Line, TracingAgainStartsFromNothing) {
    World w;
    Beam b;
    {
        World::BuildScope scope(w);
        b = beam(w, {0, 0, 1}, {1, 0, 0});
        mirror(w, {3, 0}, 45);
        goal(w, {3, 4});
    }
    w.frame(1.0f / 60.0f);
    const auto points = b.points();
    const auto colliderPoints = b.colliderPoints();
    ASSERT_EQ(points.size(), 3u);
    b.line->GetPointList();
    b.line->GetPointList();
    EXPECT_EQ(b.points(), points);
    EXPECT_EQ(b.colliderPoints(), colliderPoints);

    // Later frames leave the beam alone until the next trace asks.
    b.renderer->setPositionCount(1);
    w.runFrames(3);
    EXPECT_EQ(b.renderer->positionCount(), 1);
}

// Four mirrors that hand the beam round a square would be traced for ever:
// the trace stops where the first mirror is met again from the same side.
TEST(G1Line, ALoopOfMirrorsStopsWhereItCloses) {
    World w;
    Beam b;
    {
        World::BuildScope scope(w);
        b = beam(w, {0, 0, 1}, {1, 0, 0});
        mirror(w, {2, 0}, 45, "First");  // right -> up
        mirror(w, {2, 2}, -45);          // up -> left
        mirror(w, {-2, 2}, 45);          // left -> down
        mirror(w, {-2, 0}, -45);         // down -> right, back through the start
    }
    ScopedLogCapture log(true);
    w.frame(1.0f / 60.0f);
    // The square's corners, then the first corner again, where the loop closes.
    ASSERT_EQ(b.renderer->positionCount(), 6);
    expectNear(b.points()[1], {2, 0, 1});
    expectNear(b.points()[2], {2, 2, 1});
    expectNear(b.points()[3], {-2, 2, 1});
    expectNear(b.points()[4], {-2, 0, 1});
    expectNear(b.points()[5], {2, 0, 1});
    EXPECT_EQ(b.colliderPoints().size(), 6u);
    const auto warnings = log.texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("meets \"First\" again from the same direction after 4 reflections"),
              std::string::npos);
    EXPECT_EQ(count(log.texts(), "到达终点"), 0);
}

// A staircase of 70 mirrors: a long path that never repeats itself is traced
// to its end, however many reflections it takes.
TEST(G1Line, ALongPathWithoutALoopIsTracedToTheEndPoint) {
    constexpr int kSteps = 35;
    World w;
    Beam b;
    {
        World::BuildScope scope(w);
        b = beam(w, {0, 0, 1}, {1, 0, 0});
        for (int k = 1; k <= kSteps; ++k) {
            const float x = static_cast<float>(k);
            mirror(w, {x, x - 1}, 45);  // right -> up
            mirror(w, {x, x}, 45);      // up -> right
        }
        goal(w, {kSteps + 2.0f, static_cast<float>(kSteps)});
    }
    ScopedLogCapture log(true);
    w.frame(1.0f / 60.0f);
    ASSERT_EQ(b.renderer->positionCount(), 1 + 2 * kSteps + 1);
    expectNear(b.points()[1], {1, 0, 1});
    expectNear(b.points()[2], {1, 1, 1});
    // Far from the origin the hit points carry the rounding of single precision.
    const Vec3 last = b.points()[2 * kSteps];
    EXPECT_NEAR(last.x, kSteps, 1e-3f);
    EXPECT_NEAR(last.y, kSteps, 1e-3f);
    const Vec3 end = b.points()[2 * kSteps + 1];
    EXPECT_NEAR(end.x, kSteps + 1.7f, 1e-3f);  // the goal's rim
    EXPECT_NEAR(end.y, kSteps, 1e-3f);
    EXPECT_EQ(count(log.texts(), "到达终点"), 1);
    EXPECT_TRUE(log.texts(LogLevel::Warning).empty());
}

// Two long parallel mirrors and a steep beam: every bounce lands a little
// further on, so no reflection repeats, and the reflection bound ends it.
TEST(G1Line, AnEndlessPathWithoutARepeatStopsAtTheReflectionBound) {
    World w;
    Beam b;
    {
        World::BuildScope scope(w);
        b = beam(w, {-14, 0, 1}, {0.005f, 1, 0});
        for (float y : {-0.5f, 0.5f}) {
            ObjectRef o = w.createObject("Long");
            o->setPosition({0, y, 1});
            o->setTag("G1_Mirror");
            o->setLayer(kHitLayer);
            o->addComponent<EdgeCollider2D>()->setPoints({{-15, 0}, {15, 0}});
        }
    }
    ScopedLogCapture log(true);
    w.frame(1.0f / 60.0f);
    EXPECT_EQ(b.renderer->positionCount(), 1 + G1Line::kMaxReflections + 1);
    const auto warnings = log.texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("reflected 1024 times"), std::string::npos);
}

TEST(G1Line, WithoutALineRendererTheTraceLogsAnErrorAndStillShapesTheCollider) {
    World w;
    Beam b;
    {
        World::BuildScope scope(w);
        b = beam(w, {0, 0, 1}, {1, 0, 0}, {}, false);
        mirror(w, {3, 0}, 45);
        goal(w, {3, 4});
    }
    ScopedLogCapture log(true);
    w.frame(1.0f / 60.0f);
    EXPECT_EQ(log.texts(LogLevel::Error), (std::vector<std::string>{"LineRenderer is null"}));
    EXPECT_EQ(count(log.texts(), "第1个点：(3.00, 0.00) 方向：(0.00, 1.00, 0.00)"), 1);
    EXPECT_EQ(count(log.texts(), "到达终点"), 1);
    EXPECT_EQ(b.colliderPoints().size(), 3u);
    EXPECT_EQ(b.object->getComponent<EdgeCollider2D>()->pointCount(), 3);
}

TEST(G1Line, BrokenSceneValuesAreLoggedAndTracedSafely) {
    World w;
    Beam b;
    {
        World::BuildScope scope(w);
        b = beam(w, {0, 0, 1}, {1, 0, 0});
        goal(w, {3, 0});
    }
    b.line->_lineColliders = {};
    b.line->Distance = -5;
    ScopedLogCapture log(true);
    w.frame(1.0f / 60.0f);
    const auto warnings = log.texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("no line collider"), std::string::npos);
    EXPECT_NE(warnings[1].find("Distance"), std::string::npos);
    EXPECT_EQ(b.renderer->positionCount(), 1);

    // A line collider without an edge collider keeps its points.
    b.line->Distance = 30;
    b.line->_lineColliders = b.collider;
    w.destroy(b.object->getComponent<EdgeCollider2D>());
    w.frame(1.0f / 60.0f);
    b.collider->edgeCollider2D = {};
    log.clear();
    b.line->GetPointList();
    EXPECT_EQ(b.colliderPoints().size(), 2u);
    EXPECT_EQ(count(log.texts(), "到达终点"), 1);
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
}
