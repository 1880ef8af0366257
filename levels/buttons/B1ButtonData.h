#pragma once

#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace kinesis::buttons {

class B1LightUpButton;

// Grid position to cell, in the order the cells were numbered (grid order).
using B1PositionMap = std::vector<std::pair<engine::Vec2, engine::Ref<B1LightUpButton>>>;

// One panel's cells: numbers them by their place in the list and looks them
// up by grid position.
class B1ButtonData : public engine::Component {
public:
    // Scene: the panel's nine cells in grid order.
    std::vector<engine::Ref<B1LightUpButton>> ButtonList;
    // Built anew when the panel is created.
    B1PositionMap ButtonData;

    // The cell at a grid position, or empty.
    engine::Ref<B1LightUpButton> cellAt(engine::Vec2 position) const;

    void onCreate() override { WriteInData(ButtonList); }

private:
    void WriteInData(const std::vector<engine::Ref<B1LightUpButton>>& list);
};

}  // namespace kinesis::buttons
