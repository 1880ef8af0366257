#pragma once

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace kinesis::mirrors {

class G1Line;

// On every placed mirror: the cell it stands on.
class G1Mirror : public engine::Component {
public:
    // Set when the mirror is cloned; not a scene value.
    engine::Vec2 MyPositionNumber;
    int ClosestPointIndex = -1;
    engine::Ref<G1Line> MyLine;

    void RemoveThePoint();
};

}  // namespace kinesis::mirrors
