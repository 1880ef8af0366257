#pragma once

#include "engine/render/VirtualCamera.h"
#include "engine/tween/Tweens.h"

namespace kinesis::burger {

// The orthographic lens size of a virtual camera, from its current value; empty without a camera.
inline engine::tween::Tween tweenLens(const engine::Ref<engine::VirtualCamera>& camera, float to,
                                      float duration) {
    if (!camera) return {};
    return engine::tween::to<float>(
        camera, [camera] { return camera->lens.orthographicSize; },
        [camera](float s) { camera->lens.orthographicSize = s; }, to, duration);
}

}  // namespace kinesis::burger
