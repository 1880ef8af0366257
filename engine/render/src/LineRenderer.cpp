/*
 * Stores a polyline and draws it as a strip of coloured quads of varying width. draw takes the
 * points through worldPositions, flattens them, measures the distance along the line, then builds
 * a left and a right edge point at each vertex and joins neighbouring pairs with two triangles.
 * Bad indices in the accessors are logged and ignored.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

bool checkIndex(int index, int count, const char* what) {
    if (index >= 0 && index < count) return true;
    log::warning(std::string("LineRenderer.") + what + ": index " + std::to_string(index) +
                 " is outside 0.." + std::to_string(count - 1) + "; ignored");
    return false;
}

Vec2 perpendicular(Vec2 d) {
    return {-d.y, d.x};
}

}  // namespace

void LineRenderer::setPositionCount(int count) {
    if (count < 0) {
        log::warning("LineRenderer.setPositionCount: negative count " + std::to_string(count) + "; using 0");
        count = 0;
    }
    points_.resize(static_cast<std::size_t>(count));
}

Vec3 LineRenderer::getPosition(int index) const {
    if (!checkIndex(index, positionCount(), "getPosition")) return {};
    return points_[static_cast<std::size_t>(index)];
}

void LineRenderer::setPosition(int index, Vec3 point) {
    if (!checkIndex(index, positionCount(), "setPosition")) return;
    points_[static_cast<std::size_t>(index)] = point;
}

void LineRenderer::setPositions(std::vector<Vec3> points) {
    points_ = std::move(points);
}

std::vector<Vec3> LineRenderer::worldPositions() const {
    if (useWorldSpace) return points_;
    const Mat4 m = gameObject().localToWorldMatrix();
    std::vector<Vec3> out;
    out.reserve(points_.size());
    for (const Vec3& p : points_) out.push_back(m.transformPoint(p));
    return out;
}

void LineRenderer::draw(RenderContext& ctx) {
    if (points_.size() < 2) return;
    const std::vector<Vec3> world = worldPositions();

    // Flatten onto the view and drop repeated points, which have no direction.
    std::vector<Vec2> p;
    p.reserve(world.size() + 1);
    for (const Vec3& w : world) {
        const Vec2 q = w.xy();
        // Compares with the last point kept, not the last one read, so tiny steps that add up
        // still produce a point. The limit is squared: 1e-12 means 1e-6 units apart.
        if (p.empty() || (q - p.back()).sqrMagnitude() > 1e-12f) p.push_back(q);
    }
    const bool closed = loop && p.size() >= 3;
    // A loop whose last point repeats its first would otherwise get a closing segment of no
    // length.
    if (closed && (p.front() - p.back()).sqrMagnitude() <= 1e-12f) p.pop_back();
    if (p.size() < 2) return;
    const std::size_t n = p.size();
    const std::size_t segments = closed ? n : n - 1;

    // Width and colour run along the length of the line.
    std::vector<float> along(n + 1, 0.0f);
    for (std::size_t i = 0; i < segments; ++i) along[i + 1] = along[i] + (p[(i + 1) % n] - p[i]).magnitude();
    const float total = along[segments] > 0.0f ? along[segments] : 1.0f;

    std::vector<Vec2> normal(segments);
    for (std::size_t i = 0; i < segments; ++i)
        normal[i] = perpendicular((p[(i + 1) % n] - p[i]).normalized());

    // Left and right edge points at each vertex, mitred at joints (the
    // mitre is capped so that sharp turns do not spike).
    const std::size_t count = closed ? n + 1 : n;
    std::vector<Vec2> left(count), right(count);
    std::vector<Color> colour(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = k % n;
        const float t = (closed && k == n) ? 1.0f : along[i] / total;
        const float half = 0.5f * lerpUnclamped(startWidth, endWidth, t);
        colour[k] = lerpUnclamped(startColor, endColor, t);
        Vec2 offset;
        const bool hasPrev = closed || i > 0;
        const bool hasNext = closed || i + 1 < n;
        if (hasPrev && hasNext) {
            // Adding segments before the modulo takes point 0 of a loop back to the closing
            // segment without unsigned underflow.
            const Vec2 a = normal[(i + segments - 1) % segments];
            const Vec2 b = normal[i % segments];
            Vec2 m = (a + b).normalized();
            // A unit vector has squared length 1, so a small value means the two normals cancelled
            // at a full reversal; the previous segment's normal is used instead.
            if (m.sqrMagnitude() < 0.5f) m = a;
            // cosHalf is the cosine of half the turn. A 90 degree turn gives 0.707 and stretches
            // the offset to 1.41 times half; the 0.25 floor limits it to 4 times.
            const float cosHalf = std::max(m.dot(a), 0.25f);
            offset = m * (half / cosHalf);
        } else {
            offset = normal[hasNext ? i : i - 1] * half;
        }
        left[k] = ctx.view.toScreen(Vec3(p[i] + offset));
        right[k] = ctx.view.toScreen(Vec3(p[i] - offset));
    }

    std::vector<Vertex> v;
    v.reserve((count - 1) * 6);
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const Vertex l0{left[k], {}, colour[k]}, r0{right[k], {}, colour[k]};
        const Vertex l1{left[k + 1], {}, colour[k + 1]}, r1{right[k + 1], {}, colour[k + 1]};
        v.insert(v.end(), {l0, r0, r1, l0, r1, l1});
    }
    ctx.device.drawTriangles({}, v.data(), static_cast<int>(v.size()));
}

}  // namespace engine
