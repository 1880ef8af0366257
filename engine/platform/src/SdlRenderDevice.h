#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "FrameClear.h"
#include "SdlContext.h"
#include "SoftRaster.h"
#include "engine/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

struct Upright;

// RenderDevice over SDL_Renderer: a window's renderer (hardware, or the
// software one), or a software renderer drawing into a surface in memory
// for headless runs.
class SdlRenderDevice final : public RenderDevice {
public:
    // Takes ownership of the renderer and of the window or surface. With a
    // surface and `direct`, frames are drawn straight into the surface's
    // memory by the engine's own rasteriser (SoftRaster.h) instead of through
    // SDL's software renderer, which is several times slower at triangles,
    // tints and narrow fills.
    SdlRenderDevice(std::shared_ptr<Subsystems> sdl, SDL_Window* window, SDL_Surface* surface,
                    SDL_Renderer* renderer, std::string fontPath, bool direct = false);
    ~SdlRenderDevice() override;

    Vec2 viewSize() const override;
    TextureHandle createTexture(const Image& image, bool repeat) override;
    void destroyTexture(TextureHandle texture) override;
    Vec2 textureSize(TextureHandle texture) const override;
    void drawTriangles(TextureHandle texture, const Vertex* vertices, int count) override;
    TextureHandle renderText(std::string_view utf8, int pixelSize, Vec2* sizeOut) override;
    Vec2 measureText(std::string_view utf8, int pixelSize) override;
    void setClip(std::optional<Rect> clip) override;
    void beginFrame(Color clear) override;
    void endFrame() override;
    std::optional<Image> readPixels() override;

    SDL_Window* window() const { return window_; }
    // Headless only: draws into a new surface of this size from the next
    // frame on (textures are kept). False, with a log line, when it cannot.
    bool resizeSurface(int width, int height);
    std::string rendererName() const;
    bool software() const;

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool repeat = false;
        bool opaque = false;                // every pixel fully opaque: copied without blending
        std::vector<std::uint32_t> pixels;  // ARGB copy, kept for the software renderer's fitted copies
        std::vector<RowSpan> spans;         // of pixels, for direct drawing
    };

    // A texture scaled to its size on the screen, flipped and tinted ahead of
    // time (software renderer only): SDL then blits it 1:1, which is several
    // times faster than scaling and tinting every frame.
    struct FitKey {
        std::uint32_t texture;
        int sx, sy, sw, sh, dw, dh;
        std::uint32_t flip;
        std::uint32_t tint;
        bool operator==(const FitKey&) const = default;
    };
    struct FitKeyHash {
        std::size_t operator()(const FitKey& k) const;
    };
    struct Fitted {
        SDL_Texture* texture = nullptr;  // window software renderer
        std::vector<std::uint32_t> cpu;  // direct drawing
        std::vector<RowSpan> spans;      // of cpu
        bool opaque = false;
        std::uint64_t lastFrame = 0;
        std::size_t pixels = 0;
    };

    TTF_Font* font(int pixelSize);
    TextureHandle add(SDL_Texture* texture, int width, int height, bool repeat, bool opaque);
    void submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices);
    void drawRepeating(const Texture& t, const Vertex* vertices, int count);
    bool drawUprightSdl(std::uint32_t id, const Texture* texture, const Upright& quad);
    void drawDirect(std::uint32_t id, const Texture* texture, const Vertex* vertices, int count);
    PixelTarget target() const;
    const Fitted* fittedCopy(std::uint32_t id, const Texture& t, const SDL_Rect& src, int dw, int dh,
                             int flip, Color tint);
    void dropFitted(std::uint32_t id);
    void trimFitted();
    void flush(SDL_Texture* texture);

    std::shared_ptr<Subsystems> sdl_;
    SDL_Window* window_;
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::string fontPath_;
    std::vector<unsigned char> fontData_;
    bool fontFailed_ = false;
    bool ttfReady_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::uint32_t, Texture> textures_;
    std::uint32_t nextTexture_ = 1;
    std::vector<SDL_Vertex> scratch_;
    std::vector<std::uint32_t> rowScratch_;
    bool warnedDraw_ = false;
    bool softwareTarget_ = false;
    bool direct_ = false;
    struct {
        int x = 0, y = 0, w = 1 << 20, h = 1 << 20;
    } clip_;
    std::unordered_map<FitKey, Fitted, FitKeyHash> fitted_;
    std::size_t fittedPixels_ = 0;
    std::uint64_t frame_ = 0;
    FrameClear clear_;  // direct drawing
};

}  // namespace engine::sdl
