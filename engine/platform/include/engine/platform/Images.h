#pragma once

#include <optional>
#include <string>

#include "engine/render/RenderDevice.h"

namespace engine {

// PNG files through SDL_image: screenshots out, and the small pictures that
// the project's own tools generate in. Failures are logged.
bool savePng(const Image& image, const std::string& path);
std::optional<Image> loadImage(const std::string& path);

}  // namespace engine
