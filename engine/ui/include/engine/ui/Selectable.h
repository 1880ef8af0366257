#pragma once

#include "engine/core/Math.h"
#include "engine/input/Pointer.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class UiSystem;

// Tints of the target graphic by state.
struct ColorTint {
    Color normal = Color::white();
    Color highlighted = Color{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressed = Color{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabled = Color{0.78f, 0.78f, 0.78f, 0.5f};
};

// An element that the pointer can press: tracks hover and press, and tints
// its target graphic by state. Not interactable (itself, or under a canvas
// group that is not) means disabled: no input from the pointer or keyboard.
class Selectable : public Component {
public:
    bool interactable = true;
    // The graphic that takes the tint; a graphic of the same object when left empty.
    Ref<Graphic> targetGraphic;
    ColorTint colors;

    bool isInteractable() const;
    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    Color currentTint() const;
    // Puts the tint of the current state on the target graphic.
    void refreshTint();

    void onCreate() override;
    void onDisable() override;
    void onPointerEnter(const PointerEvent& e) override;
    void onPointerExit(const PointerEvent& e) override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    friend class UiSystem;
    // The tint for the current state, given whether it takes input.
    Color tintFor(bool interactable) const;
    // The interface's refresh of every frame, which knows already whether
    // the canvas groups above let this element take input.
    void refreshTint(bool groupsAllowInput);

    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace engine::ui
