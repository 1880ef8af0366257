/*
 * Draws the engine's triangles, quads and text through an SDL renderer or, in direct mode, by
 * writing straight into the 32-bit surface behind it. Textures are registered under numeric ids,
 * and with a software renderer their ARGB pixels are kept beside them, to be scaled, tinted or
 * uploaded again later. Drawing looks for pairs of triangles that form an upright quad and gives
 * these to faster fills and copies, with scaled or tinted copies cached from frame to frame. A
 * frame runs from beginFrame through setClip and the draws to endFrame, which presents it,
 * advances the frame counter and trims that cache. The clip is held twice, in the renderer and in
 * clip_, and the two must change together.
 */
#include "SdlRenderDevice.h"

#include "SoftRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"

namespace engine::sdl {

namespace {

// Adding a half before the cast rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 1
// gives 255.5, cut to 255.
Uint8 byte(float v) {
    const float c = clamp01(v);
    return c > 0.0f ? static_cast<Uint8>(c * 255.0f + 0.5f) : 0;  // not a number: 0
}

SDL_Color sdlColor(Color c) {
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// The largest single copy fittedCopy makes: 4,194,304 pixels, or 16 MB at four bytes each, half of
// the budget below.
constexpr long kMaxFitPixels = 2048L * 2048L;
// Counted in pixels, not bytes. The total is compared with it in trimFitted at the end of a frame,
// not when a copy is made.
constexpr std::size_t kFitBudgetPixels = 8u << 20;  // 32 MB of fitted copies at most

// A vertex while a triangle is cut along texture cell lines.
struct Cut {
    Vec2 pos;
    Vec2 uv;
    Color color;
};

// Position, texture coordinate and colour move by the same t, so the new corner lies on the edge
// a-b and the picture does not shift where a triangle is cut.
Cut mixCut(const Cut& a, const Cut& b, float t) {
    return {lerpUnclamped(a.pos, b.pos, t), lerpUnclamped(a.uv, b.uv, t), lerpUnclamped(a.color, b.color, t)};
}

// Keeps the part of a convex polygon where side(v) >= 0 (side is affine in uv).
template <class Side>
void clipPolygon(std::vector<Cut>& poly, std::vector<Cut>& tmp, Side side) {
    // tmp is the caller's scratch list, reused so that repeated cuts need not allocate each time;
    // the result is swapped into poly at the end.
    tmp.clear();
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Cut& a = poly[i];
        const Cut& b = poly[(i + 1) % n];
        // A corner exactly on the line counts as inside. Where an edge changes sides, a corner is
        // added at the crossing: da = 0.25 and db = -0.75 give t = 0.25 / 1.0 = 0.25. The signs
        // differ there, so the divisor cannot be zero.
        const float da = side(a.uv), db = side(b.uv);
        if (da >= 0.0f) tmp.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f)) tmp.push_back(mixCut(a, b, da / (da - db)));
    }
    poly.swap(tmp);
}

// Texture coordinates are held to 0..1 here, which also takes up small rounding errors left by
// cutting and shifting repeating triangles.
SDL_Vertex toSdl(Vec2 pos, Vec2 uv, Color c) {
    SDL_Vertex v;
    v.position = {pos.x, pos.y};
    v.color = sdlColor(c);
    v.tex_coord = {clamp01(uv.x), clamp01(uv.y)};
    return v;
}

// Appends to out, so the caller passes an empty buffer. An empty file counts as a failure, just
// like one that cannot be opened.
bool readWholeFile(const std::string& path, std::vector<unsigned char>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    unsigned char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + got);
    std::fclose(f);
    return !out.empty();
}

}  // namespace

// The device takes ownership of the window, surface and renderer and frees them in its destructor.
// The surface is null when the renderer does not draw into memory of ours, and the window may be
// null too.
SdlRenderDevice::SdlRenderDevice(std::shared_ptr<Subsystems> sdl, SDL_Window* window, SDL_Surface* surface,
                                 SDL_Renderer* renderer, std::string fontPath, bool direct)
    : sdl_(std::move(sdl)),
      window_(window),
      surface_(surface),
      renderer_(renderer),
      fontPath_(std::move(fontPath)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Asks renderer_ for its flags, so it must run after renderer_ is set. The answer decides
    // whether textures keep a copy of their pixels.
    softwareTarget_ = software();
    // Direct drawing writes whole 32-bit ARGB words, so any other surface format falls back to the
    // SDL renderer.
    direct_ = direct && surface_ != nullptr && surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
    // A failure here does not stop the device: font() then returns null, and text is neither drawn
    // nor measured.
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) log::error(std::string("the font renderer could not start: ") + TTF_GetError());
}

// The order matters. Textures go before the renderer that made them, fonts before TTF_Quit, and
// the renderer before the surface it draws into. sdl_ is a member, so it is released after this
// body, when the window is already gone.
SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [key, f] : fitted_) SDL_DestroyTexture(f.texture);
    fitted_.clear();
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
    textures_.clear();
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
    SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

