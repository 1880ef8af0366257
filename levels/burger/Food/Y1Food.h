#pragma once

#include <cstdint>

#include "engine/scene/World.h"

namespace kinesis::burger {

class CustomerController;

// On every ingredient: removes it once it has fallen away or the level has ended.
class Y1Food : public engine::Component {
public:
    engine::Ref<CustomerController> customerController;

    void onUpdate() override {
        DestroyFood(-5);
        DestoryFood();
    }
    void DestroyFood(std::int32_t threshold);
    void DestoryFood();
};

}  // namespace kinesis::burger
