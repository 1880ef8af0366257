#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Handle.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

struct ContactPoint2D {
    Vec2 point;   // world position of the contact
    Vec2 normal;  // unit normal pointing from the other collider towards this one
};

// A collision as seen by one of its two sides: "self" is the collider whose
// object receives the callback, "other" the one it touched. Captured when the
// contact began, before the solver changed the velocities.
struct Collision2D {
    Ref<Collider2D> collider;       // self
    Ref<Collider2D> otherCollider;  // the collider that was touched
    Ref<Rigidbody2D> rigidbody;     // self's body; empty for a collider without one
    Ref<Rigidbody2D> otherRigidbody;
    ObjectRef gameObject;                  // the other collider's object
    std::vector<ContactPoint2D> contacts;  // empty for the end of a collision
    // Velocity of the other body relative to this one at the first contact
    // point (other minus self), in world units per second.
    Vec2 relativeVelocity;
    // Mass of the other body when the contact began; 0 for a collider
    // without a rigid body.
    float otherMass = 0.0f;

    int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace engine
