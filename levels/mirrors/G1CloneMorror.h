#pragma once

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace kinesis::mirrors {

class G1SetTargetPosition;

// Clones the mirror template onto a cell; every mirror becomes a child of
// this object, where the grid buttons find them again.
class G1CloneMorror : public engine::Component {
public:
    // Fetched from this object when it is created.
    engine::Ref<G1SetTargetPosition> targetPosition;
    // Scene: the inactive mirror template, with a G1Mirror.
    engine::ObjectRef Mirror;

    void CloneMirror(const engine::Vec2& targetPositionNumber);

    void onCreate() override;
};

}  // namespace kinesis::mirrors
