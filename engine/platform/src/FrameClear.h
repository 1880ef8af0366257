#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "SoftRaster.h"

namespace engine::sdl {

// The frame's clear for direct drawing, done late and only where it shows.
// It waits for the first drawing, and leaves out what that covers opaquely
// (a backdrop, a board's opaque runs). It also remembers, per row, the
// columns drawn on in the last frame: the rest still holds the clear colour,
// so only those columns need clearing again while the colour stays.
class FrameClear {
public:
    struct Area {
        int x = 0, y = 0, w = 0, h = 0;
    };

    // A frame starts: the view is owed a clear in this colour (ARGB, opaque).
    void begin(std::uint32_t argb) { owed_ = argb; }
    // Before drawing on area (in pixels; t's clip applies): the owed clear is
    // done, except where opaque (the area itself, or its rows' opaque runs
    // when spans are given) will be drawn over anyway.
    void beforeDrawing(const PixelTarget& t, const Area& area, const Area* opaque = nullptr,
                       const RowSpan* spans = nullptr);
    // The owed clear is done everywhere it is still owed (read-back, end of frame).
    void settle(const PixelTarget& t);
    void endFrame();
    // The pixels were replaced (a new surface): the next clear covers everything.
    void forget();

private:
    void clear(const PixelTarget& t, const Area* opaque, const RowSpan* spans);
    void note(const PixelTarget& t, const Area& area);

    std::optional<std::uint32_t> owed_;
    bool clearedThisFrame_ = false;
    // What every pixel not drawn on in the last frame holds; none when unknown.
    std::optional<std::uint32_t> clearedTo_;
    std::vector<std::pair<int, int>> drawn_, lastDrawn_;  // per row: drawn columns [first, second)
};

}  // namespace engine::sdl
