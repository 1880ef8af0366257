#include <gtest/gtest.h>

#include "Board/Board.h"
#include "BurgerScene.h"
#include "HeadlessFrames.h"
#include "LayoutCheck.h"
#include "Y1CheckFood.h"
#include "Y1PlayerControllor.h"
#include "engine/render/VirtualCamera.h"

using namespace engine;
using namespace kinesis::burger;
using test_support::LayoutCheck;
using test_support::Role;

namespace {

// The counter a player must see whole at rest: from the next ingredient's
// preview and its caption on the left to the customer at the counter on the
// right, from the desk's foot to the sign board over it.
constexpr Rect kCounter{-7.7f, -5.0f, 15.1f, 10.0f};

struct Shown : test_support::ShownScene {
    // The level returns to build index 0 at its end.
    explicit Shown(Vec2 size) : ShownScene(size, 5, 1, "burger", buildScene) {
        w.scenes().add(0, "first", [](World&) {});
    }

    // Play runs, a bun has come and food lies on the pan, and the view is at
    // rest again after the impacts' dips.
    bool play() {
        w.findComponent<Board>()->Open();
        auto check = w.findComponent<Y1CheckFood>();
        if (!w.runUntil([&] { return check->isFoodOnPan; }, 900)) return false;
        ObjectRef target = w.find("CameraTarget");
        return w.runUntil([&] { return target->position().y == 0.0f && target->position().x == 0.0f; }, 300);
    }

    LayoutCheck check() {
        LayoutCheck c(w);
        c.collectInterface();
        c.addWorldObject(w.find("Board"), Role::Control);
        c.addWorldObject(w.find("Pan"), Role::Area);
        c.addWorldRect("Counter", kCounter, Role::Area);
        if (ObjectRef bun = w.findComponent<Y1PlayerControllor>()->NewBreadBottom)
            c.addWorldObject(bun, Role::Area, "Bun");
        return c;
    }
};

class BurgerLayoutAt : public ::testing::TestWithParam<Vec2> {};

}  // namespace

// Before play: the counter, the pan and the sign board show whole, and the
// clock, the caption and the help keep off the board and one another.
// During play: the same with the bun, the order bubble and the notice.
TEST_P(BurgerLayoutAt, TheCounterThePanTheBunAndTheInterfaceShowApart) {
    Shown s(GetParam());
    ASSERT_TRUE(s.p) << "no headless renderer";
    {
        SCOPED_TRACE("before play");
        const LayoutCheck c = s.check();
        test_support::expectLayoutFine(c);
        EXPECT_TRUE(c.find("Canvas/ClockBox/Clock"));
        EXPECT_TRUE(c.find("Canvas/NextLabel"));
        EXPECT_TRUE(c.find("Canvas/Help"));
    }
    ASSERT_TRUE(s.play());
    {
        SCOPED_TRACE("during play");
        const LayoutCheck c = s.check();
        test_support::expectLayoutFine(c);
        EXPECT_TRUE(c.find("Bun"));
        EXPECT_TRUE(c.find("Canvas/Notice/NoticeText"));
        EXPECT_TRUE(c.find("Customer/OrderBubble/BubbleBack/OrderMeat"));
    }
    test_support::keepIfAsked(test_support::captureFrame(s.w, s.p),
                              "burger-playing-" + test_support::sizeName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Views, BurgerLayoutAt, ::testing::ValuesIn(test_support::checkedViewSizes()),
                         [](const auto& info) { return test_support::sizeName(info.param); });

// The charge bar shows under the pan while it tilts, whatever the view, clear
// of the other controls and texts.
TEST(BurgerLayout, TheChargeBarShowsUnderThePanInATallAndAWideView) {
    for (Vec2 size : {Vec2{720, 1280}, Vec2{2340, 1080}}) {
        SCOPED_TRACE(test_support::sizeName(size));
        Shown s(size);
        ASSERT_TRUE(s.p) << "no headless renderer";
        ASSERT_TRUE(s.play());
        auto pan = s.w.findComponent<Y1PlayerControllor>();
        pan->PanStartCharge({});
        ASSERT_TRUE(s.w.runUntil([&] { return pan->isCharging; }, 120));
        s.w.runFrames(6);
        // The view draws in towards the pan while it charges: only the interface and the pan count.
        LayoutCheck c(s.w);
        c.collectInterface();
        c.addWorldObject(s.w.find("Pan"), Role::Area);
        const auto* bar = c.find("Canvas/StrengthSlider");
        ASSERT_TRUE(bar) << c.describe();
        EXPECT_TRUE(c.insideView()) << c.describe();
        EXPECT_TRUE(c.noOverlaps()) << c.describe();
        // Below the pan and across its width.
        const auto* panRect = c.find("Pan");
        ASSERT_TRUE(panRect);
        EXPECT_GT(bar->rect.y, panRect->rect.y);
        EXPECT_LT(bar->rect.center().x, panRect->rect.max().x);
        EXPECT_GT(bar->rect.center().x, panRect->rect.x);
        pan->PanEndCharge({});
    }
}

// A window turned upright keeps the whole counter in view.
TEST(BurgerLayout, AResizedViewIsLaidOutAgain) {
    Shown s({1920, 1080});
    ASSERT_TRUE(s.p) << "no headless renderer";
    ASSERT_TRUE(test_support::resizeView(s.w, s.p, {1080, 2340}));
    s.w.runFrames(2);
    test_support::expectLayoutFine(s.check());
    ASSERT_TRUE(test_support::resizeView(s.w, s.p, {800, 600}));
    s.w.runFrames(2);
    test_support::expectLayoutFine(s.check());
}
