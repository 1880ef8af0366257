/*
 * Spawns ingredients in a loop that polls InGame, the bun spawner's stop flag and the pan.
 * Generate decides when to drop and starts GenerateFood as a separate routine, which creates the
 * object and then picks the next kind through IndexNumber. The index field carries that choice
 * from one drop to the next.
 */
#include "GenerateFoods.h"

#include <cstdio>
#include <string>

#include "Y1CheckFood.h"
#include "Y1FoodNumber.h"
#include "Y1GenerateBottum.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace kinesis::burger {

using namespace engine;

bool GenerateFoods::panHoldsFood() const {
    const Y1CheckFood* check = CheckFood.get();
    return check != nullptr && check->isFoodOnPan;
}

Routine GenerateFoods::Generate() {
    // The loop may be hosted by another component: reach this one through a handle.
    const Ref<GenerateFoods> self = ref<GenerateFoods>();
    while (true) {
        GenerateFoods* me = self.get();
        if (me == nullptr || !me->InGame) co_return;
        const Y1GenerateBottum* buns = me->GenerateBottum.get();
        if ((buns != nullptr && buns->StopGenerateFood) || me->panHoldsFood()) {
            // While blocked, the loop checks again every second instead of ending.
            co_await waitSeconds(1.0f);
            continue;
        }
        me->startRoutine(me->GenerateFood());
        co_await waitSeconds(me->timeInterval);
    }
}

Routine GenerateFoods::GenerateFood() {
    co_await waitSeconds(0.2f);
    // Food may have reached the pan during the delay. Leaving here keeps index, so the same kind
    // is tried next time.
    if (panHoldsFood()) co_return;
    if (index < 0 || index >= static_cast<std::int32_t>(Foods.size()) ||
        !Foods[static_cast<std::size_t>(index)]) {
        log::warning("GenerateFoods: no ingredient template for kind " + std::to_string(index));
        // Draws a new kind so that one bad index does not block every later drop.
        index = IndexNumber();
        co_return;
    }
    ObjectRef food = world().instantiate(Foods[static_cast<std::size_t>(index)]);
    if (!food) co_return;
    const Vec3 p = food->position();
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    log::info(text);
    food->setActive(true);
    index = IndexNumber();
}

std::int32_t GenerateFoods::IndexNumber() {
    int best = -1;
    int most = 0;
    for (std::size_t i = 0; i < orderList.size(); ++i) {
        const Y1FoodNumber* line = orderList[i].get();
        // Only counts above zero qualify, and on a tie the earlier entry wins. The position found
        // is used as a kind, so orderList must be in the same order as Foods.
        if (line != nullptr && line->foodNumber > most) {
            best = static_cast<int>(i);
            most = line->foodNumber;
        }
    }
    const int r = random::range(0, 100);
    if (best == -1) return r / 25;
    // For r from 0 to 59 this gives kinds 0 to 3, fifteen values each; 60 to 99 give best. A best
    // of 2 thus gets 55 of 100 values. With nothing lacking, the line above gives each kind 25.
    return r / 15 < 4 ? r / 15 : best;
}

}  // namespace kinesis::burger
