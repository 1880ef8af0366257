/*
 * Polls the pan every update and turns its charging state into camera tweens: Focus while it
 * charges, Recover while it does not. The four tween handles are the shared state that lets these
 * per-frame calls start a tween only once. Each side kills the other's tweens before starting its
 * own, so the two never pull on the lens together.
 */
#include "CameraFocus.h"

#include <cmath>

#include "LensTween.h"
#include "Y1PlayerControllor.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace kinesis::burger {

using namespace engine;

void CameraFocus::onCreate() {
    virtualCamera = getComponent<VirtualCamera>();
    if (!virtualCamera) log::warning("CameraFocus on '" + gameObject().name() + "' has no virtual camera");
}

void CameraFocus::onUpdate() {
    const Y1PlayerControllor* pan = playerControllor.get();
    if (pan == nullptr) return;
    if (!pan->isCharging) {
        Recover();
    } else if (pan->ChargeTime >= 0.0f) {
        Focus();
    }
}

void CameraFocus::killAndEmpty(std::optional<tween::Tween>& handle) {
    if (!handle) return;
    handle->kill();  // nothing when it has ended
    handle.reset();
}

void CameraFocus::Focus() {
    killAndEmpty(RecoverScaledownTweener);
    killAndEmpty(RecoverMoveTweener);
    // Held handles mean that this charge has already begun its zoom. Without this return, every
    // frame would lower the goal by another 1.0.
    if (FocusMoveTweener || FocusScaleUpTweener) return;
    FocusMoveTweener =
        LookAtObject ? tween::move(LookAtObject, Panposition, FocusDuration * 0.5f) : tween::Tween{};
    const float from = virtualCamera ? virtualCamera->lens.orthographicSize : 0.0f;
    FocusScaleUpTweener = tweenLens(virtualCamera, from - 1.0f, FocusDuration * 0.25f);
}

void CameraFocus::Recover() {
    if (FocusMoveTweener && FocusScaleUpTweener) {
        killAndEmpty(FocusMoveTweener);
        killAndEmpty(FocusScaleUpTweener);
    }
    // One recovery per charge: these handles stay held until the next Focus empties them.
    if (RecoverScaledownTweener || RecoverMoveTweener) return;
    if (const GameObject* look = LookAtObject.get();
        look != nullptr && std::fabs(look->position().x) > 0.01f) {
        RecoverMoveTweener = tween::move(LookAtObject, {0, 0, 0}, RecoverDuration);
    }
    if (virtualCamera && virtualCamera->lens.orthographicSize < 5.0f) {
        RecoverScaledownTweener = tweenLens(virtualCamera, 5.0f, RecoverDuration * 0.5f);
    }
}

}  // namespace kinesis::burger