// Replaces the surface and its renderer with a pair of the new size. Both are made before anything
// old is touched, so a failure returns false and leaves the device as it was. Without a surface
// there is nothing to resize.
bool SdlRenderDevice::resizeSurface(int width, int height) {
    if (surface_ == nullptr || width <= 0 || height <= 0) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        log::warning(std::string("the headless view could not be resized: ") + SDL_GetError());
        if (surface != nullptr) SDL_FreeSurface(surface);
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // Textures belong to their renderer: each is made anew from its kept pixels.
    for (auto& [key, f] : fitted_) {
        if (f.texture != nullptr) SDL_DestroyTexture(f.texture);
    }
    // Fitted copies are not rebuilt; fittedCopy makes them again when they are next drawn. Their
    // pixel count must go back to zero with them.
    fitted_.clear();
    fittedPixels_ = 0;
    // The ids stay the same, so handles held by callers remain valid across a resize.
    for (auto& [id, t] : textures_) {
        SDL_Texture* made = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                              t.width, t.height);
        if (made != nullptr) {
            if (!t.pixels.empty()) SDL_UpdateTexture(made, nullptr, t.pixels.data(), t.width * 4);
            SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
        }
        SDL_DestroyTexture(t.texture);
        // This may be null if the new texture could not be made. The entry, its size and its kept
        // pixels stay.
        t.texture = made;
    }
    // The old renderer still points at the old surface, so it goes first.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    renderer_ = renderer;
    surface_ = surface;
    // The new renderer starts without a clip, and clip_ has to agree with it. What clear_ holds
    // belongs to the old surface.
    clip_ = {};
    clear_.forget();
    return true;
}

std::string SdlRenderDevice::rendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
    return info.name;
}

// A renderer that cannot be queried counts as not software, so no pixels are kept for it.
bool SdlRenderDevice::software() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The size in output pixels, which can differ from the window's size on high-density screens. On
// failure it is zero, which readPixels turns into an empty result.
Vec2 SdlRenderDevice::viewSize() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return {};
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Takes over the texture and registers it under the next id. Ids count upward and are not handed
// out again after a destroy, so a late handle does not reach a newer texture. Kept pixels and
// spans start empty; the caller fills them in.
TextureHandle SdlRenderDevice::add(SDL_Texture* texture, int width, int height, bool repeat, bool opaque) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const std::uint32_t id = nextTexture_++;
    textures_[id] = {texture, width, height, repeat, opaque, {}, {}};
    return TextureHandle{id};
}

TextureHandle SdlRenderDevice::createTexture(const Image& image, bool repeat) {
    // The byte count is worked out in size_t, so that large sides do not overflow int. More bytes
    // than needed are accepted; fewer would make the conversion below read past the end.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() <
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        log::warning("createTexture: an empty or short image was given; no texture made");
        return {};
    }
    // 32-bit ARGB is the layout SDL's blitters are fastest at (the software
    // renderer has no fast path for RGBA byte order).
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    if (t == nullptr) {
        log::warning(std::string("createTexture failed: ") + SDL_GetError());
        return {};
    }
    std::vector<std::uint8_t> argb(image.rgba.size());
    // RGBA32 names the byte order r, g, b, a on any machine, while ARGB8888 is a 32-bit word with
    // alpha on top, so SDL picks the right shuffle for the platform.
    SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), image.width * 4);
    SDL_UpdateTexture(t, nullptr, argb.data(), image.width * 4);
    // Looks at the alpha bytes, 3, 7, 11 and so on, and stops at the first that is not 255. Opaque
    // textures can later be copied without blending.
    bool opaque = true;
    for (std::size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
    const TextureHandle handle = add(t, image.width, image.height, repeat, opaque);
    // The kept pixels feed fittedCopy and drawDirect, and let resizeSurface rebuild the texture.
    // Row spans serve direct drawing alone, so other devices skip the work.
    if (softwareTarget_) {
        auto& keep = textures_[handle.id].pixels;
        keep.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
        std::memcpy(keep.data(), argb.data(), keep.size() * 4);
        if (direct_) textures_[handle.id].spans = rowSpans(keep.data(), image.width, image.height);
    }
    return handle;
}

// Cached copies are found by the texture's id, so they go together with it. An unknown or already
// released handle is ignored.
void SdlRenderDevice::destroyTexture(TextureHandle texture) {
    auto it = textures_.find(texture.id);
    if (it == textures_.end()) return;
    dropFitted(texture.id);
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

Vec2 SdlRenderDevice::textureSize(TextureHandle texture) const {
    auto it = textures_.find(texture.id);
    if (it == textures_.end()) return {};
    return {static_cast<float>(it->second.width), static_cast<float>(it->second.height)};
}

// No index list is passed, so each three vertices in a row form one triangle. A failure is logged
// once per device, or a lasting fault would fill the log at every draw.
void SdlRenderDevice::submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices) {
    if (vertices.empty()) return;
    if (SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr,
                           0) != 0 &&
        !warnedDraw_) {
        warnedDraw_ = true;
        log::warning(std::string("drawing failed: ") + SDL_GetError());
    }
}

// An upright quad in the corner order of RenderDevice::drawQuad (tl, tr, br,
// tl, br, bl) with one colour and, when textured, texture axes along the
// screen axes.
struct Upright {
    float x0, y0, x1, y1;  // screen
    Color color;
    // Filled in for non-repeating textures alone; for a repeating one they stay zero and the
    // corners below are used.
    Vec2 uvMin, uvMax;              // texture coordinates covered
    int flip = 0;                   // SDL_FLIP_* bits
    Vec2 uvTopLeft, uvBottomRight;  // as given (beyond 0..1 on a repeating texture)
};

