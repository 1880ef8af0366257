#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::synth {

// Sound makers for the game's own effects and music. Every clip is mono at
// kSampleRate; envelopes avoid clicks at the ends.

inline constexpr int kSampleRate = 44100;

enum class Wave : std::uint8_t { Sine, Square, Triangle, Saw };

struct Envelope {
    float attack = 0.005f;  // seconds to full volume
    float release = 0.05f;  // seconds of fade at the end
};

// A steady tone of `frequency` Hz.
AudioClipPtr tone(float frequency, float seconds, Wave wave = Wave::Sine, float volume = 0.5f,
                  Envelope env = {});
// A tone that glides from one frequency to another (rises, drops, zaps).
AudioClipPtr chirp(float fromHz, float toHz, float seconds, Wave wave = Wave::Sine, float volume = 0.5f,
                   Envelope env = {});
// White noise through a one-pole low-pass filter (0..1: 1 is raw noise, small
// values are dull thuds); decays exponentially when decay > 0 (per second).
AudioClipPtr noiseBurst(float seconds, float brightness = 0.5f, float decay = 8.0f, float volume = 0.5f,
                        std::uint32_t seed = 1);

// Notes in sequence: each step a frequency (0 for a rest) and a length.
struct Note {
    float frequency = 0.0f;
    float seconds = 0.25f;
};
AudioClipPtr melody(const std::vector<Note>& notes, Wave wave = Wave::Triangle, float volume = 0.4f,
                    Envelope env = {0.01f, 0.08f});

// mix and concat expect clips at kSampleRate, as every maker here gives.
// Sums clips sample by sample (the result is as long as the longest), clipped to [-1, 1].
AudioClipPtr mix(const std::vector<AudioClipPtr>& clips);
// Plays clips one after another.
AudioClipPtr concat(const std::vector<AudioClipPtr>& clips);

// The frequency of a note given as semitones from A4 (440 Hz).
float noteFrequency(int semitonesFromA4);

}  // namespace engine::synth
