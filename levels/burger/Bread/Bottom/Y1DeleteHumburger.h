#pragma once

#include "engine/scene/World.h"

namespace kinesis::burger {

class CompareWithFoodOrder;
class Y1GenerateBottum;

// On every bun: the discard. The bun sinks out of view and is removed; the order stays.
class Y1DeleteHumburger : public engine::Component {
public:
    engine::Ref<CompareWithFoodOrder> compareWithFoodOrder;  // fetched from the same object
    engine::Ref<Y1GenerateBottum> generateBottum;            // scene, on the template
    float DestroyDuration = 0.8f;

    void onCreate() override;
    void DeleteHumburger();
    // Whether the bun is already on its way down.
    bool sinking() const { return sinking_; }

private:
    void AfterComplete();
    bool sinking_ = false;
};

}  // namespace kinesis::burger
