#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "SoftRaster.h"
#include "engine/platform/Presentation.h"
#include "engine/render/RenderSystem.h"

using namespace engine;

namespace {

std::vector<std::uint32_t> randomPixels(std::mt19937& rng, std::size_t n, int alphaKind) {
    std::vector<std::uint32_t> out(n);
    for (std::uint32_t& p : out) {
        std::uint32_t a = rng() & 255u;
        if (alphaKind == 1) a = (rng() & 1u) != 0 ? 255u : 0u;  // hard-edged
        if (alphaKind == 2) a = (rng() % 8u) == 0 ? a : 255u;   // mostly opaque
        p = a << 24 | (rng() & 0xFFFFFFu);
    }
    return out;
}

}  // namespace

// The span loops against blendPixel, over lengths that leave every remainder
// of their groups and every kind of alpha mix.
TEST(SoftRaster, SpanLoopsMatchThePixelBlend) {
    std::mt19937 rng(5);
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide vectors where the processor has them" : "narrow vectors");
        sdl::allowWideVectors(wide);
        for (int n = 0; n <= 37; ++n) {
            for (int kind = 0; kind < 3; ++kind) {
                const auto dst = randomPixels(rng, static_cast<std::size_t>(n), 0);
                const auto src = randomPixels(rng, static_cast<std::size_t>(n), kind);
                auto fast = dst;
                sdl::blendSpan(fast.data(), src.data(), n);
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(
                        fast[static_cast<std::size_t>(i)],
                        sdl::blendPixel(dst[static_cast<std::size_t>(i)], src[static_cast<std::size_t>(i)]))
                        << "blendSpan, length " << n << ", pixel " << i;
                }
            }
            for (const std::uint32_t a : {0u, 1u, 8u, 127u, 128u, 254u, 255u}) {
                const auto dst = randomPixels(rng, static_cast<std::size_t>(n), 0);
                const std::uint32_t colour = a << 24 | (rng() & 0xFFFFFFu);
                auto fast = dst;
                sdl::fillSpan(fast.data(), n, colour);
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(fast[static_cast<std::size_t>(i)],
                              sdl::blendPixel(dst[static_cast<std::size_t>(i)], colour))
                        << "fillSpan, alpha " << a << ", length " << n << ", pixel " << i;
                }
            }
        }
    }
    sdl::allowWideVectors(true);
}

// Every alpha over every byte value, for sources at the ends and the middle
// of the range: the loops' rounding matches blendPixel's everywhere.
TEST(SoftRaster, EveryAlphaOverEveryByte) {
    for (const bool wide : {true, false}) {
        sdl::allowWideVectors(wide);
        std::vector<std::uint32_t> row(256), src(256);
        for (const std::uint32_t s : {0u, 1u, 127u, 128u, 254u, 255u}) {
            for (std::uint32_t a = 0; a < 256; ++a) {
                for (std::uint32_t d = 0; d < 256; ++d) {
                    row[d] = (255 - d) << 24 | d << 16 | (d ^ 0x5Au) << 8 | (255 - d);
                    src[d] = a << 24 | s << 16 | (255 - s) << 8 | s;
                }
                auto filled = row, blended = row;
                sdl::fillSpan(filled.data(), 256, src[0]);
                sdl::blendSpan(blended.data(), src.data(), 256);
                for (std::size_t d = 0; d < 256; ++d) {
                    const std::uint32_t want = sdl::blendPixel(row[d], src[d]);
                    ASSERT_EQ(filled[d], want)
                        << "fill, s " << s << ", alpha " << a << ", d " << d << ", wide " << wide;
                    ASSERT_EQ(blended[d], want)
                        << "blend, s " << s << ", alpha " << a << ", d " << d << ", wide " << wide;
                }
            }
        }
    }
    sdl::allowWideVectors(true);
}

TEST(SoftRaster, PixelBlendEnds) {
    EXPECT_EQ(sdl::blendPixel(0xFF123456u, 0x00ABCDEFu), 0xFF123456u);  // clear leaves the pixel
    EXPECT_EQ(sdl::blendPixel(0xFF123456u, 0xFFABCDEFu), 0xFFABCDEFu);  // opaque replaces it
    EXPECT_EQ(sdl::blendPixel(0xFF000000u, 0x80FFFFFFu), 0xFF808080u);  // half of white over black
}

