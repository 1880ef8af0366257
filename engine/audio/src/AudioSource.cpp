/*
 * Plays sound through the device of the world's AudioSystem, looked up afresh on each call, and
 * keeps the voice ids it gets back. The main clip has one voice, which play() replaces; one-shots
 * overlap and gather in a list. stop() ends both kinds, and disabling the component goes through
 * it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

namespace engine {

// Copies the settings only: without voice_ and oneShots_, the copy cannot stop sounds that the
// original started.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute) {}

AudioDevice* AudioSource::device() const {
    AudioSystem* audio = AudioSystem::of(world());
    return audio != nullptr ? audio->device() : nullptr;
}

float AudioSource::effectiveVolume(float scale) const {
    if (mute) return 0.0f;
    const AudioSystem* audio = AudioSystem::of(world());
    const float master = audio != nullptr ? audio->masterVolume : 1.0f;
    // Clamped after multiplying: volume 0.8, scale 2 and master 0.5 give 0.8; with master 1 the
    // product 1.6 becomes 1.
    return std::clamp(volume * scale * master, 0.0f, 1.0f);
}

void AudioSource::onEnable() {
    // The flag is set even when nothing plays, so a later disable and enable does not start the
    // clip.
    if (playOnAwake && !awoken_) play();
    awoken_ = true;
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::play() {
    AudioDevice* d = device();
    if (d == nullptr) return;
    if (voice_) d->stop(voice_);
    voice_ = {};
    // Tested after the old voice is stopped, so play() without a clip silences the source.
    if (!clip) return;
    voice_ = d->play(clip, effectiveVolume(1.0f), loop);
}

void AudioSource::stop() {
    AudioDevice* d = device();
    if (d != nullptr) {
        if (voice_) d->stop(voice_);
        for (VoiceId v : oneShots_) d->stop(v);
    }
    voice_ = {};
    oneShots_.clear();
}

void AudioSource::playOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    AudioDevice* d = device();
    if (d == nullptr || !oneShot) return;
    // Forget the ones that have finished so that the list stays short.
    oneShots_.erase(
        std::remove_if(oneShots_.begin(), oneShots_.end(), [d](VoiceId v) { return !d->isPlaying(v); }),
        oneShots_.end());
    if (VoiceId v = d->play(oneShot, effectiveVolume(volumeScale), false)) oneShots_.push_back(v);
}

bool AudioSource::isPlaying() const {
    const AudioDevice* d = device();
    return d != nullptr && voice_ && d->isPlaying(voice_);
}

int AudioSource::oneShotsPlaying() const {
    const AudioDevice* d = device();
    if (d == nullptr) return 0;
    return static_cast<int>(
        std::count_if(oneShots_.begin(), oneShots_.end(), [d](VoiceId v) { return d->isPlaying(v); }));
}

}  // namespace engine
