/*
 * Fills a scene registry with the game's scenes, pairing each build index and name with the
 * function that builds the scene. The builders are handed over here, not called. Scenes are looked
 * up by these keys, so changing one changes how callers reach the scene.
 */
#include "Scenes.h"

#include "BurgerScene.h"
#include "ButtonsScene.h"
#include "CirclesScene.h"
#include "MirrorsScene.h"
#include "RocksScene.h"
#include "core/glm/demo/DemoScene.h"
#include "engine/scene/World.h"
#include "scenes/main/MainScene.h"

namespace kinesis {

void registerScenes(engine::SceneRegistry& registry) {
    // Scenes register here by build index; the main scene is index 0.
    registry.add(0, "main", kinesis::main_scene::buildScene);
    registry.add(1, "burger", kinesis::burger::buildScene);
    registry.add(2, "rocks", kinesis::rocks::buildScene);
    registry.add(3, "mirrors", kinesis::mirrors::buildScene);
    registry.add(4, "buttons", kinesis::buttons::buildScene);
    registry.add(5, "circles", kinesis::circles::buildScene);
    registry.add(6, "glm-demo", kinesis::glm::buildDemoScene);
}

}  // namespace kinesis
