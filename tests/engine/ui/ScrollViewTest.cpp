#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Build.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollView.h"

using namespace engine;
using uitest::UiWorld;

namespace {

// A 200 x 200 view centred on the 1280 x 720 view (x 540..740, y 260..460)
// over a list of six buttons 100 units apart: 600 units of content, 400 of
// which the view cannot hold.
struct List {
    UiWorld u;
    ObjectRef view = u.element("view", {0, 0}, {200, 200});
    Ref<ui::ScrollView> scroll = ui::addScrollView(u.w, view, "content", 10);
    std::vector<ObjectRef> items;
    int clicks = 0;

    List() {
        for (int i = 0; i < 6; ++i) {
            ObjectRef b =
                ui::createElement(u.w, "item", scroll->content->object(),
                                  {{0, 1}, {1, 1}, {0.5f, 1}, {0, -100.0f * static_cast<float>(i)}, {0, 90}});
            b->addComponent<ui::Image>();
            b->addComponent<ui::Button>()->onClick.add([this] { ++clicks; });
            items.push_back(b);
        }
        u.w.frame(1.0f / 60.0f);
    }
    void drag(std::int64_t finger, Vec2 from, Vec2 by, int steps) {
        auto at = [&](int k) { return from + by * (static_cast<float>(k) / static_cast<float>(steps)); };
        if (finger < 0) {
            u.raw.post(raw::MouseMoveEvent{from});
            u.mouse(from, true);
            for (int k = 1; k <= steps; ++k) {
                u.raw.post(raw::MouseMoveEvent{at(k)});
                u.w.frame(1.0f / 60.0f);
            }
            u.mouse(at(steps), false);
        } else {
            u.touch(finger, raw::TouchEvent::Phase::Down, from);
            for (int k = 1; k <= steps; ++k) u.touch(finger, raw::TouchEvent::Phase::Move, at(k));
            u.touch(finger, raw::TouchEvent::Phase::Up, at(steps));
        }
    }
};

}  // namespace

TEST(ScrollView, ItsContentReachesAsFarAsItsChildrenAndTheOffsetStaysWithinIt) {
    List l;
    EXPECT_FLOAT_EQ(l.scroll->contentHeight(), 590.0f);  // the last item's bottom, 90 below its top at -500
    EXPECT_FLOAT_EQ(l.scroll->maxOffset(), 390.0f);
    l.scroll->scrollTo(-5.0f);
    EXPECT_EQ(l.scroll->offset(), 0.0f);
    l.scroll->scrollTo(1000.0f);
    EXPECT_EQ(l.scroll->offset(), 390.0f);
    // Scrolled to its end, the last item lies at the bottom of the view.
    l.u.ui.layout();
    EXPECT_NEAR(l.u.screenOf(l.items[5], {0, -90}).y, 460.0f, 0.01f);
}

TEST(ScrollView, TheWheelScrollsOnlyOverTheView) {
    List l;
    l.u.raw.post(raw::MouseMoveEvent{{900, 360}});
    l.u.raw.post(raw::ScrollEvent{{0, -1}});
    l.u.w.frame(1.0f / 60.0f);
    EXPECT_EQ(l.scroll->offset(), 0.0f);
    l.u.raw.post(raw::MouseMoveEvent{{640, 360}});
    l.u.raw.post(raw::ScrollEvent{{0, -2}});
    l.u.w.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(l.scroll->offset(), 2.0f * l.scroll->wheelStep);
    l.u.raw.post(raw::ScrollEvent{{0, 1}});
    l.u.w.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(l.scroll->offset(), l.scroll->wheelStep);
}

// A drag that starts on an item scrolls and clicks nothing; a press that
// stays put clicks as ever. Fingers do the same as the mouse.
TEST(ScrollView, DraggingAMouseOrAFingerScrollsAndPressesNothing) {
    for (const std::int64_t pointer : {std::int64_t{-1}, std::int64_t{3}}) {
        SCOPED_TRACE(pointer < 0 ? "mouse" : "finger");
        List l;
        l.drag(pointer, {640, 300}, {0, -150}, 10);  // upwards, over the first item
        // The first 15 px take the press over; the remaining 135 scroll.
        EXPECT_NEAR(l.scroll->offset(), 135.0f, 0.01f);
        EXPECT_EQ(l.clicks, 0);
        EXPECT_FALSE(l.items[0]->getComponent<ui::Button>()->isPressed());
        l.drag(pointer, {640, 300}, {0, 80}, 4);  // downwards again
        EXPECT_NEAR(l.scroll->offset(), 75.0f, 0.01f);
        EXPECT_EQ(l.clicks, 0);
        // Starting outside the view scrolls nothing.
        l.drag(pointer, {900, 300}, {0, -150}, 10);
        EXPECT_NEAR(l.scroll->offset(), 75.0f, 0.01f);
        // A press that does not move is a click.
        l.drag(pointer, {640, 420}, {0, 4}, 2);
        EXPECT_EQ(l.clicks, 1);
        EXPECT_NEAR(l.scroll->offset(), 75.0f, 0.01f);
    }
}

TEST(ScrollView, NewContentStartsAtTheTop) {
    List l;
    l.scroll->scrollTo(200.0f);
    l.u.w.frame(1.0f / 60.0f);
    EXPECT_EQ(l.scroll->offset(), 200.0f);
    l.u.w.destroy(l.items[0]);
    l.u.w.frame(1.0f / 60.0f);
    l.u.w.frame(1.0f / 60.0f);
    EXPECT_EQ(l.scroll->offset(), 0.0f);
    EXPECT_FLOAT_EQ(l.scroll->maxOffset(), 390.0f);  // the others keep their rows
}
