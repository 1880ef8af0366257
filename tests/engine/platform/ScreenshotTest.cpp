/*
 * Renders one frame without a window and follows the picture through a PNG file and back, then
 * checks that failed saves and loads come back false or empty and log a warning. The capture is
 * requested before the frame and its callback fills the image while the frame runs, so the pixels
 * can be read right after.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Images.h"
#include "engine/platform/Presentation.h"
#include "engine/render/Art.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

TEST(Screenshot, AFrameGoesToPngAndBack) {
    World world;
    PresentationOptions o;
    o.headless = true;
    o.width = 200;
    o.height = 100;
    o.audio = false;
    const Presentation p = installPresentation(world, o);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p.platform->headless());
    EXPECT_TRUE(p.platform->softwareRenderer());
    EXPECT_EQ(p.platform->drawableSize(), (Vec2{200, 100}));

    world.createObject("camera")->addComponent<Camera>()->background = Color::rgb8(0, 0, 80);
    auto sprite = world.createObject("dot")->addComponent<SpriteRenderer>();
    sprite->sprite = art::circleSprite(100, Color::rgb8(255, 220, 0), 50.0f);

    Image shot;
    // The callback writes to shot by reference, so shot must outlive the frame.
    p.render->captureNextFrame([&](const Image& i) { shot = i; });
    world.frame(1.0f / 60.0f);
    ASSERT_EQ(shot.width, 200);

    const std::string path = ::testing::TempDir() + "kinesis-shot.png";
    ASSERT_TRUE(savePng(shot, path));
    const auto back = loadImage(path);
    // Removed before the check, so a failed load leaves no file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 200);
    EXPECT_EQ(back->height, 100);
    EXPECT_EQ(back->rgba, shot.rgba);

    // Not blank: the background and the dot both show.
    std::set<std::uint32_t> colours;
    // Four bytes a pixel; alpha is left out of the packed colour.
    for (std::size_t i = 0; i < shot.rgba.size(); i += 4) {
        colours.insert(static_cast<std::uint32_t>(shot.rgba[i]) << 16 | shot.rgba[i + 1] << 8 |
                       shot.rgba[i + 2]);
    }
    // Two flat colours alone would fail; some in-between shade has to show.
    EXPECT_GT(colours.size(), 2u);
    EXPECT_EQ(art::pixel(shot, 100, 50), Color::rgb8(255, 220, 0));
    EXPECT_EQ(art::pixel(shot, 5, 5), Color::rgb8(0, 0, 80));
}

TEST(Screenshot, FailuresAreLoggedNotThrown) {
    ScopedLogCapture logs(true);
    EXPECT_FALSE(savePng(Image{}, ::testing::TempDir() + "empty.png"));
    EXPECT_FALSE(savePng(art::blank(4, 4), "/nonexistent-dir/x.png"));
    EXPECT_FALSE(loadImage("/nonexistent-dir/x.png"));
    // One for each call: an image without pixels, a missing folder and a missing file.
    EXPECT_EQ(logs.texts(LogLevel::Warning).size(), 3u);
}
