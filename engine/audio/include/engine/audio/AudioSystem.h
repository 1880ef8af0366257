#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/scene/World.h"

namespace engine {

// A playing sound, named by the device that plays it. Zero names nothing.
struct VoiceId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const VoiceId&) const = default;
};

// What the engine plays sounds with. The SDL backend implements it; nothing
// else sees the mixer.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts the clip on a free voice; empty when it cannot be played.
    virtual VoiceId play(const AudioClipPtr& clip, float volume, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    virtual void stopAll() = 0;
    // Once a frame: forget finished voices and sounds no one holds.
    virtual void update() {}
    // The driver in use ("dummy" when sound is silent by design).
    virtual std::string driverName() const = 0;
};

// Holds the world's audio device. Without one (scenes built without the
// presentation layer) sources stay silent and report nothing as playing.
class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(std::shared_ptr<AudioDevice> device) : device_(std::move(device)) {}
    ~AudioSystem() override;

    static AudioSystem* of(World& world) { return world.system<AudioSystem>(); }

    AudioDevice* device() const { return device_.get(); }
    // Multiplies every source's volume; applies to sounds started afterwards.
    float masterVolume = 1.0f;

    void onFrameUpdate(World&) override;

private:
    std::shared_ptr<AudioDevice> device_;
};

}  // namespace engine
