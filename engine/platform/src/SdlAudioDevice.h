#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSystem.h"

struct Mix_Chunk;

namespace engine::sdl {

// AudioDevice over SDL_mixer. Opening tries the system's driver first and
// falls back to the silent dummy driver (machines without a sound card, CI);
// open() fails only when neither works.
class SdlAudioDevice final : public AudioDevice {
public:
    static std::shared_ptr<SdlAudioDevice> open();
    ~SdlAudioDevice() override;

    VoiceId play(const AudioClipPtr& clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void setVolume(VoiceId voice, float volume) override;
    void stopAll() override;
    void update() override;
    std::string driverName() const override { return driver_; }

private:
    SdlAudioDevice(std::string driver, int rate, int channels);

    struct Sound {
        std::weak_ptr<AudioClip> clip;
        std::vector<unsigned char> pcm;  // interleaved 16-bit at the device's rate
        Mix_Chunk* chunk = nullptr;
    };
    struct Channel {
        VoiceId voice;
        AudioClipPtr clip;  // kept alive while it sounds
    };

    Mix_Chunk* chunkFor(const AudioClipPtr& clip);
    int channelOf(VoiceId voice) const;

    std::string driver_;
    int rate_;
    int outputChannels_;
    std::unordered_map<std::uint64_t, Sound> sounds_;
    std::vector<Channel> channels_;
    std::uint64_t nextVoice_ = 1;
};

}  // namespace engine::sdl
