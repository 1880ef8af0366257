#pragma once

#include <cstdint>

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

void fillRect(const PixelTarget& t, float x0, float y0, float x1, float y1, Color c);
// Copies w x h pixels 1:1 with their top-left corner at (x, y), blended unless opaque.
void blit(const PixelTarget& t, const std::uint32_t* pixels, int w, int h, int x, int y, bool opaque);
// Triangles (three vertices each); a null source draws flat colour.
void drawTriangles(const PixelTarget& t, const PixelSource* source, const Vertex* vertices, int count);

}  // namespace engine::sdl
