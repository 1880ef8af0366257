#include <gtest/gtest.h>

#include <cstdlib>

#include "HeadlessFrames.h"
#include "MirrorsTestKit.h"
#include "engine/render/Camera.h"

using namespace mirrors_test;

namespace {

Color at(const Image& img, Vec2 p) {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + x) * 4;
    return Color::rgb8(img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]);
}

bool beamColoured(Color c) {
    return c.r > 0.8f && c.r - c.b > 0.25f;
}

}  // namespace

// The drawn beam follows the trace: it runs from the emitter to the mirror
// and on along the reflected leg, in the line's local space.
TEST(MirrorsScreenshot, TheReflectedBeamIsDrawnWhereTheTraceWentAndTheBoardAroundIt) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Level level(seed, [](World& w) { w.find("RockPlacer")->getComponent<G1CloneRock>()->cloneNum = 0; });
        Presentation p = test_support::headlessPresentation(level.w);
        ASSERT_TRUE(p) << "no headless renderer";
        level.frame();
        const Vec2 start = level.points->PointsPosition[0];
        const Vec3 d = level.line->InitDirection;
        const Vec2 next{start.x + d.x, start.y - d.y};
        if (next == level.points->PointsPosition[1]) continue;
        SCOPED_TRACE(seed);

        level.button(static_cast<int>(next.x), static_cast<int>(next.y))->CloneMirror();
        level.w.runFrames(8);
        auto renderer = level.line->gameObject().getComponent<LineRenderer>();
        ASSERT_GE(renderer->positionCount(), 3);
        const std::vector<Vec3> world = renderer->worldPositions();

        const Image shot = test_support::captureFrame(level.w, p);
        ASSERT_EQ(shot.width, 1280);
        test_support::keepIfAsked(shot, "mirrors");

        auto camera = Camera::main(level.w);
        const Vec2 view{1280, 720};
        auto screen = [&](Vec3 w) { return camera->worldToScreen(w, view); };
        // A quarter and three quarters along the reflected leg.
        const Vec3 a = world[1], b = world[2];
        EXPECT_TRUE(beamColoured(at(shot, screen(a + (b - a) * 0.25f))));
        EXPECT_TRUE(beamColoured(at(shot, screen(a + (b - a) * 0.75f))));
        // Half a cell beside the leg there is only board.
        const Vec3 side = Vec3{-(b - a).y, (b - a).x, 0}.normalized() * 0.5f;
        EXPECT_FALSE(beamColoured(at(shot, screen(a + (b - a) * 0.5f + side))));
        return;
    }
    FAIL() << "no seed put a free cell in front of the emitter";
}
