#pragma once

#include <cstdint>

namespace engine {

// Frame timing. Scaled values follow the time scale; 0 freezes them.
struct FrameTime {
    float deltaTime = 0.0f;          // scaled seconds of this frame
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame (after the cap)
    float time = 0.0f;               // game time: scaled seconds since start
    double timeExact = 0.0;          // the same in double, for long runs
    double unscaledTime = 0.0;       // unscaled seconds since start
    float fixedDeltaTime = 0.02f;    // one physics step
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;  // cap on one frame's unscaled time
    int targetFrameRate = -1;              // -1: as fast as the display allows
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
