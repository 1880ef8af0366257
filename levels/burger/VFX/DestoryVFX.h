#pragma once

#include "engine/render/ParticleEffect.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

// On an effect: removes its object once its particle effect has stopped.
class DestoryVFX : public engine::Component {
public:
    void onStart() override;
    void onParticleSystemStopped() override;

private:
    engine::Ref<engine::ParticleEffect> particleSystem;
};

}  // namespace kinesis::burger
