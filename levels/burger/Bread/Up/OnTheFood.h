#pragma once

#include "engine/physics/Collision2D.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

class ShakeCamera;

// On the top bun. Its impacts have no effect of their own.
class OnTheFood : public engine::Component {
public:
    engine::Ref<ShakeCamera> shakeCamera;

    void onCollisionBegin(const engine::Collision2D&) override {}

private:
    bool isShaking = false;
};

}  // namespace kinesis::burger