namespace {

// With anyUv (a repeating texture) the texture coordinates may run beyond 0..1.
std::optional<Upright> uprightQuad(const Vertex* v, bool textured, bool anyUv = false) {
    // Positions and texture coordinates may differ by a thousandth and still count as equal, since
    // corners that went through a transform seldom match to the last bit.
    constexpr float kEps = 1e-3f;
    auto same = [](float a, float b) { return std::fabs(a - b) <= kEps; };
    auto samePoint = [&](Vec2 a, Vec2 b) { return same(a.x, b.x) && same(a.y, b.y); };
    // In the order tl, tr, br, tl, br, bl, vertices 3 and 4 must repeat 0 and 2. Otherwise these
    // are two unrelated triangles.
    if (!samePoint(v[3].position, v[0].position) || !samePoint(v[4].position, v[2].position))
        return std::nullopt;
    // The quick routes take one colour for the whole quad, so gradients are left to the triangle
    // path.
    for (int k = 1; k < 6; ++k) {
        if (!(v[k].color == v[0].color)) return std::nullopt;
    }
    const Vec2 tl = v[0].position, tr = v[1].position, br = v[2].position, bl = v[5].position;
    if (!same(tl.y, tr.y) || !same(tr.x, br.x) || !same(br.y, bl.y) || !same(bl.x, tl.x)) return std::nullopt;
    // Refuses quads that are mirrored on the screen or have no area. Mirroring is accepted in the
    // texture coordinates, where it becomes a flip.
    if (!(tr.x > tl.x) || !(bl.y > tl.y)) return std::nullopt;
    Upright q{tl.x, tl.y, tr.x, bl.y, v[0].color, {}, {}, 0, {}, {}};
    if (!textured) return q;
    if (!samePoint(v[3].uv, v[0].uv) || !samePoint(v[4].uv, v[2].uv)) return std::nullopt;
    const Vec2 ta = v[0].uv, tb = v[1].uv, tc = v[2].uv, td = v[5].uv;
    if (!same(ta.y, tb.y) || !same(tb.x, tc.x) || !same(tc.y, td.y) || !same(td.x, ta.x)) return std::nullopt;
    // If all corners share one u or one v, there is no source rectangle to copy, so such a quad is
    // drawn as triangles.
    if (same(ta.x, tb.x) || same(ta.y, td.y)) return std::nullopt;
    q.uvTopLeft = ta;
    q.uvBottomRight = tc;
    if (anyUv) return q;
    for (const Vec2 uv : {ta, tc}) {
        if (uv.x < -kEps || uv.x > 1 + kEps || uv.y < -kEps || uv.y > 1 + kEps) return std::nullopt;
    }
    // The range is stored in rising order and its direction apart from it: u running from 1 to 0
    // gives uvMin.x = 0, uvMax.x = 1 and a horizontal flip.
    q.uvMin = {clamp01(std::min(ta.x, tb.x)), clamp01(std::min(ta.y, td.y))};
    q.uvMax = {clamp01(std::max(ta.x, tb.x)), clamp01(std::max(ta.y, td.y))};
    q.flip = (ta.x > tb.x ? SDL_FLIP_HORIZONTAL : 0) | (ta.y > td.y ? SDL_FLIP_VERTICAL : 0);
    return q;
}

// Turns the 0..1 range into texels. On a texture 64 wide, u from 0.25 to 0.5 gives x = 16 and
// width 16. A range under a texel can come out with width or height 0, which callers must check.
SDL_Rect sourceRect(const Upright& q, int width, int height) {
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    const int x = roundToPixel(q.uvMin.x * w), y = roundToPixel(q.uvMin.y * h);
    return {x, y, roundToPixel(q.uvMax.x * w) - x, roundToPixel(q.uvMax.y * h) - y};
}

// Whole screen pixels, so that neighbouring quads meet exactly.
SDL_Rect pixelRect(const Upright& q) {
    // Both edges are rounded and the size is their difference. Rounding the size by itself could
    // leave a gap or an overlap between two quads that share an edge.
    const int x0 = roundToPixel(q.x0), y0 = roundToPixel(q.y0);
    return {x0, y0, roundToPixel(q.x1) - x0, roundToPixel(q.y1) - y0};
}

// The pixels whose centres an upright quad covers (the triangles' rule).
SDL_Rect coveredPixels(const Upright& q) {
    // The far edge goes through the same rule and is left out, so a pixel on a shared edge belongs
    // to just one of two neighbours.
    const int x0 = firstPixelFrom(q.x0), y0 = firstPixelFrom(q.y0);
    return {x0, y0, firstPixelFrom(q.x1) - x0, firstPixelFrom(q.y1) - y0};
}

// The pixels a triangle's bounding box takes, as the rasteriser bounds it.
FrameClear::Area triangleBounds(const Vertex* v) {
    const float x0 = std::min({v[0].position.x, v[1].position.x, v[2].position.x});
    const float y0 = std::min({v[0].position.y, v[1].position.y, v[2].position.y});
    const float x1 = std::max({v[0].position.x, v[1].position.x, v[2].position.x});
    const float y1 = std::max({v[0].position.y, v[1].position.y, v[2].position.y});
    if (!(x0 <= x1) || !(y0 <= y1)) return {};  // not numbers: nothing is drawn
    // Casting a float outside the range of int is undefined, so coordinates are limited first.
    // With 1e9 on either side, the width is at most 2e9 and still fits an int.
    auto clamped = [](float f) { return std::clamp(f, -1.0e9f, 1.0e9f); };
    const int ix0 = static_cast<int>(std::floor(clamped(x0))),
              iy0 = static_cast<int>(std::floor(clamped(y0)));
    // Floor on the near side and ceil on the far side take in partly touched pixels: x from 2.3 to
    // 5.1 gives start 2 and width 6 - 2 = 4.
    return {ix0, iy0, static_cast<int>(std::ceil(clamped(x1))) - ix0,
            static_cast<int>(std::ceil(clamped(y1))) - iy0};
}

// Alpha sits in the top byte, as in the kept pixels, so opaque red is 0xFFFF0000.
std::uint32_t argbOf(Color c) {
    return static_cast<std::uint32_t>(byte(c.a)) << 24 | static_cast<std::uint32_t>(byte(c.r)) << 16 |
           static_cast<std::uint32_t>(byte(c.g)) << 8 | byte(c.b);
}

// Compared after rounding to bytes, so 0.999 counts as full: a tint that cannot change a pixel
// does not cost a copy.
bool white(Color c) {
    return byte(c.r) == 255 && byte(c.g) == 255 && byte(c.b) == 255 && byte(c.a) == 255;
}

}  // namespace

