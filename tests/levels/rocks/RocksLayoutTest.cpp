#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "HeadlessFrames.h"
#include "LayoutCheck.h"
#include "OnScreenPad.h"
#include "RocksLayout.h"
#include "RocksScene.h"
#include "engine/input/RawInput.h"
#include "engine/ui/Button.h"

using namespace engine;
using namespace kinesis::rocks;
using test_support::LayoutCheck;
using test_support::Role;

namespace {

struct Shown : test_support::ShownScene {
    explicit Shown(Vec2 size) : ShownScene(size, 21, 2, "rocks", buildScene) {}

    // The controls and texts of the interface, the pad, and the field (the
    // rock column from where rocks come in down to the lava) through the camera.
    LayoutCheck check() {
        LayoutCheck c(w);
        c.collectInterface();
        // The touch pad's parts are pressed through their images, not as buttons.
        for (const char* pad : {"PadLeft", "PadRight", "PadJump"}) c.addElement(w.find(pad), Role::Control);
        c.addWorldRect("RockColumn", w.findComponent<RocksLayout>()->field, Role::Area);
        c.addWorldObject(w.find("Player"), Role::Area);
        // The pad's icons and its caption are its own.
        c.allowOverlap("Canvas/PadJump", "Canvas/PadJump/PadJumpText");
        return c;
    }
};

class RocksLayoutAt : public ::testing::TestWithParam<Vec2> {};

}  // namespace

// Every control and text shows whole and apart, beside or around the whole
// rock column, and the covers leave the column itself open.
TEST_P(RocksLayoutAt, TheControlsThePadAndTheRockColumnShowApart) {
    Shown s(GetParam());
    ASSERT_TRUE(s.p) << "no headless renderer";
    const LayoutCheck c = s.check();
    test_support::expectLayoutFine(c);
    for (const char* name : {"Canvas/StartButton", "Canvas/FreezeButton", "Canvas/UnfreezeButton",
                             "Canvas/ScoreLabel", "Canvas/JumpLabel", "Canvas/Hint", "Canvas/ControlsHint"})
        EXPECT_TRUE(c.find(name)) << name;

    // No control or text stands on the column, and no cover hides it.
    const auto* column = c.find("RockColumn");
    ASSERT_TRUE(column);
    auto inner = [](const Rect& a, const Rect& b) {
        return std::min(a.max().x, b.max().x) - std::max(a.x, b.x) > 2 &&
               std::min(a.max().y, b.max().y) - std::max(a.y, b.y) > 2;
    };
    for (const auto& r : c.rects()) {
        if (r.role != Role::Area) {
            EXPECT_FALSE(inner(r.rect, column->rect)) << r.name << " stands on the field";
        }
    }
    for (const char* cover : {"LeftPanel", "RightPanel", "TopPanel", "BottomPanel"}) {
        ObjectRef o = s.w.find(cover);
        ASSERT_TRUE(o) << cover;
        const auto onScreen = test_support::elementScreenRect(s.w, *o);
        ASSERT_TRUE(onScreen) << cover;
        EXPECT_FALSE(inner(*onScreen, column->rect)) << cover << " hides the field";
    }
}

INSTANTIATE_TEST_SUITE_P(Views, RocksLayoutAt, ::testing::ValuesIn(test_support::checkedViewSizes()),
                         [](const auto& info) { return test_support::sizeName(info.param); });

// Turning the view moves the controls from the columns into the bands and back.
TEST(RocksLayout, AResizedViewIsLaidOutAgain) {
    Shown s({1280, 720});
    ASSERT_TRUE(s.p) << "no headless renderer";
    auto layout = s.w.findComponent<RocksLayout>();
    EXPECT_TRUE(layout->wide());
    ASSERT_TRUE(test_support::resizeView(s.w, s.p, {720, 1280}));
    s.w.runFrames(2);
    EXPECT_FALSE(layout->wide());
    test_support::expectLayoutFine(s.check());
    ASSERT_TRUE(test_support::resizeView(s.w, s.p, {1920, 1080}));
    s.w.runFrames(2);
    EXPECT_TRUE(layout->wide());
    test_support::expectLayoutFine(s.check());
}

// In the bands of a tall view the pad and the Start button take a finger
// where they are drawn.
TEST(RocksLayout, ThePadAndStartTakeAFingerWhereTheyAreDrawnOnATallView) {
    Shown s({1080, 2340});
    ASSERT_TRUE(s.p) << "no headless renderer";
    const LayoutCheck c = s.check();
    auto pad = s.w.findComponent<OnScreenPad>();
    auto& raw = RawInput::of(s.w);
    const struct {
        const char* name;
        OnScreenPad::Part part;
    } parts[] = {{"Canvas/PadLeft", OnScreenPad::Part::Left},
                 {"Canvas/PadRight", OnScreenPad::Part::Right},
                 {"Canvas/PadJump", OnScreenPad::Part::Jump}};
    std::int64_t finger = 1;
    for (const auto& part : parts) {
        SCOPED_TRACE(part.name);
        const auto* r = c.find(part.name);
        ASSERT_TRUE(r);
        raw.post(raw::TouchEvent{finger, raw::TouchEvent::Phase::Down, r->rect.center()});
        s.w.frame(1.0f / 60.0f);
        EXPECT_TRUE(pad->held(part.part));
        raw.post(raw::TouchEvent{finger++, raw::TouchEvent::Phase::Up, r->rect.center()});
        s.w.frame(1.0f / 60.0f);
        EXPECT_FALSE(pad->held(part.part));
    }
    const auto* start = c.find("Canvas/StartButton");
    ASSERT_TRUE(start);
    raw.post(raw::TouchEvent{finger, raw::TouchEvent::Phase::Down, start->rect.center()});
    s.w.frame(1.0f / 60.0f);
    raw.post(raw::TouchEvent{finger, raw::TouchEvent::Phase::Up, start->rect.center()});
    s.w.runFrames(2);
    // The start control is one-shot: pressed, it turns itself off.
    EXPECT_FALSE(start->object->getComponent<ui::Button>()->interactable);
}
