/*
 * Sets one flag on the buttons of all cells in the panel's ButtonList, skipping missing ones;
 * scripted clicks through Click() still get through.
 */
#include "B1InteractControllr.h"

#include "B1LightUpButton.h"
#include "engine/core/Log.h"

namespace kinesis::buttons {

using namespace engine;

void B1InteractControllr::setAll(bool interactable) {
    if (!buttonData) {
        log::warning("B1InteractControllr on \"" + gameObject().name() + "\": no B1ButtonData on the object");
        return;
    }
    for (const Ref<B1LightUpButton>& cell : buttonData->ButtonList) {
        if (cell && cell->button) cell->button->interactable = interactable;
    }
}

}  // namespace kinesis::buttons
