#pragma once

#include <cstdint>

namespace engine {

// The one random source of the game. Seed it through the --seed setting for
// repeatable runs; otherwise it is seeded from the clock at start-up.
namespace random {

void seed(std::uint64_t value);
std::uint64_t currentSeed();

// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int range(int minInclusive, int maxExclusive);
// A float in [minInclusive, maxInclusive]; both ends can be drawn.
float range(float minInclusive, float maxInclusive);
// A float in [0, 1].
float value();

}  // namespace random

}  // namespace engine
