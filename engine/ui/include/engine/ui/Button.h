#pragma once

#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

// A button: a pointer click (press and release over it) runs onClick's
// listeners in order, unless the button is not interactable. Code can fire
// the event at any time with onClick.invoke(), interactable or not.
class Button : public Selectable {
public:
    Event<> onClick;

    void onPointerClick(const PointerEvent& e) override;
};

}  // namespace engine::ui
