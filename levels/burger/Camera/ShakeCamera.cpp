/*
 * Runs two short effects that each chain a second tween on the completion of the first, so that
 * the way back starts only after the way out has ended. The lens size read in onCreate is what the
 * zoom returns to.
 */
#include "ShakeCamera.h"

#include "LensTween.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace kinesis::burger {

using namespace engine;

void ShakeCamera::onCreate() {
    virtualCamera = getComponent<VirtualCamera>();
    if (VirtualCamera* v = virtualCamera.get()) {
        originalSize = v->lens.orthographicSize;
    } else {
        log::warning("ShakeCamera on '" + gameObject().name() + "' has no virtual camera");
    }
}

void ShakeCamera::shake() {
    if (!CameraFollower) {
        log::warning("ShakeCamera: no follower to dip");
        return;
    }
    tween::moveY(CameraFollower, -0.08f, 0.1f).onComplete([f = CameraFollower] {
        if (f) tween::moveY(f, 0.0f, 0.1f);
    });
}

void ShakeCamera::ScaleDown() {
    // Copied into the callback, which therefore needs nothing from this component later. With the
    // defaults the lens goes from 5.0 to 4.6 and back, 0.12 s each way.
    const float back = originalSize;
    const float d = duration;
    tweenLens(virtualCamera, size, duration)
        .setEase(tween::Ease::InOutQuad)
        .onComplete(
            [cam = virtualCamera, back, d] { tweenLens(cam, back, d).setEase(tween::Ease::InOutQuad); });
}

}  // namespace kinesis::burger
