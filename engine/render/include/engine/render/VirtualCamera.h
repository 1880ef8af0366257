#pragma once

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace engine {

struct Lens {
    float orthographicSize = 5.0f;  // half the view height in world units
};

// A camera rig that drives the main Camera in the late phase (after
// updates, tweens and routines). The enabled virtual camera with the highest
// priority wins; ties go to the first in the scene.
//
// Tracking: the rig's body sits at `follow` plus followOffset (or stays where
// its object is without one). In this flat orthographic view aiming is
// centring, so when `lookAt` is set the view centres on it and the body only
// gives the depth; otherwise the view centres on the body. Give both the same
// object to have it steer the view and carry effects such as dips. The lens
// size goes to the main camera every frame, so tweening lens.orthographicSize
// zooms. damping > 0 eases the centre towards its target with that time
// constant in seconds; 0 follows at once.
class VirtualCamera : public Component {
public:
    ObjectRef follow;
    ObjectRef lookAt;
    Vec3 followOffset{0.0f, 0.0f, -10.0f};
    Lens lens;
    int priority = 10;
    float damping = 0.0f;

    void onLateUpdate() override;

    // A shake on top of the tracked centre: amplitude in world units, fading
    // out over duration seconds of game time. Overlapping shakes add up.
    void shake(float amplitude, float duration, float frequency = 25.0f);
    bool isShaking() const { return shakeTime_ < shakeDuration_; }

    // Where the view centres this frame, before shake (for tests and tools).
    Vec3 trackedCentre() const;
    bool isLive() const;

private:
    Vec3 centre_;
    bool hasCentre_ = false;
    float shakeAmplitude_ = 0.0f;
    float shakeDuration_ = 0.0f;
    float shakeTime_ = 0.0f;
    float shakeFrequency_ = 25.0f;
    float shakePhase_ = 0.0f;
};

}  // namespace engine
