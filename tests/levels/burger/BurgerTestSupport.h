#pragma once

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace burger_test {

// A world stepped at 1/64 s, so that game times add up exactly.
inline constexpr float kDt = 1.0f / 64.0f;

struct Fixture {
    engine::World world;
    engine::ScopedLogCapture log{true};

    void frames(int n) { world.runFrames(n, kDt); }
    // Frames for that many seconds of game time.
    void seconds(float s) { frames(static_cast<int>(s / kDt + 0.5f)); }

    std::vector<std::string> infos() const { return log.texts(engine::LogLevel::Info); }
    std::vector<std::string> warnings() const { return log.texts(engine::LogLevel::Warning); }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& t : infos()) n += t == line ? 1 : 0;
        return n;
    }
};

}  // namespace burger_test
