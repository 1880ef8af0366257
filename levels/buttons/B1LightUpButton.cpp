/*
 * Pointer clicks and scripted Click() calls both go through the button's click event to LineUp,
 * which flips the lit state and colour of a row and a column. The panel must have numbered its
 * cells first, since LineUp finds them by position in the panel's map.
 */
#include "B1LightUpButton.h"

#include "B1ButtonData.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace kinesis::buttons {

using namespace engine;

void B1LightUpButton::onCreate() {
    button = getComponent<ui::Button>();
    if (!button) {
        log::warning("B1LightUpButton on \"" + gameObject().name() +
                     "\": no button on the object; the cell does nothing");
        return;
    }
    button->onClick.add(ref<B1LightUpButton>(), &B1LightUpButton::LineUp);
}

void B1LightUpButton::Click() {
    if (!button) {
        log::warning("B1LightUpButton on \"" + gameObject().name() + "\": Click without a button");
        return;
    }
    button->onClick.invoke();
}

void B1LightUpButton::LineUp() {
    // A cell that its panel has not numbered toggles nothing.
    if (position.sqrMagnitude() < 9.99999944e-11f) return;
    if (!buttonData) {
        log::warning("B1LightUpButton on \"" + gameObject().name() + "\": buttonData is not set");
        return;
    }
    // The pressed cell's colours paint every cell it toggles.
    const Color lit = selectedColor;
    const Color unlit = unselectedColor;
    const Vec2 p = position;
    for (const auto& [key, cellRef] : buttonData->ButtonData) {
        // Skips cells that share neither coordinate. Pressing (2, 2) on a full panel flips five
        // cells, itself just once, so a second press of the same cell undoes the first.
        if (key.x != p.x && key.y != p.y) continue;
        B1LightUpButton* cell = cellRef.get();
        if (cell == nullptr) continue;
        auto image = cell->getComponent<ui::Image>();
        // The state flips even without an image, because the win check reads isSelected and not
        // the colour.
        if (cell->isSelected) {
            if (image) image->color = unlit;
            cell->isSelected = false;
        } else {
            if (image) image->color = lit;
            cell->isSelected = true;
        }
    }
}

}  // namespace kinesis::buttons
