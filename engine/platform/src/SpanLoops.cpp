/*
 * Blends rows of ARGB pixels over a target and fills rectangles with one colour, using the widest
 * vector instructions at hand. The build chooses between SSE2 code and plain byte loops; where
 * AVX2 forms are built as well, wide() chooses them at each call. Every form uses the same
 * rounding, so a picture doesn't depend on the processor, and a change to the arithmetic in one
 * must be made in all. Fully clear and fully opaque input mostly takes shortcuts that give what
 * the full formula would.
 */
#include "SpanLoops.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The per-function target attribute and the processor query used below are extensions of these
// compilers, hence the narrower condition.
#define KINESIS_WIDE_VECTORS 1
#include <immintrin.h>
#endif

namespace engine::sdl {

namespace {

// Read on every call without locking, so it must not be changed while another thread is drawing.
bool wideAllowed = true;

#if defined(KINESIS_WIDE_VECTORS)
bool wide() {
    // The processor is asked once, on first use; the switch is looked at each time.
    static const bool present = __builtin_cpu_supports("avx2") != 0;
    return present && wideAllowed;
}
#endif

}  // namespace

// Can only hold the AVX2 forms back, never force them onto a processor without them. In builds
// without those forms it has no effect.
void allowWideVectors(bool allowed) {
    wideAllowed = allowed;
}

#if defined(__SSE2__)

namespace {

// Four pixels' channels as two registers of eight 16-bit lanes.
inline __m128i lowHalf(__m128i v) {
    // Interleaving with zero bytes widens each channel to 16 bits: pixels 0 and 1 here, 2 and 3 in
    // highHalf.
    return _mm_unpacklo_epi8(v, _mm_setzero_si128());
}
inline __m128i highHalf(__m128i v) {
    return _mm_unpackhi_epi8(v, _mm_setzero_si128());
}

// t / 255 for t = x + 128, x <= 255 * 255, in 16-bit lanes: (t + (t >> 8)) >> 8,
// blendPixel's rounding, equals (t * 257) >> 16 over that range.
inline __m128i over255(__m128i t) {
    // The unsigned high product is needed because t reaches 65025 + 128 = 65153, beyond a signed
    // lane. For t = 32768 the result is 128.
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Each pixel's alpha in all four of its lanes.
inline __m128i spreadAlpha(__m128i half) {
    // 0xFF picks lane 3 four times in each half, which is where the alpha of each widened pixel
    // sits.
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(half, 0xFF), 0xFF);
}

// Four pixels of a source with its own alpha over four target pixels.
inline __m128i blendFour(__m128i s, __m128i d) {
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i c255 = _mm_set1_epi16(255);
    // With its alpha channel set to 255, the source goes through the colour formula to give the
    // right result alpha as well: a + da * (255 - a) / 255. The real alpha is taken from s, before
    // this step.
    const __m128i s1 = _mm_or_si128(s, alphaBits);
    const __m128i aLo = spreadAlpha(lowHalf(s)), aHi = spreadAlpha(highHalf(s));
    const __m128i c128 = _mm_set1_epi16(128);
    // The two weights add up to 255, so the sum never exceeds 65025 and, with 128 added, still
    // fits 16 bits. A channel of 200 at alpha 128 over 100 gives 25600 + 12700 + 128 = 38428,
    // which comes out as 150.
    const __m128i lo =
        over255(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(lowHalf(s1), aLo),
                                            _mm_mullo_epi16(lowHalf(d), _mm_sub_epi16(c255, aLo))),
                              c128));
    const __m128i hi =
        over255(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(highHalf(s1), aHi),
                                            _mm_mullo_epi16(highHalf(d), _mm_sub_epi16(c255, aHi))),
                              c128));
    // The values are already at most 255, so packing only narrows them and puts the four pixels
    // back in order.
    return _mm_packus_epi16(lo, hi);
}

// One colour's share (s * a + 128 per channel) over four target pixels.
inline __m128i fillFour(__m128i share, __m128i k, __m128i d) {
    // k is 255 minus the colour's alpha; the rounding 128 is already in share and must not be
    // added again.
    const __m128i lo = over255(_mm_add_epi16(share, _mm_mullo_epi16(lowHalf(d), k)));
    const __m128i hi = over255(_mm_add_epi16(share, _mm_mullo_epi16(highHalf(d), k)));
    return _mm_packus_epi16(lo, hi);
}

