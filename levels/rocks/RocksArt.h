#pragma once

#include "engine/render/Sprite.h"

namespace kinesis::rocks::art {

// The level's pictures, painted in code. Sizes are in world units at 100
// pixels per unit unless said otherwise.

// A flat stone slab of w by h units; the gray kind is cracked.
engine::SpritePtr rockSprite(float w, float h, bool gray);
// The round jumper, diameter d.
engine::SpritePtr playerSprite(float d);
// The glowing pool at the bottom, w by h units.
engine::SpritePtr lavaSprite(float w, float h);
// The cave behind the field, w by h units (drawn at 20 pixels per unit).
engine::SpritePtr backdropSprite(float w, float h);
// A stone column, w by h units.
engine::SpritePtr wallSprite(float w, float h);
// A white arrow pointing left or right, for the touch pad (pixels).
engine::SpritePtr arrowSprite(int sizePx, bool left);

}  // namespace kinesis::rocks::art