// Chooses the route for a draw: direct pixels, the cutting of a repeating texture, or SDL with
// quads picked out. Incomplete triangles at the end are dropped.
void SdlRenderDevice::drawTriangles(TextureHandle texture, const Vertex* vertices, int count) {
    if (vertices == nullptr || count < 3) return;
    count -= count % 3;
    const Texture* known = nullptr;
    if (texture) {
        auto it = textures_.find(texture.id);
        if (it == textures_.end()) return;  // released: nothing sensible to draw
        known = &it->second;
    }
    // Comes before the check for repeating textures because drawDirect handles those itself.
    if (direct_) {
        drawDirect(texture.id, known, vertices, count);
        return;
    }
    if (known != nullptr && known->repeat) {
        drawRepeating(*known, vertices, count);
        return;
    }
    SDL_Texture* sdlTexture = known != nullptr ? known->texture : nullptr;
    // Triangles gather here and go out in one call. They are flushed before each quad drawn by
    // itself, so what was given first stays underneath.
    scratch_.clear();
    int i = 0;
    while (i < count) {
        // Upright quads go through the renderer's rectangle fill and copy,
        // which the software renderer does far faster than triangles.
        if (i + 6 <= count) {
            if (const auto q = uprightQuad(vertices + i, known != nullptr);
                q && drawUprightSdl(texture.id, known, *q)) {
                i += 6;
                continue;
            }
        }
        // Just one triangle is taken, then the quad test runs again from the next, so a quad is
        // found even after a single triangle.
        for (int k = 0; k < 3; ++k) {
            scratch_.push_back(toSdl(vertices[i + k].position, vertices[i + k].uv, vertices[i + k].color));
        }
        i += 3;
    }
    flush(sdlTexture);
}

