#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Y1FoodNumber.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

// The customer's order: drawn at random under a budget and shown on the four order lines.
class Y1NumberControl : public engine::Component {
public:
    std::vector<engine::Ref<Y1FoodNumber>> Foods;  // scene: the order lines in kind order
    std::int32_t MaxNumberOfFood = 3;              // scene, 1..3: most units of one kind
    std::int32_t MaxNumberOfFoods = 10;            // scene: top of the order budget
    std::array<std::int32_t, 4> RandomNumberList{};

    void onStart() override;
    void WriteNumber();

private:
    std::array<std::int32_t, 4> BuildOrder();
    int lineCount();
    bool warnedLines_ = false;
};

}  // namespace kinesis::burger
