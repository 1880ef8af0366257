/*
 * Sets the particle effect's stop action to Callback at start, so that its end is reported to
 * onParticleSystemStopped, which destroys the object unless that is already pending.
 */
#include "DestoryVFX.h"

#include "engine/core/Log.h"

namespace kinesis::burger {

void DestoryVFX::onStart() {
    particleSystem = getComponent<engine::ParticleEffect>();
    if (engine::ParticleEffect* p = particleSystem.get()) {
        p->stopAction = engine::ParticleEffect::StopAction::Callback;
    } else {
        engine::log::warning("DestoryVFX on '" + gameObject().name() + "' has no particle effect; it stays");
    }
}

void DestoryVFX::onParticleSystemStopped() {
    if (!gameObject().destroyPending()) world().destroy(object());
}

}  // namespace kinesis::burger