// What the device's fast paths draw (upright quads: fills, copies, fitted and
// repeating textures, the skipped clear) against the general path, the same
// quad given as two separate triangles, pixel for pixel.
namespace {

constexpr int kW = 40;
constexpr int kH = 30;

struct Case {
    const char* name;
    float x0, y0, x1, y1;  // screen
    Vec2 uv0, uv1;         // at the top-left and bottom-right corners
    int texture;           // 0 none, 1 opaque, 2 see-through, 3 repeating, 4 a soft-edged disc
    Color tint;
    bool clip = false;
    bool onNoise = true;  // false: the quad is the frame's first drawing
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

Image textureImage(int w, int h, bool opaque, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (std::size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = static_cast<std::uint8_t>(rng());
    for (std::size_t i = 3; i < img.rgba.size(); i += 4) {
        if (opaque) {
            img.rgba[i] = 255;
        } else if (i % 12 == 3) {
            img.rgba[i] = 0;
        }
    }
    return img;
}

// Opaque inside, clear outside, a rim of every alpha between: rows of clear
// ends, blended edges and an opaque middle.
Image discImage(int size) {
    Image img = textureImage(size, size, true, 3);
    const float r = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            const float a = std::clamp((r - 1.0f - std::sqrt(dx * dx + dy * dy)) * 0.5f + 0.5f, 0.0f, 1.0f);
            img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                      static_cast<std::size_t>(x)) *
                         4 +
                     3] = static_cast<std::uint8_t>(a * 255.0f + 0.5f);
        }
    }
    return img;
}

Image caseTexture(int kind) {
    switch (kind) {
        case 1:
            return textureImage(12, 9, true, 2);
        case 2:
            return textureImage(12, 9, false, 2);
        case 3:
            return textureImage(4, 4, true, 2);
        default:
            return discImage(22);
    }
}

class DeviceFastPaths : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        PresentationOptions o;
        o.headless = true;
        o.width = kW;
        o.height = kH;
        o.audio = false;
        presentation = installPresentation(world, o);
        ASSERT_TRUE(presentation);
    }

    // One frame: a backdrop of noise through the general path, then the case's
    // quad as one upright quad (fast) or as two triangles drawn apart (general).
    Image draw(const Case& c, bool fast) {
        RenderDevice& d = presentation.render->device();
        const TextureHandle noise = d.createTexture(textureImage(kW, kH, true, 1));
        const TextureHandle tex =
            c.texture == 0 ? TextureHandle{} : d.createTexture(caseTexture(c.texture), c.texture == 3);
        d.beginFrame(Color::rgb8(9, 9, 9));
        const float w = static_cast<float>(kW), h = static_cast<float>(kH);
        const Vertex back[6] = {{{0, 0}, {0, 0}, Color::white()}, {{w, 0}, {1, 0}, Color::white()},
                                {{w, h}, {1, 1}, Color::white()}, {{0, 0}, {0, 0}, Color::white()},
                                {{w, h}, {1, 1}, Color::white()}, {{0, h}, {0, 1}, Color::white()}};
        if (c.onNoise) {
            d.drawTriangles(noise, back, 3);
            d.drawTriangles(noise, back + 3, 3);
        }
        if (c.clip) d.setClip(Rect{5, 4, 20, 15});
        const Vertex q[6] = {{{c.x0, c.y0}, c.uv0, c.tint}, {{c.x1, c.y0}, {c.uv1.x, c.uv0.y}, c.tint},
                             {{c.x1, c.y1}, c.uv1, c.tint}, {{c.x0, c.y0}, c.uv0, c.tint},
                             {{c.x1, c.y1}, c.uv1, c.tint}, {{c.x0, c.y1}, {c.uv0.x, c.uv1.y}, c.tint}};
        if (fast) {
            d.drawTriangles(tex, q, 6);
        } else {
            d.drawTriangles(tex, q, 3);
            d.drawTriangles(tex, q + 3, 3);
        }
        Image shot = d.readPixels().value_or(Image{});
        d.endFrame();
        d.setClip(std::nullopt);
        if (tex) d.destroyTexture(tex);
        d.destroyTexture(noise);
        return shot;
    }

    World world;
    Presentation presentation;
};

