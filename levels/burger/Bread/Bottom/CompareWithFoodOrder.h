#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Y1FoodNumber.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

// On every bun: counts the ingredients inside its trigger by their tags,
// keeps them attached while inside, and shows on the order lines what is still missing.
class CompareWithFoodOrder : public engine::Component {
public:
    std::vector<engine::Ref<Y1FoodNumber>> OrderList;  // scene: the order lines in kind order
    std::array<std::int32_t, 4> ServingFoodNumberList{};
    bool AfterPack = false;  // set by a serve or a discard: no more counting

    void onCreate() override;
    void onUpdate() override;
    void onTriggerBegin(engine::Collider2D& other) override;
    void onTriggerEnd(engine::Collider2D& other) override;

private:
    void CheckFoodInRange();
    engine::Routine DelayedSetParent(engine::ObjectRef child);
    // The kind of a contact that counts, or -1.
    int countedKind(engine::Collider2D& other) const;
};

}  // namespace kinesis::burger
