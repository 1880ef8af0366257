/*
 * Copies the sprite at the spawner's current index to its own renderer on every update, and keeps
 * the earlier sprite when that fails.
 */
#include "Y1FoodPredict.h"

#include <string>

#include "GenerateFoods.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"

namespace kinesis::burger {

void Y1FoodPredict::predictedImage() {
    const GenerateFoods* foods = generateFoods.get();
    auto renderer = getComponent<engine::SpriteRenderer>();
    if (foods == nullptr || !renderer) {
        if (!warned_) engine::log::warning("Y1FoodPredict: no spawner or no sprite renderer to preview with");
        warned_ = true;
        return;
    }
    const int i = foods->index;
    // Tested while still signed: a negative index cast to size_t would become huge. Both failures
    // share warned_, so one warning is logged in all.
    if (i < 0 || i >= static_cast<int>(FoodSprites.size())) {
        if (!warned_) engine::log::warning("Y1FoodPredict: no preview sprite for kind " + std::to_string(i));
        warned_ = true;
        return;
    }
    renderer->sprite = FoodSprites[static_cast<std::size_t>(i)];
}

}  // namespace kinesis::burger
