#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace engine {

// A picture asset: its pixels in memory plus how it sits in the world. It
// holds no device texture; the render system uploads it on first draw, so
// scenes can build sprites without a window. Shared between renderers (and
// between a template and its clones) through SpritePtr.
class Sprite {
public:
    enum class Wrap : std::uint8_t {
        Clamp,   // texture coordinates stop at the edges
        Repeat,  // the picture tiles, so a texture offset scrolls it
    };

    Sprite(Image image, float pixelsPerUnit = 100.0f, Vec2 pivot = {0.5f, 0.5f}, Wrap wrap = Wrap::Clamp,
           std::string name = {});

    static std::shared_ptr<Sprite> create(Image image, float pixelsPerUnit = 100.0f,
                                          Vec2 pivot = {0.5f, 0.5f}, Wrap wrap = Wrap::Clamp,
                                          std::string name = {});

    const Image& image() const { return image_; }
    // Replaces the pixels; the next draw uploads them again.
    void setImage(Image image);

    // Pixels per world unit; a 100 px wide picture at 100 is one unit wide.
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The point of the picture that sits on the object's position, 0..1 from the bottom-left.
    Vec2 pivot() const { return pivot_; }
    Wrap wrap() const { return wrap_; }
    const std::string& name() const { return name_; }

    // Size in world units at scale 1.
    Vec2 size() const;

    // Identity and version of the pixels, for the texture cache.
    std::uint64_t id() const { return id_; }
    std::uint32_t version() const { return version_; }

private:
    Image image_;
    float pixelsPerUnit_;
    Vec2 pivot_;
    Wrap wrap_;
    std::string name_;
    std::uint64_t id_;
    std::uint32_t version_ = 1;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
