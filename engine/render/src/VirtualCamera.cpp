/*
 * Steers the main camera from whichever virtual camera is live. Each late update the live one
 * works out a target centre, eases its stored centre towards it, adds a fading shake and writes
 * the result to the main camera. Calling shake only sets up state that later updates consume.
 */
#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"

namespace engine {

bool VirtualCamera::isLive() const {
    if (!isActiveAndEnabled()) return false;
    // The first of the highest priority wins.
    const VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& other : world().findComponents<VirtualCamera>()) {
        // The strict comparison keeps the earlier camera on a tie: priorities 5, 9, 9 pick the
        // second.
        if (other->isActiveAndEnabled() && (best == nullptr || other->priority > best->priority))
            best = other.get();
    }
    return best == this;
}

Vec3 VirtualCamera::trackedCentre() const {
    const Vec3 body = follow ? follow->position() + followOffset : gameObject().position();
    if (lookAt) {
        const Vec3 target = lookAt->position();
        return {target.x, target.y, body.z};
    }
    return body;
}

void VirtualCamera::shake(float amplitude, float duration, float frequency) {
    if (!(duration > 0.0f) || !(amplitude > 0.0f)) return;
    // Both leftovers must be read before the fields are overwritten. Amplitude 2 halfway through 4
    // seconds leaves 1 and 2 seconds, so shake(3, 1) gives amplitude 4 over 2 seconds.
    const float left = isShaking() ? shakeAmplitude_ * (1.0f - shakeTime_ / shakeDuration_) : 0.0f;
    const float remaining = isShaking() ? shakeDuration_ - shakeTime_ : 0.0f;
    shakeAmplitude_ = left + amplitude;
    shakeDuration_ = std::max(remaining, duration);
    shakeTime_ = 0.0f;
    shakeFrequency_ = frequency > 0.0f ? frequency : 25.0f;
}

void VirtualCamera::onLateUpdate() {
    if (!isLive()) return;
    const float dt = time().deltaTime;
    if (follow) gameObject().setPosition(follow->position() + followOffset);

    const Vec3 target = trackedCentre();
    if (!hasCentre_ || damping <= 0.0f) {
        centre_ = target;
    } else {
        // Exponential easing covers about 63% of the gap in damping seconds, however that time is
        // split into frames.
        const float k = 1.0f - std::exp(-dt / damping);
        centre_ = lerpUnclamped(centre_, target, k);
    }
    hasCentre_ = true;

    Vec3 shakeOffset;
    if (isShaking()) {
        shakeTime_ += dt;
        shakePhase_ += dt * shakeFrequency_ * 2.0f * kPi;
        const float fade = std::max(0.0f, 1.0f - shakeTime_ / shakeDuration_);
        // Two unrelated rates so that the shake does not run along a line.
        shakeOffset = Vec3{std::sin(shakePhase_), std::sin(shakePhase_ * 1.37f + 1.1f), 0.0f} *
                      (shakeAmplitude_ * fade);
        if (!isShaking()) shakeAmplitude_ = 0.0f;
    }

    const Ref<Camera> camera = Camera::main(world());
    if (!camera) return;
    // The shake is added only here, so centre_ stays unshaken and the easing never chases it.
    camera->gameObject().setPosition(centre_ + shakeOffset);
    camera->orthographicSize = std::max(lens.orthographicSize, 0.01f);
}

}  // namespace engine