// Unaligned access, since a span can begin at any pixel.
inline __m128i load(const std::uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store(std::uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
// The other three lanes are zero; their results are thrown away by first().
inline __m128i one(std::uint32_t p) {
    return _mm_cvtsi32_si128(static_cast<int>(p));
}
inline std::uint32_t first(__m128i v) {
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
}

// Both loops take groups of four from i on, then single pixels; the wide
// forms below run first and leave the rest to these.
void blendFrom(std::uint32_t* dst, const std::uint32_t* src, int i, int n) {
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = load(src + i);
        const __m128i sa = _mm_and_si128(s, alphaBits);
        // Sprites are mostly fully opaque or fully clear: those groups need no arithmetic.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, alphaBits)) == 0xFFFF) {
            store(dst + i, s);
            continue;
        }
        // A clear group leaves the target as it is, so it is neither read nor written.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, _mm_setzero_si128())) == 0xFFFF) continue;
        store(dst + i, blendFour(s, load(dst + i)));
    }
    for (; i < n; ++i) {
        const std::uint32_t a = src[i] >> 24;
        // A single pixel passes through the same blendFour as a group, so its value doesn't depend
        // on where in the span it falls.
        if (a != 0) dst[i] = a == 255 ? src[i] : first(blendFour(one(src[i]), one(dst[i])));
    }
}

// What a fill needs from its colour, worked out once for all pixels. For 0x80FF0000 the red share
// is 255 * 128 + 128 = 32768 and k is 127, so red over 0 becomes 128. Alpha has the same share
// and, over 255, stays 255.
struct Fill {
    __m128i share, k;
    explicit Fill(std::uint32_t argb)
        : share(_mm_add_epi16(_mm_mullo_epi16(lowHalf(_mm_set1_epi32(static_cast<int>(argb | 0xFF000000u))),
                                              _mm_set1_epi16(static_cast<short>(argb >> 24))),
                              _mm_set1_epi16(128))),
          k(_mm_set1_epi16(static_cast<short>(255 - (argb >> 24)))) {}
};

void fillFrom(std::uint32_t* dst, const Fill& f, int i, int n) {
    for (; i + 4 <= n; i += 4) store(dst + i, fillFour(f.share, f.k, load(dst + i)));
    for (; i < n; ++i) dst[i] = first(fillFour(f.share, f.k, one(dst[i])));
}

#if defined(KINESIS_WIDE_VECTORS)

// Allows AVX2 in the marked functions alone, so the rest still runs on processors without it. They
// must be reached only after wide() has said yes.
#define WIDE __attribute__((target("avx2")))

WIDE inline __m256i lowHalf8(__m256i v) {
    // Takes pixels 0, 1, 4 and 5, as each 128-bit lane is unpacked by itself; highHalf8 takes 2,
    // 3, 6 and 7.
    return _mm256_unpacklo_epi8(v, _mm256_setzero_si256());
}
WIDE inline __m256i highHalf8(__m256i v) {
    return _mm256_unpackhi_epi8(v, _mm256_setzero_si256());
}
WIDE inline __m256i over255(__m256i t) {
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}
WIDE inline __m256i spreadAlpha8(__m256i half) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(half, 0xFF), 0xFF);
}
// The unpacks and the pack work within 128-bit lanes alike, so pixels keep their places.
WIDE inline __m256i blendEight(__m256i s, __m256i d) {
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i s1 = _mm256_or_si256(s, alphaBits);
    const __m256i aLo = spreadAlpha8(lowHalf8(s)), aHi = spreadAlpha8(highHalf8(s));
    const __m256i c128 = _mm256_set1_epi16(128);
    const __m256i lo = over255(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(lowHalf8(s1), aLo),
                                          _mm256_mullo_epi16(lowHalf8(d), _mm256_sub_epi16(c255, aLo))),
                         c128));
    const __m256i hi = over255(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(highHalf8(s1), aHi),
                                          _mm256_mullo_epi16(highHalf8(d), _mm256_sub_epi16(c255, aHi))),
                         c128));
    return _mm256_packus_epi16(lo, hi);
}
WIDE inline __m256i fillEight(__m256i share, __m256i k, __m256i d) {
    const __m256i lo = over255(_mm256_add_epi16(share, _mm256_mullo_epi16(lowHalf8(d), k)));
    const __m256i hi = over255(_mm256_add_epi16(share, _mm256_mullo_epi16(highHalf8(d), k)));
    return _mm256_packus_epi16(lo, hi);
}
WIDE inline __m256i load8(const std::uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
WIDE inline void store8(std::uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Lanes below rest (1..7) on, for the last pixels of a row.
WIDE inline __m256i firstLanes(int rest) {
    // For rest = 3 the comparison holds for lanes 0, 1 and 2.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
// Lanes that are off read as zero and their memory isn't touched, so a row may end right at the
// end of its buffer.
WIDE inline __m256i loadSome(const std::uint32_t* p, __m256i lanes) {
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), lanes);
}
WIDE inline void storeSome(std::uint32_t* p, __m256i lanes, __m256i v) {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), lanes, v);
}

