/*
 * Supplies the drawing code with cached textures and with the mapping from element space to view
 * pixels. TextCache keeps rendered lines and measurements by text and pixel size, and endFrame
 * drops lines that have gone unused. ShapeCache keeps soft white discs by diameter, from which
 * round shapes are cut. DrawContext maps points and rectangles, and recognises those that stay
 * upright in the view so that they can be drawn as pixel-aligned quads.
 */
#include "engine/ui/Draw.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
// Unused text textures live this many drawn frames.
constexpr std::uint64_t kTextLifetime = 300;
}  // namespace

// The separator keeps size and text apart: without it, size 1 with "23" and size 12 with "3" would
// both become "123".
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
    // The recursion ends after one step, since a space is not empty.
    if (utf8.empty()) return {0, measure(device, " ", pixelSize).y};  // the line height, kept too
    const std::string k = key(utf8, pixelSize);
    // A rendered line already knows its size. Asking for it here does not renew its lifetime; only
    // line() does.
    if (auto it = lines_.find(k); it != lines_.end()) return it->second.size;
    auto [it, fresh] = measures_.try_emplace(k);
    if (fresh) it->second = device.measureText(utf8, pixelSize);
    return it->second;
}

void TextCache::endFrame(RenderDevice& device) {
    ++frame_;
    for (auto it = lines_.begin(); it != lines_.end();) {
        // A line last used in frame 10 goes when the counter reaches 311.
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

// Has no device at hand, so it drops the handles without destroying the textures.
void TextCache::forget() {
    lines_.clear();
    measures_.clear();
}

Image ShapeCache::discImage(int diameter) {
    Image img;
    img.width = img.height = diameter;
    // White all over, so that the draw colour alone decides the tint; the loop below writes only
    // alpha.
    img.rgba.assign(static_cast<std::size_t>(diameter) * static_cast<std::size_t>(diameter) * 4, 255);
    const float r = static_cast<float>(diameter) * 0.5f;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            // Distances run from pixel centres. For diameter 4, pixel (0, 0) lies 2.12 from the
            // middle, which gives coverage 0.38 and alpha 97.
            const float dx = static_cast<float>(x) + 0.5f - r;
            const float dy = static_cast<float>(y) + 0.5f - r;
            // Coverage of the pixel by the disc, over a one-pixel rim.
            const float a = clamp01(r - std::sqrt(dx * dx + dy * dy) + 0.5f);
            img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(diameter) + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    return img;
}

// A handle lasts until a later call finds 64 sizes stored and clears them, so it should be fetched
// for each draw and not kept.
TextureHandle ShapeCache::disc(RenderDevice& device, int diameter) {
    // Odd sizes go up to the next even one (7 becomes 8), so that the disc splits into quarters
    // between pixels. Discs beyond 1024 share the largest texture, stretched.
    diameter = std::clamp(diameter + (diameter & 1), 2, 1024);
    if (auto it = discs_.find(diameter); it != discs_.end()) return it->second;
    if (discs_.size() >= 64) {
        // Sizes in flux (a scale tween): start over rather than grow.
        for (auto& [d, t] : discs_) device.destroyTexture(t);
        discs_.clear();
    }
    const TextureHandle t = device.createTexture(discImage(diameter));
    discs_.emplace(diameter, t);
    return t;
}

std::optional<Rect> DrawContext::uprightRect(const Rect& r) const {
    const auto q = quad(r);  // lower left, upper left, upper right, lower right
    constexpr float kEps = 1e-3f;
    auto same = [](float a, float b) { return std::fabs(a - b) <= kEps; };
    if (!same(q[1].y, q[2].y) || !same(q[0].y, q[3].y) || !same(q[0].x, q[1].x) || !same(q[2].x, q[3].x)) {
        return std::nullopt;
    }
    // View y grows downwards, so the lower left corner must have the larger y. Empty rectangles
    // fail here as well.
    if (!(q[2].x > q[1].x) || !(q[0].y > q[1].y)) return std::nullopt;  // mirrored
    // Rounds the edges and not the size, so that neighbours sharing an edge still meet: 10.4 to
    // 20.6 becomes 10 to 21, width 11.
    const float left = std::round(q[1].x), top = std::round(q[1].y);
    return Rect{left, top, std::round(q[2].x) - left, std::round(q[0].y) - top};
}

Vec2 DrawContext::toView(Vec2 local) const {
    const Vec3 w = localToWorld.transformPoint({local.x, local.y, 0.0f});
    // World y grows upwards and view y downwards: at height 600, y 100 becomes 500 before
    // pixelScale.
    if (screenSpace) return {w.x * pixelScale.x, (screenHeight - w.y) * pixelScale.y};
    // Without a mapping every point lands on the origin, so rectangles collapse and pixelsPerUnit
    // is 0.
    return worldToView ? worldToView(w) : Vec2{};
}

// Measured along the element's y axis only; a different scale in x does not show in the result.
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
