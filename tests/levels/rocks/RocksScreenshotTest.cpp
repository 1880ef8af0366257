#include <gtest/gtest.h>

#include <string>

#include "HeadlessFrames.h"
#include "RocksScene.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace kinesis::rocks;

namespace {

Color at(const Image& img, Vec2 p) {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + x) * 4;
    return Color::rgb8(img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]);
}

}  // namespace

TEST(RocksScreenshot, HeadlessFrameShowsRocksPlayerLavaAndPanels) {
    World w;
    Presentation p = test_support::headlessPresentation(w);
    ASSERT_TRUE(p) << "no headless renderer";
    random::seed(21);
    w.scenes().add(2, "rocks", buildScene);
    w.loadSceneNow(2);
    w.runFrames(3);

    const Image shot = test_support::captureFrame(w, p);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    test_support::keepIfAsked(shot, "rocks");

    EXPECT_GT(test_support::distinctColours(shot, 97), 8u);

    const Camera& camera = *Camera::main(w);
    const Vec2 view{1280, 720};
    // Every rock of the first batch shows stone (warm brown) at its centre.
    for (int i = 0; i < kNumOfRocks; ++i) {
        const ObjectRef rock = w.find("Rock" + std::to_string(i));
        ASSERT_TRUE(rock);
        const Vec2 s = camera.worldToScreen(rock->position(), view);
        if (s.y < 5 || s.y > 715) continue;
        const Color c = at(shot, s);
        EXPECT_GT(c.r, c.b + 0.1f) << "Rock" << i << " at " << s.x << "," << s.y;
    }
    // The player is the blue ball.
    const Color ball =
        at(shot, camera.worldToScreen(w.find("Player")->position() + Vec3{0.15f, -0.15f, 0}, view));
    EXPECT_GT(ball.b, ball.r + 0.3f);
    // The lava glows along the bottom of the field.
    const Color lava = at(shot, {640, 716});
    EXPECT_GT(lava.r, 0.6f);
    EXPECT_LT(lava.b, 0.4f);
    // The side panels frame the field.
    const Color panel = w.find("LeftPanel")->getComponent<ui::Image>()->color;
    const Color left = at(shot, {20, 470});
    EXPECT_NEAR(left.r, panel.r, 0.02f);
    EXPECT_NEAR(left.b, panel.b, 0.02f);
}

// After a loss and Unfreeze the ball rests half sunk in the lava, where the player sees it.
TEST(RocksScreenshot, AfterALossTheBallShowsAboveTheLava) {
    World w;
    Presentation p = test_support::headlessPresentation(w);
    ASSERT_TRUE(p) << "no headless renderer";
    random::seed(21);
    w.scenes().add(2, "rocks", buildScene);
    w.loadSceneNow(2);
    ASSERT_TRUE(w.runUntil([&] { return w.time().timeScale == 0.0f; }, 60 * 20, 1.0f / 60.0f));
    w.setTimeScale(1.0f);  // what Unfreeze does
    w.runFrames(120, 1.0f / 60.0f);

    const Image shot = test_support::captureFrame(w, p);
    test_support::keepIfAsked(shot, "rocks-lost");
    const Camera& camera = *Camera::main(w);
    const Vec3 ball = w.find("Player")->position();
    ASSERT_LT(ball.y - kPlayerRadius, kLossTop) << "in the pool";
    // Halfway between the lava's surface and the top of the ball.
    const float shown = 0.5f * (kLossTop + ball.y + kPlayerRadius);
    const Vec2 top = camera.worldToScreen({ball.x, shown, 0}, {1280, 720});
    ASSERT_GT(top.y, 0.0f);
    ASSERT_LT(top.y, 720.0f);
    const Color c = at(shot, top);
    EXPECT_GT(c.b, c.r + 0.3f) << "the ball's blue above the lava at " << top.x << "," << top.y;
}
