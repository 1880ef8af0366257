#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Build.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"

using namespace engine;
using uitest::RecordingDevice;
using uitest::UiWorld;

namespace {

// A 200 x 200 masked viewport centred at view (840, 360), with a 100 x 100
// image inside it whose upper half lies above the viewport's top edge, and
// an image outside the mask beside it.
struct Masked {
    UiWorld u;
    ObjectRef viewport = u.element("viewport", {200, 0}, {200, 200});
    ObjectRef inner = u.element("inner", {0, 100}, {100, 100}, viewport);
    ObjectRef outside = u.element("outside", {-200, 0}, {50, 50});

    Masked() {
        viewport->addComponent<ui::RectMask>();
        inner->addComponent<ui::Image>();
        inner->addComponent<ui::Button>();
        outside->addComponent<ui::Image>();
    }
};

}  // namespace

TEST(RectMask, ClipsTheDrawingOfWhatLiesBeneathToItsRectangle) {
    Masked m;
    RecordingDevice dev;
    m.u.ui.draw(dev);
    ASSERT_EQ(dev.draws.size(), 2u);
    ASSERT_TRUE(dev.draws[0].clip);
    EXPECT_EQ(*dev.draws[0].clip, (Rect{740, 260, 200, 200}));
    EXPECT_FALSE(dev.draws[1].clip);  // the mask ends with its subtree
    EXPECT_FALSE(dev.clip);
    // Both parts known to the layout check too.
    EXPECT_EQ(m.u.ui.clipRectOf(*m.inner), (Rect{740, 260, 200, 200}));
    EXPECT_FALSE(m.u.ui.clipRectOf(*m.outside));
}

TEST(RectMask, ThePointerReachesWhatLiesBeneathOnlyInsideIt) {
    Masked m;
    // The image's lower half is inside the viewport, its upper half not.
    auto inside = m.u.router.hitTest(m.u.w, {840, 280});
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->target, m.inner);
    EXPECT_FALSE(m.u.router.hitTest(m.u.w, {840, 240}));
    // Disabled, it clips nothing.
    m.viewport->getComponent<ui::RectMask>()->setEnabled(false);
    auto above = m.u.router.hitTest(m.u.w, {840, 240});
    ASSERT_TRUE(above);
    EXPECT_EQ(above->target, m.inner);
}

TEST(RectMask, AHiddenTextIsNotDrawnAndAPartlyHiddenOneCountsOnlyItsShownPart) {
    Masked m;
    ObjectRef caption = m.u.element("caption", {0, 0}, {100, 100}, m.inner);
    auto label = ui::addLabel(caption, "abcd", 20, Color::black());
    ObjectRef away = m.u.element("away", {0, 300}, {100, 40}, m.viewport);
    auto hidden = ui::addLabel(away, "gone", 20, Color::black());
    RecordingDevice dev;
    m.u.ui.draw(dev);
    // The label draws 40 x 20 px around the image's centre, (840, 260): the
    // viewport's top edge cuts it in half.
    ASSERT_TRUE(label->drawnBounds());
    EXPECT_EQ(*label->drawnBounds(), (Rect{820, 260, 40, 10}));
    EXPECT_FALSE(hidden->drawnBounds());
    caption->getComponent<ui::RectLayout>()->setAnchoredPosition({0, 40});  // wholly above the viewport
    m.u.ui.draw(dev);
    EXPECT_FALSE(label->drawnBounds());
}