// Draws one upright quad by fill or copy. It returns false before flushing or changing anything,
// so the caller can still add the same vertices to the batch as triangles.
bool SdlRenderDevice::drawUprightSdl(std::uint32_t id, const Texture* texture, const Upright& q) {
    const Color c = q.color;
    const SDL_FRect dst{q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0};
    if (texture == nullptr) {
        flush(nullptr);
        // An opaque fill overwrites: much faster than blending each pixel.
        const bool opaque = byte(c.a) == 255;
        // Blending is the renderer's standing mode, set when it is made, so it has to be put back
        // after the fill.
        if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
        SDL_RenderFillRectF(renderer_, &dst);
        if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return true;
    }
    const SDL_Rect src = sourceRect(q, texture->width, texture->height);
    // Under a texel there is nothing to copy, but triangles can still sample the spot.
    if (src.w <= 0 || src.h <= 0) return false;
    flush(texture->texture);  // what came before stays underneath

    if (softwareTarget_ && !texture->pixels.empty()) {
        const SDL_Rect at = pixelRect(q);
        if (at.w <= 0 || at.h <= 0) return true;  // thinner than a pixel: nothing shows
        // An untinted quad at the texture's own scale needs no fitted copy and is copied straight
        // from the texture.
        const bool plain = q.flip == 0 && at.w == src.w && at.h == src.h && white(c);
        if (!plain) {
            // The copy already has its size, flip and tint, so the software renderer has only to
            // move pixels. Without one, the general copy below does the work.
            if (const Fitted* fit = fittedCopy(id, *texture, src, at.w, at.h, q.flip, c);
                fit && fit->texture) {
                SDL_RenderCopy(renderer_, fit->texture, nullptr, &at);
                return true;
            }
        }
    }
    // Both the texture and the tint must be opaque. Half-transparent alpha on either side needs
    // the pixels beneath.
    const bool overwrite = texture->opaque && byte(c.a) == 255;
    if (overwrite) SDL_SetTextureBlendMode(texture->texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture->texture, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(texture->texture, byte(c.a));
    if (q.flip == 0) {
        SDL_RenderCopyF(renderer_, texture->texture, &src, &dst);
    } else {
        SDL_RenderCopyExF(renderer_, texture->texture, &src, &dst, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(q.flip));
    }
    // Tint and blend mode belong to the texture and would carry over to its next use, so both are
    // put back.
    SDL_SetTextureColorMod(texture->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture->texture, 255);
    if (overwrite) SDL_SetTextureBlendMode(texture->texture, SDL_BLENDMODE_BLEND);
    return true;
}

// Describes the surface and the current clip for the rasteriser. The stride is in pixels, hence
// the division by 4. The clip's far edges are excluded and bounded by its near ones: a clip at x =
// 10, 50 wide, on a surface 40 wide gives 10 to 40, and one wholly outside gives an empty range.
// Take it afresh after a resize or a new clip.
PixelTarget SdlRenderDevice::target() const {
    PixelTarget t;
    t.pixels = static_cast<std::uint32_t*>(surface_->pixels);
    t.stride = surface_->pitch / 4;
    t.width = surface_->w;
    t.height = surface_->h;
    t.clipX0 = std::clamp(clip_.x, 0, t.width);
    t.clipY0 = std::clamp(clip_.y, 0, t.height);
    t.clipX1 = std::clamp(clip_.x + clip_.w, t.clipX0, t.width);
    t.clipY1 = std::clamp(clip_.y + clip_.h, t.clipY0, t.height);
    return t;
}

// Draws into the surface in the order given, with no batch. Each draw first reports its area to
// clear_, which received the frame's background colour in beginFrame, so that call has to come
// before the pixels are written.
void SdlRenderDevice::drawDirect(std::uint32_t id, const Texture* texture, const Vertex* v, int count) {
    const PixelTarget t = target();
    PixelSource source;
    if (texture != nullptr)
        source = {texture->pixels.data(), texture->width, texture->height, texture->repeat};
    const PixelSource* src = texture != nullptr && !texture->pixels.empty() ? &source : nullptr;
    // A texture whose pixels could not be kept has nothing to sample and is skipped, rather than
    // drawn as a plain colour.
    if (texture != nullptr && src == nullptr) return;
    int i = 0;
    while (i < count) {
        if (i + 6 <= count) {
            const bool repeat = texture != nullptr && texture->repeat;
            if (const auto q = uprightQuad(v + i, texture != nullptr, repeat)) {
                const SDL_Rect at = pixelRect(*q);
                const FrameClear::Area area{at.x, at.y, at.w, at.h};
                if (texture == nullptr) {
                    // The last argument names the area the fill hides entirely. A translucent fill
                    // passes null, since what lies beneath shows through.
                    clear_.beforeDrawing(t, area, byte(q->color.a) == 255 ? &area : nullptr);
                    fillRect(t, q->x0, q->y0, q->x1, q->y1, q->color);
                    i += 6;
                    continue;
                }
                const SDL_Rect s = sourceRect(*q, texture->width, texture->height);
                if (!repeat && s.w > 0 && s.h > 0 && at.w > 0 && at.h > 0) {
                    // blit is given the start of the texture with the quad's width and no offset,
                    // so it suits whole textures alone. Part of a texture goes through fittedCopy,
                    // which packs that part by itself.
                    const bool whole =
                        s.x == 0 && s.y == 0 && s.w == texture->width && s.h == texture->height;
                    if (whole && q->flip == 0 && at.w == s.w && at.h == s.h && white(q->color)) {
                        // Row spans, where the texture has them, go along with the area, so a
                        // picture with see-through edges can be reported too.
                        clear_.beforeDrawing(t, area,
                                             texture->opaque || !texture->spans.empty() ? &area : nullptr,
                                             texture->spans.empty() ? nullptr : texture->spans.data());
                        blit(t, texture->pixels.data(), s.w, s.h, at.x, at.y, texture->spans.data());
                        i += 6;
                        continue;
                    }
                    // Scaled, flipped, tinted and partial pictures come from the cache. A null
                    // result means too large or failed, and the quad is sampled below.
                    if (const Fitted* fit = fittedCopy(id, *texture, s, at.w, at.h, q->flip, q->color)) {
                        clear_.beforeDrawing(t, area, fit->opaque || !fit->spans.empty() ? &area : nullptr,
                                             fit->spans.empty() ? nullptr : fit->spans.data());
                        blit(t, fit->cpu.data(), at.w, at.h, at.x, at.y, fit->spans.data());
                        i += 6;
                        continue;
                    }
                } else if (!repeat && (at.w <= 0 || at.h <= 0)) {
                    i += 6;  // thinner than a pixel: nothing shows
                    continue;
                }
                // Repeating, under a texel, or too big for a fitted copy: sampled as the triangles would be.
                const std::uint32_t tint = argbOf(q->color);
                const bool opaque = texture->opaque && tint >> 24 == 255;
                // Sampling follows the triangles' rule of pixel centres, not the rounded edges
                // used for copies, so the area reported to clear_ uses that rule too.
                const SDL_Rect c = coveredPixels(*q);
                const FrameClear::Area covered{c.x, c.y, c.w, c.h};
                clear_.beforeDrawing(t, covered, opaque ? &covered : nullptr);
                drawUprightTexture(t, source, q->x0, q->y0, q->x1, q->y1, q->uvTopLeft, q->uvBottomRight,
                                   tint, texture->opaque, rowScratch_);
                i += 6;
                continue;
            }
        }
        // A triangle seldom fills its bounding box, so no area is reported as hidden.
        clear_.beforeDrawing(t, triangleBounds(v + i));
        // The namespace is spelled out because the member function of the same name would
        // otherwise be found first.
        sdl::drawTriangles(t, src, v + i, 3);
        i += 3;
    }
}

// Mixes in each field that identifies a copy. Multiplying between steps makes the order count, so
// swapped width and height do not simply cancel out.
std::size_t SdlRenderDevice::FitKeyHash::operator()(const FitKey& k) const {
    std::size_t h = k.texture;
    for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh}) h = h * 1000003u ^ static_cast<std::size_t>(v);
    return (h * 1000003u ^ k.flip) * 1000003u ^ k.tint;
}

