#include "engine/render/SpriteRenderer.h"

#include <algorithm>

namespace engine {

std::array<Vec3, 4> SpriteRenderer::worldCorners() const {
    const GameObject& o = gameObject();
    if (!sprite) {
        const Vec3 p = o.position();
        return {p, p, p, p};
    }
    const Vec2 size = sprite->size();
    const Vec2 lo{-sprite->pivot().x * size.x, -sprite->pivot().y * size.y};
    const Vec2 hi = lo + size;
    const Mat4 m = o.localToWorldMatrix();
    return {m.transformPoint({lo.x, lo.y, 0}), m.transformPoint({hi.x, lo.y, 0}),
            m.transformPoint({hi.x, hi.y, 0}), m.transformPoint({lo.x, hi.y, 0})};
}

Rect SpriteRenderer::bounds() const {
    const auto c = worldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void SpriteRenderer::draw(RenderContext& ctx) {
    if (!sprite || color.a <= 0.0f) return;
    const TextureHandle tex = ctx.textures.get(sprite);
    if (!tex) return;
    const auto c = worldCorners();
    // Screen corners in the device's order: top-left, top-right, bottom-right, bottom-left.
    const std::array<Vec2, 4> screen = {ctx.view.toScreen(c[3]), ctx.view.toScreen(c[2]),
                                        ctx.view.toScreen(c[1]), ctx.view.toScreen(c[0])};
    const Rect view{0.0f, 0.0f, ctx.view.viewSize.x, ctx.view.viewSize.y};
    const auto [minX, maxX] = std::minmax({screen[0].x, screen[1].x, screen[2].x, screen[3].x});
    const auto [minY, maxY] = std::minmax({screen[0].y, screen[1].y, screen[2].y, screen[3].y});
    if (maxX < view.x || minX > view.width || maxY < view.y || minY > view.height) return;

    // Texture v runs down the image, so the top edge is v = 0.
    float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    const Vec2 s = material.mainTextureScale;
    const Vec2 off = material.mainTextureOffset;
    // Material coordinates count from the bottom-left; image rows from the
    // top. A growing x offset samples further right, so the picture slides left.
    auto uv = [&](float u, float v) { return Vec2{u * s.x + off.x, 1.0f - ((1.0f - v) * s.y + off.y)}; };
    ctx.device.drawQuad(tex, screen, {uv(u0, v0), uv(u1, v0), uv(u1, v1), uv(u0, v1)}, color);
}

}  // namespace engine
