#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

// Plays sounds on its object. play() starts `clip` from its beginning (a
// clip already playing on this source restarts); playOneShot() starts a
// clip that overlaps whatever the source plays and is not stopped by a
// later play(). stop() ends the clip and the one-shots. Disabling or
// destroying the source stops everything it started.
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;  // play() when first enabled
    bool mute = false;

    AudioSource() = default;
    // Clones copy the settings, not the sounds that are playing.
    AudioSource(const AudioSource& other);

    void onEnable() override;
    void onDisable() override;

    void play();
    void stop();
    void playOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);

    // Whether `clip` is playing (one-shots aside).
    bool isPlaying() const;
    // One-shots still sounding.
    int oneShotsPlaying() const;

private:
    AudioDevice* device() const;
    float effectiveVolume(float scale) const;

    VoiceId voice_;
    std::vector<VoiceId> oneShots_;
    bool awoken_ = false;
};

}  // namespace engine