// Finds or makes a ready-to-copy picture of part of a texture at the given size, flip and tint.
// The result belongs to the cache and may go at the end of the frame, on a resize or with its
// texture, so use it at once and do not keep it.
const SdlRenderDevice::Fitted* SdlRenderDevice::fittedCopy(std::uint32_t id, const Texture& t,
                                                           const SDL_Rect& src, int dw, int dh, int flip,
                                                           Color tint) {
    if (static_cast<long>(dw) * dh > kMaxFitPixels) return nullptr;
    // The key uses the tint as bytes, so colours too close to tell apart on screen share one copy.
    const SDL_Color c = sdlColor(tint);
    const FitKey key{id,
                     src.x,
                     src.y,
                     src.w,
                     src.h,
                     dw,
                     dh,
                     static_cast<std::uint32_t>(flip),
                     static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
                         static_cast<std::uint32_t>(c.b) << 8 | c.a};
    if (auto it = fitted_.find(key); it != fitted_.end()) {
        // Marks the copy as used in this frame, which keeps trimFitted from dropping it.
        it->second.lastFrame = frame_;
        return &it->second;
    }
    // At its own size the source is used as it stands; otherwise it is scaled first.
    const bool unscaled = src.w == dw && src.h == dh;
    SDL_Surface* from = nullptr;
    SDL_Surface* to = nullptr;
    bool ok = unscaled;
    if (!unscaled) {
        // This surface borrows the kept pixels without copying them. The cast is there because SDL
        // takes a non-const pointer; the stretch only reads from it. Freeing the surface leaves
        // the pixels alone.
        from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(t.pixels.data()), t.width,
                                                  t.height, 32, t.width * 4, SDL_PIXELFORMAT_ARGB8888);
        to = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_ARGB8888);
        if (from != nullptr && to != nullptr) {
            SDL_Rect area = src;
            // Smooth scaling is tried first, then nearest-pixel scaling as a fallback.
            ok = SDL_SoftStretchLinear(from, &area, to, nullptr) == 0 ||
                 SDL_SoftStretch(from, &area, to, nullptr) == 0;
        }
    }
    Fitted made;
    if (ok) {
        // Alpha on top here, as in the pixels, while the key above has it at the bottom. The two
        // values are not interchangeable.
        const std::uint32_t tintArgb = static_cast<std::uint32_t>(c.a) << 24 |
                                       static_cast<std::uint32_t>(c.r) << 16 |
                                       static_cast<std::uint32_t>(c.g) << 8 | c.b;
        const bool plain = tintArgb == 0xFFFFFFFFu;
        made.cpu.resize(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh));
        bool opaque = true;
        for (int y = 0; y < dh; ++y) {
            // Flips by reading from the far end: with dh = 4, output row 0 takes row 3. Since
            // scaling comes first, the flip counts in the copy's rows, not the source's.
            const int fromRow = (flip & SDL_FLIP_VERTICAL) != 0 ? dh - 1 - y : y;
            // An unscaled source is read in place, offset by src within the whole texture's rows.
            // A scaled one starts at its own origin and steps by pitch, which may be wider than
            // the row.
            const std::uint32_t* in =
                unscaled ? t.pixels.data() + static_cast<std::ptrdiff_t>(src.y + fromRow) * t.width + src.x
                         : reinterpret_cast<const std::uint32_t*>(
                               static_cast<const std::uint8_t*>(to->pixels) +
                               static_cast<std::ptrdiff_t>(fromRow) * to->pitch);
            std::uint32_t* out = made.cpu.data() + static_cast<std::ptrdiff_t>(y) * dw;
            for (int x = 0; x < dw; ++x) {
                const std::uint32_t p = in[(flip & SDL_FLIP_HORIZONTAL) != 0 ? dw - 1 - x : x];
                out[x] = plain ? p : tintPixel(p, tintArgb);
                opaque = opaque && out[x] >> 24 == 255;
            }
        }
        // Judged by the copy's own pixels: part of a soft-edged texture may be wholly opaque.
        made.opaque = opaque;
        if (direct_) made.spans = rowSpans(made.cpu.data(), dw, dh);
        if (!direct_) {
            // The window's software renderer blits textures, not memory.
            made.texture =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, dw, dh);
            if (made.texture != nullptr) {
                SDL_UpdateTexture(made.texture, nullptr, made.cpu.data(), dw * 4);
                // A wholly opaque copy overwrites what is beneath, which spares the software
                // renderer the blending.
                SDL_SetTextureBlendMode(made.texture, made.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                // The texture now holds the picture, and clear() alone would keep the memory.
                made.cpu.clear();
                made.cpu.shrink_to_fit();
            } else {
                ok = false;
            }
        }
    }
    if (from != nullptr) SDL_FreeSurface(from);
    if (to != nullptr) SDL_FreeSurface(to);
    if (!ok) return nullptr;
    made.lastFrame = frame_;
    // The size is stored with the copy, so that removing it subtracts exactly what is added to the
    // total here.
    made.pixels = static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh);
    fittedPixels_ += made.pixels;
    return &(fitted_[key] = std::move(made));
}

// Removes the copies made from one texture. erase returns the next entry, so the loop steps
// forward only when nothing was removed.
void SdlRenderDevice::dropFitted(std::uint32_t id) {
    for (auto it = fitted_.begin(); it != fitted_.end();) {
        if (it->first.texture == id) {
            if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
            fittedPixels_ -= it->second.pixels;
            it = fitted_.erase(it);
        } else {
            ++it;
        }
    }
}

// Copies unused for a while go; so do the oldest when the cache grows too big
// (a fade makes a new copy every frame).
void SdlRenderDevice::trimFitted() {
    constexpr std::uint64_t kIdleFrames = 90;
    const bool full = fittedPixels_ > kFitBudgetPixels;
    // The regular sweep runs every 30th frame; a cache over its budget is swept at once.
    if (frame_ % 30 != 0 && !full) return;
    // The frame counter is unsigned, so early frames use 0 instead of wrapping round. At frame 120
    // the cutoff is 30, and copies last used before frame 30 go.
    std::uint64_t cutoff = frame_ > kIdleFrames ? frame_ - kIdleFrames : 0;
    // Over budget, the copies of the last two frames stay: at frame 120 the cutoff is 118, which
    // keeps 118 and 119. The picture now on screen does not have to be made again.
    if (full) cutoff = std::max(cutoff, frame_ > 2 ? frame_ - 2 : 0);
    for (auto it = fitted_.begin(); it != fitted_.end();) {
        if (it->second.lastFrame < cutoff) {
            if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
            fittedPixels_ -= it->second.pixels;
            it = fitted_.erase(it);
        } else {
            ++it;
        }
    }
}

// Sends the gathered triangles with the texture they were gathered for. Call it before a fill or
// copy, or that would land beneath triangles given earlier.
void SdlRenderDevice::flush(SDL_Texture* texture) {
    if (scratch_.empty()) return;
    submit(texture, scratch_);
    scratch_.clear();
}

