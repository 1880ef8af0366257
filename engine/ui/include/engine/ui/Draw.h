#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

// Rasterised text by content and pixel size, kept while it is in use. Entries
// not drawn for a while are released.
class TextCache {
public:
    struct Entry {
        TextureHandle texture;
        Vec2 size;
        std::uint64_t lastUsed = 0;
    };

    // The texture of one line of text (empty for empty text), and its size in pixels.
    const Entry& line(RenderDevice& device, std::string_view utf8, int pixelSize);
    Vec2 measure(RenderDevice& device, std::string_view utf8, int pixelSize);
    // Called once per drawn frame; releases what was not used lately.
    void endFrame(RenderDevice& device);
    // Forgets everything (the device is gone or replaced); textures are not freed.
    void forget();
    std::size_t size() const { return lines_.size(); }

private:
    static std::string key(std::string_view utf8, int pixelSize);
    std::unordered_map<std::string, Entry> lines_;
    std::unordered_map<std::string, Vec2> measures_;
    std::uint64_t frame_ = 0;
    Entry empty_;
};

// Soft-edged white discs by diameter, for round corners and ellipses: on a
// software renderer a textured upright quad is far cheaper than triangles.
class ShapeCache {
public:
    // A white disc `diameter` pixels across (made even), transparent outside.
    TextureHandle disc(RenderDevice& device, int diameter);
    void forget() { discs_.clear(); }
    static Image discImage(int diameter);

private:
    std::unordered_map<int, TextureHandle> discs_;
};

// Where and how one element draws: the device, the mapping from the element's
// own space to view pixels, and the opacity of the groups above it.
struct DrawContext {
    RenderDevice& device;
    TextCache& text;
    ShapeCache& shapes;
    // Device textures of sprites; none when drawing outside the render system.
    TextureCache* textures = nullptr;
    Mat4 localToWorld;
    bool screenSpace = true;
    // Screen canvases: view pixels per canvas-space pixel, and the view height.
    Vec2 pixelScale{1, 1};
    float screenHeight = 0.0f;
    // World canvases: the camera's mapping.
    std::function<Vec2(Vec3)> worldToView;
    float alpha = 1.0f;
    // View pixels outside which nothing shows (the masks above the element).
    std::optional<Rect> clip;

    Vec2 toView(Vec2 local) const;
    // View pixels per unit of the element's own space (for text sizes).
    float pixelsPerUnit() const;
    // A quad of the element's own space: corners lower left, upper left,
    // upper right, lower right.
    std::array<Vec2, 4> quad(const Rect& r) const;
    // The view rectangle (x, y top-left, whole pixels) of r when the element
    // is drawn upright (no rotation); none otherwise.
    std::optional<Rect> uprightRect(const Rect& r) const;
};

}  // namespace engine::ui
