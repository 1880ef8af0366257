#pragma once

#include "engine/scene/World.h"

namespace kinesis::burger {

// Builds the burger counter level into the world.
void buildScene(engine::World& world);

}  // namespace kinesis::burger
