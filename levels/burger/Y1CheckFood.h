#pragma once

#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

// On the pan: whether food rests in its trigger.
class Y1CheckFood : public engine::Component {
public:
    bool isFoodOnPan = false;
    engine::LayerMask FoodLayer;

    void onTriggerStay(engine::Collider2D& other) override {
        if (FoodLayer.contains(other.gameObject().layer())) isFoodOnPan = true;
    }
    // Any food leaving clears the flag; the next step's stay of what is left sets it again.
    void onTriggerEnd(engine::Collider2D& other) override {
        if (FoodLayer.contains(other.gameObject().layer())) isFoodOnPan = false;
    }
};

}  // namespace kinesis::burger
