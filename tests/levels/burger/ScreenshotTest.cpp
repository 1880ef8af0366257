#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "Board/Board.h"
#include "BurgerScene.h"
#include "Y1CheckFood.h"
#include "Y1PlayerControllor.h"
#include "engine/core/Random.h"
#include "engine/platform/Images.h"
#include "engine/platform/Presentation.h"

using namespace engine;
using namespace kinesis::burger;

namespace {

Image shoot(World& w, const Presentation& p) {
    Image shot;
    p.render->captureNextFrame([&](const Image& img) { shot = img; });
    w.frame(1.0f / 60.0f);
    return shot;
}

std::size_t colours(const Image& img) {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4 * 7)
        seen.insert(static_cast<std::uint32_t>(img.rgba[i]) << 16 |
                    static_cast<std::uint32_t>(img.rgba[i + 1]) << 8 | img.rgba[i + 2]);
    return seen.size();
}

}  // namespace

TEST(BurgerScreenshot, TheCounterDrawsBeforeAndDuringPlay) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    World w;
    PresentationOptions options;
    options.headless = true;
    options.audio = false;
    Presentation p = installPresentation(w, options);
    ASSERT_TRUE(p) << "no headless renderer";
    random::seed(5);
    w.scenes().add(0, "first", [](World&) {});
    w.scenes().add(1, "burger", buildScene);
    w.loadSceneNow(1);
    w.runFrames(3);
    const Image closed = shoot(w, p);
    ASSERT_EQ(closed.width, 1280);
    EXPECT_GT(colours(closed), 40u);

    w.findComponent<Board>()->Open();
    auto check = w.findComponent<Y1CheckFood>();
    ASSERT_TRUE(w.runUntil([&] { return check->isFoodOnPan; }, 800));
    w.runFrames(30);
    const Image playing = shoot(w, p);
    EXPECT_GT(colours(playing), 40u);
    if (const char* dir = std::getenv("KINESIS_SCREENSHOT_DIR")) {
        savePng(closed, std::string(dir) + "/burger-closed.png");
        savePng(playing, std::string(dir) + "/burger-playing.png");
    }
}
