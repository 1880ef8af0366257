/*
 * Draws a random order at the start and on each WriteNumber call, then copies it to the order
 * lines. RandomNumberList keeps the order as drawn, while a line's foodNumber starts equal to its
 * maxFoodNumber and can change on its own. Lines are matched to kinds by their place in Foods.
 */
#include "Y1NumberControl.h"

#include <algorithm>
#include <string>

#include "FoodType.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace kinesis::burger {

void Y1NumberControl::onStart() {
    // Clamped before the first draw, which uses this value as its upper limit.
    if (MaxNumberOfFood < 1 || MaxNumberOfFood > 3) {
        engine::log::warning("Y1NumberControl: MaxNumberOfFood " + std::to_string(MaxNumberOfFood) +
                             " is outside 1..3; using " + std::to_string(std::clamp(MaxNumberOfFood, 1, 3)));
        MaxNumberOfFood = std::clamp(MaxNumberOfFood, 1, 3);
    }
    RandomNumberList = {0, 0, 0, 0};
    WriteNumber();
}

int Y1NumberControl::lineCount() {
    if (Foods.size() != static_cast<std::size_t>(kFoodKinds) && !warnedLines_) {
        warnedLines_ = true;
        engine::log::warning("Y1NumberControl: " + std::to_string(Foods.size()) +
                             " order lines instead of 4; only the first four are used");
    }
    // With fewer than four lines, the kinds without a line stay at 0 in the order.
    return static_cast<int>(std::min<std::size_t>(Foods.size(), kFoodKinds));
}

std::array<std::int32_t, 4> Y1NumberControl::BuildOrder() {
    std::array<std::int32_t, 4> order{0, 0, 0, 0};
    int budget = engine::random::range(MaxNumberOfFoods - 2, MaxNumberOfFoods + 1);
    const int lines = lineCount();
    for (int i = 0; i < lines; ++i) {
        // One unit of budget is left over, so an order totals at most MaxNumberOfFoods - 1. Budget
        // 8 with draws 3, 3, 2, 1 gives 3, 3, 0, 1: the 2 would leave nothing, the 1 still fits.
        const int b = engine::random::range(1, MaxNumberOfFood + 1);
        // A kind that does not fit leaves the budget to later kinds with smaller draws.
        if (budget - b >= 1) {
            order[static_cast<std::size_t>(i)] = b;
            budget -= b;
        }
    }
    return order;
}

void Y1NumberControl::WriteNumber() {
    const std::array<std::int32_t, 4> order = BuildOrder();
    RandomNumberList = order;
    const int lines = lineCount();
    for (int i = 0; i < lines; ++i) {
        Y1FoodNumber* line = Foods[static_cast<std::size_t>(i)].get();
        if (line == nullptr) continue;
        line->maxFoodNumber = order[static_cast<std::size_t>(i)];
        line->foodNumber = order[static_cast<std::size_t>(i)];
        line->WriteFoodNumber();
    }
}

}  // namespace kinesis::burger
