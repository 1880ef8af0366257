/*
 * Holds a value within a range, sets it from the pointer's place along the track and shows it
 * through the anchors of the fill and the handle. Each change passes through clampValue, and
 * setValue fires its event only when the stored value really differs. After the press, onUpdate
 * polls the pointer, so a drag goes on outside the slider.
 */
#include "engine/ui/Slider.h"

#include <cmath>
#include <utility>

#include "engine/input/RawInput.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

float Slider::clampValue(float v) const {
    if (std::isnan(v)) v = min_;
    v = clamp(v, min_, max_);
    // Rounding can leave the range: with a maximum of 2.6 the value 2.6 rounds to 3 and is clamped
    // back to 2.6.
    if (wholeNumbers) v = clamp(std::round(v), min_, max_);
    return v;
}

void Slider::setRange(float min, float max) {
    if (std::isnan(min) || std::isnan(max)) {
        log::warning("slider: a range bound is not a number; the range is kept");
        return;
    }
    if (min > max) std::swap(min, max);
    min_ = min;
    max_ = max;
    // Brings the current value into the new range, and fires the change event if that moves it.
    setValue(value_);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    refreshVisuals();
}

void Slider::setValue(float v) {
    const float before = value_;
    setValueWithoutNotify(v);
    if (value_ != before) onValueChanged.invoke(value_);
}

// A range of zero width gives 0 instead of a division by zero.
float Slider::normalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::refreshVisuals() {
    const float t = normalizedValue();
    if (RectLayout* fill = fillRect.get()) {
        // Compared first because setAnchors marks the layout dirty, and UiSystem calls this for
        // each slider whenever it refreshes control states.
        if (fill->anchorMin() != Vec2{0, 0} || fill->anchorMax() != Vec2{t, 1})
            fill->setAnchors({0, 0}, {t, 1});
    }
    if (RectLayout* handle = handleRect.get()) {
        if (handle->anchorMin() != Vec2{t, 0} || handle->anchorMax() != Vec2{t, 1}) {
            handle->setAnchors({t, 0}, {t, 1});
        }
    }
}

void Slider::onCreate() {
    Selectable::onCreate();
    // Brings the starting value into range without firing an event.
    value_ = clampValue(value_);
    refreshVisuals();
}

void Slider::dragTo(Vec2 screen) {
    // The fill runs across its parent (the fill area); without a fill, across the slider.
    const GameObject* area = &gameObject();
    if (RectLayout* fill = fillRect.get()) {
        if (GameObject* p = fill->gameObject().parent().get()) area = p;
    }
    auto layout = area->getComponent<RectLayout>();
    if (!layout) return;
    auto local = UiSystem::of(world()).screenToLocal(*area, screen);
    if (!local) return;
    const Rect r = layout->rect();
    if (r.width <= 0.0f) return;
    // With the area starting at -100 and 200 wide, a local x of 50 gives 0.75, which is 7.5 in a
    // range from 0 to 10.
    const float t = clamp01((local->x - r.x) / r.width);
    setValue(lerpUnclamped(min_, max_, t));
}

void Slider::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (!isInteractable()) return;
    dragging_ = true;
    // The pointer is remembered so that lifting another finger does not end this drag.
    dragPointer_ = e.pointerId;
    dragTo(e.screenPosition);
}

void Slider::onPointerUp(const PointerEvent& e) {
    Selectable::onPointerUp(e);
    if (e.pointerId == dragPointer_) dragging_ = false;
}

void Slider::onUpdate() {
    if (!dragging_) return;
    // A slider that loses input in the middle of a drag lets go and keeps the value it has.
    if (!isInteractable()) {
        dragging_ = false;
        return;
    }
    const RawInput* raw = world().system<RawInput>();
    if (raw == nullptr) return;
    if (dragPointer_ == PointerEvent::kMouse) {
        dragTo(raw->mousePosition());
        return;
    }
    // If the finger is not in the list the value stays put; the drag ends with onPointerUp.
    for (const TouchPoint& t : raw->touches()) {
        if (t.finger == dragPointer_) {
            dragTo(t.position);
            return;
        }
    }
}

}  // namespace engine::ui
