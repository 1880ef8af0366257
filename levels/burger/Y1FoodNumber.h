#pragma once

#include <cstdint>

#include "engine/scene/World.h"
#include "engine/ui/Label.h"

namespace kinesis::burger {

// One order line: how many units of its kind are ordered and still missing.
class Y1FoodNumber : public engine::Component {
public:
    engine::Ref<engine::ui::Label> Text;  // fetched from the same object
    std::int32_t foodNumber = 0;          // still missing from the current bun
    std::int32_t maxFoodNumber = 0;       // in the current order

    void onCreate() override;
    void WriteFoodNumber();
};

}  // namespace kinesis::burger
