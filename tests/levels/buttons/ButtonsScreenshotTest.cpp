#include <gtest/gtest.h>

#include "B1ButtonData.h"
#include "B1LightUpButton.h"
#include "ButtonsScene.h"
#include "HeadlessFrames.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace kinesis::buttons;

namespace {

Color at(const Image& img, Vec2 p) {
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + x) * 4;
    return Color::rgb8(img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]);
}

::testing::AssertionResult near(Color a, Color b) {
    const float tol = 2.5f / 255.0f;
    if (std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.r * 255 << ", " << a.g * 255 << ", " << a.b * 255 << ") vs (" << b.r * 255 << ", "
           << b.g * 255 << ", " << b.b * 255 << ")";
}

}  // namespace

TEST(ButtonLevelScreenshot, HeadlessFrameShowsBothPanelsAndTheBarWhereTheSceneSetsThem) {
    World w;
    Presentation p = test_support::headlessPresentation(w);
    ASSERT_TRUE(p) << "no headless renderer";
    random::seed(11);
    w.scenes().add(4, "buttons", buildScene);
    w.loadSceneNow(4);
    w.runFrames(3);

    Image shot = test_support::captureFrame(w, p);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    test_support::keepIfAsked(shot, "buttons");

    // Not blank: the backdrop, panels, cells, text and bar give many colours.
    EXPECT_GT(test_support::distinctColours(shot, 97), 8u);

    auto& ui = ui::UiSystem::of(w);
    for (const char* name : {"ModelPanel", "PlayerPanel"}) {
        ObjectRef panel = w.find(name);
        const Color panelColour = panel->getComponent<ui::Image>()->color;
        const auto data = panel->getComponent<B1ButtonData>();
        int litCells = 0;
        for (const auto& [key, cell] : data->ButtonData) {
            const Vec2 centre = ui.localToScreen(cell->gameObject(), {0, 0}).value();
            const Color expected = cell->isSelected ? cell->selectedColor : cell->unselectedColor;
            EXPECT_TRUE(near(at(shot, centre), expected)) << name << " cell " << key.x << "," << key.y;
            // The gap to the right of each cell shows the panel (the last column's edge too).
            const Vec2 gap = ui.localToScreen(cell->gameObject(), {58 + 7, 0}).value();
            EXPECT_TRUE(near(at(shot, gap), panelColour)) << name << " gap after " << key.x << "," << key.y;
            litCells += cell->isSelected ? 1 : 0;
        }
        if (std::string(name) == "ModelPanel") {
            EXPECT_GT(litCells, 0) << "the model is dealt";
        } else {
            EXPECT_EQ(litCells, 0) << "the player's panel starts unlit";
        }
    }
    // The model panel is left of the player's, both in the middle band of the view.
    const Vec2 modelCentre = ui.localToScreen(*w.find("ModelPanel"), {0, 0}).value();
    const Vec2 playerCentre = ui.localToScreen(*w.find("PlayerPanel"), {0, 0}).value();
    EXPECT_LT(modelCentre.x, 640.0f);
    EXPECT_GT(playerCentre.x, 640.0f);
    EXPECT_NEAR(modelCentre.y, 370.0f, 1.0f);
    // The empty bar shows its track near the bottom; the backdrop surrounds everything.
    ObjectRef bar = w.find("ProgressSlider");
    const Vec2 track = ui.localToScreen(*bar, {200, 0}).value();
    EXPECT_GT(track.y, 640.0f);
    EXPECT_TRUE(near(at(shot, track), bar->getComponent<ui::Image>()->color));
    EXPECT_TRUE(near(at(shot, {12, 360}), w.find("Main Camera")->getComponent<Camera>()->background));

    // Copy the model on the player's panel (the presses that light each
    // model pattern, found by trying every set of presses), win the round and
    // let the bar's tween finish: the fill covers the first fifth of the track.
    const auto model = w.find("ModelPanel")->getComponent<B1ButtonData>();
    const auto player = w.find("PlayerPanel")->getComponent<B1ButtonData>();
    auto pattern = [](const Ref<B1ButtonData>& d) {
        int bits = 0;
        for (std::size_t i = 0; i < d->ButtonData.size(); ++i)
            bits |= d->ButtonData[i].second->isSelected << i;
        return bits;
    };
    const int target = pattern(model);
    for (int presses = 0; presses < 512; ++presses) {
        int lit = 0;
        for (int i = 0; i < 9; ++i) {
            if (!(presses >> i & 1)) continue;
            for (int j = 0; j < 9; ++j) {
                if (j / 3 == i / 3 || j % 3 == i % 3) lit ^= 1 << j;
            }
        }
        if (lit != target) continue;
        for (int i = 0; i < 9; ++i) {
            if (presses >> i & 1) player->ButtonData[static_cast<std::size_t>(i)].second->Click();
        }
        break;
    }
    ASSERT_EQ(pattern(player), target);
    w.runFrames(70);
    shot = test_support::captureFrame(w, p);
    const Color fill = w.find("Fill")->getComponent<ui::Image>()->color;
    EXPECT_TRUE(near(at(shot, ui.localToScreen(*bar, {-310 + 62, 0}).value()), fill)) << "a tenth along";
    EXPECT_TRUE(near(at(shot, ui.localToScreen(*bar, {-310 + 186, 0}).value()),
                     bar->getComponent<ui::Image>()->color))
        << "three tenths along";
    test_support::keepIfAsked(shot, "buttons-won");
}
