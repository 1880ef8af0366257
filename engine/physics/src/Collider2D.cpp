/*
 * Ties a collider component to its record and fixtures in the physics system. Enabling registers
 * it and disabling removes it; in between, the record link is set and setters pass their changes
 * on. Trigger, offset and shape changes ask for a rebuild, while friction and bounciness go
 * straight into the existing fixtures. The point test and the bounds sync transforms first, so
 * that they see objects moved by code.
 */
#include "engine/physics/Collider2D.h"

#include "PhysicsImpl.h"

namespace engine {

using detail::PhysicsImpl;

void Collider2D::onEnable() {
    PhysicsImpl::of(world()).addCollider(*this);
}

void Collider2D::onDisable() {
    if (PhysicsImpl* p = PhysicsImpl::find(world())) p->removeCollider(*this);
}

void Collider2D::shapeChanged() {
    if (record_.ptr != nullptr) PhysicsImpl::of(world()).rebuild(*record_.ptr);
}

void Collider2D::refresh() {
    if (record_.ptr != nullptr) PhysicsImpl::of(world()).reattach(*record_.ptr);
}

void Collider2D::setTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider2D::setOffset(Vec2 offset) {
    offset_ = offset;
    shapeChanged();
}

void Collider2D::setFriction(float friction) {
    friction_ = friction < 0.0f ? 0.0f : friction;
    // Box2D mixes friction into a contact when it creates it, so contacts that already exist keep
    // their old value.
    if (record_.ptr != nullptr) {
        for (b2Fixture* f : record_.ptr->fixtures) f->SetFriction(friction_);
    }
}

void Collider2D::setBounciness(float bounciness) {
    bounciness_ = clamp01(bounciness);
    if (record_.ptr != nullptr) {
        for (b2Fixture* f : record_.ptr->fixtures) f->SetRestitution(bounciness_);
    }
}

Ref<Rigidbody2D> Collider2D::attachedRigidbody() const {
    const detail::ColliderRecord* r = record_.ptr;
    if (r == nullptr || r->body == nullptr || r->body->rigidbody == nullptr) return {};
    return r->body->rigidbody->ref<Rigidbody2D>();
}

bool Collider2D::overlapPoint(Vec2 p) const {
    const detail::ColliderRecord* r = record_.ptr;
    if (r == nullptr) return false;
    if (PhysicsImpl* im = PhysicsImpl::find(world())) im->syncTransforms();
    for (b2Fixture* f : r->fixtures) {
        if (f->TestPoint(detail::toB2(p))) return true;
    }
    return false;
}

Rect Collider2D::bounds() const {
    const detail::ColliderRecord* r = record_.ptr;
    // An enabled collider can have no fixtures too, as an edge with fewer than two points does.
    if (r == nullptr || r->fixtures.empty()) {
        const Vec3 p = gameObject().position();
        return Rect{p.x, p.y, 0, 0};
    }
    if (PhysicsImpl* im = PhysicsImpl::find(world())) im->syncTransforms();
    b2AABB total;
    total.lowerBound = b2Vec2(0.0f, 0.0f);
    total.upperBound = b2Vec2(0.0f, 0.0f);
    // The first box replaces the zero box; combining with that one would stretch the bounds to the
    // world origin.
    bool first = true;
    for (b2Fixture* f : r->fixtures) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, xf, i);
            if (first) {
                total = box;
                first = false;
            } else {
                total.Combine(box);
            }
        }
    }
    return Rect{total.lowerBound.x, total.lowerBound.y, total.upperBound.x - total.lowerBound.x,
                total.upperBound.y - total.lowerBound.y};
}

int Collider2D::shapeCount() const {
    return record_.ptr != nullptr ? static_cast<int>(record_.ptr->fixtures.size()) : 0;
}

}  // namespace engine
