#include "B1ModelClick.h"

#include "B1LightUpButton.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace kinesis::buttons {

using namespace engine;

void B1ModelClick::CreateModel() {
    if (!buttonData) {
        log::warning("B1ModelClick: buttonData is not set; no model is built");
        return;
    }
    for (std::int32_t i = 0; i < OperationTimes; ++i) ClickAButton(buttonData->ButtonData);
}

void B1ModelClick::ClickAButton(const B1PositionMap& map) {
    // First coordinate, then second: the draws happen in this order.
    const int x = random::range(1, 4);
    const int y = random::range(1, 4);
    const Vec2 key{static_cast<float>(x), static_cast<float>(y)};
    for (const auto& [k, cell] : map) {
        if (k != key) continue;
        if (B1LightUpButton* c = cell.get()) c->Click();
        return;
    }
    // A panel short of cells misses on many presses of every round: said once.
    if (!warnedNoCell_)
        log::warning("B1ModelClick: the model panel has no cell at (" + std::to_string(x) + ", " +
                     std::to_string(y) + "); such presses are skipped");
    warnedNoCell_ = true;
}

std::vector<Vec2> B1ModelClick::GetModelData() const {
    std::vector<Vec2> lit;
    if (!buttonData) return lit;
    for (const auto& [key, cell] : buttonData->ButtonData) {
        if (cell && cell->isSelected) lit.push_back(key);
    }
    return lit;
}

}  // namespace kinesis::buttons
