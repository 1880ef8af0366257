/*
 * Keeps a count per food kind of what lies inside the bun's trigger, and on each update writes the
 * remainder to the order lines. Entering and leaving pass through the same filter, countedKind,
 * and also attach or detach the object. Once AfterPack is set, the filter rejects every contact,
 * so the counts stay as they were.
 */
#include "CompareWithFoodOrder.h"

#include <algorithm>

#include "FoodType.h"

namespace kinesis::burger {

void CompareWithFoodOrder::onCreate() {
    ServingFoodNumberList = {0, 0, 0, 0};
}

void CompareWithFoodOrder::onUpdate() {
    CheckFoodInRange();
}

int CompareWithFoodOrder::countedKind(engine::Collider2D& other) const {
    const engine::GameObject& o = other.gameObject();
    if (o.destroyPending() || AfterPack) return -1;
    return foodKindOfTag(o.tag());
}

void CompareWithFoodOrder::onTriggerBegin(engine::Collider2D& other) {
    const int kind = countedKind(other);
    if (kind < 0) return;
    other.gameObject().setParent(object(), true);
    ++ServingFoodNumberList[static_cast<std::size_t>(kind)];
}

void CompareWithFoodOrder::onTriggerEnd(engine::Collider2D& other) {
    const int kind = countedKind(other);
    if (kind < 0) return;
    // The count drops at once, while the detaching waits for the next frame.
    startRoutine(DelayedSetParent(other.gameObject().ref()));
    --ServingFoodNumberList[static_cast<std::size_t>(kind)];
}

engine::Routine CompareWithFoodOrder::DelayedSetParent(engine::ObjectRef child) {
    co_await engine::nextFrame();
    // Whatever happened in between, the object leaves the bun; a destroyed one is skipped.
    if (engine::GameObject* c = child.get(); c != nullptr && !c->destroyPending()) c->setParent({}, true);
}

void CompareWithFoodOrder::CheckFoodInRange() {
    const std::size_t lines = std::min<std::size_t>(OrderList.size(), kFoodKinds);
    for (std::size_t i = 0; i < lines; ++i) {
        Y1FoodNumber* line = OrderList[i].get();
        if (line == nullptr) continue;
        const int served = ServingFoodNumberList[i];
        // Surplus food shows as 0 missing, not as a negative number: with a maximum of 2, one
        // served gives 1 and three served give 0.
        line->foodNumber = served <= line->maxFoodNumber ? line->maxFoodNumber - served : 0;
        line->WriteFoodNumber();
    }
}

}  // namespace kinesis::burger
