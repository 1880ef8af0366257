/*
 * Builds a mask from layer names by looking each one up in the world and merging the single-layer
 * masks; unknown names are logged and skipped.
 */
#include "engine/physics/LayerMask.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

LayerMask LayerMask::fromNames(const World& world, std::initializer_list<std::string_view> names) {
    LayerMask m;
    for (std::string_view name : names) {
        const int layer = world.layerFromName(name);
        if (layer < 0) {
            log::warning("layer mask: no layer is named \"" + std::string(name) + "\"");
            continue;
        }
        m = m | LayerMask::layer(layer);
    }
    return m;
}

}  // namespace engine
