#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::ui {

namespace {

constexpr int kCornerSegments = 8;
constexpr int kEllipseSegments = 48;

// Texture coordinates of a point of the rectangle (image rows run top to bottom).
Vec2 uvOf(const Rect& r, Vec2 p) {
    return {(p.x - r.x) / r.width, 1.0f - (p.y - r.y) / r.height};
}

// A convex outline in the element's space, drawn as a fan around its centre.
void drawFan(DrawContext& ctx, TextureHandle tex, const Rect& r, const std::vector<Vec2>& outline,
             Color color) {
    if (outline.size() < 3) return;
    const Vec2 centre = r.center();
    const Vertex c{ctx.toView(centre), uvOf(r, centre), color};
    std::vector<Vertex> v;
    v.reserve(outline.size() * 3);
    Vertex prev{ctx.toView(outline.back()), uvOf(r, outline.back()), color};
    for (const Vec2& p : outline) {
        const Vertex cur{ctx.toView(p), uvOf(r, p), color};
        v.push_back(c);
        v.push_back(prev);
        v.push_back(cur);
        prev = cur;
    }
    ctx.device.drawTriangles(tex, v.data(), static_cast<int>(v.size()));
}

Rect fitAspect(const Rect& r, Vec2 pictureSize) {
    if (pictureSize.x <= 0.0f || pictureSize.y <= 0.0f) return r;
    const float k = std::min(r.width / pictureSize.x, r.height / pictureSize.y);
    const Vec2 size = pictureSize * k;
    return {r.x + (r.width - size.x) * 0.5f, r.y + (r.height - size.y) * 0.5f, size.x, size.y};
}

}  // namespace

void Image::draw(DrawContext& ctx, const Rect& area) {
    const Color c = drawColor(ctx.alpha);
    if (c.a <= 0.0f || area.width <= 0.0f || area.height <= 0.0f) return;

    TextureHandle tex;
    Rect r = area;
    if (sprite) {
        if (ctx.textures != nullptr) tex = ctx.textures->get(sprite);
        if (preserveAspect) {
            r = fitAspect(area, {static_cast<float>(sprite->image().width),
                                 static_cast<float>(sprite->image().height)});
        }
    }

    if (shape == Shape::Ellipse) {
        std::vector<Vec2> outline;
        outline.reserve(kEllipseSegments);
        const Vec2 centre = r.center();
        for (int i = 0; i < kEllipseSegments; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / kEllipseSegments;
            outline.push_back(
                {centre.x + std::cos(a) * r.width * 0.5f, centre.y + std::sin(a) * r.height * 0.5f});
        }
        drawFan(ctx, tex, r, outline, c);
        return;
    }

    const float radius = std::min({cornerRadius, r.width * 0.5f, r.height * 0.5f});
    if (radius <= 0.0f) {
        const auto q = ctx.quad(r);
        // drawQuad wants top-left, top-right, bottom-right, bottom-left.
        ctx.device.drawQuad(tex, {q[1], q[2], q[3], q[0]}, {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}},
                            c);
        return;
    }

    // Corner arcs, counter-clockwise from the lower right.
    std::vector<Vec2> outline;
    outline.reserve(4 * (kCornerSegments + 1));
    const Vec2 centres[4] = {{r.x + r.width - radius, r.y + radius},
                             {r.x + r.width - radius, r.y + r.height - radius},
                             {r.x + radius, r.y + r.height - radius},
                             {r.x + radius, r.y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -0.5f * kPi + 0.5f * kPi * static_cast<float>(corner);
        for (int i = 0; i <= kCornerSegments; ++i) {
            const float a = start + 0.5f * kPi * static_cast<float>(i) / kCornerSegments;
            outline.push_back(
                {centres[corner].x + std::cos(a) * radius, centres[corner].y + std::sin(a) * radius});
        }
    }
    drawFan(ctx, tex, r, outline, c);
}

}  // namespace engine::ui
