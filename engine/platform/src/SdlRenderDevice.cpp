#include "SdlRenderDevice.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"

namespace engine::sdl {

namespace {

Uint8 byte(float v) {
    return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f));
}

SDL_Color sdlColor(Color c) {
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// A vertex while a triangle is cut along texture cell lines.
struct Cut {
    Vec2 pos;
    Vec2 uv;
    Color color;
};

Cut mixCut(const Cut& a, const Cut& b, float t) {
    return {lerpUnclamped(a.pos, b.pos, t), lerpUnclamped(a.uv, b.uv, t), lerpUnclamped(a.color, b.color, t)};
}

// Keeps the part of a convex polygon where side(v) >= 0 (side is affine in uv).
template <class Side>
void clipPolygon(std::vector<Cut>& poly, std::vector<Cut>& tmp, Side side) {
    tmp.clear();
    const std::size_t n = poly.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Cut& a = poly[i];
        const Cut& b = poly[(i + 1) % n];
        const float da = side(a.uv), db = side(b.uv);
        if (da >= 0.0f) tmp.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f)) tmp.push_back(mixCut(a, b, da / (da - db)));
    }
    poly.swap(tmp);
}

SDL_Vertex toSdl(Vec2 pos, Vec2 uv, Color c) {
    SDL_Vertex v;
    v.position = {pos.x, pos.y};
    v.color = sdlColor(c);
    v.tex_coord = {clamp01(uv.x), clamp01(uv.y)};
    return v;
}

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

SdlRenderDevice::SdlRenderDevice(std::shared_ptr<Subsystems> sdl, SDL_Window* window, SDL_Surface* surface,
                                 SDL_Renderer* renderer, std::string fontPath)
    : sdl_(std::move(sdl)),
      window_(window),
      surface_(surface),
      renderer_(renderer),
      fontPath_(std::move(fontPath)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) log::error(std::string("the font renderer could not start: ") + TTF_GetError());
}

SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
    textures_.clear();
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
    SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

std::string SdlRenderDevice::rendererName() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return "unknown";
    return info.name;
}

bool SdlRenderDevice::software() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Vec2 SdlRenderDevice::viewSize() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return {};
    return {static_cast<float>(w), static_cast<float>(h)};
}

TextureHandle SdlRenderDevice::add(SDL_Texture* texture, int width, int height, bool repeat) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const std::uint32_t id = nextTexture_++;
    textures_[id] = {texture, width, height, repeat};
    return TextureHandle{id};
}

TextureHandle SdlRenderDevice::createTexture(const Image& image, bool repeat) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() <
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        log::warning("createTexture: an empty or short image was given; no texture made");
        return {};
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    if (t == nullptr) {
        log::warning(std::string("createTexture failed: ") + SDL_GetError());
        return {};
    }
    SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
    return add(t, image.width, image.height, repeat);
}

void SdlRenderDevice::destroyTexture(TextureHandle texture) {
    auto it = textures_.find(texture.id);
    if (it == textures_.end()) return;
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

Vec2 SdlRenderDevice::textureSize(TextureHandle texture) const {
    auto it = textures_.find(texture.id);
    if (it == textures_.end()) return {};
    return {static_cast<float>(it->second.width), static_cast<float>(it->second.height)};
}

void SdlRenderDevice::submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices) {
    if (vertices.empty()) return;
    if (SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr,
                           0) != 0 &&
        !warnedDraw_) {
        warnedDraw_ = true;
        log::warning(std::string("drawing failed: ") + SDL_GetError());
    }
}

void SdlRenderDevice::drawTriangles(TextureHandle texture, const Vertex* vertices, int count) {
    if (vertices == nullptr || count < 3) return;
    count -= count % 3;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        auto it = textures_.find(texture.id);
        if (it == textures_.end()) return;  // released: nothing sensible to draw
        sdlTexture = it->second.texture;
        if (it->second.repeat) {
            drawRepeating(it->second, vertices, count);
            return;
        }
    }
    scratch_.clear();
    for (int i = 0; i < count; ++i)
        scratch_.push_back(toSdl(vertices[i].position, vertices[i].uv, vertices[i].color));
    submit(sdlTexture, scratch_);
}