// The renderer only samples inside the texture, so a triangle whose
// coordinates run over several copies of a repeating texture is cut into one
// piece per copy, each shifted back into 0..1.
void SdlRenderDevice::drawRepeating(const Texture& t, const Vertex* vertices, int count) {
    // Limits how many pieces one triangle may become. Beyond it the triangle is drawn once, with
    // its coordinates clamped in toSdl.
    constexpr int kMaxCells = 1024;
    scratch_.clear();
    std::vector<Cut> poly, tmp;
    for (int k = 0; k + 2 < count; k += 3) {
        const Vertex* tri = vertices + k;
        float u0 = tri[0].uv.x, u1 = u0, v0 = tri[0].uv.y, v1 = v0;
        for (int i = 1; i < 3; ++i) {
            u0 = std::min(u0, tri[i].uv.x);
            u1 = std::max(u1, tri[i].uv.x);
            v0 = std::min(v0, tri[i].uv.y);
            v1 = std::max(v1, tri[i].uv.y);
        }
        // The range of texture copies touched, both ends included. Taking ceil - 1 keeps a
        // triangle that just reaches a border out of the next copy: u from 0.5 to 2.0 gives 0 to
        // 1. The max covers a flat range, where u = 3 throughout would otherwise give 3 to 2.
        const int i0 = static_cast<int>(std::floor(u0));
        const int j0 = static_cast<int>(std::floor(v0));
        const int i1 = std::max(i0, static_cast<int>(std::ceil(u1)) - 1);
        const int j1 = std::max(j0, static_cast<int>(std::ceil(v1)) - 1);
        const long cells = static_cast<long>(i1 - i0 + 1) * static_cast<long>(j1 - j0 + 1);
        // Inside a single copy, a shift is enough: u from 3.2 to 3.8 becomes 0.2 to 0.8.
        if (cells == 1 || cells > kMaxCells) {
            const Vec2 shift{static_cast<float>(i0), static_cast<float>(j0)};
            for (int i = 0; i < 3; ++i)
                scratch_.push_back(toSdl(tri[i].position, tri[i].uv - shift, tri[i].color));
            continue;
        }
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) {
                // Starts from the whole triangle for each cell, since clipping replaces the
                // polygon.
                poly = {{tri[0].position, tri[0].uv, tri[0].color},
                        {tri[1].position, tri[1].uv, tri[1].color},
                        {tri[2].position, tri[2].uv, tri[2].color}};
                const auto fi = static_cast<float>(i), fj = static_cast<float>(j);
                // Cuts at the cell's left, right, top and bottom in turn. Fewer than three corners
                // left means that the triangle misses this cell, although its bounding box covers
                // it.
                clipPolygon(poly, tmp, [fi](Vec2 uv) { return uv.x - fi; });
                if (poly.size() >= 3) clipPolygon(poly, tmp, [fi](Vec2 uv) { return fi + 1.0f - uv.x; });
                if (poly.size() >= 3) clipPolygon(poly, tmp, [fj](Vec2 uv) { return uv.y - fj; });
                if (poly.size() >= 3) clipPolygon(poly, tmp, [fj](Vec2 uv) { return fj + 1.0f - uv.y; });
                if (poly.size() < 3) continue;
                const Vec2 shift{fi, fj};
                // The piece is convex, so a fan from its first corner fills it: five corners give
                // three triangles.
                for (std::size_t n = 1; n + 1 < poly.size(); ++n) {
                    for (const Cut* c : {&poly[0], &poly[n], &poly[n + 1]}) {
                        scratch_.push_back(toSdl(c->pos, c->uv - shift, c->color));
                    }
                }
            }
        }
    }
    // The pieces share one texture and go out in one call. scratch_ stays filled, so whoever
    // gathers next has to clear it first, as drawTriangles does.
    submit(t.texture, scratch_);
}

// Opens the font once per size and keeps it until the device goes. The first failure sets
// fontFailed_, which turns text off for all sizes and stops the file from being tried and logged
// again at each call.
TTF_Font* SdlRenderDevice::font(int pixelSize) {
    if (!ttfReady_ || fontFailed_) return nullptr;
    // Limited before the lookup, so sizes 600 and 900 share the font opened at 512.
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    if (fontData_.empty() && !readWholeFile(fontPath_, fontData_)) {
        fontFailed_ = true;
        log::error("the game font could not be read from " + fontPath_ + "; text is not drawn");
        return nullptr;
    }
    // SDL reads from this memory without copying it, so fontData_ must stay unchanged for as long
    // as a font is open.
    SDL_RWops* rw = SDL_RWFromConstMem(fontData_.data(), static_cast<int>(fontData_.size()));
    // The 1 hands rw over to SDL_ttf, which closes it with the font or when opening fails, so it
    // is not freed here.
    TTF_Font* f = rw != nullptr ? TTF_OpenFontIndexRW(rw, 1, pixelSize, 0) : nullptr;
    if (f == nullptr) {
        fontFailed_ = true;
        log::error("the game font " + fontPath_ + " could not be opened: " + TTF_GetError());
        return nullptr;
    }
    fonts_[pixelSize] = f;
    return f;
}

