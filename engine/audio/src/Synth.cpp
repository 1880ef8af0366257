/*
 * Computes clips sample by sample from formulas. Pitched sounds go through sweep(), which combines
 * a waveform, an envelope and a running phase; a steady tone is a sweep between equal frequencies.
 * Noise has its own generator and filter, while mix and concat work on the samples of finished
 * clips. Each maker moves its buffer into a new AudioClip.
 */
#include "engine/audio/Synth.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Fractions of a sample are dropped, so 0.25 s gives 11025. Zero or negative lengths give 0, which
// leads to an empty clip.
std::size_t sampleCount(float seconds) {
    return seconds > 0.0f ? static_cast<std::size_t>(static_cast<double>(seconds) * kSampleRate) : 0;
}

// Phase counts cycles, not radians, and only its fraction matters. The triangle runs from -1 at 0
// through 0 at 0.25 to 1 at 0.5, then back down.
float waveAt(Wave wave, double phase) {
    const double p = phase - std::floor(phase);  // 0..1
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(p * kTwoPi));
        case Wave::Square:
            return p < 0.5 ? 0.8f : -0.8f;  // squares sound louder: tamed a little
        case Wave::Triangle:
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Saw:
            return static_cast<float>(2.0 * p - 1.0) * 0.8f;
    }
    return 0.0f;
}

float envelopeAt(std::size_t i, std::size_t n, Envelope env) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float left = static_cast<float>(n - i) / kSampleRate;
    float g = 1.0f;
    if (env.attack > 0.0f) g = std::min(g, t / env.attack);
    if (env.release > 0.0f) g = std::min(g, left / env.release);
    return clamp01(g);
}

// A sweep from one frequency to another with the phase carried along, so
// that the glide has no clicks.
std::vector<float> sweep(float fromHz, float toHz, float seconds, Wave wave, float volume, Envelope env) {
    const std::size_t n = sampleCount(seconds);
    std::vector<float> out(n);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // Reaches 1 on the last sample; a single sample would divide by zero. Halfway from 220 to
        // 880 Hz the exponential glide is at 440, where a linear one would be at 550.
        const double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
        // Exponential glide sounds even to the ear; a flat tone stays flat.
        const double f = (fromHz > 0.0f && toHz > 0.0f) ? fromHz * std::pow(toHz / fromHz, t)
                                                        : fromHz + (toHz - fromHz) * t;
        out[i] = waveAt(wave, phase) * volume * envelopeAt(i, n, env);
        phase += f / kSampleRate;
    }
    return out;
}

}  // namespace

AudioClipPtr tone(float frequency, float seconds, Wave wave, float volume, Envelope env) {
    return AudioClip::create(sweep(frequency, frequency, seconds, wave, volume, env), kSampleRate, "tone");
}

AudioClipPtr chirp(float fromHz, float toHz, float seconds, Wave wave, float volume, Envelope env) {
    return AudioClip::create(sweep(fromHz, toHz, seconds, wave, volume, env), kSampleRate, "chirp");
}

AudioClipPtr noiseBurst(float seconds, float brightness, float decay, float volume, std::uint32_t seed) {
    const std::size_t n = sampleCount(seconds);
    std::vector<float> out(n);
    // Zero is a fixed point of the xorshift steps below and would give a constant instead of
    // noise.
    std::uint32_t state = seed != 0 ? seed : 1;
    // The lower bound keeps the filter moving and the division by sqrt(k) finite.
    const float k = clamp(brightness, 0.001f, 1.0f);
    float filtered = 0.0f;
    // Capping the release at half the length keeps very short bursts from being all fade.
    const Envelope env{0.002f, std::min(0.03f, seconds * 0.5f)};
    for (std::size_t i = 0; i < n; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state onto -1 to 1; the same seed always repeats the same noise.
        const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
        filtered += k * (white - filtered);
        const float t = static_cast<float>(i) / kSampleRate;
        const float fall = decay > 0.0f ? std::exp(-decay * t) : 1.0f;
        // Dull noise is quieter; lift it back towards the asked volume.
        out[i] = std::clamp(filtered * volume * fall * envelopeAt(i, n, env) / std::sqrt(k), -1.0f, 1.0f);
    }
    return AudioClip::create(std::move(out), kSampleRate, "noise");
}

AudioClipPtr melody(const std::vector<Note>& notes, Wave wave, float volume, Envelope env) {
    std::vector<float> out;
    for (const Note& note : notes) {
        if (note.frequency > 0.0f) {
            const std::vector<float> part =
                sweep(note.frequency, note.frequency, note.seconds, wave, volume, env);
            out.insert(out.end(), part.begin(), part.end());
        } else {
            // A rest takes as many samples as a note of that length, so later notes keep their
            // timing.
            out.resize(out.size() + sampleCount(note.seconds), 0.0f);
        }
    }
    return AudioClip::create(std::move(out), kSampleRate, "melody");
}

AudioClipPtr mix(const std::vector<AudioClipPtr>& clips) {
    std::size_t n = 0;
    for (const auto& c : clips) {
        if (c) n = std::max(n, c->samples().size());
    }
    std::vector<float> out(n, 0.0f);
    for (const auto& c : clips) {
        if (!c) continue;
        const auto& s = c->samples();
        for (std::size_t i = 0; i < s.size(); ++i) out[i] += s[i];
    }
    // Clamping waits for the full sum, so the order of clips hardly matters: 0.8 + 0.7 - 0.6 gives
    // 0.9, but clamping at each step would give 0.4.
    for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
    return AudioClip::create(std::move(out), kSampleRate, "mix");
}

AudioClipPtr concat(const std::vector<AudioClipPtr>& clips) {
    std::vector<float> out;
    // Null entries are skipped and clips are butted together without a crossfade, so smooth joins
    // depend on each clip's own fades.
    for (const auto& c : clips) {
        if (c) out.insert(out.end(), c->samples().begin(), c->samples().end());
    }
    return AudioClip::create(std::move(out), kSampleRate, "sequence");
}

// Twelve semitones double the frequency: 12 gives 880 Hz and -12 gives 220 Hz.
float noteFrequency(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f);
}

}  // namespace engine::synth
