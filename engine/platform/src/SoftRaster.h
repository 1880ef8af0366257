#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "SpanLoops.h"
#include "engine/render/RenderDevice.h"

namespace engine::sdl {

// The nearest whole pixel, halves up; inline, where std::lround is a library call.
// Far off the view, or not a number: kept where an int and the difference of
// two still hold it.
inline float clampToPixelRange(float v) {
    if (!(v >= -1.0e9f)) return -1.0e9f;
    if (!(v <= 1.0e9f)) return 1.0e9f;
    return v;
}

// The first pixel whose centre lies at or after v.
inline int firstPixelFrom(float v) {
    return static_cast<int>(std::ceil(clampToPixelRange(v) - 0.5f));
}

inline int roundToPixel(float v) {
    float up = v + 0.5f;
    if (!(up >= -1.0e9f)) up = -1.0e9f;  // far off the view, or not a number
    if (!(up <= 1.0e9f)) up = 1.0e9f;
    const int i = static_cast<int>(up);
    return i - (up < static_cast<float>(i) ? 1 : 0);
}

// Drawing straight into a 32-bit ARGB pixel buffer in memory: the headless
// target, where SDL's software renderer is slow at triangles and at narrow
// fills. Straight (not premultiplied) alpha, source-over, like SDL's blend
// mode. Pixels are sampled at their centres; shared triangle edges are drawn
// once (top-left rule), so a see-through quad shows no seam. Blending follows
// blendPixel (SpanLoops.h) exactly on every path.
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

void fillRect(const PixelTarget& t, float x0, float y0, float x1, float y1, Color c);
// Where a row of a picture is clear, opaque or in between: pixels before
// begin and from end on are clear, those in [opaqueBegin, opaqueEnd) opaque
// (the row's longest such run), the rest are blended.
struct RowSpan {
    int begin = 0, opaqueBegin = 0, opaqueEnd = 0, end = 0;
};
std::vector<RowSpan> rowSpans(const std::uint32_t* pixels, int w, int h);

// Copies w x h pixels 1:1 with their top-left corner at (x, y), blended.
// With the picture's row spans, opaque runs are copied and clear ends skipped.
void blit(const PixelTarget& t, const std::uint32_t* pixels, int w, int h, int x, int y,
          const RowSpan* spans = nullptr);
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