// Makes a texture of the text in white, so the colour given when drawing tints it and one texture
// serves many colours. On failure the handle is empty and sizeOut stays zero.
TextureHandle SdlRenderDevice::renderText(std::string_view utf8, int pixelSize, Vec2* sizeOut) {
    if (sizeOut != nullptr) *sizeOut = {};
    if (utf8.empty()) return {};
    TTF_Font* f = font(pixelSize);
    if (f == nullptr) return {};
    // A string_view need not end in a zero byte, which SDL_ttf expects.
    const std::string text(utf8);
    const SDL_Color white{255, 255, 255, 255};
    // The wrapping call with width 0 breaks at newlines alone; the plain call would not break the
    // line there.
    SDL_Surface* s = text.find('\n') != std::string::npos
                         ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0)
                         : TTF_RenderUTF8_Blended(f, text.c_str(), white);
    if (s == nullptr) {
        log::warning(std::string("text could not be drawn: ") + TTF_GetError());
        return {};
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    const int w = s->w, h = s->h;
    std::vector<std::uint32_t> keep;
    if (softwareTarget_ && t != nullptr) {
        // Should the conversion fail, keep stays empty, and drawDirect then skips this texture.
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
            keep.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            // Copied row by row because a surface's rows may be padded, while the kept pixels are
            // packed tightly.
            for (int y = 0; y < h; ++y) {
                std::memcpy(keep.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                            static_cast<const std::uint8_t*>(argb->pixels) +
                                static_cast<std::size_t>(y) * static_cast<std::size_t>(argb->pitch),
                            static_cast<std::size_t>(w) * 4);
            }
            SDL_FreeSurface(argb);
        }
    }
    SDL_FreeSurface(s);
    if (t == nullptr) {
        log::warning(std::string("text texture failed: ") + SDL_GetError());
        return {};
    }
    if (sizeOut != nullptr) *sizeOut = {static_cast<float>(w), static_cast<float>(h)};
    // Marked as not opaque, because the letters have soft edges over a clear ground.
    const TextureHandle handle = add(t, w, h, false, false);
    Texture& made = textures_[handle.id];
    made.pixels = std::move(keep);
    if (direct_ && !made.pixels.empty()) made.spans = rowSpans(made.pixels.data(), w, h);
    return handle;
}

// Measures without drawing: the width of the widest line and the height of all lines. Empty text
// or a missing font gives zero.
Vec2 SdlRenderDevice::measureText(std::string_view utf8, int pixelSize) {
    if (utf8.empty()) return {};
    TTF_Font* f = font(pixelSize);
    if (f == nullptr) return {};
    int widest = 0, lines = 0;
    std::size_t start = 0;
    while (start <= utf8.size()) {
        // Without another newline, find gives npos and min turns it into the end of the text. The
        // loop runs while start <= size, so a trailing newline adds an empty line: "a\n" counts as
        // two.
        const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        const std::string line(utf8.substr(start, end - start));
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        ++lines;
        start = end + 1;
    }
    // Line spacing applies between lines and the font's height to the last: three lines with a
    // skip of 20 and a height of 18 give 58.
    const int height = lines <= 1 ? TTF_FontHeight(f) : TTF_FontLineSkip(f) * (lines - 1) + TTF_FontHeight(f);
    return {static_cast<float>(widest), static_cast<float>(height)};
}

// Sets the clip for SDL and, through clip_, for direct drawing, which does not go through the
// renderer. No value lifts the clip.
void SdlRenderDevice::setClip(std::optional<Rect> clip) {
    if (!clip) {
        clip_ = {};
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Start and length in pixels; a side far off the view is brought within
    // range as an edge, so that the part of the clip on the view stays.
    const auto span = [](float start, float length) {
        const float end = start + length;
        if (clampToPixelRange(start) == start && clampToPixelRange(end) == end) {
            // In the normal case start and length are rounded separately: 10.5 with length 20.2
            // gives 10 and 21. A negative length becomes an empty clip.
            return std::pair{static_cast<int>(std::floor(start)),
                             std::max(0, static_cast<int>(std::ceil(length)))};
        }
        // Here the length comes from the limited edges. Keeping the given length after moving the
        // start would shift the far edge, too.
        const int from = static_cast<int>(std::floor(clampToPixelRange(start)));
        return std::pair{from, std::max(0, static_cast<int>(std::ceil(clampToPixelRange(end))) - from)};
    };
    const auto [x, w] = span(clip->x, clip->width);
    const auto [y, h] = span(clip->y, clip->height);
    const SDL_Rect r{x, y, w, h};
    clip_ = {r.x, r.y, r.w, r.h};
    SDL_RenderSetClipRect(renderer_, &r);
}

// Each frame starts unclipped, so a clip left from the last one does not carry over. In direct
// mode the colour is just handed to clear_, with alpha forced to full; otherwise the renderer
// clears at once.
void SdlRenderDevice::beginFrame(Color clear) {
    clip_ = {};
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (direct_) {
        clear_.begin(0xFF000000u | static_cast<std::uint32_t>(byte(clear.r)) << 16 |
                     static_cast<std::uint32_t>(byte(clear.g)) << 8 | byte(clear.b));
        return;
    }
    SDL_SetRenderDrawColor(renderer_, byte(clear.r), byte(clear.g), byte(clear.b), 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::endFrame() {
    if (direct_) {
        // Settled before the frame is shown, so that clear_ can finish its work on the surface
        // while the frame's drawing is complete.
        clear_.settle(target());
        clear_.endFrame();
    }
    SDL_RenderPresent(renderer_);
    // Counted before trimming, so copies used in the frame just shown are one frame old when
    // trimFitted looks at them.
    ++frame_;
    trimFitted();
}

// Reads the picture back as bytes in the order r, g, b, a, the layout createTexture takes. It
// lifts the clip, so a caller that goes on drawing has to set it again.
std::optional<Image> SdlRenderDevice::readPixels() {
    const Vec2 size = viewSize();
    Image image;
    image.width = static_cast<int>(size.x);
    image.height = static_cast<int>(size.y);
    if (image.width <= 0 || image.height <= 0) return std::nullopt;
    image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_ = {};
    // The surface is read through SDL, which knows nothing of clear_, so clear_ has to be settled
    // first.
    if (direct_) clear_.settle(target());
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             image.width * 4) != 0) {
        log::warning(std::string("the frame could not be read back: ") + SDL_GetError());
        return std::nullopt;
    }
    return image;
}

}  // namespace engine::sdl
