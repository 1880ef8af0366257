#pragma once

#include <memory>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"

namespace engine {

// How world positions land on the screen in this frame: the main camera's
// centre and lens over a view of viewSize pixels (origin top-left, y down).
struct ViewTransform {
    Vec2 centre;
    float pixelsPerUnit = 1.0f;
    Vec2 viewSize;

    static ViewTransform of(const Camera& camera, Vec2 viewSize);
    Vec2 toScreen(Vec3 p) const {
        return {viewSize.x * 0.5f + (p.x - centre.x) * pixelsPerUnit,
                viewSize.y * 0.5f - (p.y - centre.y) * pixelsPerUnit};
    }
    // The world rectangle the view shows.
    Rect visibleWorld() const;
};

// Device textures of sprites, uploaded on first use and again when a
// sprite's pixels change. Textures of sprites that no one holds any more are
// released by sweep().
class TextureCache {
public:
    explicit TextureCache(std::shared_ptr<RenderDevice> device) : device_(std::move(device)) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Empty for a null sprite or one with no pixels.
    TextureHandle get(const SpritePtr& sprite);
    void sweep();
    void clear();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<Sprite> sprite;
        TextureHandle texture;
        std::uint32_t version = 0;
    };
    std::shared_ptr<RenderDevice> device_;
    std::unordered_map<std::uint64_t, Entry> entries_;
};

// What a renderer draws with during the world pass.
struct RenderContext {
    World& world;
    RenderDevice& device;
    TextureCache& textures;
    ViewTransform view;
};

// A component that draws itself in the world pass. Renderers draw in order
// of sortingLayer, then sortingOrder (lower first, so higher ones lie on
// top); ties keep the order of the scene hierarchy.
class Renderer : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;

    virtual void draw(RenderContext& context) = 0;
};

}  // namespace engine
