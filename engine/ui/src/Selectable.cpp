/*
 * Keeps hover and press flags from pointer events and turns them, with the interactable state,
 * into a tint on the target graphic. Button builds on the same state to decide whether a click
 * counts.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

// An active canvas group on this object or on any ancestor can switch input off; no group further
// down can switch it back on.
bool Selectable::isInteractable() const {
    if (!interactable) return false;
    for (const GameObject* o = &gameObject(); o != nullptr; o = o->parent().get()) {
        for (const Ref<CanvasGroup>& g : o->getComponents<CanvasGroup>()) {
            if (g->isActiveAndEnabled() && !g->interactable) return false;
        }
    }
    return true;
}

Color Selectable::tintFor(bool canTakeInput) const {
    if (!canTakeInput) return colors.disabled;
    // A press whose pointer has slid off shows as highlighted, not pressed.
    if (pressed_ && hovered_) return colors.pressed;
    if (hovered_ || pressed_) return colors.highlighted;
    return colors.normal;
}

Color Selectable::currentTint() const {
    return tintFor(isInteractable());
}

void Selectable::refreshTint() {
    if (Graphic* g = targetGraphic.get()) g->setStateTint(currentTint());
}

// For a caller that has already checked the groups, which saves the walk up the ancestors for each
// control.
void Selectable::refreshTint(bool groupsAllowInput) {
    if (Graphic* g = targetGraphic.get()) g->setStateTint(tintFor(interactable && groupsAllowInput));
}

void Selectable::onCreate() {
    if (!targetGraphic) targetGraphic = getComponent<Graphic>();
    refreshTint();
}

void Selectable::onDisable() {
    hovered_ = false;
    pressed_ = false;
}

void Selectable::onPointerEnter(const PointerEvent&) {
    hovered_ = true;
    refreshTint();
}

void Selectable::onPointerExit(const PointerEvent&) {
    hovered_ = false;
    refreshTint();
}

void Selectable::onPointerDown(const PointerEvent&) {
    if (isInteractable()) pressed_ = true;
    refreshTint();
}

void Selectable::onPointerUp(const PointerEvent&) {
    pressed_ = false;
    refreshTint();
}

void Button::onPointerClick(const PointerEvent&) {
    // Checked again here because the state may have changed between press and click.
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

}  // namespace engine::ui
