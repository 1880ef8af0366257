#include <gtest/gtest.h>

#include <cstdlib>

#include "HeadlessFrames.h"
#include "MirrorsArt.h"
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

// A cell at rest draws nothing of its own: the board carries its faint
// light. Hover and press light it as white at 0.12 and 0.22 over the bare
// tile would, and the press still places a mirror.
TEST(MirrorsScreenshot, AHoveredAndAPressedCellLightUpOverTheBoardsRestingLight) {
    Level level(5, [](World& w) { w.find("RockPlacer")->getComponent<G1CloneRock>()->cloneNum = 0; });
    Presentation p = test_support::headlessPresentation(level.w);
    ASSERT_TRUE(p) << "no headless renderer";
    level.frame();
    const Vec2 start = level.points->PointsPosition[0], end = level.points->PointsPosition[1];
    // A cell off the emitter's row and column, away from the target.
    int column = 1, row = 1;
    while (column == static_cast<int>(start.x) || column == static_cast<int>(end.x)) ++column;
    while (row == static_cast<int>(start.y) || row == static_cast<int>(end.y)) ++row;
    const Vec2 spot = level.screenOf(column, row) + Vec2{8, 8};
    const Color rest = at(test_support::captureFrame(level.w, p), spot);

    constexpr float kLight = kinesis::mirrors::art::kCellLight;
    auto expectLight = [&](const Image& shot, float alpha) {
        const Color c = at(shot, spot);
        const float got[3] = {c.r, c.g, c.b}, was[3] = {rest.r, rest.g, rest.b};
        for (int i = 0; i < 3; ++i) {
            const float tile = (was[i] - kLight) / (1 - kLight);
            EXPECT_NEAR(got[i], tile + (1 - tile) * alpha, 2.5f / 255) << "channel " << i;
        }
    };
    level.raw.post(raw::MouseMoveEvent{spot});
    level.frame();
    expectLight(test_support::captureFrame(level.w, p), 0.12f);
    level.raw.post(raw::MouseButtonEvent{MouseButton::Left, true, spot});
    level.frame();
    expectLight(test_support::captureFrame(level.w, p), 0.22f);
    level.raw.post(raw::MouseButtonEvent{MouseButton::Left, false, spot});
    level.w.runFrames(2);
    EXPECT_TRUE(level.button(column, row)->hasMirror());
}
