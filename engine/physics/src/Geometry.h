#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine::detail::geometry {

// Twice the signed area; positive for counter-clockwise points.
float doubleSignedArea(const std::vector<Vec2>& points);
// Drops points closer than tolerance to the one before (and the last one to the first).
std::vector<Vec2> weld(const std::vector<Vec2>& points, float tolerance);
// Whether counter-clockwise points form a convex polygon (collinear points allowed).
bool isConvex(const std::vector<Vec2>& ccw);
// Splits a simple polygon (either winding) into counter-clockwise convex
// pieces of at most maxVertices points: a convex one into a fan, a concave one
// by ear clipping into triangles. Pieces with less area than minArea are left out.
std::vector<std::vector<Vec2>> convexPieces(const std::vector<Vec2>& points, int maxVertices, float minArea);

}  // namespace engine::detail::geometry
