/*
 * Plays clips through SDL_mixer, using one process-wide device that open() hands out to everyone.
 * Playing a clip converts it once to the device's format, caches the result by clip id, and starts
 * it on a mixer channel. The channels_ vector mirrors the mixer's channels index by index, mapping
 * each voice id to its channel and keeping its clip alive. update() has to run regularly: it
 * releases finished voices and then frees cached sounds whose clips are gone.
 */
#include "SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine::sdl {

namespace {

constexpr int kMixRate = 44100;
constexpr int kVoices = 32;
// play() doubles the voices when all are busy, so they go 32, 64, 128 and then stop growing.
constexpr int kMaxVoices = 128;

// A failed attempt undoes its own audio initialisation, so the next one starts the subsystem again
// and can pick up another driver.
bool openMixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(kMixRate, AUDIO_S16SYS, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// Out-of-range volumes are clamped; 0.5 gives 64 on the mixer's scale of 0 to 128.
int mixVolume(float v) {
    return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME));
}

}  // namespace

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::open() {
    // The mixer is one per process: worlds that live at the same time share it.
    static std::weak_ptr<SdlAudioDevice> shared;
    // Only a weak reference is kept, so the mixer closes when the last holder lets go and a later
    // call opens it anew.
    if (auto existing = shared.lock()) return existing;
    if (!openMixer()) {
        // Copied now, because the second attempt may overwrite SDL's error text.
        const std::string why = SDL_GetError();
        // No sound card here (or no permission): keep the game running silently.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!openMixer()) {
            log::warning("no audio device could be opened (" + why +
                         "), not even the silent one: sounds are off");
            return nullptr;
        }
        log::info("no audio device could be opened (" + why + "); using the silent driver");
    }
    int rate = kMixRate, channels = 2;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const char* name = SDL_GetCurrentAudioDriver();
    // Must equal the starting size of channels_, whose indices are used as mixer channel numbers.
    Mix_AllocateChannels(kVoices);
    std::shared_ptr<SdlAudioDevice> device(
        new SdlAudioDevice(name != nullptr ? name : "unknown", rate, channels));
    shared = device;
    return device;
}

SdlAudioDevice::SdlAudioDevice(std::string driver, int rate, int channels)
    : driver_(std::move(driver)), rate_(rate), outputChannels_(channels), channels_(kVoices) {}

// Playback halts before the chunks are freed, and the chunks are freed before the mixer closes.
// SDL as a whole shuts down only if no other subsystem is still in use.
SdlAudioDevice::~SdlAudioDevice() {
    Mix_HaltChannel(-1);
    for (auto& [id, s] : sounds_) Mix_FreeChunk(s.chunk);
    sounds_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Returns null for a clip that is empty or too short to fill one output frame. Such results are
// not cached, so each play tries again.
Mix_Chunk* SdlAudioDevice::chunkFor(const AudioClipPtr& clip) {
    if (auto it = sounds_.find(clip->id()); it != sounds_.end()) return it->second.chunk;
    const std::vector<float>& in = clip->samples();
    if (in.empty()) return nullptr;
    // Resample linearly to the device rate and copy to every output channel.
    const double step = static_cast<double>(clip->sampleRate()) / rate_;
    // A 22050 Hz clip on a 44100 Hz device has a step of 0.5, so 1000 samples become 2000 frames.
    const auto frames = static_cast<std::size_t>(static_cast<double>(in.size()) / step);
    if (frames == 0) return nullptr;
    Sound s;
    s.clip = clip;
    s.pcm.resize(frames * static_cast<std::size_t>(outputChannels_) * sizeof(Sint16));
    auto* out = reinterpret_cast<Sint16*>(s.pcm.data());
    for (std::size_t f = 0; f < frames; ++f) {
        // With a step of 0.5, frame 3 falls at position 1.5: halfway between samples 1 and 2. Past
        // the end, the last sample is repeated.
        const double pos = static_cast<double>(f) * step;
        const auto i = static_cast<std::size_t>(pos);
        const float t = static_cast<float>(pos - static_cast<double>(i));
        const float a = in[std::min(i, in.size() - 1)], b = in[std::min(i + 1, in.size() - 1)];
        const auto v = static_cast<Sint16>(std::lround(std::clamp(a + (b - a) * t, -1.0f, 1.0f) * 32767.0f));
        for (int c = 0; c < outputChannels_; ++c)
            out[f * static_cast<std::size_t>(outputChannels_) + static_cast<std::size_t>(c)] = v;
    }
    // The chunk points into s.pcm without copying it, so the buffer must outlive the chunk. Moving
    // s into the map below keeps the same heap buffer, and the pointer stays valid.
    s.chunk = Mix_QuickLoad_RAW(s.pcm.data(), static_cast<Uint32>(s.pcm.size()));
    if (s.chunk == nullptr) {
        log::warning(std::string("a sound could not be prepared: ") + Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* chunk = s.chunk;
    sounds_.emplace(clip->id(), std::move(s));
    return chunk;
}

int SdlAudioDevice::channelOf(VoiceId voice) const {
    // Idle slots hold an empty id, so searching for one would match a free channel.
    if (!voice) return -1;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].voice == voice) return static_cast<int>(i);
    }
    return -1;
}

VoiceId SdlAudioDevice::play(const AudioClipPtr& clip, float volume, bool loop) {
    if (!clip) return {};
    Mix_Chunk* chunk = chunkFor(clip);
    if (chunk == nullptr) return {};
    // Channel -1 takes any free one; a loop count of -1 repeats forever and 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(channels_.size()) < kMaxVoices) {
        // Every voice busy: add more rather than drop the sound.
        const int more = std::min(kMaxVoices, static_cast<int>(channels_.size()) * 2);
        Mix_AllocateChannels(more);
        channels_.resize(static_cast<std::size_t>(more));
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) {
        log::warning(std::string("a sound was dropped: ") + Mix_GetError());
        return {};
    }
    Mix_Volume(channel, mixVolume(volume));
    // Ids are not reused, so an old id cannot stop or change a newer sound that took over its
    // channel.
    const VoiceId id{nextVoice_++};
    channels_[static_cast<std::size_t>(channel)] = {id, clip};
    return id;
}

void SdlAudioDevice::stop(VoiceId voice) {
    const int c = channelOf(voice);
    if (c < 0) return;
    Mix_HaltChannel(c);
    channels_[static_cast<std::size_t>(c)] = {};
}

bool SdlAudioDevice::isPlaying(VoiceId voice) const {
    const int c = channelOf(voice);
    return c >= 0 && Mix_Playing(c) != 0;
}

void SdlAudioDevice::setVolume(VoiceId voice, float volume) {
    const int c = channelOf(voice);
    if (c >= 0) Mix_Volume(c, mixVolume(volume));
}

void SdlAudioDevice::stopAll() {
    Mix_HaltChannel(-1);
    for (Channel& c : channels_) c = {};
}

void SdlAudioDevice::update() {
    // Finished voices go first: dropping their clip may release its last owner, which lets the
    // loop below free the sound in the same call.
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].voice && Mix_Playing(static_cast<int>(i)) == 0) channels_[i] = {};
    }
    for (auto it = sounds_.begin(); it != sounds_.end();) {
        if (it->second.clip.expired()) {
            Mix_FreeChunk(it->second.chunk);  // halts any channel still on it
            it = sounds_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::sdl
