/*
 * Draws numbers from one 64-bit Mersenne Twister, built from the clock on first use. Reseeding
 * restarts the sequence, after which the same calls in the same order give the same results. The
 * generator is shared, so an extra draw anywhere shifts later ones.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <random>

namespace engine::random {

namespace {

struct Source {
    std::uint64_t seed;
    std::mt19937_64 gen;
    Source()
        : seed(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())),
          gen(seed) {}
};

Source& source() {
    static Source s;
    return s;
}

}  // namespace

void seed(std::uint64_t value) {
    source().seed = value;
    source().gen.seed(value);
}

std::uint64_t currentSeed() {
    return source().seed;
}

int range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting, as the distance between two ints can exceed the int range.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw unbiased for any span.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // May use more than one draw, when a value falls in the uneven remainder at the top.
    std::uint64_t r = source().gen();
    while (r >= limit) r = source().gen();
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

float value() {
    // 24 bits over [0, 2^24 - 1] so that both 0 and 1 come out exactly.
    const std::uint64_t bits = source().gen() >> 40;
    return static_cast<float>(bits) / 16777215.0f;
}

float range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine::random
