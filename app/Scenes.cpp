#include "Scenes.h"

#include "engine/scene/World.h"

namespace kinesis {

void registerScenes(engine::SceneRegistry& /*registry*/) {
    // Scenes register here by build index; the main scene is index 0.
}

}  // namespace kinesis
