#pragma once

#include "engine/scene/World.h"

namespace kinesis::main_scene {

// Marks the main scene's game object; it has no behaviour of its own.
class M_GameMode : public engine::Component {};

}  // namespace kinesis::main_scene
