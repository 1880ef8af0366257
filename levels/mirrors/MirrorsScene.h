#pragma once

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace kinesis::mirrors {

// The mirror beam level: a world-space grid of buttons over a board, the
// start point with its beam, the end point, obstacles and the mirror
// cloner. Object names: "Grid" (columns "Column<c>", cells "Cell<r>"),
// "StartPoint" with child "Beam", "EndPoint", "RockPlacer", "Rock" (the
// template), "MirrorCloner", "Mirror" (the template), "LevelSetup", walls
// "Wall<side>".
void buildScene(engine::World& world);

// Scene values.
inline constexpr int kColumns = 9;
inline constexpr int kRows = 10;
inline constexpr float kCellSize = 1.0f;              // world units
inline constexpr engine::Vec3 kGridCentre{-3, 0, 0};  // world position of the grid's middle
inline constexpr int kObstacles = 8;
inline constexpr float kRayDistance = 30.0f;

// Layers.
inline constexpr int kMirrorLayer = 8;
inline constexpr int kObstacleLayer = 9;
inline constexpr int kDestinationLayer = 10;
inline constexpr int kBeamLayer = 11;

// The world centre of a cell, as the grid lays it out (row 1 at the top).
constexpr engine::Vec2 cellCentre(int column, int row) {
    return {kGridCentre.x + (static_cast<float>(column) - (kColumns + 1) * 0.5f) * kCellSize,
            kGridCentre.y + ((kRows + 1) * 0.5f - static_cast<float>(row)) * kCellSize};
}

}  // namespace kinesis::mirrors
