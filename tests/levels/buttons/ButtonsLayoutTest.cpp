/*
 * Lays the buttons scene out at several view sizes through a headless renderer and checks where
 * the interface lands. Each test builds its own scene, stops if no renderer came up, then takes a
 * layout snapshot to look up rectangles by object path. The resize test runs frames between
 * changing the view and taking the next snapshot, and the tap test feeds a snapshot's rectangles
 * back in as touch positions.
 */
#include <gtest/gtest.h>

#include "B1LightUpButton.h"
#include "ButtonsLayout.h"
#include "ButtonsScene.h"
#include "HeadlessFrames.h"
#include "LayoutCheck.h"
#include "engine/input/RawInput.h"

using namespace engine;
using namespace kinesis::buttons;
using test_support::LayoutCheck;
using test_support::Role;

namespace {

struct Shown : test_support::ShownScene {
    explicit Shown(Vec2 size) : ShownScene(size, 3, 4, "buttons", buildScene) {}

    // Collects afresh from the world on each call, so a result taken before a resize doesn't
    // describe the view after it.
    LayoutCheck check() {
        LayoutCheck c(w);
        c.collectInterface();
        return c;
    }
};

class ButtonsLayoutAt : public ::testing::TestWithParam<Vec2> {};

}  // namespace

// Both panels' eighteen cells, the progress bar and every text show whole and apart.
TEST_P(ButtonsLayoutAt, BothPanelsTheBarAndTheTextsShowApart) {
    Shown s(GetParam());
    ASSERT_TRUE(s.p) << "no headless renderer";
    const LayoutCheck c = s.check();
    test_support::expectLayoutFine(c);
    int cells = 0;
    // A rectangle counts only when it is a control and its path contains "/Cell"; two panels of
    // nine give 18.
    for (const auto& r : c.rects())
        cells += r.role == Role::Control && r.name.find("/Cell") != std::string::npos;
    EXPECT_EQ(cells, 18);
    EXPECT_TRUE(c.find("Canvas/ProgressSlider"));
    EXPECT_TRUE(c.find("Canvas/Header/Title"));
    EXPECT_TRUE(c.find("Canvas/ProgressSlider/ProgressLabel"));
}

INSTANTIATE_TEST_SUITE_P(Views, ButtonsLayoutAt, ::testing::ValuesIn(test_support::checkedViewSizes()),
                         [](const auto& info) { return test_support::sizeName(info.param); });

// Turning the view from wide to tall stacks the panels, and back again.
TEST(ButtonsLayout, AResizedViewIsLaidOutAgain) {
    Shown s({1920, 1080});
    ASSERT_TRUE(s.p) << "no headless renderer";
    auto layout = s.w.findComponent<ButtonsLayout>();
    EXPECT_TRUE(layout->sideBySide());
    ASSERT_TRUE(test_support::resizeView(s.w, s.p, {1080, 2340}));
    s.w.runFrames(2);
    EXPECT_FALSE(layout->sideBySide());
    const LayoutCheck tall = s.check();
    test_support::expectLayoutFine(tall);
    const auto* model = tall.find("Canvas/ModelPanel/Cell11");
    const auto* player = tall.find("Canvas/PlayerPanel/Cell11");
    ASSERT_TRUE(model && player);
    // Screen y grows downwards, so the smaller y is the higher panel.
    EXPECT_LT(model->rect.y, player->rect.y);  // the model above
    ASSERT_TRUE(test_support::resizeView(s.w, s.p, {2340, 1080}));
    s.w.runFrames(2);
    EXPECT_TRUE(layout->sideBySide());
    test_support::expectLayoutFine(s.check());
}

// On a phone held upright the player's outer cells, once cut off at the
// sides, take a tap where they are drawn.
TEST(ButtonsLayout, ThePlayersOuterCellsTakeATapWhereTheyAreDrawnOnATallView) {
    Shown s({720, 1280});
    ASSERT_TRUE(s.p) << "no headless renderer";
    const LayoutCheck c = s.check();
    std::int64_t finger = 1;
    for (const char* cell : {"Canvas/PlayerPanel/Cell21", "Canvas/PlayerPanel/Cell23"}) {
        SCOPED_TRACE(cell);
        const auto* r = c.find(cell);
        ASSERT_TRUE(r);
        auto light = r->object->getComponent<B1LightUpButton>();
        // Read inside the loop because a tap toggles the whole row and column: tapping Cell21 also
        // flips Cell23, which is then lit before its own tap and unlit after it.
        const bool before = light->isSelected;
        auto& raw = RawInput::of(s.w);
        raw.post(raw::TouchEvent{finger, raw::TouchEvent::Phase::Down, r->rect.center()});
        // Down and up go into separate frames, so the press is handled before its release.
        s.w.frame(1.0f / 60.0f);
        // The release carries the same finger id as the press; the increment then gives the next
        // cell's tap a new one.
        raw.post(raw::TouchEvent{finger++, raw::TouchEvent::Phase::Up, r->rect.center()});
        s.w.runFrames(2);
        EXPECT_NE(light->isSelected, before);
    }
}
