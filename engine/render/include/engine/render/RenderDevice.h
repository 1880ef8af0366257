#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Pixels of an image in memory, 8-bit RGBA, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct TextureHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TextureHandle&) const = default;
};

// One vertex in screen pixels (origin top-left, y down), with texture
// coordinates (0..1, or beyond on a repeating texture) and a tint.
struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

// What the engine draws with. The SDL backend implements it for the window
// and for headless runs; nothing else in the engine or the game sees SDL.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // The drawable size in pixels.
    virtual Vec2 viewSize() const = 0;

    virtual TextureHandle createTexture(const Image& image, bool repeat = false) = 0;
    virtual void destroyTexture(TextureHandle texture) = 0;
    virtual Vec2 textureSize(TextureHandle texture) const = 0;

    // Triangles (three vertices each); an empty texture draws flat colour.
    virtual void drawTriangles(TextureHandle texture, const Vertex* vertices, int count) = 0;
    // A quad as two triangles: corners in order top-left, top-right,
    // bottom-right, bottom-left.
    void drawQuad(TextureHandle texture, const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs,
                  Color tint);

    // UTF-8 text in the game's font (it covers Chinese), rasterised white on
    // transparent so that a tint colours it. The caller owns the texture.
    virtual TextureHandle renderText(std::string_view utf8, int pixelSize, Vec2* sizeOut) = 0;
    virtual Vec2 measureText(std::string_view utf8, int pixelSize) = 0;

    // Restricts drawing to a screen rectangle (x, y is the top-left corner here); none lifts it.
    virtual void setClip(std::optional<Rect> clip) = 0;

    // Frame bracket, driven by the render system: clear to a colour, then
    // show what was drawn. A device without a screen may ignore both.
    virtual void beginFrame(Color /*clear*/) {}
    virtual void endFrame() {}
    // The pixels drawn so far this frame (before endFrame), or none when the
    // device cannot read them back.
    virtual std::optional<Image> readPixels() { return std::nullopt; }
};

}  // namespace engine
