/*
 * Puts the player's cells back to unlit by walking the panel's ButtonList and clearing each cell's
 * flag and picture colour.
 */
#include "B1ResetPlayer.h"

#include "B1LightUpButton.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"

namespace kinesis::buttons {

using namespace engine;

void B1ResetPlayer::ResetPlayer() {
    if (!buttonData) {
        log::warning("B1ResetPlayer on \"" + gameObject().name() + "\": no B1ButtonData on the object");
        return;
    }
    for (const Ref<B1LightUpButton>& cellRef : buttonData->ButtonList) {
        B1LightUpButton* cell = cellRef.get();
        if (cell == nullptr) continue;
        cell->isSelected = false;
        // A cell without an image still has its flag cleared.
        if (auto image = cell->getComponent<ui::Image>()) image->color = cell->unselectedColor;
    }
}

}  // namespace kinesis::buttons
