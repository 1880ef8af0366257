#pragma once

#include <cstdint>

#include "engine/ui/Event.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

// A value between minValue and maxValue, shown by a fill that spans that
// fraction of its parent from the left, and optionally a handle at that
// point. When interactable, pressing or dragging on it sets the value.
class Slider : public Selectable {
public:
    Ref<RectLayout> fillRect;
    Ref<RectLayout> handleRect;
    bool wholeNumbers = false;

    Event<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Sets the range (swapped when given the wrong way round) and keeps the value in it.
    void setRange(float min, float max);
    float value() const { return value_; }
    // Kept within the range (and whole when wholeNumbers); runs onValueChanged
    // when the value changes.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    // The value as a fraction of the range, 0..1.
    float normalizedValue() const;

    // Moves the fill and handle to the value.
    void refreshVisuals();

    void onCreate() override;
    void onUpdate() override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    float clampValue(float v) const;
    void dragTo(Vec2 screen);

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool dragging_ = false;
    std::int64_t dragPointer_ = 0;
};

}  // namespace engine::ui
