#pragma once

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace kinesis::rocks {

// The rock jump level: a column of sinking rocks between two stone walls,
// a pool of lava at the bottom (the loss area), the score and jump labels on
// the left, the Start, Freeze and Unfreeze buttons on the right, and a touch
// pad (left, right, jump) in the lower corners.
// Object names: "RockGenerator" (rocks are its children "Rock<n>"),
// "GravityControl", "RockTemplate", "GrayRockTemplate", "Player",
// "LossArea", "LavaFloor", "ScoreLabel", "JumpLabel", "StartButton", "FreezeButton",
// "UnfreezeButton", "TimeControl", "OnScreenPad", "PadLeft", "PadRight",
// "PadJump".
void buildScene(engine::World& world);

// Scene values.
inline constexpr int kNumOfRocks = 8;
inline constexpr float kRocksInitMultiplier = 1.2f;
inline constexpr float kRocksAddMultiplier = 1.2f;
inline constexpr float kRangeX = 4.4f;
inline constexpr float kRangeY = 4.0f;
inline constexpr engine::Vec2 kRockSize{1.6f, 0.4f};  // the templates' scale
// Slow at first, so that a new player has time to start: Rock0 reaches the
// lava after 1.4 / kStartSpeed seconds. Rocks made later sink faster.
inline constexpr float kStartSpeed = 0.12f;
inline constexpr float kAddSpeed = 0.05f;
inline constexpr float kSpeedPeriod = 2.5f;
inline constexpr float kGrayFullTime = 0.8f;
inline constexpr int kMaxJumpTimes = 3;
inline constexpr int kAddScore = 1;
inline constexpr float kScorePeriod = 1.0f;
inline constexpr float kMoveSpeed = 5.0f;
inline constexpr float kJumpForce = 8.0f;
inline constexpr float kPlayerMass = 1.0f;
inline constexpr float kPlayerGravityScale = 1.5f;
inline constexpr float kPlayerRadius = 0.3f;
inline constexpr engine::Vec2 kPlayerStart{0.0f, -3.0f};
inline constexpr float kWallX = 5.6f;     // centres of the side walls
inline constexpr float kLossTop = -5.2f;  // the lava's surface
// The top of the floor in the pool, where a ball that fell in rests with its
// upper half above the lava.
inline constexpr float kLavaFloorTop = kLossTop - kPlayerRadius - 0.05f;
// Height of a rock's landing trigger above its top face, world units.
inline constexpr float kFeelThickness = 0.12f;
inline constexpr float kViewHalfHeight = 5.5f;

}  // namespace kinesis::rocks
