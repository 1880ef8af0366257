#pragma once

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace kinesis::mirrors {

class G1ButtonData;

// Turns a grid cell into the world position at which a scene object stands on it.
class G1SetTargetPosition : public engine::Component {
public:
    // Scene: the grid whose cells this object uses.
    engine::Ref<G1ButtonData> buttonData;

    // The world centre of the cell's button rectangle with z = 1, or the
    // zero vector for a cell that no button carries.
    engine::Vec3 SetPosition(const engine::Vec2& targetPositionNumber);
};

}  // namespace kinesis::mirrors
