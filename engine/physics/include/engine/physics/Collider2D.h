#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Link.h"
#include "engine/scene/World.h"

namespace engine {

class Rigidbody2D;

// Receives a collider's shapes, in the collider object's local space.
class ShapeSink {
public:
    virtual ~ShapeSink() = default;
    virtual void circle(Vec2 centre, float radius) = 0;
    // A simple polygon of three or more points, in either winding; concave
    // ones are split into convex pieces.
    virtual void polygon(const std::vector<Vec2>& points) = 0;
    // A two-sided segment.
    virtual void segment(Vec2 a, Vec2 b) = 0;
};

// A 2D collision shape on a scene object. It belongs to the rigid body on its
// object or the nearest parent with one, as found when it is enabled; without
// a body it is static. The object's transform (position, rotation, scale)
// places it, and a change of the object's scale or layer is taken up at the
// next step. After moving a collider's object relative to its body's object,
// or giving it a new parent, call refresh().
class Collider2D : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    float friction() const { return friction_; }
    void setFriction(float friction);
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);

    // The body this collider moves with; empty while it is static or disabled.
    Ref<Rigidbody2D> attachedRigidbody() const;
    // Whether a world point lies inside (false while disabled, and always for edges).
    bool overlapPoint(Vec2 worldPoint) const;
    // World bounds of the shapes; an empty rectangle at the object while disabled.
    Rect bounds() const;
    // The number of physics shapes made from this collider (0 while disabled).
    int shapeCount() const;
    // Finds its body again and rebuilds the shapes from the object's current
    // transform and settings.
    void refresh();

    // The shapes in the collider object's local space, offset applied.
    virtual void buildShapes(ShapeSink& sink) const = 0;

    void onEnable() override;
    void onDisable() override;

protected:
    Collider2D() = default;
    Collider2D(const Collider2D&) = default;
    // Subclasses call this when a shape setting changes.
    void shapeChanged();

private:
    friend class detail::PhysicsImpl;

    bool isTrigger_ = false;
    Vec2 offset_;
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;
    detail::RuntimeLink<detail::ColliderRecord> record_;
};

}  // namespace engine
