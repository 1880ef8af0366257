#pragma once

#include "B1ButtonData.h"
#include "engine/scene/World.h"

namespace kinesis::buttons {

// Locks and unlocks the cells of its panel for the pointer.
class B1InteractControllr : public engine::Component {
public:
    // The panel on the same object, fetched when the object is created.
    engine::Ref<B1ButtonData> buttonData;

    void onCreate() override { buttonData = getComponent<B1ButtonData>(); }

    void UnInteractable() { setAll(false); }
    void Interactable() { setAll(true); }

private:
    void setAll(bool interactable);
};

}  // namespace kinesis::buttons
