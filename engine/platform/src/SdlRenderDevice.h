#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "SdlContext.h"
#include "engine/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

// RenderDevice over SDL_Renderer: a window's renderer (hardware, or the
// software one), or a software renderer drawing into a surface in memory
// for headless runs.
class SdlRenderDevice final : public RenderDevice {
public:
    // Takes ownership of the renderer and of the window or surface.
    SdlRenderDevice(std::shared_ptr<Subsystems> sdl, SDL_Window* window, SDL_Surface* surface,
                    SDL_Renderer* renderer, std::string fontPath);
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
    std::string rendererName() const;
    bool software() const;

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool repeat = false;
    };

    TTF_Font* font(int pixelSize);
    TextureHandle add(SDL_Texture* texture, int width, int height, bool repeat);
    void submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices);
    void drawRepeating(const Texture& t, const Vertex* vertices, int count);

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
    bool warnedDraw_ = false;
};

}  // namespace engine::sdl