WIDE void blendWide(std::uint32_t* dst, const std::uint32_t* src, int n) {
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = load8(src + i);
        const __m256i sa = _mm256_and_si256(s, alphaBits);
        // All 32 mask bits set make -1 as an int, where the four-pixel form compares 16 bits.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alphaBits)) == -1) {
            store8(dst + i, s);
            continue;
        }
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, _mm256_setzero_si256())) == -1) continue;
        store8(dst + i, blendEight(s, load8(dst + i)));
    }
    // A span of 13 takes one group of eight and then five lanes. This tail has no shortcuts and
    // needs none: at alpha 255 the formula returns the source exactly, at 0 the target.
    if (i < n) {
        // Lanes past the end read as clear pixels and are not written.
        const __m256i lanes = firstLanes(n - i);
        storeSome(dst + i, lanes, blendEight(loadSome(src + i, lanes), loadSome(dst + i, lanes)));
    }
}

WIDE void fillWide(std::uint32_t* first, std::ptrdiff_t stride, int w, int h, std::uint32_t argb) {
    const Fill f(argb);
    // Repeats the four-pixel constants in both 128-bit halves.
    const __m256i share = _mm256_broadcastsi128_si256(f.share), k = _mm256_broadcastsi128_si256(f.k);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* dst = first + y * stride;
        int i = 0;
        for (; i + 8 <= w; i += 8) store8(dst + i, fillEight(share, k, load8(dst + i)));
        if (i < w) {
            const __m256i lanes = firstLanes(w - i);
            storeSome(dst + i, lanes, fillEight(share, k, loadSome(dst + i, lanes)));
        }
    }
}

// For opaque colours, which need no target pixels. It takes the same parameters as fillWide so
// that fillRows can pick either with one expression.
WIDE void copyWide(std::uint32_t* first, std::ptrdiff_t stride, int w, int h, std::uint32_t argb) {
    for (int y = 0; y < h; ++y) std::fill(first + y * stride, first + y * stride + w, argb);
}

#undef WIDE

#endif

}  // namespace

void blendSpan(std::uint32_t* dst, const std::uint32_t* src, int n) {
#if defined(KINESIS_WIDE_VECTORS)
    if (wide()) {
        blendWide(dst, src, n);
        return;
    }
#endif
    blendFrom(dst, src, 0, n);
}

void fillRows(std::uint32_t* first, std::ptrdiff_t stride, int w, int h, std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    // Also keeps a negative width from std::fill, whose end would then lie before its start. A
    // height of zero or less simply runs no rows.
    if (a == 0 || w <= 0) return;
#if defined(KINESIS_WIDE_VECTORS)
    if (wide()) {
        (a == 255 ? copyWide : fillWide)(first, stride, w, h, argb);
        return;
    }
#endif
    if (a == 255) {
        for (int y = 0; y < h; ++y) std::fill(first + y * stride, first + y * stride + w, argb);
        return;
    }
    const Fill f(argb);
    for (int y = 0; y < h; ++y) fillFrom(first + y * stride, f, 0, w);
}

#else

// Without SSE2: byte loops in the same arithmetic, which compilers vectorise
// for the target's own vector unit.
void blendSpan(std::uint32_t* dst, const std::uint32_t* src, int n) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t a = src[i] >> 24;
        if (a == 255) {
            dst[i] = src[i];
        } else if (a != 0) {
            dst[i] = blendPixel(dst[i], src[i]);
        }
    }
}

void fillRows(std::uint32_t* first, std::ptrdiff_t stride, int w, int h, std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 0 || w <= 0) return;
    if (a == 255) {
        for (int y = 0; y < h; ++y) std::fill(first + y * stride, first + y * stride + w, argb);
        return;
    }
    // The source's share, s * a (+ rounding), per byte in memory order.
    const std::uint32_t full = argb | 0xFF000000u;
    std::uint8_t bytesOf[4];
    // Copying the colour's bytes out in memory order makes share[c] match byte c of each target
    // pixel on either byte order.
    std::memcpy(bytesOf, &full, 4);
    std::uint16_t share[4];
    for (int c = 0; c < 4; ++c) share[c] = static_cast<std::uint16_t>(bytesOf[c] * a + 128u);
    const std::uint32_t k = 255 - a;
    for (int y = 0; y < h; ++y) {
        auto* bytes = reinterpret_cast<std::uint8_t*>(first + y * stride);
        for (int i = 0; i < w * 4; ++i) {
            // i & 3 is the channel's place within its pixel. x is at most 65153, the range in
            // which the next line's shifts give the rounded division by 255.
            const std::uint32_t x = share[i & 3] + bytes[i] * k;
            bytes[i] = static_cast<std::uint8_t>((x + (x >> 8)) >> 8);
        }
    }
}

#endif

void fillSpan(std::uint32_t* dst, int n, std::uint32_t argb) {
    // With a single row the stride is only ever multiplied by 0, so any value would do.
    fillRows(dst, 0, n, 1, argb);
}

}  // namespace engine::sdl
