#pragma once

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/platform/Images.h"
#include "engine/platform/Presentation.h"
#include "engine/scene/World.h"

// Shared by the levels' screenshot tests: a headless presentation, one
// captured frame, and simple checks of what it shows.
namespace test_support {

// The headless presentation (1280x720 unless told) without audio; empty when no renderer opens.
inline engine::Presentation headlessPresentation(engine::World& world, engine::Vec2 size = {1280, 720}) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::PresentationOptions options;
    options.headless = true;
    options.audio = false;
    options.width = static_cast<int>(size.x);
    options.height = static_cast<int>(size.y);
    return engine::installPresentation(world, options);
}

// Runs one frame and returns what it drew.
inline engine::Image captureFrame(engine::World& world, const engine::Presentation& presentation) {
    engine::Image shot;
    presentation.render->captureNextFrame([&](const engine::Image& image) { shot = image; });
    world.frame(1.0f / 60.0f);
    return shot;
}

// The number of distinct colours among every stride-th pixel.
inline std::size_t distinctColours(const engine::Image& image, std::size_t stride) {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4 * stride) {
        seen.insert(static_cast<std::uint32_t>(image.rgba[i]) << 16 |
                    static_cast<std::uint32_t>(image.rgba[i + 1]) << 8 | image.rgba[i + 2]);
    }
    return seen.size();
}

// Keeps the frame as name.png under KINESIS_SCREENSHOT_DIR when that is set.
inline void keepIfAsked(const engine::Image& image, const std::string& name) {
    if (const char* dir = std::getenv("KINESIS_SCREENSHOT_DIR"))
        engine::savePng(image, std::string(dir) + "/" + name + ".png");
}

}  // namespace test_support