TEST_P(DeviceFastPaths, MatchTheGeneralPath) {
    const Case& c = GetParam();
    const Image general = draw(c, false);
    const Image fast = draw(c, true);
    ASSERT_EQ(general.width, kW);
    ASSERT_EQ(fast.rgba.size(), general.rgba.size());
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4;
            for (int k = 0; k < 4; ++k) {
                ASSERT_EQ(fast.rgba[i + static_cast<std::size_t>(k)],
                          general.rgba[i + static_cast<std::size_t>(k)])
                    << c.name << ": pixel " << x << "," << y << " channel " << k;
            }
        }
    }
}

// Corners and clips far beyond any view (a camera fitted to a tiny rectangle,
// a world canvas far off) still draw what covers the view, and nothing
// overflows on the way to pixels.
class FarOffQuads : public DeviceFastPaths {};

TEST_F(FarOffQuads, CoverTheViewAsAnyCoveringQuadWould) {
    RenderDevice& d = presentation.render->device();
    const TextureHandle picture = d.createTexture(caseTexture(1));
    const TextureHandle tiles = d.createTexture(caseTexture(3), true);
    const Color fill = Color::rgb8(30, 200, 90);
    const float big = 3.0e9f;
    const std::array<Vec2, 4> corners = {Vec2{-big, -big}, Vec2{big, -big}, Vec2{big, big}, Vec2{-big, big}};
    const float many = 1.0e6f;
    const std::array<Vec2, 4> once = {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}};
    const std::array<Vec2, 4> repeated = {Vec2{0, 0}, Vec2{many, 0}, Vec2{many, many}, Vec2{0, many}};
    const std::optional<Rect> clips[] = {std::nullopt, Rect{-4.0e9f, -4.0e9f, 8.0e9f, 8.0e9f}};
    for (const std::optional<Rect>& clip : clips) {
        d.beginFrame(Color::rgb8(0, 0, 255));
        d.setClip(clip);
        d.drawQuad(picture, corners, once, Color::white());
        d.drawQuad(tiles, corners, repeated, Color::white());
        d.drawQuad({}, corners, {}, fill);
        const Image shot = d.readPixels().value_or(Image{});
        d.endFrame();
        d.setClip(std::nullopt);
        ASSERT_EQ(shot.rgba.size(), static_cast<std::size_t>(kW) * kH * 4);
        for (std::size_t i = 0; i < shot.rgba.size(); i += 4) {
            const std::array<std::uint8_t, 4> got = {shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2],
                                                     shot.rgba[i + 3]};
            ASSERT_EQ(got, (std::array<std::uint8_t, 4>{30, 200, 90, 255}))
                << "pixel " << i / 4 << (clip ? " in the far clip" : "");
        }
    }
    d.destroyTexture(tiles);
    d.destroyTexture(picture);
}

