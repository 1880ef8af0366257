#pragma once

#include "engine/render/Sprite.h"

namespace kinesis::mirrors::art {

// The level's pictures, painted in code. Sizes are in world units at the
// given pixels per unit.

// The rim around the grid, in world units.
inline constexpr float kBoardRim = 0.3f;
// Each cell's faint resting light: white at this alpha over the cell less
// kCellInset on every side, with corners of kCellCorner (world units). The
// board carries it, so that a cell at rest draws nothing of its own.
inline constexpr float kCellLight = 0.03f;
inline constexpr float kCellInset = 0.03f;
inline constexpr float kCellCorner = 0.1f;

// The board with its rim, its floor and the grid's cells on it, tiles of
// two shades alternating (row 1 at the top), each with its resting light.
engine::SpritePtr board(int columns, int rows, float cellSize);
engine::SpritePtr emitter();
engine::SpritePtr target();
engine::SpritePtr rock();
engine::SpritePtr mirror(float length);

}  // namespace kinesis::mirrors::art
