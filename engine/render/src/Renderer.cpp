/*
 * Derives the view transform from a camera and keeps one device texture per sprite. get reuses a
 * texture while the sprite's version matches and replaces it otherwise; sweep and clear give
 * textures back to the device.
 */
#include "engine/render/Renderer.h"

namespace engine {

ViewTransform ViewTransform::of(const Camera& camera, Vec2 viewSize) {
    ViewTransform v;
    v.centre = camera.gameObject().position().xy();
    v.viewSize = viewSize;
    const float upp = camera.unitsPerPixel(viewSize);
    v.pixelsPerUnit = upp > 0.0f ? 1.0f / upp : 0.0f;
    return v;
}

Rect ViewTransform::visibleWorld() const {
    if (pixelsPerUnit <= 0.0f) return {centre.x, centre.y, 0.0f, 0.0f};
    // Half the view in world units: 1000x500 pixels at 100 pixels per unit give 5 by 2.5.
    const Vec2 half = viewSize * (0.5f / pixelsPerUnit);
    return {centre.x - half.x, centre.y - half.y, half.x * 2.0f, half.y * 2.0f};
}

TextureCache::~TextureCache() {
    clear();
}

TextureHandle TextureCache::get(const SpritePtr& sprite) {
    if (!sprite) return {};
    const Image& image = sprite->image();
    if (image.width <= 0 || image.height <= 0) return {};
    auto it = entries_.find(sprite->id());
    if (it != entries_.end()) {
        if (it->second.version == sprite->version()) return it->second.texture;
        // An outdated texture is destroyed before its entry goes, since the entry holds the
        // handle.
        device_->destroyTexture(it->second.texture);
        entries_.erase(it);
    }
    Entry e;
    e.sprite = sprite;
    e.version = sprite->version();
    e.texture = device_->createTexture(image, sprite->wrap() == Sprite::Wrap::Repeat);
    entries_.emplace(sprite->id(), e);
    return e.texture;
}

void TextureCache::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The entry does not keep its sprite alive, so a released sprite shows up here as expired.
        if (it->second.sprite.expired()) {
            device_->destroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::clear() {
    for (auto& [id, e] : entries_) device_->destroyTexture(e.texture);
    entries_.clear();
}

}  // namespace engine
