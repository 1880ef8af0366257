#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "MirrorsText.h"
#include "engine/core/Math.h"

namespace kinesis::mirrors {

// A grid cell is a Vec2 (column, row) of whole numbers, both from 1. Cells
// compare by exact equality of both coordinates.
struct G1CellLess {
    bool operator()(engine::Vec2 a, engine::Vec2 b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

inline bool containsCell(const std::vector<engine::Vec2>& cells, engine::Vec2 cell) {
    for (const engine::Vec2& c : cells) {
        if (c == cell) return true;
    }
    return false;
}

// "(c, r)" for log lines.
inline std::string cellText(engine::Vec2 cell) {
    auto whole = [](float v) {
        if (!(std::fabs(v) < 1e9f)) return std::to_string(v);  // also NaN: no cast out of range
        const long n = static_cast<long>(v);
        return static_cast<float>(n) == v ? std::to_string(n) : std::to_string(v);
    };
    return join("(", whole(cell.x), ", ", whole(cell.y), ")");
}

// The range of the level's random draws: columns 2 to 8, rows 2 to 9 (upper
// bounds exclusive, as the random source takes them).
inline constexpr int kDrawColumnMin = 2;
inline constexpr int kDrawColumnEnd = 9;
inline constexpr int kDrawRowMin = 2;
inline constexpr int kDrawRowEnd = 10;

}  // namespace kinesis::mirrors
