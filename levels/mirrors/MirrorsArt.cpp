/*
 * Paints the level's sprites in code: the board, the beam's emitter, its target, the rock and the
 * mirror. Each function starts from a blank image, lays shapes over one another from back to front
 * and wraps the result as a sprite at the same 64 pixels per unit. Later shapes cover earlier
 * ones, so the order of the calls shapes the picture.
 */
#include "MirrorsArt.h"

#include <cmath>

#include "engine/render/Art.h"

namespace kinesis::mirrors::art {

using namespace engine;
namespace paint = engine::art;

namespace {

// Converts world units to pixels for the board and the mirror; the fixed-size pictures get their
// world size from it, so 56 pixels span 0.875 units.
constexpr float kPpu = 64.0f;

// One grid cell's floor tile; the board alternates the two shades.
Image tile(int px, bool dark) {
    Image img = paint::blank(px, px);
    // Leaves 3 pixels free on each side, so two neighbouring tiles are parted by a 6-pixel seam.
    paint::fillRoundedRect(img, {3, 3, px - 6.0f, px - 6.0f}, 8,
                           dark ? Color::rgb8(38, 36, 60) : Color::rgb8(44, 42, 68));
    paint::addNoise(img, 0.05f, 6, dark ? 17u : 23u);
    return img;
}

// Source-over of a whole picture onto another, its top-left corner at (x, y).
void paste(Image& onto, const Image& picture, int x, int y) {
    for (int py = 0; py < picture.height; ++py) {
        for (int px = 0; px < picture.width; ++px)
            paint::blendPixel(onto, x + px, y + py, paint::pixel(picture, px, py));
    }
}

}  // namespace

SpritePtr board(int columns, int rows, float cellSize) {
    // Cell and rim are rounded to whole pixels before the image size is worked out from them, so
    // the tiles fit between the rims exactly. A cell size of 1 gives 64 pixels, and 8 such columns
    // 512 plus two rims.
    const int cell = static_cast<int>(std::lround(cellSize * kPpu));
    const int rim = static_cast<int>(std::lround(kBoardRim * kPpu));
    const int w = columns * cell + 2 * rim;
    const int h = rows * cell + 2 * rim;
    const float fr = static_cast<float>(rim);
    Image img = paint::blank(w, h);
    paint::fillRoundedRect(img, {0, 0, static_cast<float>(w), static_cast<float>(h)}, fr,
                           Color::rgb8(58, 46, 74));
    // Starts half a rim in and is one rim smaller, which leaves a border of half a rim on every
    // side.
    paint::fillRoundedRect(img, {fr * 0.5f, fr * 0.5f, w - fr, h - fr}, fr * 0.7f, Color::rgb8(24, 22, 38));
    // Each shade is painted once and pasted many times.
    const Image tiles[2] = {tile(cell, true), tile(cell, false)};
    const float inset = kCellInset * kPpu;
    const float side = static_cast<float>(cell) - 2 * inset;
    for (int c = 1; c <= columns; ++c) {
        for (int r = 1; r <= rows; ++r) {
            // Row 1 at the top, as the grid lays its cells out.
            const int x = rim + (c - 1) * cell, y = rim + (r - 1) * cell;
            // An even sum picks the dark tile: (1, 1) is dark, (1, 2) and (2, 1) are light.
            paste(img, tiles[(c + r) % 2], x, y);
            paint::fillRoundedRect(img, {x + inset, y + inset, side, side}, kCellCorner * kPpu,
                                   Color{1, 1, 1, kCellLight});
        }
    }
    return Sprite::create(std::move(img), kPpu, {0.5f, 0.5f}, Sprite::Wrap::Clamp, "board");
}

SpritePtr emitter() {
    const int size = 56;
    Image img = paint::blank(size, size);
    const Vec2 centre{size * 0.5f, size * 0.5f};
    // The glow fades to zero alpha at 28 pixels, half the image, so no hard edge shows at the
    // border. The disc and its bright core go on top.
    paint::radialGradient(img, centre, size * 0.5f, Color::rgb8(255, 120, 90, 160),
                          Color::rgb8(255, 80, 60, 0));
    paint::fillCircle(img, centre, 17, Color::rgb8(120, 36, 40));
    paint::strokeCircle(img, centre, 17, 3, Color::rgb8(255, 170, 120));
    paint::fillCircle(img, centre, 8, Color::rgb8(255, 226, 190));
    return Sprite::create(std::move(img), kPpu, {0.5f, 0.5f}, Sprite::Wrap::Clamp, "emitter");
}

SpritePtr target() {
    const int size = 52;
    Image img = paint::blank(size, size);
    const Vec2 centre{size * 0.5f, size * 0.5f};
    // The radius of 24 in a 52-pixel image leaves 2 pixels free around the disc.
    paint::fillCircle(img, centre, 24, Color::rgb8(30, 70, 52));
    paint::strokeCircle(img, centre, 22, 3.5f, Color::rgb8(120, 240, 170));
    paint::strokeCircle(img, centre, 14, 3, Color::rgb8(90, 200, 140));
    paint::fillCircle(img, centre, 6, Color::rgb8(200, 255, 220));
    return Sprite::create(std::move(img), kPpu, {0.5f, 0.5f}, Sprite::Wrap::Clamp, "target");
}

SpritePtr rock() {
    const int size = 52;
    Image img = paint::blank(size, size);
    // The corners stay at least 4 pixels from the image border, which leaves room for the 2-pixel
    // outline added at the end.
    const std::vector<Vec2> outline{{8, 14},  {20, 4},  {36, 6},  {48, 18},
                                    {47, 36}, {36, 48}, {16, 47}, {5, 32}};
    paint::fillPolygon(img, outline, Color::rgb8(112, 104, 98));
    paint::fillPolygon(img, {{14, 16}, {22, 10}, {34, 12}, {30, 22}, {18, 24}}, Color::rgb8(150, 142, 132));
    paint::drawLine(img, {22, 30}, {34, 40}, 2, Color::rgb8(78, 72, 68));
    paint::addNoise(img, 0.12f, 4, 5);
    // The outline is added after the noise, so the grain does not touch its colour.
    return Sprite::create(paint::outlined(img, 2, Color::rgb8(40, 36, 34)), kPpu, {0.5f, 0.5f},
                          Sprite::Wrap::Clamp, "rock");
}

SpritePtr mirror(float length) {
    // Only the width follows the length: 1.25 units give 80 pixels, while the thickness stays at
    // 10.
    const int w = static_cast<int>(std::lround(length * kPpu));
    const int h = 10;
    Image img = paint::blank(w, h);
    paint::fillRoundedRect(img, {0, 0, static_cast<float>(w), static_cast<float>(h)}, 4,
                           Color::rgb8(70, 84, 110));
    // A bright strip inset by 2 pixels at both ends, so the mirror must be more than 4 pixels
    // wide. It covers y from 2 to 6 of 10, nearer one long edge than the other.
    paint::fillRoundedRect(img, {2, 2, static_cast<float>(w - 4), 4}, 2, Color::rgb8(214, 236, 255));
    return Sprite::create(std::move(img), kPpu, {0.5f, 0.5f}, Sprite::Wrap::Clamp, "mirror");
}

}  // namespace kinesis::mirrors::art
