#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

// An axis-aligned box in the object's local space, centred on the offset.
class BoxCollider2D : public Collider2D {
public:
    Vec2 size() const { return size_; }
    // Negative sizes are taken by their magnitude.
    void setSize(Vec2 size);
    void buildShapes(ShapeSink& sink) const override;

private:
    Vec2 size_{1, 1};
};

// A circle; its radius grows with the larger of the object's x and y scales.
class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    void buildShapes(ShapeSink& sink) const override;

private:
    float radius_ = 0.5f;
};

// A simple polygon from points in the object's local space (either winding;
// concave ones are split). Fewer than three points make no shape.
class PolygonCollider2D : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points);
    void buildShapes(ShapeSink& sink) const override;

private:
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// A chain of two-sided segments through points in the object's local space.
// A list of fewer than two points is kept and makes no shape. Contacts along
// several segments count as one contact of the collider.
class EdgeCollider2D : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points);
    int pointCount() const { return static_cast<int>(points_.size()); }
    void buildShapes(ShapeSink& sink) const override;

private:
    std::vector<Vec2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

}  // namespace engine
