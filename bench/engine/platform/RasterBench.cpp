/*
 * Times the software rasteriser's span functions over a whole 1280x720 frame, one row per call.
 * One benchmark fills with a single colour and the other blends prepared source pixels, while a
 * plain fill in the same run gives a baseline. Frames and sources are built before the timed
 * loops, so only the span work is measured.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "PlainFill.h"
#include "SoftRaster.h"

using namespace engine::sdl;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr std::size_t kPixels = static_cast<std::size_t>(kWidth) * kHeight;

void BM_PlainFill(benchmark::State& state) {
    bench_support::plainFill(state);
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMicrosecond);

// A whole frame filled with one colour at alpha 255 (a copy) or 128 (a blend).
void BM_FillSpanFrame(benchmark::State& state) {
    std::vector<std::uint32_t> frame(kPixels, 0xFF102030u);
    // The alpha goes in the top byte: 128 gives 0x80C08040. The frame isn't reset between passes,
    // so each blend works on the result of the last.
    const std::uint32_t argb = static_cast<std::uint32_t>(state.range(0)) << 24 | 0x00C08040u;
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y)
            fillSpan(frame.data() + static_cast<std::ptrdiff_t>(y) * kWidth, kWidth, argb);
        benchmark::DoNotOptimize(frame.data());
        // Together with DoNotOptimize this makes the compiler treat the pixels as read, so it
        // can't drop the writes.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillSpanFrame)->Arg(255)->Arg(128)->Arg(8)->ArgName("alpha")->Unit(benchmark::kMicrosecond);

// A whole frame of source pixels blended on: 0 all opaque, 1 all clear, 2
// every alpha (the worst case), 3 a soft-edged sprite's mix (mostly opaque or clear).
void BM_BlendSpanFrame(benchmark::State& state) {
    std::vector<std::uint32_t> frame(kPixels, 0xFF102030u), source(kPixels);
    for (std::size_t i = 0; i < kPixels; ++i) {
        std::uint32_t a = 255;
        switch (state.range(0)) {
            case 1:
                a = 0;
                break;
            case 2:
                // 7 and 256 share no factor, so 256 pixels in a row take each alpha once: 0, 7, 14
                // and so on.
                a = static_cast<std::uint32_t>(i * 7 % 256);
                break;
            case 3:
                // In each row, columns 0 to 599 are opaque, 600 to 605 half clear and the
                // remaining 674 clear.
                a = i % kWidth < 600 ? 255 : i % kWidth < 606 ? 128 : 0;
                break;
            default:
                break;
        }
        // The multiplication scatters the low 24 bits, so neighbouring pixels differ in colour;
        // the mask keeps them out of the alpha byte.
        source[i] = a << 24 | static_cast<std::uint32_t>(i * 2654435761u & 0xFFFFFFu);
    }
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * kWidth;
            blendSpan(frame.data() + row, source.data() + row, kWidth);
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlendSpanFrame)->DenseRange(0, 3)->ArgName("source")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
