#pragma once

#include "engine/render/VirtualCamera.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

// Short camera effects: a dip on ingredient impacts and a zoom punch on each serve.
class ShakeCamera : public engine::Component {
public:
    engine::Ref<engine::VirtualCamera> virtualCamera;  // fetched from the same object
    float originalSize = 5.0f;                         // lens size when created
    float duration = 0.12f;                            // each half of the zoom punch
    float size = 4.6f;                                 // lens size at the punch's peak
    engine::ObjectRef CameraFollower;                  // the object that dips

    void onCreate() override;
    void shake();
    void ScaleDown();
};

}  // namespace kinesis::burger