// The renderer only samples inside the texture, so a triangle whose
// coordinates run over several copies of a repeating texture is cut into one
// piece per copy, each shifted back into 0..1.
void SdlRenderDevice::drawRepeating(const Texture& t, const Vertex* vertices, int count) {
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
        const int i0 = static_cast<int>(std::floor(u0));
        const int j0 = static_cast<int>(std::floor(v0));
        const int i1 = std::max(i0, static_cast<int>(std::ceil(u1)) - 1);
        const int j1 = std::max(j0, static_cast<int>(std::ceil(v1)) - 1);
        const long cells = static_cast<long>(i1 - i0 + 1) * static_cast<long>(j1 - j0 + 1);
        if (cells == 1 || cells > kMaxCells) {
            const Vec2 shift{static_cast<float>(i0), static_cast<float>(j0)};
            for (int i = 0; i < 3; ++i)
                scratch_.push_back(toSdl(tri[i].position, tri[i].uv - shift, tri[i].color));
            continue;
        }
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) {
                poly = {{tri[0].position, tri[0].uv, tri[0].color},
                        {tri[1].position, tri[1].uv, tri[1].color},
                        {tri[2].position, tri[2].uv, tri[2].color}};
                const auto fi = static_cast<float>(i), fj = static_cast<float>(j);
                clipPolygon(poly, tmp, [fi](Vec2 uv) { return uv.x - fi; });
                if (poly.size() >= 3) clipPolygon(poly, tmp, [fi](Vec2 uv) { return fi + 1.0f - uv.x; });
                if (poly.size() >= 3) clipPolygon(poly, tmp, [fj](Vec2 uv) { return uv.y - fj; });
                if (poly.size() >= 3) clipPolygon(poly, tmp, [fj](Vec2 uv) { return fj + 1.0f - uv.y; });
                if (poly.size() < 3) continue;
                const Vec2 shift{fi, fj};
                for (std::size_t n = 1; n + 1 < poly.size(); ++n) {
                    for (const Cut* c : {&poly[0], &poly[n], &poly[n + 1]}) {
                        scratch_.push_back(toSdl(c->pos, c->uv - shift, c->color));
                    }
                }
            }
        }
    }
    submit(t.texture, scratch_);
}

TTF_Font* SdlRenderDevice::font(int pixelSize) {
    if (!ttfReady_ || fontFailed_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    if (fontData_.empty() && !readWholeFile(fontPath_, fontData_)) {
        fontFailed_ = true;
        log::error("the game font could not be read from " + fontPath_ + "; text is not drawn");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(fontData_.data(), static_cast<int>(fontData_.size()));
    TTF_Font* f = rw != nullptr ? TTF_OpenFontIndexRW(rw, 1, pixelSize, 0) : nullptr;
    if (f == nullptr) {
        fontFailed_ = true;
        log::error("the game font " + fontPath_ + " could not be opened: " + TTF_GetError());
        return nullptr;
    }
    fonts_[pixelSize] = f;
    return f;
}

TextureHandle SdlRenderDevice::renderText(std::string_view utf8, int pixelSize, Vec2* sizeOut) {
    if (sizeOut != nullptr) *sizeOut = {};
    if (utf8.empty()) return {};
    TTF_Font* f = font(pixelSize);
    if (f == nullptr) return {};
    const std::string text(utf8);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = text.find('\n') != std::string::npos
                         ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, 0)
                         : TTF_RenderUTF8_Blended(f, text.c_str(), white);
    if (s == nullptr) {
        log::warning(std::string("text could not be drawn: ") + TTF_GetError());
        return {};
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    const int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (t == nullptr) {
        log::warning(std::string("text texture failed: ") + SDL_GetError());
        return {};
    }
    if (sizeOut != nullptr) *sizeOut = {static_cast<float>(w), static_cast<float>(h)};
    return add(t, w, h, false);
}

Vec2 SdlRenderDevice::measureText(std::string_view utf8, int pixelSize) {
    if (utf8.empty()) return {};
    TTF_Font* f = font(pixelSize);
    if (f == nullptr) return {};
    int widest = 0, lines = 0;
    std::size_t start = 0;
    while (start <= utf8.size()) {
        const std::size_t end = std::min(utf8.find('\n', start), utf8.size());
        const std::string line(utf8.substr(start, end - start));
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        ++lines;
        start = end + 1;
    }
    const int height = lines <= 1 ? TTF_FontHeight(f) : TTF_FontLineSkip(f) * (lines - 1) + TTF_FontHeight(f);
    return {static_cast<float>(widest), static_cast<float>(height)};
}

void SdlRenderDevice::setClip(std::optional<Rect> clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect r{static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(clip->y)),
                     std::max(0, static_cast<int>(std::ceil(clip->width))),
                     std::max(0, static_cast<int>(std::ceil(clip->height)))};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderDevice::beginFrame(Color clear) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, byte(clear.r), byte(clear.g), byte(clear.b), 255);
    SDL_RenderClear(renderer_);
}

void SdlRenderDevice::endFrame() {
    SDL_RenderPresent(renderer_);
}

std::optional<Image> SdlRenderDevice::readPixels() {
    const Vec2 size = viewSize();
    Image image;
    image.width = static_cast<int>(size.x);
    image.height = static_cast<int>(size.y);
    if (image.width <= 0 || image.height <= 0) return std::nullopt;
    image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             image.width * 4) != 0) {
        log::warning(std::string("the frame could not be read back: ") + SDL_GetError());
        return std::nullopt;
    }
    return image;
}

}  // namespace engine::sdl
