#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound in memory: mono samples in [-1, 1] at a sample rate. Clips are
// made in code (see Synth.h) and shared between sources through AudioClipPtr.
class AudioClip {
public:
    AudioClip(std::vector<float> samples, int sampleRate, std::string name = {});
    static std::shared_ptr<AudioClip> create(std::vector<float> samples, int sampleRate,
                                             std::string name = {});

    const std::vector<float>& samples() const { return samples_; }
    int sampleRate() const { return sampleRate_; }
    const std::string& name() const { return name_; }
    float length() const;  // seconds

    std::uint64_t id() const { return id_; }

private:
    std::vector<float> samples_;
    int sampleRate_;
    std::string name_;
    std::uint64_t id_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
