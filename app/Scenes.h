#pragma once

namespace engine {
class SceneRegistry;
}

namespace kinesis {

// Registers every scene of the game by build index and name.
void registerScenes(engine::SceneRegistry& registry);

}  // namespace kinesis
