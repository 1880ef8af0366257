#pragma once

#include "engine/render/Sprite.h"

namespace kinesis::mirrors::art {

// The level's pictures, painted in code. Sizes are in world units at the
// given pixels per unit.
// The board's rim and floor, of the grid's size.
engine::SpritePtr board(float width, float height);
// One grid cell's floor tile; the board alternates the two shades.
engine::SpritePtr tile(float size, bool dark);
engine::SpritePtr emitter();
engine::SpritePtr target();
engine::SpritePtr rock();
engine::SpritePtr mirror(float length);

}  // namespace kinesis::mirrors::art
