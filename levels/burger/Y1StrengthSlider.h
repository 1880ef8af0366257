#pragma once

#include <optional>

#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

namespace kinesis::burger {

// The charge bar: fills while the pan tilts and hides a while after the release.
class Y1StrengthSlider : public engine::Component {
public:
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;  // fetched from the same object
    engine::Ref<engine::ui::Slider> slider;            // fetched from the same object
    bool showSlider = false;
    bool isPressing = false;
    float SlideSpeed = 1.6f;  // slider units per second
    float WaitTime = 0.6f;
    // Held from the start of a hide until the next show, even after the routine has ended.
    std::optional<engine::RoutineHandle> HideCoroutine;

    void onCreate() override;
    void onUpdate() override { ShowHandle(); }

private:
    void ShowHandle();
    void MoveHandle();
    engine::Routine WaitforHide();
    void hide();
};

}  // namespace kinesis::burger
