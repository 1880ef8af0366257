#pragma once

#include "engine/scene/World.h"

namespace engine::ui {

// Applies to its object and everything beneath it: the opacity multiplies
// theirs (nested groups multiply); when not interactable, the buttons and
// fields beneath take no input; when it does not block the pointer, the
// pointer passes through everything beneath to what lies under it.
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    // Kept within 0..1.
    void setAlpha(float alpha);

    bool interactable = true;
    bool blocksPointer = true;

private:
    float alpha_ = 1.0f;
};

}  // namespace engine::ui
