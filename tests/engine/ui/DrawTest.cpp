#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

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

TEST(InterfaceDraw, RoundedAndEllipseImagesStayInsideTheirRectangles) {
    UiWorld u;
    RecordingDevice dev;
    ObjectRef r = u.element("r", {0, 0}, {200, 100});
    r->addComponent<ui::Image>()->cornerRadius = 20;
    ObjectRef e = u.element("e", {0, 0}, {200, 100});
    e->addComponent<ui::Image>()->shape = ui::Image::Shape::Ellipse;
    u.ui.draw(dev);
    ASSERT_EQ(dev.draws.size(), 2u);
    for (const auto& d : dev.draws) {
        EXPECT_EQ(d.vertices.size() % 3, 0u);
        const Rect b = uitest::bounds(d);
        EXPECT_NEAR(b.x, 540.0f, 0.5f);
        EXPECT_NEAR(b.y, 310.0f, 0.5f);
        EXPECT_NEAR(b.width, 200.0f, 0.5f);
        EXPECT_NEAR(b.height, 100.0f, 0.5f);
    }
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
    for (int i = 0; i < 5; ++i) u.ui.draw(dev);
    EXPECT_EQ(dev.texts.size(), 1u);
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