const Color kTint = Color::rgb8(200, 120, 60, 170);

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceFastPaths,
    ::testing::Values(
        Case{"opaque_fill", 3, 2, 21, 17, {}, {}, 0, Color::rgb8(30, 200, 90)},
        Case{"translucent_fill", 3, 2, 21, 17, {}, {}, 0, Color::rgb8(30, 200, 90, 100)},
        Case{"fill_clipped_at_the_edges", -6, -5, 30, 35, {}, {}, 0, Color::rgb8(250, 20, 90, 140)},
        Case{"fill_covering_the_view", -1, -1, 41, 31, {}, {}, 0, Color::rgb8(60, 70, 80)},
        Case{"opaque_texture", 4, 5, 16, 14, {0, 0}, {1, 1}, 1, Color::white()},
        Case{"translucent_texture", 4, 5, 16, 14, {0, 0}, {1, 1}, 2, Color::white()},
        Case{"tinted_texture", 4, 5, 16, 14, {0, 0}, {1, 1}, 2, kTint},
        Case{"tinted_opaque_texture", 4, 5, 16, 14, {0, 0}, {1, 1}, 1, kTint},
        Case{"flipped_texture", 4, 5, 16, 14, {1, 1}, {0, 0}, 2, Color::white()},
        Case{"texture_clipped_at_the_edges", -5, -4, 7, 5, {0, 0}, {1, 1}, 2, kTint},
        Case{"texture_clipped_at_the_far_edges", 33, 25, 45, 34, {0, 0}, {1, 1}, 2, Color::white()},
        Case{"texture_in_a_clip", 1, 1, 13, 10, {0, 0}, {1, 1}, 2, Color::white(), true},
        Case{"soft_edged_texture", 9, 4, 31, 26, {0, 0}, {1, 1}, 4, Color::white()},
        Case{"soft_edged_texture_clipped", -7, 15, 15, 37, {0, 0}, {1, 1}, 4, Color::white()},
        Case{"soft_edged_texture_in_a_clip_tinted", 0, 0, 22, 22, {0, 0}, {1, 1}, 4, kTint, true},
        Case{"soft_edged_texture_flipped", 9, 4, 31, 26, {1, 0}, {0, 1}, 4, Color::white()},
        Case{"first_drawing_an_opaque_fill", 3, 2, 21, 17, {}, {}, 0, Color::rgb8(30, 200, 90), false, false},
        Case{
            "first_drawing_an_opaque_texture", -4, 5, 8, 14, {0, 0}, {1, 1}, 1, Color::white(), false, false},
        Case{"first_drawing_a_soft_edged_texture",
             9,
             4,
             31,
             26,
             {0, 0},
             {1, 1},
             4,
             Color::white(),
             false,
             false},
        Case{"first_drawing_soft_edged_and_clipped", -7, 15, 15, 37, {0, 0}, {1, 1}, 4, kTint, false, false},
        Case{"first_drawing_in_a_clip", 0, 0, 22, 22, {0, 0}, {1, 1}, 4, Color::white(), true, false},
        Case{"first_drawing_a_repeating_texture",
             2,
             3,
             14,
             11,
             {0, 0},
             {3, 2},
             3,
             Color::white(),
             false,
             false},
        Case{"repeating_texture", 2, 3, 14, 11, {0, 0}, {3, 2}, 3, Color::white()},
        Case{"repeating_texture_shifted_and_tinted", -3, 3, 37, 27, {-1.25f, 0.5f}, {9, 6.5f}, 3, kTint},
        Case{"repeating_texture_in_a_clip", 0, 0, 40, 30, {0, 0}, {10, 7.5f}, 3, Color::white(), true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The colour at one pixel of a frame whose first drawing is one flat quad.
Color firstDrawing(RenderDevice& d, Rect quad, Color c, std::optional<Rect> clip, int x, int y) {
    d.beginFrame(Color::rgb8(0, 0, 255));
    d.setClip(clip);
    d.drawQuad({},
               {Vec2{quad.x, quad.y}, Vec2{quad.x + quad.width, quad.y},
                Vec2{quad.x + quad.width, quad.y + quad.height}, Vec2{quad.x, quad.y + quad.height}},
               {}, c);
    const Image shot = d.readPixels().value_or(Image{});
    d.endFrame();
    d.setClip(std::nullopt);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) + x) * 4;
    if (i + 3 >= shot.rgba.size()) return Color::clear();
    return Color::rgb8(shot.rgba[i], shot.rgba[i + 1], shot.rgba[i + 2], shot.rgba[i + 3]);
}

}  // namespace

// The clear is left out only where the frame's first drawing covers the whole
// view opaquely; anything less must not show what the last frame left.
TEST(SoftRaster, TheClearIsLeftOutOnlyUnderAnOpaqueCover) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    World world;
    PresentationOptions o;
    o.headless = true;
    o.width = kW;
    o.height = kH;
    o.audio = false;
    const Presentation p = installPresentation(world, o);
    ASSERT_TRUE(p);
    RenderDevice& d = p.render->device();
    const Color red = Color::rgb8(255, 0, 0), blue = Color::rgb8(0, 0, 255);
    const Rect all{-2, -2, kW + 4, kH + 4};
    EXPECT_EQ(firstDrawing(d, all, red, std::nullopt, 1, 1), red);
    // A smaller quad: the rest is cleared, not left red from the frame before.
    EXPECT_EQ(firstDrawing(d, {10, 10, 5, 5}, Color::rgb8(0, 255, 0), std::nullopt, 1, 1), blue);
    firstDrawing(d, all, red, std::nullopt, 1, 1);
    // Covering, but inside a clip: outside the clip is cleared.
    EXPECT_EQ(firstDrawing(d, all, Color::rgb8(0, 255, 0), Rect{5, 5, 10, 10}, 1, 1), blue);
    firstDrawing(d, all, red, std::nullopt, 1, 1);
    // Covering but see-through: blended over the clear colour.
    EXPECT_EQ(firstDrawing(d, all, Color::rgb8(255, 255, 255, 0), std::nullopt, 1, 1), blue);
    EXPECT_EQ(firstDrawing(d, all, Color{1, 1, 1, 128.0f / 255.0f}, std::nullopt, 1, 1),
              Color::rgb8(128, 128, 255));
}

