/*
 * Turns each collider's settings into shapes for a sink, adding the offset so that the sink gets
 * final local coordinates. Setters store the value before calling shapeChanged, so that a rebuild
 * finds the new one.
 */
#include "engine/physics/Colliders.h"

#include <cmath>
#include <utility>

namespace engine {

void BoxCollider2D::setSize(Vec2 size) {
    size_ = {std::fabs(size.x), std::fabs(size.y)};
    shapeChanged();
}

void BoxCollider2D::buildShapes(ShapeSink& sink) const {
    const Vec2 h = size_ * 0.5f;
    const Vec2 o = offset();
    // Size (2, 1) with offset (1, 0) gives corners from (0, -0.5) to (2, 0.5), counter-clockwise
    // from the lower left.
    sink.polygon(
        {{o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}});
}

void CircleCollider2D::setRadius(float radius) {
    radius_ = std::fabs(radius);
    shapeChanged();
}

void CircleCollider2D::buildShapes(ShapeSink& sink) const {
    sink.circle(offset(), radius_);
}

void PolygonCollider2D::setPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    shapeChanged();
}

void PolygonCollider2D::buildShapes(ShapeSink& sink) const {
    if (points_.size() < 3) {
        sink.polygon({});  // reported as a shape too small to simulate
        return;
    }
    std::vector<Vec2> pts;
    pts.reserve(points_.size());
    for (Vec2 p : points_) pts.push_back(p + offset());
    sink.polygon(pts);
}

void EdgeCollider2D::setPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    shapeChanged();
}

void EdgeCollider2D::buildShapes(ShapeSink& sink) const {
    // Starting at 1 gives one segment fewer than there are points, and none for an empty list.
    for (std::size_t i = 1; i < points_.size(); ++i)
        sink.segment(points_[i - 1] + offset(), points_[i] + offset());
}

}  // namespace engine
