#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/World.h"

namespace kinesis::mirrors {

// Shapes the edge collider on its object along the beam that G1Line traced.
// The points are in the line object's local space, so this component sits on
// the line object itself.
class G1LineCollider : public engine::Component {
public:
    // Fetched from this object when it is created.
    engine::Ref<engine::EdgeCollider2D> edgeCollider2D;
    // Written by the trace; not a scene value.
    std::vector<engine::Vec2> colliderpoints;

    // The list becomes [(0, 0)] and is handed to the collider.
    void InitCollider();
    void AddColliderPoints(engine::Vec2 point);
    // The collider takes the list as its chain of points.
    void SetColliderPoints();

    void onCreate() override;

private:
    bool handOver();
};

}  // namespace kinesis::mirrors
