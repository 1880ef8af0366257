#pragma once

#include "engine/scene/World.h"

namespace kinesis::buttons {

// The button pattern level: the model panel on the left, the player's panel
// on the right, the progress bar below. Object names: "ModelPanel",
// "PlayerPanel" (cells "Cell<row><column>", row 1 at the top),
// "ProgressSlider", "GameMode".
void buildScene(engine::World& world);

// Scene values.
inline constexpr int kOperationTimes = 3;
inline constexpr int kRate = 5;
inline constexpr float kWaitDuration = 1.2f;

}  // namespace kinesis::buttons
