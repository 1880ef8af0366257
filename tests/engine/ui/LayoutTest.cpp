/*
 * Checks where layouts put elements: canvas scaling, anchors and pivots, conversion between screen
 * and local points, and the placement helpers. Tests typically build elements under the canvas,
 * run a layout pass and compare corners or positions with values worked out by hand. World
 * coordinates have y running up, while screen coordinates have it running down. At the default
 * 1280x720 screen the scale is 1 and the canvas centre is (640, 360), which is the base of most
 * expected numbers.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/AdaptiveLayout.h"
#include "engine/ui/Build.h"

using namespace engine;
using uitest::UiWorld;

namespace {

// Compares x and y only; a difference in z goes unnoticed.
void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

}  // namespace

TEST(CanvasScale, BlendsWidthAndHeightFitInLogSpace) {
    const Vec2 ref{1280, 720};
    EXPECT_FLOAT_EQ(ui::Canvas::scaleFor({2560, 1440}, ref, 0.5f), 2.0f);
    // The width ratio is 1920 / 1280 = 1.5 and the height ratio is 1. A match of 0 takes the first
    // and a match of 1 the second.
    EXPECT_FLOAT_EQ(ui::Canvas::scaleFor({1920, 720}, ref, 0.0f), 1.5f);
    EXPECT_FLOAT_EQ(ui::Canvas::scaleFor({1920, 720}, ref, 1.0f), 1.0f);
    // Halfway in log space is the geometric mean, about 1.225; a plain average would give 1.25.
    EXPECT_NEAR(ui::Canvas::scaleFor({1920, 720}, ref, 0.5f), std::sqrt(1.5f), 1e-5f);
    // An empty view has no usable ratio, as the logarithm of zero is not finite, so the scale
    // falls back to 1.
    EXPECT_FLOAT_EQ(ui::Canvas::scaleFor({0, 0}, ref, 0.5f), 1.0f);  // no view yet
}

TEST(RectLayout, ScreenCanvasScalesElementsIntoViewPixels) {
    UiWorld u;
    u.raw.setScreenSize({2560, 1440});
    ObjectRef e = u.element("e", {100, 50}, {200, 100});
    u.ui.layout();
    // Corners run from the lower left through the upper left and upper right to the lower right.
    auto c = e->getComponent<ui::RectLayout>()->worldCorners();
    // Canvas centre (1280, 720) plus twice the anchored position; the size doubles too.
    expectNear(c[0], {1280, 720}, "lower left");
    expectNear(c[1], {1280, 920}, "upper left");
    expectNear(c[2], {1680, 920}, "upper right");
    expectNear(c[3], {1680, 720}, "lower right");
    const Vec2 s = u.screenOf(e);
    EXPECT_NEAR(s.x, 1480.0f, 1e-3f);
    EXPECT_NEAR(s.y, 1440.0f - 820.0f, 1e-3f);  // screen y runs down
    // Scaling leaves the canvas at its reference size in its own units: 2560 / 2 by 1440 / 2.
    EXPECT_EQ(u.canvas->getComponent<ui::RectLayout>()->size(), (Vec2{1280, 720}));
}

// One set of layout values and the two opposite corners it should produce, which are enough for a
// rectangle that is not turned.
struct AnchorCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    Vec2 lowerLeft, upperRight;  // relative to the parent's centre, in canvas units
};

TEST(RectLayout, AnchorsPivotAndSizeAgainstTheParentRectangle) {
    // The size is the anchors' span of the parent plus sizeDelta, and the pivot sits at the anchor
    // point plus pos. In the first case the anchor is (-200, -80 - 20), so the pivot is at (-190,
    // -80), and adding 50x60 gives (-140, -20). In the second, the width is 400 - 20 = 380.
    const AnchorCase cases[] = {
        {"corner anchor, corner pivot", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60}, {-190, -80}, {-140, -20}},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-190, -90}, {190, 90}},
        {"upper right inset", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {30, 30}, {165, 65}, {195, 95}},
        {"horizontal band", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 10}, {0, 40}, {-200, -10}, {200, 30}},
        {"off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 1}, {0, 0}, {40, 20}, {-10, -20}, {30, 0}},
    };
    for (const AnchorCase& c : cases) {
        UiWorld u;
        ObjectRef parent = u.element("parent", {0, 0}, {400, 200});
        ObjectRef child = u.w.createObject("child", parent);
        auto l = child->addComponent<ui::RectLayout>();
        l->set(c.anchorMin, c.anchorMax, c.pivot, c.pos, c.sizeDelta);
        u.ui.layout();
        const Vec3 centre{640, 360, 0};
        auto corners = l->worldCorners();
        expectNear(corners[0], centre + Vec3{c.lowerLeft}, c.name);
        expectNear(corners[2], centre + Vec3{c.upperRight}, c.name);
    }
}

TEST(RectLayout, StretchedChildFollowsItsParentsNewSize) {
    UiWorld u;
    ObjectRef parent = u.element("parent", {0, 0}, {400, 200});
    ObjectRef child = u.w.createObject("child", parent);
    auto l = child->addComponent<ui::RectLayout>();
    l->set({0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 30});  // a bar along the bottom
    // The parent is resized after the child was set up. The child spans its full width, so it
    // becomes 600 + 0 wide, while its height comes from sizeDelta alone.
    parent->getComponent<ui::RectLayout>()->setSizeDelta({600, 300});
    u.ui.layout();
    EXPECT_EQ(l->size(), (Vec2{600, 30}));
    expectNear(l->worldCorners()[0], {640 - 300, 360 - 150, 0}, "bar follows the parent's corner");
}

TEST(RectLayout, RotatedAndScaledParentCarriesTheChild) {
    UiWorld u;
    ObjectRef parent = u.element("parent", {0, 0}, {100, 100});
    parent->setLocalScale({2, 2, 1});
    parent->setLocalEulerAngles({0, 0, 90});
    ObjectRef child = u.element("child", {10, 0}, {4, 2}, parent);
    u.ui.layout();
    auto l = child->getComponent<ui::RectLayout>();
    // The child's offset (10, 0) doubles to (20, 0) and turns to (0, 20), which is added to the
    // parent's centre.
    expectNear(l->worldPivot(), {640, 380, 0}, "pivot turned a quarter and doubled");
    // The lower-left corner (-2, -1) doubles to (-4, -2) and turns to (2, -4) about the pivot.
    expectNear(l->worldCorners()[0], {640 + 2, 380 - 4, 0}, "lower left");
    // The way back undoes both the turn and the scale: the upper right corner is half of the
    // unscaled 4x2 size from the pivot.
    const Vec2 back = l->worldToLocal(l->worldCorners()[2]);
    EXPECT_NEAR(back.x, 2.0f, 1e-3f);
    EXPECT_NEAR(back.y, 1.0f, 1e-3f);
}

TEST(RectLayout, MovingTheObjectBecomesTheNewAnchoredPosition) {
    UiWorld u;
    ObjectRef e = u.element("e", {0, 0}, {50, 50});
    e->setPosition({700, 400, 0});  // a world move, as a position tween does
    auto l = e->getComponent<ui::RectLayout>();
    // Read before any layout pass, so the getter itself has to take in the move: (700 - 640, 400 -
    // 360).
    EXPECT_EQ(l->anchoredPosition(), (Vec2{60, 40}));
    u.ui.layout();
    expectNear(l->worldPivot(), {700, 400, 0}, "the layout keeps the moved place");
    l->setAnchoredPosition({-10, 0});
    // The other direction works at once too; the object moves without a layout call.
    expectNear(e->position(), {630, 360, 0}, "and a later anchored move still works");
}

TEST(RectLayout, ScreenAndLocalConversionsRoundTrip) {
    UiWorld u;
    u.raw.setScreenSize({1920, 1080});
    ObjectRef e = u.element("e", {-200, 100}, {300, 80});
    // Local points are measured from the pivot, here the centre, so half of 300x80 reaches the
    // corner.
    const Vec2 s = u.screenOf(e, {150, 40});  // upper right corner
    auto back = u.ui.screenToLocal(*e, s);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->x, 150.0f, 1e-2f);
    EXPECT_NEAR(back->y, 40.0f, 1e-2f);
    // At scale 1.5 the corner lies at 960 + 1.5 * (-200 + 150), 540 - 1.5 * (100 + 40).
    EXPECT_NEAR(s.x, 885.0f, 1e-2f);
    EXPECT_NEAR(s.y, 330.0f, 1e-2f);
}

TEST(RectLayout, ObjectPlacedBeforeItsLayoutKeepsItsPlace) {
    UiWorld u;
    ObjectRef o = u.w.createObject("placed", u.canvas);
    o->setLocalPosition({120, -40, 0});
    auto l = o->addComponent<ui::RectLayout>();
    u.ui.layout();
    // A layout added to an object that already has a place adopts that place instead of resetting
    // it to zero.
    EXPECT_EQ(l->anchoredPosition(), (Vec2{120, -40}));
    expectNear(o->position(), {760, 320, 0}, "still where it was put");
    // The object's position is its pivot, so a new size spreads around it.
    l->setSizeDelta({10, 10});
    expectNear(o->position(), {760, 320, 0}, "a size change does not move it");
}

TEST(RectLayout, AMoveFromOutsideIsKeptThroughALaterResizeOfTheParent) {
    UiWorld u;
    ObjectRef panel = u.element("panel", {0, 0}, {400, 200});
    ObjectRef child = u.element("child", {0, 0}, {100, 50}, panel);
    // Anchor and pivot are both the middle of the right edge, so the child's local x is half the
    // parent's width.
    child->getComponent<ui::RectLayout>()->set({1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {100, 50});
    u.ui.layout();
    expectNear(child->localPosition(), {200, 0, 0}, "on the right edge");
    // Moved by code, then the parent widens before any layout: the child
    // keeps its offset from the right edge.
    child->setLocalPosition({150, 0, 0});
    // The move must be turned into an offset against the old width: 150 - 200 = -50, then 300 - 50
    // = 250. Measured against the new edge it would be -150, and the child would stay at 150.
    panel->getComponent<ui::RectLayout>()->setSizeDelta({600, 200});
    u.ui.layout();
    expectNear(child->localPosition(), {250, 0, 0}, "50 left of the moved edge");
    EXPECT_NEAR(child->getComponent<ui::RectLayout>()->anchoredPosition().x, -50.0f, 1e-3f);
}

// Expand: the whole reference fits, upright or sideways; the canvas grows
// along the longer side.
TEST(CanvasScale, ExpandFitsTheWholeReferenceInAnyShapeOfView) {
    World w;
    // No RectLayout and no layout pass are needed, since both functions work from the canvas
    // settings and the given view.
    auto c = w.createObject("c")->addComponent<ui::Canvas>();
    c->referenceResolution = {800, 800};
    c->fit = ui::Canvas::Fit::Expand;
    const struct {
        Vec2 view;
        float scale;
        Vec2 size;
    } cases[] = {{{720, 1280}, 0.9f, {800, 1422.222f}},
                 {{2340, 1080}, 1.35f, {1733.333f, 800}},
                 {{800, 600}, 0.75f, {1066.667f, 800}},
                 {{1080, 2340}, 1.35f, {800, 1733.333f}}};
    for (const auto& k : cases) {
        // The scale is the smaller of the two ratios. For 720x1280 these are 0.9 and 1.6, so the
        // canvas is 720 / 0.9 = 800 wide and 1280 / 0.9 = 1422.2 high.
        EXPECT_FLOAT_EQ(c->scaleFor(k.view), k.scale) << k.view.x << "x" << k.view.y;
        EXPECT_NEAR(c->sizeFor(k.view).x, k.size.x, 1e-2f);
        EXPECT_NEAR(c->sizeFor(k.view).y, k.size.y, 1e-2f);
    }
}

TEST(AdaptiveLayout, ArrangesBeforeTheFirstDrawAndAgainOnlyWhenTheCanvasChangesSize) {
    UiWorld u;
    std::vector<Vec2> seen;
    // Each call is recorded, so the length of the list shows how often the arrangement ran, not
    // just its latest size.
    u.canvas->addComponent<ui::AdaptiveLayout>()->arrange = [&](Vec2 size) { seen.push_back(size); };
    u.w.runFrames(3);
    // Three frames at an unchanged size give a single call.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (Vec2{1280, 720}));
    u.raw.setScreenSize({720, 1280});  // a view turned upright: the canvas keeps the blend of its match
    u.w.runFrames(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], u.canvas->getComponent<ui::Canvas>()->sizeFor({720, 1280}));
}

TEST(Placement, InsetsAndEdgesKeepTheirDistancesFromTheParentsEdges) {
    UiWorld u;
    ObjectRef parent = u.element("parent", {0, 0}, {400, 300});
    // The 1x1 size is a placeholder, which the placements below replace.
    ObjectRef inset = u.element("inset", {0, 0}, {1, 1}, parent);
    ObjectRef top = u.element("top", {0, 0}, {1, 1}, parent);
    ObjectRef bottom = u.element("bottom", {0, 0}, {1, 1}, parent);
    ObjectRef corner = u.element("corner", {0, 0}, {1, 1}, parent);
    // Left, top, right and bottom distances: the width is 400 - 10 - 30 = 360 and the height 300 -
    // 20 - 40 = 240.
    ui::place(inset, ui::insetPlacement(10, 20, 30, 40));
    ui::place(top, ui::topPlacement(10, 20, 30, 50));
    // The second value counts from the bottom edge here: 510 - 20 - 50 puts the upper edge at 440.
    ui::place(bottom, ui::bottomPlacement(10, 20, 30, 50));
    // Measured inwards from the upper right corner: the right side is at 840 - 10 = 830, so the
    // left is at 770.
    ui::place(corner, ui::cornerPlacement({1, 1}, {10, 20}, {60, 40}));
    u.ui.layout();
    // Corners in screen pixels: the parent spans x 440..840, y 210..510.
    auto corners = [&](ObjectRef o) {
        // The local rectangle has y running up, so its upper left corner is at y + height.
        // Starting there gives a screen rectangle with a positive height.
        const Rect r = o->getComponent<ui::RectLayout>()->rect();
        const Vec2 a = u.screenOf(o, {r.x, r.y + r.height});
        const Vec2 b = u.screenOf(o, {r.x + r.width, r.y});
        return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    EXPECT_EQ(corners(inset), (Rect{450, 230, 360, 240}));
    EXPECT_EQ(corners(top), (Rect{450, 230, 360, 50}));
    EXPECT_EQ(corners(bottom), (Rect{450, 440, 360, 50}));
    EXPECT_EQ(corners(corner), (Rect{770, 230, 60, 40}));
    // The pivot is the centre: local (0, 0) is the middle of the element.
    EXPECT_EQ(u.screenOf(top), (Vec2{630, 255}));
}

TEST(CanvasScale, ChangingTheFitLaysTheCanvasOutAgain) {
    UiWorld u;
    u.raw.setScreenSize({720, 1280});
    u.ui.layout();
    auto canvas = u.canvas->getComponent<ui::Canvas>();
    const Vec2 matched = u.canvas->getComponent<ui::RectLayout>()->size();
    // The screen size stays the same, so the next layout has to react to the changed setting
    // itself.
    canvas->fit = ui::Canvas::Fit::Expand;
    u.ui.layout();
    const Vec2 expanded = u.canvas->getComponent<ui::RectLayout>()->size();
    EXPECT_NE(expanded, matched);
    // Expand takes the smaller ratio, 720 / 1280 = 0.5625, and 720 / 0.5625 is 1280 again.
    EXPECT_NEAR(expanded.x, 1280.0f, 1e-2f);  // the reference's width fits the narrow view
    EXPECT_NEAR(expanded.y, canvas->sizeFor({720, 1280}).y, 1e-2f);
}
