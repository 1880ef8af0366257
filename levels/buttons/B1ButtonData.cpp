/*
 * Gives the listed cells grid positions from (1, 1) to (3, 3), the second coordinate running
 * fastest, and stores them in a map that is searched in order. Other code relies on that order
 * when it compares panels.
 */
#include "B1ButtonData.h"

#include <string>

#include "B1LightUpButton.h"
#include "engine/core/Log.h"

namespace kinesis::buttons {

using namespace engine;

void B1ButtonData::WriteInData(const std::vector<Ref<B1LightUpButton>>& list) {
    ButtonData = B1PositionMap{};
    int a = 1;
    int b = 1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Vec2 key{static_cast<float>(a), static_cast<float>(b)};
        if (B1LightUpButton* cell = list[i].get()) {
            ButtonData.emplace_back(key, list[i]);
            cell->position = key;
        } else {
            // The other cells keep the positions their places in the list give them.
            log::warning("B1ButtonData on \"" + gameObject().name() + "\": cell " + std::to_string(i) +
                         " of ButtonList is missing; its grid position stays empty");
        }
        // The first coordinate advances before the second wraps: index 2 gets (1, 3), index 3 gets
        // (2, 1).
        if (b > 2) a += 1;
        b = b >= 3 ? 1 : b + 1;
    }
}

Ref<B1LightUpButton> B1ButtonData::cellAt(Vec2 position) const {
    for (const auto& [key, cell] : ButtonData) {
        if (key == position) return cell;
    }
    return {};
}

}  // namespace kinesis::buttons
