#pragma once

#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"

namespace kinesis::buttons {

class B1ButtonData;

// One cell: a click of its button toggles every cell of its panel that
// shares its row or its column.
class B1LightUpButton : public engine::Component {
public:
    // The button of the same object, fetched when the object is created.
    engine::Ref<engine::ui::Button> button;
    // Scene: the panel this cell belongs to.
    engine::Ref<B1ButtonData> buttonData;
    // The grid position; (0, 0) until the panel numbers the cell.
    engine::Vec2 position{0, 0};
    // Lit.
    bool isSelected = false;
    // Scene: the image colours of a lit and an unlit cell.
    engine::Color selectedColor;
    engine::Color unselectedColor;

    void onCreate() override;

    // Fires the button's click event, interactable or not.
    void Click();

private:
    void LineUp();
};

}  // namespace kinesis::buttons
