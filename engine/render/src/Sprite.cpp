/*
 * Pairs pixel data with the scale and pivot that turn it into world units. Construction and later
 * image changes both go through setImage, which checks the byte count and raises the version. Ids
 * come from one shared atomic counter.
 */
#include "engine/render/Sprite.h"

#include <atomic>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextSpriteId{1};

// Four bytes per pixel, so a 2x3 image needs exactly 24. Signs are tested first because a negative
// size would wrap to a huge value in the cast.
bool wellFormed(const Image& image) {
    return image.width >= 0 && image.height >= 0 &&
           image.rgba.size() ==
               static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
}
}  // namespace

Sprite::Sprite(Image image, float pixelsPerUnit, Vec2 pivot, Wrap wrap, std::string name)
    : pixelsPerUnit_(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f),
      pivot_(pivot),
      wrap_(wrap),
      name_(std::move(name)),
      id_(g_nextSpriteId.fetch_add(1)) {
    // Tests the argument because the member already holds the fallback; the negated comparison
    // also catches NaN.
    if (!(pixelsPerUnit > 0.0f))
        log::warning("sprite \"" + name_ + "\": pixels per unit must be positive; using 100");
    setImage(std::move(image));
    version_ = 1;
}

std::shared_ptr<Sprite> Sprite::create(Image image, float pixelsPerUnit, Vec2 pivot, Wrap wrap,
                                       std::string name) {
    return std::make_shared<Sprite>(std::move(image), pixelsPerUnit, pivot, wrap, std::move(name));
}

void Sprite::setImage(Image image) {
    if (!wellFormed(image)) {
        log::warning("sprite \"" + name_ + "\": image of " + std::to_string(image.width) + "x" +
                     std::to_string(image.height) + " has " + std::to_string(image.rgba.size()) +
                     " bytes; the sprite is left empty");
        image = Image{};
    }
    image_ = std::move(image);
    ++version_;
}

Vec2 Sprite::size() const {
    return {static_cast<float>(image_.width) / pixelsPerUnit_,
            static_cast<float>(image_.height) / pixelsPerUnit_};
}

}  // namespace engine
