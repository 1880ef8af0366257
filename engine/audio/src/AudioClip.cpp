/*
 * Moves sample data into a clip and stamps it with an id from an atomic counter, so clips built on
 * different threads still get distinct ids.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextClipId{1};
}

AudioClip::AudioClip(std::vector<float> samples, int sampleRate, std::string name)
    : samples_(std::move(samples)),
      sampleRate_(sampleRate),
      name_(std::move(name)),
      id_(g_nextClipId.fetch_add(1)) {
    // A rate of zero or below would make length() meaningless; with no samples and a rate of 44100
    // it returns 0.
    if (sampleRate_ <= 0) {
        log::warning("audio clip \"" + name_ + "\": sample rate " + std::to_string(sampleRate_) +
                     " is not positive; the clip is silent");
        samples_.clear();
        sampleRate_ = 44100;
    }
}

std::shared_ptr<AudioClip> AudioClip::create(std::vector<float> samples, int sampleRate, std::string name) {
    return std::make_shared<AudioClip>(std::move(samples), sampleRate, std::move(name));
}

float AudioClip::length() const {
    return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_);
}

}  // namespace engine
