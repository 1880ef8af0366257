/*
 * Settings are kept in the component and passed on to a Box2D body while record_ links to one, so
 * they can be changed before the body exists or after it is gone. Readers of motion and pose ask
 * the body first and fall back to the stored velocity or the object's own transform. Angles are
 * degrees on this side and radians in Box2D, so they are converted at each crossing.
 */
#include "engine/physics/Rigidbody2D.h"

#include <cmath>
#include <string>

#include "PhysicsImpl.h"
#include "engine/core/Log.h"

namespace engine {

using detail::fromB2;
using detail::PhysicsImpl;
using detail::toB2;

namespace {

// Null when there is no record or the record has no body; callers then work on the stored values
// alone.
b2Body* live(const detail::RuntimeLink<detail::BodyRecord>& link) {
    return link.ptr != nullptr ? link.ptr->body : nullptr;
}

}  // namespace

void Rigidbody2D::onEnable() {
    PhysicsImpl::of(world()).addRigidbody(*this);
}

// Looks the system up with find(), which gives null when the world has no physics system, and then
// there is nothing to remove.
void Rigidbody2D::onDisable() {
    if (PhysicsImpl* p = PhysicsImpl::find(world())) p->removeRigidbody(*this);
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    if (type_ == type) return;
    type_ = type;
    if (record_.ptr != nullptr) PhysicsImpl::of(world()).applySettings(*record_.ptr);
}

void Rigidbody2D::setMass(float mass) {
    // Written as !(mass > 0) so that NaN is refused along with zero and negatives; infinity needs
    // the second test. A refused call leaves the old mass in place.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        log::warning("a rigid body's mass must be above 0; " + std::to_string(mass) + " refused on \"" +
                     gameObject().name() + "\"");
        return;
    }
    mass_ = mass;
    if (record_.ptr != nullptr) PhysicsImpl::of(world()).applyMass(*record_.ptr);
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (b2Body* b = live(record_)) b->SetGravityScale(scale);
}

void Rigidbody2D::setLinearDrag(float drag) {
    linearDrag_ = drag < 0.0f ? 0.0f : drag;
    if (b2Body* b = live(record_)) b->SetLinearDamping(linearDrag_);
}

void Rigidbody2D::setAngularDrag(float drag) {
    angularDrag_ = drag < 0.0f ? 0.0f : drag;
    if (b2Body* b = live(record_)) b->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (record_.ptr != nullptr) PhysicsImpl::of(world()).applySettings(*record_.ptr);
}

void Rigidbody2D::setSleepingAllowed(bool allowed) {
    sleepingAllowed_ = allowed;
    if (b2Body* b = live(record_)) b->SetSleepingAllowed(allowed);
}

Vec2 Rigidbody2D::velocity() const {
    if (b2Body* b = live(record_)) return fromB2(b->GetLinearVelocity());
    return velocity_;
}

void Rigidbody2D::setVelocity(Vec2 v) {
    if (type_ == RigidbodyType2D::Static) return;
    velocity_ = v;
    if (b2Body* b = live(record_)) {
        b->SetLinearVelocity(toB2(v));
        // Box2D wakes a body by itself only for a nonzero velocity; this wakes it for zero too.
        b->SetAwake(true);
    }
}

float Rigidbody2D::angularVelocity() const {
    if (b2Body* b = live(record_)) return b->GetAngularVelocity() * kRad2Deg;
    return angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    // A body whose rotation is frozen does not turn, whatever it is told.
    if (type_ == RigidbodyType2D::Static || freezeRotation_) return;
    angularVelocity_ = degreesPerSecond;
    if (b2Body* b = live(record_)) {
        // 180 degrees per second reaches Box2D as about 3.14 radians per second.
        b->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
        b->SetAwake(true);
    }
}

void Rigidbody2D::addForce(Vec2 force, ForceMode2D mode) {
    if (type_ != RigidbodyType2D::Dynamic) return;
    b2Body* b = live(record_);
    if (b == nullptr) {
        // With no body, an impulse goes straight into the stored velocity: (6, 0) on mass 2 adds
        // (3, 0). A continuous force is dropped, as it needs a step to act over.
        if (mode == ForceMode2D::Impulse) velocity_ += force / mass_;
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        b->ApplyLinearImpulseToCenter(toB2(force), true);
    } else {
        b->ApplyForceToCenter(toB2(force), true);
    }
}

void Rigidbody2D::addForceAtPosition(Vec2 force, Vec2 point, ForceMode2D mode) {
    if (type_ != RigidbodyType2D::Dynamic) return;
    b2Body* b = live(record_);
    if (b == nullptr) {
        // Without a body the point is ignored, so an impulse changes the linear velocity but adds
        // no spin.
        addForce(force, mode);
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        b->ApplyLinearImpulse(toB2(force), toB2(point), true);
    } else {
        b->ApplyForce(toB2(force), toB2(point), true);
    }
}

Vec2 Rigidbody2D::position() const {
    if (b2Body* b = live(record_)) return fromB2(b->GetPosition());
    return gameObject().position().xy();
}

float Rigidbody2D::rotation() const {
    // Box2D does not wrap its angle, so two full turns read as 720.
    if (b2Body* b = live(record_)) return b->GetAngle() * kRad2Deg;
    return detail::angleOf(gameObject().rotation()) * kRad2Deg;
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    if (b2Body* b = live(record_)) return fromB2(b->GetWorldCenter());
    return gameObject().position().xy();
}

bool Rigidbody2D::isAwake() const {
    b2Body* b = live(record_);
    return b != nullptr && b->IsAwake();
}

void Rigidbody2D::wakeUp() {
    if (b2Body* b = live(record_)) b->SetAwake(true);
}

}  // namespace engine
