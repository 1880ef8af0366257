/*
 * Updates the audio device on frame updates and stops its voices at destruction.
 */
#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSystem::~AudioSystem() {
    if (device_) device_->stopAll();
}

void AudioSystem::onFrameUpdate(World&) {
    if (device_) device_->update();
}

}  // namespace engine