namespace {

// One frame of flat and textured quads (and a loose triangle) for the test below.
struct FrameScript {
    Color clear;
    std::vector<Case> quads;
    bool triangle = false;
};

Image drawFrame(RenderDevice& d, const FrameScript& f, TextureHandle disc) {
    d.beginFrame(f.clear);
    for (const Case& c : f.quads) {
        if (c.clip) d.setClip(Rect{5, 4, 20, 15});
        d.drawQuad(c.texture == 0 ? TextureHandle{} : disc,
                   {Vec2{c.x0, c.y0}, Vec2{c.x1, c.y0}, Vec2{c.x1, c.y1}, Vec2{c.x0, c.y1}},
                   {c.uv0, Vec2{c.uv1.x, c.uv0.y}, c.uv1, Vec2{c.uv0.x, c.uv1.y}}, c.tint);
        d.setClip(std::nullopt);
    }
    if (f.triangle) {
        const Vertex tri[3] = {{{30, 2}, {}, Color::rgb8(250, 250, 0, 200)},
                               {{38, 20}, {}, Color::rgb8(250, 250, 0, 200)},
                               {{24, 28}, {}, Color::rgb8(250, 250, 0, 200)}};
        d.drawTriangles({}, tri, 3);
    }
    Image shot = d.readPixels().value_or(Image{});
    d.endFrame();
    return shot;
}

}  // namespace

// The clear of a frame covers only what the last frame drew on while its
// colour stays: frame after frame, each must look as a fresh view drawing it alone.
TEST(SoftRaster, EachFrameLooksAsIfDrawnAlone) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    auto open = [](World& w) {
        PresentationOptions o;
        o.headless = true;
        o.width = kW;
        o.height = kH;
        o.audio = false;
        return installPresentation(w, o);
    };
    World world;
    const Presentation p = open(world);
    ASSERT_TRUE(p);
    RenderDevice& d = p.render->device();
    const TextureHandle disc = d.createTexture(discImage(22));
    const Color dark = Color::rgb8(9, 9, 40), light = Color::rgb8(200, 190, 180);
    const Case red{"red", 2, 2, 12, 12, {}, {}, 0, Color::rgb8(250, 0, 0)};
    const Case green{"green", 20, 5, 35, 20, {}, {}, 0, Color::rgb8(0, 250, 0, 120)};
    const Case backdrop{"backdrop", -1, -1, 41, 31, {}, {}, 0, Color::rgb8(30, 60, 90)};
    const Case softDisc{"disc", 9, 4, 31, 26, {0, 0}, {1, 1}, 4, Color::white()};
    const Case clipped{"clipped", 0, 0, 40, 30, {}, {}, 0, Color::rgb8(120, 0, 200), true};
    const std::vector<FrameScript> frames = {
        {dark, {red}},
        {dark, {green}},           // the red square must be gone
        {dark, {}},                // nothing drawn: only the clear
        {dark, {softDisc}, true},  // a picture first, and a loose triangle
        {dark, {green}},
        {light, {green}},            // another clear colour: everything changes
        {light, {backdrop, green}},  // a backdrop over the whole view
        {light, {red}},              // and what it covered is cleared again
        {light, {clipped}},          // drawn only inside a clip
        {light, {softDisc, clipped}},
        {dark, {}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Image got = drawFrame(d, frames[i], disc);
        World fresh;
        const Presentation q = open(fresh);
        ASSERT_TRUE(q);
        RenderDevice& alone = q.render->device();
        const Image want = drawFrame(alone, frames[i], alone.createTexture(discImage(22)));
        ASSERT_EQ(got.rgba.size(), want.rgba.size());
        for (std::size_t k = 0; k < got.rgba.size(); ++k) {
            ASSERT_EQ(got.rgba[k], want.rgba[k])
                << "frame " << i << ", pixel " << k / 4 % kW << "," << k / 4 / kW;
        }
    }
}
