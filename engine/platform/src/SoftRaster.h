#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace engine::sdl {

// Drawing straight into a 32-bit ARGB pixel buffer in memory: the headless
// target, where SDL's software renderer is slow at triangles and at narrow
// fills. Straight (not premultiplied) alpha, source-over, like SDL's blend
// mode. Pixels are sampled at their centres; shared triangle edges are drawn
// once (top-left rule), so a see-through quad shows no seam.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int stride = 0;  // pixels per row
    int width = 0;
    int height = 0;
    // Clip in pixels, x0/y0 inclusive, x1/y1 exclusive.
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
};

struct PixelSource {
    const std::uint32_t* pixels = nullptr;  // ARGB, rows top to bottom
    int width = 0;
    int height = 0;
    bool repeat = false;
};

// Source-over of one straight-alpha ARGB pixel (its alpha in the top byte)
// onto another: each channel becomes (s * a + d * (255 - a)) / 255, rounded,
// with the source's alpha channel counted as 255. Every drawing path below
// gives exactly what this gives pixel by pixel; the span loops are the fast
// forms of it.
inline std::uint32_t blendPixel(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t a = src >> 24, k = 255 - a;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t s = shift == 24 ? 255u : (src >> shift & 255u);
        std::uint32_t x = s * a + (dst >> shift & 255u) * k + 128u;
        x = (x + (x >> 8)) >> 8;
        out |= x << shift;
    }
    return out;
}

// A pixel's channels, alpha included, each times the tint's / 255, rounded.
inline std::uint32_t tintPixel(std::uint32_t px, std::uint32_t tint) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t x = (px >> shift & 255u) * (tint >> shift & 255u) + 128u;
        x = (x + (x >> 8)) >> 8;
        out |= x << shift;
    }
    return out;
}

// n source pixels, each with its own alpha, blended onto n target pixels.
void blendSpan(std::uint32_t* dst, const std::uint32_t* src, int n);
// One colour with its alpha blended onto n pixels.
void fillSpan(std::uint32_t* dst, int n, std::uint32_t argb);

void fillRect(const PixelTarget& t, float x0, float y0, float x1, float y1, Color c);
// Copies w x h pixels 1:1 with their top-left corner at (x, y), blended unless opaque.
void blit(const PixelTarget& t, const std::uint32_t* pixels, int w, int h, int x, int y, bool opaque);
// An upright textured rectangle, screen corners (x0, y0) top-left and (x1, y1)
// bottom-right, texture coordinates uv0 and uv1 there: the pixels and texels
// that drawTriangles would give the quad's two triangles (nearest texel at
// pixel centres, repeating or clamped), row by row. tint is ARGB; scratch is
// working space.
void drawUprightTexture(const PixelTarget& t, const PixelSource& source, float x0, float y0, float x1,
                        float y1, Vec2 uv0, Vec2 uv1, std::uint32_t tint, bool opaque,
                        std::vector<std::uint32_t>& scratch);
// Triangles (three vertices each); a null source draws flat colour.
void drawTriangles(const PixelTarget& t, const PixelSource* source, const Vertex* vertices, int count);

}  // namespace engine::sdl
