/*
 * Draws an image as a rectangle, rounded rectangle or ellipse, with or without a sprite.
 * Image::draw settles colour, texture and area, then tries the cheapest way that fits. Flat round
 * shapes that are upright in the view become quads cut from a cached disc; other round shapes
 * become a triangle fan around the centre, and plain rectangles a single quad. The fan and the
 * single quad are built in element space and mapped point by point, so they also hold for rotated
 * elements.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::ui {

namespace {

// These set the smoothness of the triangle fans only; upright flat shapes take their curves from
// the disc texture.
constexpr int kCornerSegments = 8;
constexpr int kEllipseSegments = 48;

// Texture coordinates of a point of the rectangle (image rows run top to bottom).
Vec2 uvOf(const Rect& r, Vec2 p) {
    // Divides by the rectangle's size, so it must not be empty; Image::draw returns early for
    // empty areas.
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
    // Starting from the last point closes the outline: 48 points give 48 triangles, 144 vertices,
    // with no special case at the end.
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

// Largest rectangle of the picture's proportions, centred in r. A 50 by 50 picture in 200 by 100
// gets k = 2, so it is 100 by 100 and moves 50 to the right. A picture without a size leaves r as
// it is.
Rect fitAspect(const Rect& r, Vec2 pictureSize) {
    if (pictureSize.x <= 0.0f || pictureSize.y <= 0.0f) return r;
    const float k = std::min(r.width / pictureSize.x, r.height / pictureSize.y);
    const Vec2 size = pictureSize * k;
    return {r.x + (r.width - size.x) * 0.5f, r.y + (r.height - size.y) * 0.5f, size.x, size.y};
}

// A quad in view pixels, from its top-left corner.
void viewQuad(DrawContext& ctx, TextureHandle tex, float x, float y, float w, float h, Vec2 uv0, Vec2 uv1,
              Color c) {
    // Bands shrink to nothing when the corners take up a whole side, as in a pill shape; those are
    // skipped.
    if (w <= 0.0f || h <= 0.0f) return;
    ctx.device.drawQuad(tex, {Vec2{x, y}, Vec2{x + w, y}, Vec2{x + w, y + h}, Vec2{x, y + h}},
                        {uv0, Vec2{uv1.x, uv0.y}, uv1, Vec2{uv0.x, uv1.y}}, c);
}

// Flat upright shapes as upright quads, which a software renderer fills much
// faster than triangles: a rounded rectangle is three flat bands and four
// corners cut from a soft disc.
bool drawUpright(DrawContext& ctx, const Rect& local, Image::Shape shape, float radius, Color c) {
    const auto view = ctx.uprightRect(local);
    // False means nothing has been drawn yet, so the caller can still take the triangle path.
    if (!view || view->width <= 0.0f || view->height <= 0.0f) return false;
    const Rect v = *view;
    if (shape == Image::Shape::Ellipse) {
        // The disc is made for the longer side and squeezed along the shorter: a 100 by 40 ellipse
        // uses a disc of 100.
        const int d = static_cast<int>(std::lround(std::max(v.width, v.height)));
        viewQuad(ctx, ctx.shapes.disc(ctx.device, d), v.x, v.y, v.width, v.height, {0, 0}, {1, 1}, c);
        return true;
    }
    // Rounded down, so that two corners never overlap: a height of 31 allows a radius of 15 and
    // leaves a middle band of 1.
    const float limit = std::floor(std::min(v.width, v.height) * 0.5f);
    const float r = std::min(std::round(radius * ctx.pixelsPerUnit()), limit);
    // A radius that rounds to less than one pixel would not show, so one flat quad is enough.
    if (r < 1.0f) {
        viewQuad(ctx, {}, v.x, v.y, v.width, v.height, {0, 0}, {1, 1}, c);
        return true;
    }
    const float right = v.x + v.width, bottom = v.y + v.height;
    // Bands between the corners above and below, and the full width between
    // them: long rows, which the software renderer fills fastest.
    viewQuad(ctx, {}, v.x + r, v.y, v.width - 2 * r, r, {0, 0}, {1, 1}, c);
    // The bands and corners touch but do not overlap; with a translucent colour an overlap would
    // show as a darker strip.
    viewQuad(ctx, {}, v.x, v.y + r, v.width, v.height - 2 * r, {0, 0}, {1, 1}, c);
    viewQuad(ctx, {}, v.x + r, bottom - r, v.width - 2 * r, r, {0, 0}, {1, 1}, c);
    // Twice the radius makes each quarter of the disc r pixels wide, so it is drawn at its own
    // size until the cache's limit of 1024.
    const TextureHandle disc = ctx.shapes.disc(ctx.device, static_cast<int>(2 * r));
    // Each corner takes the matching quarter of the disc. Texture v runs downwards like view y, so
    // 0 to 0.5 in both is the top left.
    viewQuad(ctx, disc, v.x, v.y, r, r, {0, 0}, {0.5f, 0.5f}, c);
    viewQuad(ctx, disc, right - r, v.y, r, r, {0.5f, 0}, {1, 0.5f}, c);
    viewQuad(ctx, disc, right - r, bottom - r, r, r, {0.5f, 0.5f}, {1, 1}, c);
    viewQuad(ctx, disc, v.x, bottom - r, r, r, {0, 0.5f}, {0.5f, 1}, c);
    return true;
}

}  // namespace

void Image::draw(DrawContext& ctx, const Rect& area) {
    const Color c = drawColor(ctx.alpha);
    if (c.a <= 0.0f || area.width <= 0.0f || area.height <= 0.0f) return;

    TextureHandle tex;
    Rect r = area;
    if (sprite) {
        // Without a texture cache the handle stays empty, as it is for flat shapes.
        if (ctx.textures != nullptr) tex = ctx.textures->get(sprite);
        if (preserveAspect) {
            r = fitAspect(area, {static_cast<float>(sprite->image().width),
                                 static_cast<float>(sprite->image().height)});
        }
    }

    // A sprite needs its own texture, which the disc would replace, so it takes the paths below.
    // So does a plain rectangle, for which one quad does.
    if (!sprite && (shape == Shape::Ellipse || cornerRadius > 0.0f) &&
        drawUpright(ctx, r, shape, cornerRadius, c)) {
        return;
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

    // Limited to half of each side, so that opposite arcs cannot cross: radius 30 on 100 by 20
    // becomes 10. Zero or negative radii lead to the plain quad.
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
        // Corner 0, the lower right, sweeps from -90 to 0 degrees, and each following corner
        // starts a quarter turn later, in the same order as centres.
        const float start = -0.5f * kPi + 0.5f * kPi * static_cast<float>(corner);
        // Both ends of the arc are included, 9 points per corner and 36 in all; the straight sides
        // come from joining the end of one arc to the start of the next.
        for (int i = 0; i <= kCornerSegments; ++i) {
            const float a = start + 0.5f * kPi * static_cast<float>(i) / kCornerSegments;
            outline.push_back(
                {centres[corner].x + std::cos(a) * radius, centres[corner].y + std::sin(a) * radius});
        }
    }
    drawFan(ctx, tex, r, outline, c);
}

}  // namespace engine::ui
