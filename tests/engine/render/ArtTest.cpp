/*
 * Paints small images with the drawing helpers and reads single pixels back, so shapes, blends and
 * ramps are judged by a few chosen points instead of a stored picture. The shapes go through one
 * table of cases in a shared ink colour; the other tests build their own images. Pixel x has its
 * centre at x + 0.5, and the distances behind the sample points count on that.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Art.h"

using namespace engine;

namespace {
const Color kInk = Color::rgb8(200, 40, 20);
}

TEST(Art, ShapesCoverTheirInsideAndLeaveTheOutsideAlone) {
    struct Case {
        const char* name;
        void (*paint)(Image&);
        // One point the shape must cover and one it must leave clear. The ellipse with radii 20
        // and 6 is sampled 13 px to the right (inside) and 8 px down (outside), so swapped radii
        // would fail.
        Vec2 in, out;
    };
    const Case cases[] = {
        {"circle",
         [](Image& i) {
             art::fillCircle(i, {32, 32}, 10, kInk);
         },
         {32, 32},
         {32, 44}},
        {"ring",
         [](Image& i) {
             art::strokeCircle(i, {32, 32}, 10, 3, kInk);
         },
         {42, 32},
         {32, 32}},
        {"rounded",
         [](Image& i) {
             art::fillRoundedRect(i, {10, 10, 40, 20}, 8, kInk);
         },
         {12, 20},
         {10.5f, 10.5f}},
        {"outline",
         [](Image& i) {
             art::strokeRoundedRect(i, {10, 10, 40, 20}, 4, 2, kInk);
         },
         {30, 10},
         {30, 20}},
        {"triangle",
         [](Image& i) {
             art::fillPolygon(i, {{10, 50}, {50, 50}, {30, 10}}, kInk);
         },
         {30, 40},
         {12, 12}},
        {"line",
         [](Image& i) {
             art::drawLine(i, {5, 5}, {55, 55}, 4, kInk);
         },
         {30, 30},
         {30, 10}},
        {"ellipse",
         [](Image& i) {
             art::fillEllipse(i, {32, 32}, {20, 6}, kInk);
         },
         {45, 32},
         {32, 40}},
        {"rect",
         [](Image& i) {
             art::fillRect(i, {8, 8, 4, 4}, kInk);
         },
         {10, 10},
         {13, 13}},
    };
    for (const Case& c : cases) {
        Image img = art::blank(64, 64);
        c.paint(img);
        // The casts truncate, so 10.5 in the rounded case means pixel 10. Its centre is about 10.6
        // px from the corner arc's centre at (18, 18), beyond the radius of 8.
        const Color in = art::pixel(img, static_cast<int>(c.in.x), static_cast<int>(c.in.y));
        const Color out = art::pixel(img, static_cast<int>(c.out.x), static_cast<int>(c.out.y));
        EXPECT_GT(in.a, 0.95f) << c.name;
        EXPECT_NEAR(in.r, kInk.r, 0.01f) << c.name;
        EXPECT_LT(out.a, 0.05f) << c.name;
    }
}

TEST(Art, EdgesAreSoftAndBlendingKeepsWhatIsUnder) {
    Image img = art::blank(64, 64, Color::white());
    art::fillCircle(img, {32.5f, 32.5f}, 10.0f, Color::black());
    // A pixel centre 10 px from the middle sits on the edge: half covered.
    const Color edge = art::pixel(img, 42, 32);
    // Black over white leaves red at one minus the coverage, about 0.5 here; a hard edge would
    // give 0 or 1 and fail one of the bounds.
    EXPECT_GT(edge.r, 0.2f);
    EXPECT_LT(edge.r, 0.8f);
    EXPECT_FLOAT_EQ(edge.a, 1.0f);

    Image glass = art::blank(4, 4, Color::rgb8(0, 0, 255));
    art::fillRect(glass, {0, 0, 4, 4}, Color(1, 0, 0, 0.5f));
    const Color mixed = art::pixel(glass, 1, 1);
    EXPECT_NEAR(mixed.r, 0.5f, 0.01f);
    EXPECT_NEAR(mixed.b, 0.5f, 0.01f);
}

TEST(Art, GradientsNoiseAndOutlines) {
    Image sky = art::blank(8, 32);
    art::verticalGradient(sky, Color::rgb8(0, 0, 0), Color::rgb8(255, 255, 255));
    // The ramp has to reach both end colours: sampled at row centres, the first row would be 0.5 /
    // 32, about 0.016, and fail.
    EXPECT_LT(art::pixel(sky, 4, 0).r, 0.01f);
    EXPECT_GT(art::pixel(sky, 4, 31).r, 0.99f);
    EXPECT_LT(art::pixel(sky, 4, 10).r, art::pixel(sky, 4, 20).r);

    Image a = art::blank(32, 32, Color::rgb8(128, 128, 128));
    Image b = a;
    art::addNoise(a, 0.3f, 4.0f, 7);
    art::addNoise(b, 0.3f, 4.0f, 7);
    EXPECT_EQ(a.rgba, b.rgba);  // the same seed gives the same pattern
    bool varies = false;
    // Two images left untouched would also be equal, so the noise must be seen to change something
    // along a row.
    for (int x = 1; x < 32; ++x) varies = varies || art::pixel(a, x, 5).r != art::pixel(a, 0, 5).r;
    EXPECT_TRUE(varies);

    Image dot = art::blank(32, 32);
    art::fillCircle(dot, {16, 16}, 6, kInk);
    const Image ringed = art::outlined(dot, 3, Color::black());
    // The dot ends 6 px from its centre and the border at 9: this pixel's centre is about 7.5 px
    // out, the last one checked about 12.5.
    EXPECT_GT(art::pixel(ringed, 16 + 7, 16).a, 0.9f);  // the border
    EXPECT_LT(art::pixel(ringed, 16 + 7, 16).r, 0.05f);
    EXPECT_NEAR(art::pixel(ringed, 16, 16).r, kInk.r, 0.01f);  // the picture stays on top
    EXPECT_LT(art::pixel(ringed, 16 + 12, 16).a, 0.05f);
}

TEST(Art, ReadyMadeSpritesAndBadImages) {
    const SpritePtr c = art::circleSprite(50, kInk, 100.0f);
    EXPECT_FLOAT_EQ(c->size().x, 0.5f);
    EXPECT_GT(art::pixel(c->image(), 25, 25).a, 0.99f);
    EXPECT_LT(art::pixel(c->image(), 0, 0).a, 0.01f);
    EXPECT_FLOAT_EQ(art::whiteSprite()->size().x, 1.0f);
    EXPECT_FLOAT_EQ(art::softDotSprite(32)->size().y, 1.0f);

    ScopedLogCapture logs(true);
    Image broken;
    broken.width = 10;
    broken.height = 10;  // and no pixels
    // The size claims 100 pixels but the data is empty: create still returns a sprite, with an
    // empty image, and logs one warning.
    const SpritePtr s = Sprite::create(broken);
    EXPECT_EQ(s->image().width, 0);
    EXPECT_EQ(logs.texts(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(art::pixel(broken, 3, 3), Color::clear());  // reads outside the pixels are empty
    art::setPixel(broken, 3, 3, kInk);                    // and writes do nothing
}
