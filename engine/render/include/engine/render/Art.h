#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"

namespace engine::art {

// Small painting helpers with which levels draw their own pictures. Images
// are RGBA, rows top to bottom; coordinates are pixels from the top-left
// corner, with pixel centres at +0.5. Shapes are blended over what is there
// with soft (anti-aliased) edges.

Image blank(int width, int height, Color fill = Color::clear());

Color pixel(const Image& image, int x, int y);
void setPixel(Image& image, int x, int y, Color c);
// Source-over blending of c onto one pixel, with an extra coverage factor.
void blendPixel(Image& image, int x, int y, Color c, float coverage = 1.0f);

void fillRect(Image& image, Rect r, Color c);  // r.x, r.y is the top-left corner here
void fillCircle(Image& image, Vec2 centre, float radius, Color c);
void strokeCircle(Image& image, Vec2 centre, float radius, float thickness, Color c);
void fillEllipse(Image& image, Vec2 centre, Vec2 radii, Color c);
void fillRoundedRect(Image& image, Rect r, float cornerRadius, Color c);
void strokeRoundedRect(Image& image, Rect r, float cornerRadius, float thickness, Color c);
// A convex or concave polygon (even-odd rule), points in pixels.
void fillPolygon(Image& image, const std::vector<Vec2>& points, Color c);
void drawLine(Image& image, Vec2 a, Vec2 b, float thickness, Color c);

// Gradients over the whole image, blended over it.
void verticalGradient(Image& image, Color top, Color bottom);
void horizontalGradient(Image& image, Color left, Color right);
void radialGradient(Image& image, Vec2 centre, float radius, Color inner, Color outer);

// Value noise: each pixel's colour is scaled by 1 ± amount, in cells of
// `scale` pixels; the same seed gives the same pattern.
void addNoise(Image& image, float amount, float scale, std::uint32_t seed);

// A copy of the image with a border of `thickness` pixels drawn around its
// opaque parts (alpha above one half), under the original.
Image outlined(const Image& image, int thickness, Color c);

// Ready-made sprites for the common cases.
SpritePtr circleSprite(int diameterPx, Color c, float pixelsPerUnit = 100.0f);
SpritePtr roundedRectSprite(int widthPx, int heightPx, float cornerRadiusPx, Color fill,
                            float pixelsPerUnit = 100.0f);
// A white dot whose alpha falls off towards the edge (particles).
SpritePtr softDotSprite(int diameterPx = 32);
// A one-pixel white sprite, stretched by scale: flat boxes.
SpritePtr whiteSprite();

}  // namespace engine::art
