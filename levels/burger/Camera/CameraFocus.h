#pragma once

#include <optional>

#include "engine/render/VirtualCamera.h"
#include "engine/scene/World.h"
#include "engine/tween/Tween.h"

namespace kinesis::burger {

class Y1PlayerControllor;

// Draws the view towards the pan and zooms in while it charges; takes it back afterwards.
class CameraFocus : public engine::Component {
public:
    engine::Ref<engine::VirtualCamera> virtualCamera;  // fetched from the same object
    engine::Ref<Y1PlayerControllor> playerControllor;
    engine::ObjectRef LookAtObject;
    engine::Vec3 Panposition;
    // A handle is held from its tween's start until the steps below empty it,
    // even after the tween has ended (the tween's own handle would read empty).
    std::optional<engine::tween::Tween> FocusMoveTweener;
    std::optional<engine::tween::Tween> FocusScaleUpTweener;
    std::optional<engine::tween::Tween> RecoverMoveTweener;
    std::optional<engine::tween::Tween> RecoverScaledownTweener;
    float FocusDuration = 0.8f;
    float RecoverDuration = 0.6f;

    void onCreate() override;
    void onUpdate() override;
    void Focus();
    void Recover();

private:
    static void killAndEmpty(std::optional<engine::tween::Tween>& handle);
};

}  // namespace kinesis::burger
