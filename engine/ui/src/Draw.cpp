#include "engine/ui/Draw.h"

#include <cmath>

namespace engine::ui {

namespace {
// Unused text textures live this many drawn frames.
constexpr std::uint64_t kTextLifetime = 300;
}  // namespace

std::string TextCache::key(std::string_view utf8, int pixelSize) {
    std::string k = std::to_string(pixelSize);
    k += '\x1f';
    k.append(utf8);
    return k;
}

const TextCache::Entry& TextCache::line(RenderDevice& device, std::string_view utf8, int pixelSize) {
    if (utf8.empty()) return empty_;
    auto [it, fresh] = lines_.try_emplace(key(utf8, pixelSize));
    Entry& e = it->second;
    if (fresh) {
        Vec2 size;
        e.texture = device.renderText(utf8, pixelSize, &size);
        e.size = size;
    }
    e.lastUsed = frame_;
    return e;
}

Vec2 TextCache::measure(RenderDevice& device, std::string_view utf8, int pixelSize) {
    if (utf8.empty()) return {0, device.measureText(" ", pixelSize).y};
    const std::string k = key(utf8, pixelSize);
    if (auto it = lines_.find(k); it != lines_.end()) return it->second.size;
    auto [it, fresh] = measures_.try_emplace(k);
    if (fresh) it->second = device.measureText(utf8, pixelSize);
    return it->second;
}

void TextCache::endFrame(RenderDevice& device) {
    ++frame_;
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (frame_ - it->second.lastUsed > kTextLifetime) {
            if (it->second.texture) device.destroyTexture(it->second.texture);
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
    // Measures are cheap to redo; keep the table from growing without bound.
    if (measures_.size() > 4096) measures_.clear();
}

void TextCache::forget() {
    lines_.clear();
    measures_.clear();
}

Vec2 DrawContext::toView(Vec2 local) const {
    const Vec3 w = localToWorld.transformPoint({local.x, local.y, 0.0f});
    if (screenSpace) return {w.x * pixelScale.x, (screenHeight - w.y) * pixelScale.y};
    return worldToView ? worldToView(w) : Vec2{};
}

float DrawContext::pixelsPerUnit() const {
    const Vec2 a = toView({0, 0});
    const Vec2 b = toView({0, 1});
    return (b - a).magnitude();
}

std::array<Vec2, 4> DrawContext::quad(const Rect& r) const {
    return {toView({r.x, r.y}), toView({r.x, r.y + r.height}), toView({r.x + r.width, r.y + r.height}),
            toView({r.x + r.width, r.y})};
}

}  // namespace engine::ui
