#pragma once

#include <array>

#include "engine/render/Renderer.h"

namespace engine {

// Per-renderer material values. The texture offset and scale map the sprite's
// texture coordinates (uv * scale + offset); on a repeating sprite a growing
// offset scrolls the picture.
struct Material {
    Vec2 mainTextureOffset;
    Vec2 mainTextureScale{1.0f, 1.0f};
};

// Draws a sprite at its object's transform. Swap the picture by assigning
// another sprite; clones share the sprite and copy the colour and material.
class SpriteRenderer : public Renderer {
public:
    SpritePtr sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    Material material;

    void draw(RenderContext& context) override;

    // The sprite's corners in world space (bottom-left, bottom-right,
    // top-right, top-left); all at the object's position without a sprite.
    std::array<Vec3, 4> worldCorners() const;
    // The axis-aligned world rectangle around those corners.
    Rect bounds() const;
};

}  // namespace engine
