/*
 * Paints each sprite of the level into an image in memory and wraps it with a centred pivot. World
 * sizes are turned into whole pixels first, and the same pixels-per-unit value goes to the sprite,
 * so that it shows at the size asked for. Within an image y grows downward from the top edge, and
 * later strokes cover earlier ones, so the order of painting matters.
 */
#include "RocksArt.h"

#include <cmath>

#include "engine/render/Art.h"

namespace kinesis::rocks::art {

using engine::Color;
using engine::Image;
using engine::Rect;
using engine::Vec2;
namespace paint = engine::art;

namespace {

constexpr float kPpu = 100.0f;

// Rounds instead of truncating, so a product that falls just under a whole number does not lose a
// pixel.
int px(float units, float ppu = kPpu) {
    return static_cast<int>(std::lround(units * ppu));
}

}  // namespace

engine::SpritePtr rockSprite(float w, float h, bool gray) {
    const int W = px(w), H = px(h);
    Image img = paint::blank(W, H);
    const Color body = gray ? Color::rgb8(128, 132, 140) : Color::rgb8(150, 104, 70);
    const Color top = gray ? Color::rgb8(176, 180, 188) : Color::rgb8(196, 150, 96);
    const Color edge = gray ? Color::rgb8(70, 72, 80) : Color::rgb8(82, 54, 36);
    // Relative to the height, so thin and thick slabs look alike: a slab 30 pixels high gets
    // corners of 10.5.
    const float r = static_cast<float>(H) * 0.35f;
    paint::fillRoundedRect(img, Rect{0, 0, static_cast<float>(W), static_cast<float>(H)}, r, edge);
    // Inset by 2 pixels on every side, which leaves the edge colour as a rim. The radius shrinks
    // by the same 2 so that the rim keeps its width round the corners.
    paint::fillRoundedRect(img, Rect{2, 2, static_cast<float>(W - 4), static_cast<float>(H - 4)}, r - 2,
                           body);
    // A lit top face.
    paint::fillRoundedRect(img, Rect{3, 3, static_cast<float>(W - 6), static_cast<float>(H) * 0.32f},
                           r * 0.6f, top);
    paint::addNoise(img, 0.12f, 6.0f, gray ? 7u : 3u);
    if (gray) {
        const Color crack = Color::rgb8(54, 56, 62);
        const float fw = static_cast<float>(W), fh = static_cast<float>(H);
        // Two cracks of two segments each, where the second segment starts at the point the first
        // ends on. They come after the noise, so their colour stays even.
        paint::drawLine(img, {fw * 0.30f, 3}, {fw * 0.36f, fh * 0.55f}, 2.0f, crack);
        paint::drawLine(img, {fw * 0.36f, fh * 0.55f}, {fw * 0.30f, fh - 3}, 2.0f, crack);
        paint::drawLine(img, {fw * 0.68f, 3}, {fw * 0.62f, fh * 0.5f}, 2.0f, crack);
        paint::drawLine(img, {fw * 0.62f, fh * 0.5f}, {fw * 0.72f, fh - 4}, 2.0f, crack);
    }
    return engine::Sprite::create(std::move(img), kPpu, {0.5f, 0.5f}, engine::Sprite::Wrap::Clamp,
                                  gray ? "gray rock" : "rock");
}

engine::SpritePtr playerSprite(float d) {
    const int D = px(d);
    const float c = static_cast<float>(D) * 0.5f;
    Image img = paint::blank(D, D);
    paint::fillCircle(img, {c, c}, c - 0.5f, Color::rgb8(30, 60, 90));
    // The radius is 2.5 pixels less than that of the dark disc beneath, which remains visible as
    // an outline.
    paint::fillCircle(img, {c, c}, c - 3.0f, Color::rgb8(90, 200, 255));
    paint::radialGradient(img, {c * 0.7f, c * 0.6f}, c * 1.2f, Color{1, 1, 1, 0.35f}, Color{1, 1, 1, 0});
    // Eyes looking up, where the next rock is.
    const float ex = c * 0.36f, ey = c * 0.75f, er = c * 0.22f;
    // Mirrors the eye about the middle. For a picture 100 pixels wide c is 50, so the eyes lie at
    // x 32 and 68, y 37.5; the pupils sit higher than the whites.
    for (float side : {-1.0f, 1.0f}) {
        paint::fillCircle(img, {c + side * ex, ey}, er, Color::white());
        paint::fillCircle(img, {c + side * ex, ey - er * 0.35f}, er * 0.5f, Color::rgb8(20, 30, 40));
    }
    // Keep only the disc: the gradient also touched the corners.
    for (int y = 0; y < D; ++y) {
        for (int x = 0; x < D; ++x) {
            // Measured from the pixel's centre, hence the half. At c = 50 the corner pixel gives
            // 49.5 both ways, and 4900.5 is more than 2500, so it is cleared.
            const float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
            if (dx * dx + dy * dy > c * c) paint::setPixel(img, x, y, Color::clear());
        }
    }
    return engine::Sprite::create(std::move(img), kPpu, {0.5f, 0.5f}, engine::Sprite::Wrap::Clamp, "player");
}

engine::SpritePtr lavaSprite(float w, float h) {
    // Coarser than the rest: it is wide, plain and mostly hidden below the view.
    constexpr float ppu = 40.0f;
    const int W = px(w, ppu), H = px(h, ppu);
    Image img = paint::blank(W, H, Color::rgb8(200, 50, 20));
    paint::verticalGradient(img, Color::rgb8(255, 170, 40), Color::rgb8(150, 20, 10));
    // A bright, bubbly crust along the top.
    const Color crust = Color::rgb8(255, 230, 120);
    paint::fillRect(img, Rect{0, 0, static_cast<float>(W), 3}, crust);
    // Radii run 2, 3, 4, 5 and repeat, since x = 0, 9, 18, 27 leaves 0, 1, 2, 3 when divided by 4.
    for (int x = 0; x <= W; x += 9) {
        paint::fillCircle(img, {static_cast<float>(x), 3.0f}, 2.0f + static_cast<float>(x % 4), crust);
    }
    paint::addNoise(img, 0.1f, 4.0f, 5u);
    return engine::Sprite::create(std::move(img), ppu, {0.5f, 0.5f}, engine::Sprite::Wrap::Clamp, "lava");
}

engine::SpritePtr backdropSprite(float w, float h) {
    constexpr float ppu = 20.0f;
    const int W = px(w, ppu), H = px(h, ppu);
    Image img = paint::blank(W, H, Color::rgb8(20, 22, 38));
    paint::verticalGradient(img, Color::rgb8(28, 34, 64), Color::rgb8(70, 30, 34));
    paint::addNoise(img, 0.06f, 8.0f, 11u);
    return engine::Sprite::create(std::move(img), ppu, {0.5f, 0.5f}, engine::Sprite::Wrap::Clamp, "cave");
}

engine::SpritePtr wallSprite(float w, float h) {
    const int W = px(w), H = px(h);
    Image img = paint::blank(W, H, Color::rgb8(58, 52, 60));
    paint::horizontalGradient(img, Color::rgb8(80, 74, 84), Color::rgb8(40, 36, 44));
    // Joints at 40, 100, 160 and so on, for as long as they fall inside the image.
    for (int y = 40; y < H; y += 60) {
        paint::drawLine(img, {0, static_cast<float>(y)}, {static_cast<float>(W), static_cast<float>(y)}, 2.0f,
                        Color::rgb8(30, 26, 34));
    }
    paint::addNoise(img, 0.15f, 5.0f, 13u);
    return engine::Sprite::create(std::move(img), kPpu, {0.5f, 0.5f}, engine::Sprite::Wrap::Clamp, "wall");
}

engine::SpritePtr arrowSprite(int sizePx, bool left) {
    Image img = paint::blank(sizePx, sizePx);
    const float s = static_cast<float>(sizePx);
    // The two directions mirror each other about the middle: 0.22 against 0.78 for the tip, 0.72
    // against 0.28 for the back.
    const float tip = left ? s * 0.22f : s * 0.78f, back = left ? s * 0.72f : s * 0.28f;
    paint::fillPolygon(img, {{tip, s * 0.5f}, {back, s * 0.2f}, {back, s * 0.8f}}, Color::white());
    return engine::Sprite::create(std::move(img), 100.0f, {0.5f, 0.5f}, engine::Sprite::Wrap::Clamp,
                                  left ? "arrow left" : "arrow right");
}

}  // namespace kinesis::rocks::art
