#pragma once

#include <vector>

#include "engine/physics/Collision2D.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

// Makes the splash of an ingredient's impact on food, turned along the
// contact and sized by the force of the impact.
class WaterSplash : public engine::Component {
public:
    // Slots: 0 vegetable, 1 tomato, 2 cheese, 3 meat.
    std::vector<engine::ObjectRef> WaterSplashList;

    void GenerateCheese_WaterSplash(const engine::Collision2D& collision) {
        GenerateWaterSplash(slot(2), collision);
    }
    void GenerateMeat_WaterSplash(const engine::Collision2D& collision) {
        GenerateWaterSplash(slot(3), collision);
    }
    void GenerateTomato_WaterSplash(const engine::Collision2D& collision) {
        GenerateWaterSplash(slot(1), collision);
    }
    void GenerateVegetable_WaterSplash(const engine::Collision2D& collision) {
        GenerateWaterSplash(slot(0), collision);
    }

private:
    engine::ObjectRef slot(std::size_t i) const;
    void GenerateWaterSplash(engine::ObjectRef WaterSplash, const engine::Collision2D& collision);
};

}  // namespace kinesis::burger
