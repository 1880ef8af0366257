#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench_support {

// The floor a frame is held against: writing every pixel of a 1280x720 RGBA
// frame once. Each benchmark program runs it beside what it compares.
inline void plainFill(benchmark::State& state) {
    std::vector<std::uint32_t> frame(std::size_t{1280} * 720);
    std::uint32_t colour = 0xFF203040u;
    for (auto _ : state) {
        std::fill(frame.begin(), frame.end(), colour);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
        colour ^= 1u;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frame.size() * 4));
}

}  // namespace bench_support
