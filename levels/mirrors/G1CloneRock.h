#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace kinesis::mirrors {

class G1SetTargetPosition;

// Places the level's obstacles on random free cells, away from the start
// and end points and their neighbours.
class G1CloneRock : public engine::Component {
public:
    // Fetched from this object when it is created.
    engine::Ref<G1SetTargetPosition> setTargetPosition;
    // Scene values.
    engine::ObjectRef Rock;                    // inactive obstacle template
    std::vector<engine::Vec2> clonePositions;  // preset cells stay free; placed cells are appended
    int cloneNum = 0;

    // Places cloneNum obstacles. When no free cell is left the placement
    // stops there with a warning instead of drawing for ever.
    void CloneRock(std::vector<engine::Vec2>& PointsPosition);

    void onCreate() override;

private:
    std::vector<engine::Vec2> SurroundPosition(const std::vector<engine::Vec2>& position) const;
};

}  // namespace kinesis::mirrors
