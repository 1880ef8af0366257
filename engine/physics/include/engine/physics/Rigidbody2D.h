#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Link.h"
#include "engine/scene/World.h"

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

// A 2D rigid body for its object and the colliders on it and its children.
// It takes the object's pose when enabled and when the object is moved by
// code, and writes the simulated pose back after every physics step (z and
// the scale stay; the rotation becomes one about z). Settings may be changed
// at any time, also from physics callbacks.
class Rigidbody2D : public Component {
public:
    RigidbodyType2D bodyType() const { return type_; }
    void setBodyType(RigidbodyType2D type);

    // The mass of a dynamic body; the colliders' shapes set only how it is
    // spread (inertia). Values of 0 or less are refused with a warning.
    float mass() const { return mass_; }
    void setMass(float mass);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);
    bool sleepingAllowed() const { return sleepingAllowed_; }
    void setSleepingAllowed(bool allowed);

    // World units per second.
    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);
    // Degrees per second, counter-clockwise positive; refused while the
    // rotation is frozen.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);

    // A force acts over the next physics step; an impulse changes the
    // velocity at once by impulse / mass. Only dynamic bodies respond.
    void addForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);

    // The body's pose in the simulation (the object's pose while disabled).
    Vec2 position() const;
    float rotation() const;  // degrees
    Vec2 worldCenterOfMass() const;
    bool isAwake() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

private:
    friend class detail::PhysicsImpl;

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    float linearDrag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    bool sleepingAllowed_ = true;
    Vec2 velocity_;                 // kept while there is no simulated body
    float angularVelocity_ = 0.0f;  // degrees per second, likewise
    detail::RuntimeLink<detail::BodyRecord> record_;
};

}  // namespace engine
