#pragma once

#include "engine/scene/World.h"

namespace kinesis::circles {

// The falling circles level: white circles (the common template) and red
// ones (the rare one) fall from birth places above the top edge; pressing a
// red one scores a point, a white one costs one. Object names: "Main Camera",
// "Spawner" (with CloneSquare), "WhiteCircle" and "RedCircle" (the inactive
// templates), "BornPlace<n>", "Score" (the label with NewVantorScript).
void buildScene(engine::World& world);

// Scene values.
inline constexpr float kFulltime = 0.8f;       // seconds between circles
inline constexpr float kCircleRadius = 0.5f;   // world units
inline constexpr float kGravityScale = 0.25f;  // a gentle fall: about three seconds across the view
inline constexpr int kBornPlaces = 7;
inline constexpr float kBornHeight = 6.0f;  // just above the top edge of the view
inline constexpr int kStartScore = 0;

}  // namespace kinesis::circles
