#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace kinesis::mirrors {

class G1CloneRock;
class G1SetTargetPosition;

// Lays the level out before its first frame: the start and end points on two
// different random cells, a random first direction for the start point's
// beam, then the obstacles.
class G1PointsControl : public engine::Component {
public:
    // Scene values.
    engine::Ref<G1CloneRock> CloneRock;
    // The start and end points; the start point's object is tagged "G1_StartingPoint".
    std::vector<engine::Ref<G1SetTargetPosition>> TargetsPositions;
    // Filled by the set-up, in the order of TargetsPositions.
    std::vector<engine::Vec2> PointsPosition;

    void onStart() override { SetPoints(); }

private:
    void SetPoints();
    void SetTargetPositions(std::vector<engine::Ref<G1SetTargetPosition>>& targetPositions);
    void SetStartingDirection(std::vector<engine::Ref<G1SetTargetPosition>>& targetPositions);
};

}  // namespace kinesis::mirrors
