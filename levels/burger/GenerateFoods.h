#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/World.h"

namespace kinesis::burger {

class Y1GenerateBottum;
class Y1CheckFood;
class Y1FoodNumber;

// The ingredient spawner: while play runs, drops one ingredient at a time,
// choosing kinds that favour what the current bun still lacks most.
class GenerateFoods : public engine::Component {
public:
    engine::Ref<Y1GenerateBottum> GenerateBottum;
    engine::Ref<Y1CheckFood> CheckFood;
    std::vector<engine::ObjectRef> Foods;  // scene: the four templates in kind order
    float timeInterval = 2.0f;
    std::int32_t index = 0;  // kind of the next ingredient
    std::vector<engine::Ref<Y1FoodNumber>> orderList;
    bool InGame = false;

    // The endless spawn loop, to be run as a timed routine.
    engine::Routine Generate();
    // The kind after this one: favours the kind the current bun lacks most (public for its tests).
    std::int32_t IndexNumber();

private:
    engine::Routine GenerateFood();
    bool panHoldsFood() const;
};

}  // namespace kinesis::burger
