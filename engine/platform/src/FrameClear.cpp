/*
 * Tracks one frame's clear from begin() until it is paid, either by the first beforeDrawing() or
 * by settle(), after which endFrame() turns the columns drawn this frame into the record for the
 * next. That record is trusted only while clearedTo_ matches the new colour and the row count is
 * unchanged; otherwise full rows are filled.
 */
#include "FrameClear.h"

#include <algorithm>
#include <cstddef>
#include <tuple>

namespace engine::sdl {

// The caller must really draw the opaque part, and it should lie inside area: those pixels may
// keep old contents until then, and note() has to record them for the next clear.
void FrameClear::beforeDrawing(const PixelTarget& t, const Area& area, const Area* opaque,
                               const RowSpan* spans) {
    if (owed_) clear(t, opaque, spans);
    note(t, area);
}

void FrameClear::settle(const PixelTarget& t) {
    if (owed_) clear(t, nullptr, nullptr);
}

void FrameClear::clear(const PixelTarget& t, const Area* opaque, const RowSpan* spans) {
    const std::uint32_t colour = *owed_;
    owed_.reset();
    // A negative height counts as zero rows instead of wrapping to a huge size.
    const auto rows = static_cast<std::size_t>(std::max(t.height, 0));
    // Only the columns drawn on last frame, when the rest is known to hold this colour.
    const bool known = clearedTo_ == colour && lastDrawn_.size() == rows;
    if (drawn_.size() != rows) drawn_.assign(rows, {0, 0});
    for (int y = 0; y < t.height; ++y) {
        int first = 0, last = t.width;
        if (known) std::tie(first, last) = lastDrawn_[static_cast<std::size_t>(y)];
        if (first >= last) continue;
        int from = 0, to = 0;  // the columns the drawing covers opaquely
        if (opaque != nullptr && y >= opaque->y && y < opaque->y + opaque->h && y >= t.clipY0 &&
            y < t.clipY1) {
            const RowSpan* s = spans != nullptr ? spans + (y - opaque->y) : nullptr;
            from = std::max(t.clipX0, opaque->x + (s != nullptr ? s->opaqueBegin : 0));
            to = std::min(t.clipX1, opaque->x + (s != nullptr ? s->opaqueEnd : opaque->w));
        }
        std::uint32_t* row = t.pixels + static_cast<std::ptrdiff_t>(y) * t.stride;
        if (from >= to) {
            fillRows(row + first, 0, last - first, 1, colour);
            continue;
        }
        // Fills what lies left and right of the opaque columns. With [20, 60) to clear and [30,
        // 50) covered, this fills [20, 30) and the next line [50, 60). The min and max keep both
        // fills within [first, last) when the covered columns lie partly or wholly outside it.
        if (first < from) fillRows(row + first, 0, std::min(last, from) - first, 1, colour);
        if (to < last) fillRows(row + std::max(first, to), 0, last - std::max(first, to), 1, colour);
    }
    clearedTo_ = colour;
    clearedThisFrame_ = true;
}

// Each row keeps a single range, so drawing on [10, 20) and [80, 90) records [10, 90): some
// columns are cleared needlessly, but none is missed. The clip must lie within the target's rows,
// as they index drawn_ directly.
void FrameClear::note(const PixelTarget& t, const Area& area) {
    const auto rows = static_cast<std::size_t>(std::max(t.height, 0));
    if (drawn_.size() != rows) drawn_.assign(rows, {0, 0});
    const int x0 = std::max(t.clipX0, area.x), x1 = std::min(t.clipX1, area.x + area.w);
    const int y0 = std::max(t.clipY0, area.y), y1 = std::min(t.clipY1, area.y + area.h);
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y) {
        auto& [first, last] = drawn_[static_cast<std::size_t>(y)];
        if (first >= last) {
            first = x0;
            last = x1;
        } else {
            first = std::min(first, x0);
            last = std::max(last, x1);
        }
    }
}

void FrameClear::endFrame() {
    if (!clearedThisFrame_) {
        // Drawn on without a clear: what was drawn before stays too.
        if (lastDrawn_.size() != drawn_.size()) {
            // The rows no longer correspond, so the next clear must fill full rows.
            clearedTo_.reset();
        } else {
            for (std::size_t y = 0; y < drawn_.size(); ++y) {
                auto& [first, last] = lastDrawn_[y];
                const auto [dFirst, dLast] = drawn_[y];
                if (dFirst >= dLast) continue;
                if (first >= last) {
                    first = dFirst;
                    last = dLast;
                } else {
                    first = std::min(first, dFirst);
                    last = std::max(last, dLast);
                }
            }
        }
    } else {
        // The old buffer comes back as drawn_ and is emptied below, which avoids an allocation.
        lastDrawn_.swap(drawn_);
    }
    std::fill(drawn_.begin(), drawn_.end(), std::pair<int, int>{0, 0});
    clearedThisFrame_ = false;
}

// A clear still owed stays owed.
void FrameClear::forget() {
    clearedTo_.reset();
    drawn_.clear();
    lastDrawn_.clear();
}

}  // namespace engine::sdl
