#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestSupport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"

using namespace engine;
using uitest::RecordingDevice;
using uitest::UiWorld;

namespace {

Color colorOf(const RecordingDevice::Draw& d) {
    return d.vertices.at(0).color;
}

}  // namespace

TEST(CanvasGroupOpacity, GroupsMultiplyEverythingBeneath) {
    UiWorld u;
    RecordingDevice dev;
    ObjectRef outer = u.element("outer", {0, 0}, {400, 400});
    auto outerGroup = outer->addComponent<ui::CanvasGroup>();
    outerGroup->setAlpha(0.5f);
    ObjectRef inner = u.element("inner", {0, 0}, {200, 200}, outer);
    auto innerImage = inner->addComponent<ui::Image>();
    innerImage->color = Color{1, 0, 0, 0.8f};
    auto innerGroup = inner->addComponent<ui::CanvasGroup>();  // on the same object: applies to it too
    innerGroup->setAlpha(0.5f);
    ObjectRef sibling = u.element("sibling", {300, 0}, {50, 50});
    sibling->addComponent<ui::Image>();

    u.ui.draw(dev);
    ASSERT_EQ(dev.draws.size(), 2u);
    EXPECT_FLOAT_EQ(colorOf(dev.draws[0]).a, 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(colorOf(dev.draws[0]).r, 1.0f);
    EXPECT_FLOAT_EQ(colorOf(dev.draws[1]).a, 1.0f);  // outside both groups

    // A group at zero hides its subtree entirely.
    dev.draws.clear();
    outerGroup->setAlpha(0.0f);
    u.ui.draw(dev);
    ASSERT_EQ(dev.draws.size(), 1u);
    EXPECT_FLOAT_EQ(colorOf(dev.draws[0]).a, 1.0f);
}

TEST(CanvasGroupOpacity, AlphaIsKeptBetweenZeroAndOne) {
    World w;
    auto g = w.createObject("g")->addComponent<ui::CanvasGroup>();
    g->setAlpha(1.7f);
    EXPECT_FLOAT_EQ(g->alpha(), 1.0f);
    g->setAlpha(-0.2f);
    EXPECT_FLOAT_EQ(g->alpha(), 0.0f);
}

TEST(InterfaceDraw, ImagesLandOnTheirRectanglesInViewPixels) {
    UiWorld u;
    RecordingDevice dev;
    dev.size = {2560, 1440};  // a high-density view of the same 1280x720 screen
    ObjectRef e = u.element("e", {100, 50}, {200, 100});
    e->addComponent<ui::Image>();
    u.ui.draw(dev);
    ASSERT_EQ(dev.draws.size(), 1u);
    const Rect b = uitest::bounds(dev.draws[0]);
    // Centre (740, 310) in screen pixels, doubled for the view.
    EXPECT_NEAR(b.x, 2 * 640.0f, 1e-2f);
    EXPECT_NEAR(b.y, 2 * 260.0f, 1e-2f);
    EXPECT_NEAR(b.width, 400.0f, 1e-2f);
    EXPECT_NEAR(b.height, 200.0f, 1e-2f);
}

TEST(InterfaceDraw, HierarchyOrderAndCanvasSortingOrder) {
    UiWorld u;
    RecordingDevice dev;
    ObjectRef a = u.element("a", {0, 0}, {10, 10});
    a->addComponent<ui::Image>()->color = Color{1, 0, 0, 1};
    ObjectRef b = u.element("b", {0, 0}, {10, 10});
    b->addComponent<ui::Image>()->color = Color{0, 1, 0, 1};
    // A second canvas made later but sorted below the first.
    ObjectRef under = u.w.createObject("under");
    under->addComponent<ui::RectLayout>();
    under->addComponent<ui::Canvas>()->sortingOrder = -1;
    ObjectRef c = u.w.createObject("c", under);
    c->addComponent<ui::RectLayout>();
    c->addComponent<ui::Image>()->color = Color{0, 0, 1, 1};
    u.ui.draw(dev);
    ASSERT_EQ(dev.draws.size(), 3u);
    EXPECT_FLOAT_EQ(colorOf(dev.draws[0]).b, 1.0f);
    EXPECT_FLOAT_EQ(colorOf(dev.draws[1]).r, 1.0f);
    EXPECT_FLOAT_EQ(colorOf(dev.draws[2]).g, 1.0f);
}

// The union of the draws' bounds, and whether any flat (untextured) draw covers p.
Rect unionOf(const std::vector<RecordingDevice::Draw>& draws) {
    Rect u = uitest::bounds(draws.at(0));
    for (const auto& d : draws) {
        const Rect b = uitest::bounds(d);
        const float x1 = std::max(u.x + u.width, b.x + b.width),
                    y1 = std::max(u.y + u.height, b.y + b.height);
        u.x = std::min(u.x, b.x);
        u.y = std::min(u.y, b.y);
        u.width = x1 - u.x;
        u.height = y1 - u.y;
    }
    return u;
}
bool flatCovers(const std::vector<RecordingDevice::Draw>& draws, Vec2 p) {
    for (const auto& d : draws) {
        const Rect b = uitest::bounds(d);
        if (!d.texture && p.x > b.x && p.x < b.x + b.width && p.y > b.y && p.y < b.y + b.height) return true;
    }
    return false;
}

TEST(InterfaceDraw, UprightRoundedRectangleIsFlatStripsAndFourDiscCorners) {
    UiWorld u;
    RecordingDevice dev;
    ObjectRef r = u.element("r", {0, 0}, {200, 100});
    r->addComponent<ui::Image>()->cornerRadius = 20;
    u.ui.draw(dev);
    // x 540..740, y 310..410 in the view.
    const Rect all = unionOf(dev.draws);
    EXPECT_EQ(all, (Rect{540, 310, 200, 100}));
    int textured = 0;
    for (const auto& d : dev.draws) textured += d.texture ? 1 : 0;
    EXPECT_EQ(textured, 4);
    // The corners' squares are left to the disc; the rest is flat.
    EXPECT_FALSE(flatCovers(dev.draws, {545, 315}));
    EXPECT_FALSE(flatCovers(dev.draws, {735, 405}));
    EXPECT_TRUE(flatCovers(dev.draws, {545, 360}));
    EXPECT_TRUE(flatCovers(dev.draws, {640, 312}));
}

TEST(InterfaceDraw, EllipsesAndTurnedShapesStayInsideTheirRectangles) {
    UiWorld u;
    RecordingDevice dev;
    ObjectRef e = u.element("e", {0, 0}, {200, 100});
    e->addComponent<ui::Image>()->shape = ui::Image::Shape::Ellipse;
    u.ui.draw(dev);
    ASSERT_EQ(dev.draws.size(), 1u);  // one quad of a disc texture
    EXPECT_TRUE(dev.draws[0].texture);
    EXPECT_EQ(uitest::bounds(dev.draws[0]), (Rect{540, 310, 200, 100}));

    // Turned a little, the rounded rectangle is drawn as triangles within its turned bounds.
    dev.draws.clear();
    e->setActive(false);
    ObjectRef r = u.element("r", {0, 0}, {200, 100});
    r->addComponent<ui::Image>()->cornerRadius = 20;
    r->setLocalEulerAngles({0, 0, 90});
    u.ui.draw(dev);
    ASSERT_EQ(dev.draws.size(), 1u);
    EXPECT_FALSE(dev.draws[0].texture);
    EXPECT_EQ(dev.draws[0].vertices.size() % 3, 0u);
    const Rect b = uitest::bounds(dev.draws[0]);
    EXPECT_NEAR(b.x, 590.0f, 0.5f);
    EXPECT_NEAR(b.y, 260.0f, 0.5f);
    EXPECT_NEAR(b.width, 100.0f, 0.5f);
    EXPECT_NEAR(b.height, 200.0f, 0.5f);
}

TEST(InterfaceDraw, DiscImageIsOpaqueInsideAndClearOutside) {
    const Image disc = ui::ShapeCache::discImage(16);
    auto alpha = [&](int x, int y) { return disc.rgba[(static_cast<std::size_t>(y) * 16 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(8, 8), 255);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_GT(alpha(0, 8), 0);  // the rim is partly covered
    EXPECT_LT(alpha(0, 8), 255);
}

struct AlignCase {
    ui::TextAlign align;
    float left, top;  // of the text quad in view pixels
};

TEST(LabelDraw, AlignmentPlacesTheLineInTheRectangle) {
    // Rectangle 400x100 centred in the view: x 440..840, y 310..410. The test
    // device makes "abcd" at 20 px a box of 40x20.
    const AlignCase cases[] = {
        {ui::TextAlign::UpperLeft, 440, 310},  {ui::TextAlign::MiddleCenter, 620, 350},
        {ui::TextAlign::LowerRight, 800, 390}, {ui::TextAlign::UpperRight, 800, 310},
        {ui::TextAlign::MiddleLeft, 440, 350}, {ui::TextAlign::LowerCenter, 620, 390},
    };
    for (const AlignCase& c : cases) {
        UiWorld u;
        RecordingDevice dev;
        ObjectRef e = u.element("e", {0, 0}, {400, 100});
        auto l = e->addComponent<ui::Label>();
        l->text = "abcd";
        l->fontSize = 20;
        l->alignment = c.align;
        u.ui.draw(dev);
        ASSERT_EQ(dev.draws.size(), 1u);
        const Rect b = uitest::bounds(dev.draws[0]);
        EXPECT_NEAR(b.x, c.left, 0.5f) << static_cast<int>(c.align);
        EXPECT_NEAR(b.y, c.top, 0.5f) << static_cast<int>(c.align);
        EXPECT_EQ(dev.draws[0].texture, dev.textureOf("abcd"));
    }
}

TEST(LabelDraw, TextureIsMadeOnceAndReleasedWhenNoLongerShown) {
    UiWorld u;
    RecordingDevice dev;
    ObjectRef e = u.element("e", {0, 0}, {400, 100});
    auto l = e->addComponent<ui::Label>();
    l->text = "one";
    u.ui.draw(dev);
    const int measuredOnce = dev.measured;
    for (int i = 0; i < 4; ++i) u.ui.draw(dev);
    EXPECT_EQ(dev.texts.size(), 1u);
    EXPECT_EQ(dev.measured, measuredOnce);  // nor is it measured again, its line height included
    l->text = "two";
    for (int i = 0; i < 400; ++i) u.ui.draw(dev);
    EXPECT_EQ(dev.texts.size(), 2u);
    EXPECT_EQ(dev.destroyed, 1);  // "one" went once it had not been drawn for a while
}

TEST(LabelLines, BreaksAtSpacesOrBetweenCharactersAndAtLineFeeds) {
    // Each byte is one unit wide here; Chinese characters are three.
    auto width = [](std::string_view s) { return static_cast<float>(s.size()); };
    struct Case {
        std::string text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"the quick brown fox", 10, {"the quick", "brown fox"}},
        {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
        {"请扮演一个魔法帽子", 9, {"请扮演", "一个魔", "法帽子"}},
        {"one\ntwo\n\nthree", 100, {"one", "two", "", "three"}},
        {"no wrap at all", -1, {"no wrap at all"}},
        {"wide", 1, {"w", "i", "d", "e"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::Label::breakLines(c.text, c.maxWidth, width), c.lines) << c.text;
    }
}

// The test device makes each byte half the pixel size wide and a line the
// pixel size tall. "abcdefghij" in a 100 x 40 box: at 40 px it takes two
// lines of 80 px; 20 px is the largest size at which it fits (one line of
// 100 px; at 21 px it would need two lines of 42).
TEST(LabelDraw, ALongTextShrinksToTheLargestSizeThatFitsItsBoxAndNoFurther) {
    const struct {
        float minFontSize;
        std::string text;
        int lines;
        float height;
    } cases[] = {
        {0.0f, "abcdefghij", 2, 80},         // no shrinking: two lines run out of the box
        {10.0f, "abcdefghij", 1, 20},        // the largest that fits
        {10.0f, "abcd", 1, 40},              // short enough at full size
        {30.0f, "abcdefghij", 2, 60},        // cannot go below its smallest size
        {10.0f, "abcdefghijklmnop", 2, 40},  // 20 px: two lines of 10 and 6 bytes fill the box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " down to " + std::to_string(c.minFontSize));
        UiWorld u;
        RecordingDevice dev;
        ObjectRef e = u.element("e", {0, 0}, {100, 40});
        auto l = e->addComponent<ui::Label>();
        l->text = c.text;
        l->fontSize = 40;
        l->minFontSize = c.minFontSize;
        u.ui.draw(dev);
        EXPECT_EQ(static_cast<int>(dev.draws.size()), c.lines);
        ASSERT_TRUE(l->drawnBounds());
        EXPECT_NEAR(l->drawnBounds()->height, c.height, 0.5f);
    }
}

TEST(LabelDraw, ABoxThatFollowsItsTextGrowsAndShrinksAboutItsPivot) {
    UiWorld u;
    RecordingDevice dev;
    // Pivot at the top: the box grows downwards from y 300.
    ObjectRef e = u.element("e", {0, 60}, {100, 10});
    e->getComponent<ui::RectLayout>()->set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1.0f}, {0, 60}, {100, 10});
    auto l = e->addComponent<ui::Label>();
    l->fontSize = 20;
    l->fitHeight = true;
    l->alignment = ui::TextAlign::UpperLeft;
    l->text = std::string(25, 'x');  // 10 bytes a line: three lines
    u.ui.draw(dev);
    EXPECT_FLOAT_EQ(e->getComponent<ui::RectLayout>()->size().y, 60.0f);
    ASSERT_TRUE(l->drawnBounds());
    EXPECT_EQ(*l->drawnBounds(), (Rect{590, 300, 100, 60}));
    l->text = "short";
    u.ui.draw(dev);
    EXPECT_FLOAT_EQ(e->getComponent<ui::RectLayout>()->size().y, 20.0f);
}
