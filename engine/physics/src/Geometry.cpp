/*
 * Measures, welds and splits polygons so that each piece fits a convex shape with a limited number
 * of points. The sign of a cross product decides winding, corner type and point-in-triangle tests
 * alike. convexPieces first makes the points counter-clockwise, because isConvex and the ear test
 * read a negative turn as a reflex corner.
 */
#include "Geometry.h"

#include <algorithm>

namespace engine::detail::geometry {

namespace {

// Positive when o, a, b run counter-clockwise and zero when they lie on one line. For (0,0),
// (1,0), (0,1) it gives 1.
float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Needs a, b, c counter-clockwise. Points on an edge count as inside, so a point touching a
// candidate ear blocks it.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross(a, b, p) >= 0.0f && cross(b, c, p) >= 0.0f && cross(c, a, p) >= 0.0f;
}

}  // namespace

float doubleSignedArea(const std::vector<Vec2>& points) {
    float sum = 0.0f;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = points[i];
        const Vec2 b = points[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

std::vector<Vec2> weld(const std::vector<Vec2>& points, float tolerance) {
    std::vector<Vec2> out;
    const float t2 = tolerance * tolerance;
    for (Vec2 p : points) {
        // Compares with the last point kept, not the last one read: with tolerance 1, points at x
        // = 0, 0.6 and 1.2 leave 0 and 1.2.
        if (out.empty() || (p - out.back()).sqrMagnitude() >= t2) out.push_back(p);
    }
    while (out.size() > 1 && (out.front() - out.back()).sqrMagnitude() < t2) out.pop_back();
    return out;
}

bool isConvex(const std::vector<Vec2>& ccw) {
    const std::size_t n = ccw.size();
    if (n < 3) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (cross(ccw[i], ccw[(i + 1) % n], ccw[(i + 2) % n]) < 0.0f) return false;
    }
    return true;
}

std::vector<std::vector<Vec2>> convexPieces(const std::vector<Vec2>& input, int maxVertices, float minArea) {
    std::vector<std::vector<Vec2>> pieces;
    if (input.size() < 3 || maxVertices < 3) return pieces;
    std::vector<Vec2> pts = input;
    if (doubleSignedArea(pts) < 0.0f) std::reverse(pts.begin(), pts.end());
    auto keep = [&](std::vector<Vec2> piece) {
        if (doubleSignedArea(piece) * 0.5f >= minArea) pieces.push_back(std::move(piece));
    };

    if (isConvex(pts)) {
        if (static_cast<int>(pts.size()) <= maxVertices) {
            keep(pts);
            return pieces;
        }
        // A fan of convex pieces around the first point.
        const std::size_t step = static_cast<std::size_t>(maxVertices - 2);
        for (std::size_t i = 1; i + 1 < pts.size(); i += step) {
            std::vector<Vec2> piece{pts[0]};
            for (std::size_t j = i; j <= std::min(i + step, pts.size() - 1); ++j) piece.push_back(pts[j]);
            keep(std::move(piece));
        }
        return pieces;
    }

    // Ear clipping. A polygon that crosses itself runs out of ears; what was
    // clipped until then is kept.
    std::vector<Vec2> ring = pts;
    while (ring.size() > 3) {
        const std::size_t n = ring.size();
        bool clipped = false;
        for (std::size_t i = 0; i < n; ++i) {
            const Vec2 a = ring[(i + n - 1) % n];
            const Vec2 b = ring[i];
            const Vec2 c = ring[(i + 1) % n];
            const float turn = cross(a, b, c);
            if (turn == 0.0f) {  // a flat corner adds nothing: drop the point
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
            if (turn < 0.0f) continue;  // reflex corner
            bool empty = true;
            for (std::size_t j = 0; j < n && empty; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                if (insideTriangle(ring[j], a, b, c)) empty = false;
            }
            if (!empty) continue;
            keep({a, b, c});
            // The corner leaves the ring even if keep rejected its triangle as too small;
            // otherwise the same ear would be found again without end.
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) return pieces;
    }
    keep(ring);
    return pieces;
}

}  // namespace engine::detail::geometry
