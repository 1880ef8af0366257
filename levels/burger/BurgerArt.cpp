/*
 * Draws the level's sprites in code: each sprite function paints shapes into a blank Image and
 * wraps it as a Sprite. Image coordinates are in pixels with y growing downward, and shapes are
 * painted in order, so later ones cover earlier ones. Most sprites go through make, which fixes
 * the scale at 100 pixels per unit; the backdrop and the plain square choose their own. Changing
 * an image's size there therefore also changes its size in the scene.
 */
#include "BurgerArt.h"

#include <cmath>

#include "engine/render/Art.h"

namespace kinesis::burger::art {

using namespace engine;
namespace paint = engine::art;

namespace {

// The pivot is a fraction of the image, not a pixel position. At this scale the 160 by 34 bottom
// bun measures 1.6 by 0.34 units.
SpritePtr make(Image image, Vec2 pivot = {0.5f, 0.5f}, Sprite::Wrap wrap = Sprite::Wrap::Clamp) {
    return Sprite::create(std::move(image), 100.0f, pivot, wrap);
}

}  // namespace

SpritePtr backdropSprite() {
    // Drawn small and stretched by the object's scale.
    Image img = paint::blank(64, 36);
    paint::verticalGradient(img, Color::rgb8(250, 226, 190), Color::rgb8(236, 180, 130));
    // Eight stripes, at x = 0 to 56, each 22 rows tall so that they end at the line painted below
    // them.
    for (int x = 0; x < 64; x += 8)
        paint::fillRect(img, {static_cast<float>(x), 0, 1, 22}, Color::rgb8(230, 196, 150, 120));
    paint::fillRect(img, {0, 22, 64, 1}, Color::rgb8(190, 130, 90));
    // 64 by 36 pixels at 3.6 per unit come to about 17.8 by 10 units before the object's scale.
    return Sprite::create(std::move(img), 3.6f);
}

SpritePtr plainSprite(Color color) {
    // Four pixels at 4 per unit make a square of exactly one unit, so an object's scale is
    // directly its size.
    return Sprite::create(paint::blank(4, 4, color), 4.0f);
}

SpritePtr deskSprite() {
    Image img = paint::blank(1800, 180);
    paint::fillRect(img, {0, 0, 1800, 180}, Color::rgb8(150, 96, 60));
    paint::fillRect(img, {0, 0, 1800, 24}, Color::rgb8(196, 132, 84));
    // Applied after both bands, so the grain runs over the light edge as well as the front.
    paint::addNoise(img, 0.06f, 12.0f, 7);
    return make(std::move(img), {0.5f, 1.0f});
}

SpritePtr beltSprite() {
    Image img = paint::blank(200, 36);
    paint::fillRect(img, {0, 0, 200, 36}, Color::rgb8(70, 72, 80));
    // The marks repeat every 40 pixels and the image is 200 wide, a whole number of steps, so the
    // pattern carries on unbroken when the sprite repeats. The last mark starts at 160 and ends at
    // 194, so none is cut at the edge.
    for (int x = 0; x < 200; x += 40) {
        paint::fillPolygon(img, {{float(x), 6}, {float(x) + 18, 6}, {float(x) + 34, 30}, {float(x) + 16, 30}},
                           Color::rgb8(96, 98, 110));
    }
    paint::fillRect(img, {0, 0, 200, 3}, Color::rgb8(40, 40, 46));
    paint::fillRect(img, {0, 33, 200, 3}, Color::rgb8(40, 40, 46));
    return make(std::move(img), {0.5f, 0.5f}, Sprite::Wrap::Repeat);
}

SpritePtr panSprite() {
    // 3 units of pan, a lip at the handle end and the handle to the left; the pivot is the
    // pan's left rim, where the handle joins it and about which the pan turns.
    Image img = paint::blank(420, 60);
    // The handle runs 10 pixels past x = 120, where the pan begins; the pan is painted over that
    // overlap, so no gap shows at the joint.
    paint::fillRoundedRect(img, {0, 24, 130, 14}, 7, Color::rgb8(90, 60, 40));
    paint::fillRoundedRect(img, {120, 14, 300, 36}, 16, Color::rgb8(52, 54, 62));
    paint::fillRoundedRect(img, {128, 14, 284, 10}, 5, Color::rgb8(110, 114, 126));
    paint::fillRect(img, {120, 2, 12, 30}, Color::rgb8(52, 54, 62));
    // 120 is the left edge of the pan body painted above and 420 the image width, so both must
    // follow any change to the drawing. The handle reaches 1.2 units to the left of the pivot and
    // the pan 3 units to the right.
    return make(std::move(img), {120.0f / 420.0f, 0.5f});
}

SpritePtr foodSprite(int kind) {
    // Values other than 0, 1 and 2, negative ones included, fall to the lettuce, so every kind
    // gets a sprite.
    switch (kind) {
        case 0: {  // a cheese slice with holes
            Image img = paint::blank(110, 20);
            paint::fillRoundedRect(img, {0, 0, 110, 20}, 4, Color::rgb8(255, 206, 64));
            paint::fillCircle(img, {30, 10}, 4, Color::rgb8(230, 170, 40));
            paint::fillCircle(img, {72, 8}, 3, Color::rgb8(230, 170, 40));
            return make(std::move(img));
        }
        case 1: {  // a patty
            Image img = paint::blank(116, 30);
            paint::fillRoundedRect(img, {0, 0, 116, 30}, 14, Color::rgb8(120, 66, 40));
            // The grain comes before the two dark lines, which therefore keep an even colour.
            paint::addNoise(img, 0.15f, 5.0f, 3);
            paint::fillRect(img, {12, 8, 92, 2}, Color::rgb8(90, 46, 28));
            paint::fillRect(img, {12, 18, 92, 2}, Color::rgb8(90, 46, 28));
            return make(std::move(img));
        }
        case 2: {  // a tomato slice
            Image img = paint::blank(106, 22);
            paint::fillEllipse(img, {53, 11}, {53, 11}, Color::rgb8(222, 48, 40));
            // The smaller ellipse shares the centre and leaves a darker rim, 9 pixels wide at the
            // sides and 4 at the top and bottom.
            paint::fillEllipse(img, {53, 11}, {44, 7}, Color::rgb8(250, 96, 80));
            paint::fillCircle(img, {36, 11}, 3, Color::rgb8(255, 220, 140));
            paint::fillCircle(img, {70, 11}, 3, Color::rgb8(255, 220, 140));
            return make(std::move(img));
        }
        default: {  // a lettuce leaf
            Image img = paint::blank(120, 22);
            std::vector<Vec2> leaf;
            // 25 points, 5 pixels apart, span x = 0 to 120 and form the wavy upper edge, with y
            // between 2 and 10. The two points added after the loop close the outline along y =
            // 20.
            for (int i = 0; i <= 24; ++i) {
                const float x = 5.0f * static_cast<float>(i);
                leaf.push_back({x, 6.0f + 4.0f * std::sin(static_cast<float>(i) * 1.3f)});
            }
            leaf.push_back({120, 20});
            leaf.push_back({0, 20});
            paint::fillPolygon(img, leaf, Color::rgb8(96, 190, 70));
            paint::fillRect(img, {6, 13, 108, 2}, Color::rgb8(170, 230, 120));
            return make(std::move(img));
        }
    }
}

SpritePtr bottomBunSprite() {
    Image img = paint::blank(160, 34);
    paint::fillRoundedRect(img, {0, 0, 160, 34}, 12, Color::rgb8(214, 150, 76));
    paint::fillRoundedRect(img, {4, 2, 152, 10}, 5, Color::rgb8(240, 200, 130));
    return make(std::move(img));
}

SpritePtr topBunSprite() {
    Image img = paint::blank(164, 64);
    // The centre lies on the image's bottom edge, so only the upper half of the ellipse fits: a
    // dome with a flat base and its top at y = 2.
    paint::fillEllipse(img, {82, 64}, {82, 62}, Color::rgb8(214, 140, 64));
    paint::fillEllipse(img, {70, 40}, {50, 22}, Color::rgb8(232, 168, 90));
    const Vec2 seeds[] = {{50, 28}, {80, 18}, {110, 30}, {64, 44}, {98, 46}, {126, 48}, {36, 48}};
    for (Vec2 s : seeds) paint::fillEllipse(img, s, {5, 3}, Color::rgb8(255, 244, 214));
    return make(std::move(img));
}

SpritePtr boardFrameSprite() {
    Image img = paint::blank(340, 220);
    // Both lines run down to y = 40 while the frame starts at 30, so the frame hides their lower
    // ends.
    paint::drawLine(img, {60, 0}, {60, 40}, 6, Color::rgb8(90, 70, 50));
    paint::drawLine(img, {280, 0}, {280, 40}, 6, Color::rgb8(90, 70, 50));
    paint::fillRoundedRect(img, {0, 30, 340, 190}, 22, Color::rgb8(120, 80, 48));
    return make(std::move(img));
}

SpritePtr boardFace(int face) {
    Image img = paint::blank(310, 160);
    if (face == 0) {
        // Closed: a red face with a play mark that asks for a click.
        paint::fillRoundedRect(img, {0, 0, 310, 160}, 18, Color::rgb8(206, 60, 54));
        paint::strokeRoundedRect(img, {8, 8, 294, 144}, 14, 4, Color::rgb8(255, 226, 200));
        paint::fillCircle(img, {155, 80}, 52, Color::rgb8(255, 240, 226));
        paint::fillPolygon(img, {{138, 52}, {138, 108}, {184, 80}}, Color::rgb8(206, 60, 54));
    } else {
        // Open: a green face with a burger.
        paint::fillRoundedRect(img, {0, 0, 310, 160}, 18, Color::rgb8(64, 150, 84));
        paint::strokeRoundedRect(img, {8, 8, 294, 144}, 14, 4, Color::rgb8(220, 255, 220));
        paint::fillEllipse(img, {155, 62}, {70, 32}, Color::rgb8(214, 140, 64));
        paint::fillRect(img, {85, 60, 140, 34}, Color::clear());
        paint::fillRoundedRect(img, {82, 72, 146, 10}, 5, Color::rgb8(96, 190, 70));
        paint::fillRoundedRect(img, {86, 82, 138, 14}, 7, Color::rgb8(120, 66, 40));
        paint::fillRoundedRect(img, {88, 98, 134, 16}, 8, Color::rgb8(214, 150, 76));
    }
    return make(std::move(img));
}

SpritePtr customerBodySprite() {
    Image img = paint::blank(200, 300);
    paint::fillRoundedRect(img, {20, 120, 160, 180}, 60, Color::rgb8(70, 110, 190));
    paint::fillRoundedRect(img, {70, 120, 60, 70}, 20, Color::rgb8(240, 240, 250));
    // The head reaches down to y = 128, 8 pixels into the body, and is painted after it, so the
    // two join without a gap.
    paint::fillCircle(img, {100, 66}, 62, Color::rgb8(246, 206, 170));
    paint::fillEllipse(img, {100, 16}, {58, 22}, Color::rgb8(90, 60, 40));
    return make(std::move(img), {0.5f, 0.0f});
}

SpritePtr customerFaceSprite(int mood) {
    Image img = paint::blank(100, 60);
    const Color ink = Color::rgb8(50, 36, 30);
    paint::fillCircle(img, {30, 18}, 6, ink);
    paint::fillCircle(img, {70, 18}, 6, ink);
    // 1 is the smile and 2 the frown; any other value gives the straight mouth. The eyes are
    // shared by all of them.
    if (mood == 1) {
        paint::fillEllipse(img, {50, 40}, {20, 12}, Color::rgb8(190, 60, 60));
        // This rectangle spans the upper half of the mouth ellipse, rows 28 to 40, and stays clear
        // of the eyes, which end at row 24. Moving the mouth means moving both shapes.
        paint::fillRect(img, {28, 28, 44, 12}, Color::clear());
        paint::fillCircle(img, {18, 34}, 7, Color::rgb8(250, 150, 150, 160));
        paint::fillCircle(img, {82, 34}, 7, Color::rgb8(250, 150, 150, 160));
    } else if (mood == 2) {
        // The brows drop from y = 6 at the outer ends to 12 at the inner ones, and the mouth's
        // corners at 46 lie below its middle at 40.
        paint::drawLine(img, {22, 6}, {38, 12}, 3, ink);
        paint::drawLine(img, {78, 6}, {62, 12}, 3, ink);
        paint::drawLine(img, {34, 46}, {50, 40}, 3, ink);
        paint::drawLine(img, {50, 40}, {66, 46}, 3, ink);
    } else {
        paint::drawLine(img, {38, 42}, {62, 42}, 3, ink);
    }
    return make(std::move(img));
}

SpritePtr bubbleSprite() {
    Image img = paint::blank(220, 260);
    // The tail's two base points, at y = 230 and 226, lie inside the bubble, which ends at 236.
    // Only the tip sticks out, and the shared white hides the seam.
    paint::fillPolygon(img, {{170, 230}, {210, 258}, {150, 226}}, Color::white());
    paint::fillRoundedRect(img, {0, 0, 220, 236}, 26, Color::white());
    return make(std::move(img));
}

}  // namespace kinesis::burger::art
