#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::sdl {

// Source-over of one straight-alpha ARGB pixel (its alpha in the top byte)
// onto another: each channel becomes (s * a + d * (255 - a)) / 255, rounded,
// with the source's alpha channel counted as 255. Every drawing path of the
// rasteriser gives exactly what this gives pixel by pixel; the span loops
// below are the fast forms of it.
inline std::uint32_t blendPixel(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t a = src >> 24, k = 255 - a;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t s = shift == 24 ? 255u : (src >> shift & 255u);
        std::uint32_t x = s * a + (dst >> shift & 255u) * k + 128u;
        x = (x + (x >> 8)) >> 8;
        out |= x << shift;
    }
    return out;
}

// A pixel's channels, alpha included, each times the tint's / 255, rounded.
inline std::uint32_t tintPixel(std::uint32_t px, std::uint32_t tint) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t x = (px >> shift & 255u) * (tint >> shift & 255u) + 128u;
        x = (x + (x >> 8)) >> 8;
        out |= x << shift;
    }
    return out;
}

// n source pixels, each with its own alpha, blended onto n target pixels.
void blendSpan(std::uint32_t* dst, const std::uint32_t* src, int n);
// One colour with its alpha blended onto n pixels.
void fillSpan(std::uint32_t* dst, int n, std::uint32_t argb);
// The same onto h rows of w pixels, stride pixels apart.
void fillRows(std::uint32_t* first, std::ptrdiff_t stride, int w, int h, std::uint32_t argb);

// The loops use 256-bit vectors where the processor has them (AVX2), else
// SSE2, else plain code. Tests turn the wide ones off to check the others.
void allowWideVectors(bool allowed);

}  // namespace engine::sdl
