/*
 * Mirrors colliders and rigidbodies into a Box2D world, steps it, copies the results back to the
 * objects and answers ray and point queries. Physics2D is the outer interface, while PhysicsImpl
 * owns a heap record per body and per collider, which Box2D leads back to through user data
 * pointers. A collider joins the nearest registered rigidbody at or above its object, or else a
 * static body shared by that object's colliders. Records remember the last pose, scale and layer,
 * so a sync can tell what changed. A step must sync, simulate, write back and dispatch in that
 * order.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "Geometry.h"
#include "PhysicsImpl.h"
#include "engine/core/Log.h"
#include "engine/input/RawInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace detail {

namespace {

constexpr float kWeldTolerance = 0.5f * b2_linearSlop;
constexpr float kMinPieceArea = 1e-5f;
constexpr float kMinRadius = 1e-4f;

b2BodyType toB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
    }
    return b2_staticBody;
}

template <class T>
void eraseRecord(std::vector<std::unique_ptr<T>>& list, T& r) {
    // Constant-time removal: the last record moves into the gap and its index is corrected.
    // Removing index 1 of 4 puts the record from 3 at 1. The list order changes, and r is
    // destroyed here, so callers must not use it afterwards.
    const std::size_t i = r.index;
    if (i + 1 != list.size()) {
        std::swap(list[i], list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

std::string describe(const GameObject* o) {
    return o ? "\"" + o->name() + "\"" : std::string("a destroyed object");
}

// Turns a collider's local shapes into fixtures on its body.
class FixtureBuilder final : public ShapeSink {
public:
    // Takes a snapshot of the body's pose and the object's matrix, so r.body must be set and
    // already synced with its object.
    FixtureBuilder(ColliderRecord& r, const GameObject& object, b2FixtureDef def)
        : record_(r),
          toWorld_(object.localToWorldMatrix()),
          scale_(object.lossyScale()),
          bodyPose_(r.body->body->GetTransform()),
          def_(def) {}

    void circle(Vec2 centre, float radius) override {
        // A circle cannot be stretched, so the larger axis scale wins: radius 0.5 under scale (2,
        // -3) becomes 1.5.
        const float r = radius * std::max(std::fabs(scale_.x), std::fabs(scale_.y));
        // Written as a negated comparison so that a NaN radius is rejected too.
        if (!(r >= kMinRadius)) {
            degenerate_ = true;
            return;
        }
        b2CircleShape shape;
        shape.m_p = toBody(centre);
        shape.m_radius = r;
        add(shape);
    }

    void polygon(const std::vector<Vec2>& points) override {
        std::vector<Vec2> body;
        body.reserve(points.size());
        // Points are moved into body space before welding, so the tolerance and the minimum area
        // apply to the scaled size. A mirroring scale may flip the winding, which convexPieces
        // accepts.
        for (Vec2 p : points) body.push_back(fromB2(toBody(p)));
        body = geometry::weld(body, kWeldTolerance);
        const auto pieces = geometry::convexPieces(body, b2_maxPolygonVertices, kMinPieceArea);
        if (pieces.empty()) {
            degenerate_ = true;
            return;
        }
        for (const auto& piece : pieces) {
            // The piece limit passed to convexPieces is this array's size, so no piece can overrun
            // it.
            b2Vec2 v[b2_maxPolygonVertices];
            for (std::size_t i = 0; i < piece.size(); ++i) v[i] = {piece[i].x, piece[i].y};
            b2PolygonShape shape;
            shape.Set(v, static_cast<int32>(piece.size()));
            add(shape);
        }
    }

    void segment(Vec2 a, Vec2 b) override {
        const b2Vec2 pa = toBody(a);
        const b2Vec2 pb = toBody(b);
        if (b2DistanceSquared(pa, pb) <= b2_linearSlop * b2_linearSlop) return;  // too short to touch
        b2EdgeShape shape;
        shape.SetTwoSided(pa, pb);
        add(shape);
    }

    bool degenerate() const { return degenerate_; }

private:
    b2Vec2 toBody(Vec2 local) const {
        // Goes through world space: the object's matrix applies scale and parents, then the
        // inverse body pose takes that back to the body's own frame. The collider's object may be
        // a child of the body's object.
        const Vec3 w = toWorld_.transformPoint(Vec3(local));
        return b2MulT(bodyPose_, b2Vec2(w.x, w.y));
    }
    void add(const b2Shape& shape) {
        def_.shape = &shape;
        // Box2D clones the shape in CreateFixture, so the caller's local shape may go out of scope
        // afterwards.
        record_.fixtures.push_back(record_.body->body->CreateFixture(&def_));
    }

    ColliderRecord& record_;
    Mat4 toWorld_;
    Vec3 scale_;
    b2Transform bodyPose_;
    b2FixtureDef def_;
    bool degenerate_ = false;
};

// The pose a body is compared with: its object's world pose, read without the
// walk up the parents for the usual root objects.
struct Pose {
    Vec3 position;
    Quat rotation;
};
Pose poseOf(const GameObject& o) {
    if (!o.parent()) return {o.localPosition(), o.localRotation()};
    return {o.position(), o.rotation()};
}

}  // namespace

// Measures where the rotated x axis points in the xy plane, in radians from -pi to pi. A quarter
// turn about z sends it to (0, 1), giving pi/2.
float angleOf(const Quat& q) {
    const Vec3 x = q.rotate({1, 0, 0});
    return std::atan2(x.y, x.x);
}

PhysicsImpl::PhysicsImpl(World& w, Physics2D& o) : world(w), owner(o), box(b2Vec2(0.0f, -9.81f)) {
    // All bits set: every layer collides with every other until ignoreLayerCollision clears a
    // pair.
    matrix.fill(0xFFFFFFFFu);
    world.trackMoves();
    box.SetContactListener(this);
    box.SetContactFilter(this);
}

PhysicsImpl::~PhysicsImpl() {
    // Components outlive nothing here: the world destroys its objects first.
    for (auto& c : colliders) c->collider->record_.ptr = nullptr;
    for (auto& b : bodies) {
        if (b->rigidbody) b->rigidbody->record_.ptr = nullptr;
    }
    box.SetContactListener(nullptr);
}

template <class R>
void PhysicsImpl::track(std::vector<R*> OnObject::*list, R& r) {
    (onObject_[r.object.id().key()].*list).push_back(&r);
}

template <class R>
void PhysicsImpl::untrack(std::vector<R*> OnObject::*list, R& r) {
    auto it = onObject_.find(r.object.id().key());
    if (it == onObject_.end()) return;
    std::vector<R*>& v = it->second.*list;
    v.erase(std::remove(v.begin(), v.end(), &r), v.end());
    // An entry goes once both its lists are empty, so the map holds just the objects that have a
    // body or collider record.
    if (it->second.bodies.empty() && it->second.colliders.empty()) onObject_.erase(it);
}

// ---- bodies ----

BodyRecord& PhysicsImpl::createBody(ObjectRef object, Rigidbody2D* rb) {
    auto rec = std::make_unique<BodyRecord>();
    BodyRecord& r = *rec;
    r.object = object;
    r.rigidbody = rb;
    const Pose pose = poseOf(*object);
    // The starting pose is stored as known, so the next syncBody does not take it for a move.
    r.knownPosition = pose.position;
    r.knownRotation = pose.rotation;
    r.knownAngle = angleOf(r.knownRotation);

    b2BodyDef def;
    def.position = {r.knownPosition.x, r.knownPosition.y};
    def.angle = r.knownAngle;
    // The record is held by unique_ptr, so this address stays valid when the list grows or
    // eraseRecord reorders it.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&r);
    if (rb != nullptr) {
        def.type = toB2(rb->type_);
        def.linearVelocity = toB2(rb->velocity_);
        // Components store degrees per second and Box2D uses radians: 180 becomes pi.
        def.angularVelocity = rb->angularVelocity_ * kDeg2Rad;
        def.linearDamping = rb->linearDrag_;
        def.angularDamping = rb->angularDrag_;
        def.fixedRotation = rb->freezeRotation_;
        def.allowSleep = rb->sleepingAllowed_;
        def.gravityScale = rb->gravityScale_;
    } else {
        def.type = b2_staticBody;
    }
    r.body = box.CreateBody(&def);
    r.index = bodies.size();
    bodies.push_back(std::move(rec));
    track(&OnObject::bodies, r);
    return r;
}

void PhysicsImpl::destroyBody(BodyRecord& r) {
    for (ColliderRecord* c : r.colliders) {
        // Fixtures go one by one before the body, so that forgetFixture runs for each of them. The
        // collider records survive with a null body, and it is up to the caller to attach them
        // again.
        destroyFixtures(*c);
        c->body = nullptr;
    }
    r.colliders.clear();
    box.DestroyBody(r.body);
    // Without this, attach would find the freed body under the object's key.
    if (r.rigidbody == nullptr) staticBodies.erase(r.object.id().key());
    untrack(&OnObject::bodies, r);
    eraseRecord(bodies, r);
}

void PhysicsImpl::applySettings(BodyRecord& r) {
    Rigidbody2D* rb = r.rigidbody;
    if (rb == nullptr) return;
    b2Body* b = r.body;
    if (b->GetType() != toB2(rb->type_)) b->SetType(toB2(rb->type_));
    b->SetGravityScale(rb->gravityScale_);
    b->SetLinearDamping(rb->linearDrag_);
    b->SetAngularDamping(rb->angularDrag_);
    if (b->IsFixedRotation() != rb->freezeRotation_) b->SetFixedRotation(rb->freezeRotation_);
    if (b->IsSleepingAllowed() != rb->sleepingAllowed_) b->SetSleepingAllowed(rb->sleepingAllowed_);
    // Comes last because Box2D recomputes the mass from the shapes when the type or the fixed
    // rotation changes, which would overwrite the component's mass.
    applyMass(r);
}

void PhysicsImpl::applyMass(BodyRecord& r) {
    if (r.rigidbody == nullptr || r.body->GetType() != b2_dynamicBody) return;
    const float mass = r.rigidbody->mass_;
    // Goes back to the mass the shapes give; without it, GetMassData would return the values set
    // by an earlier call.
    r.body->ResetMassData();
    b2MassData md;
    r.body->GetMassData(&md);
    b2MassData out;
    out.mass = mass;
    if (md.mass > 0.0f) {
        // Keep where the shapes put the centre and how they spread the mass.
        const float centreInertia = md.I - md.mass * b2Dot(md.center, md.center);
        out.center = md.center;
        out.I = centreInertia * (mass / md.mass) + mass * b2Dot(md.center, md.center);
    } else {
        out.center = b2Vec2_zero;
        out.I = 0.0f;  // no shape with area: the body does not turn
    }
    r.body->SetMassData(&out);
}

// Walks from the collider's object up through its parents and returns the first rigidbody that has
// a record. Rigidbodies without one are passed over, and null means the collider belongs on a
// static body.
BodyRecord* PhysicsImpl::bodyFor(Collider2D& c) {
    for (GameObject* o = &c.gameObject(); o != nullptr; o = o->parent().get()) {
        for (int i = 0; i < o->componentCount(); ++i) {
            if (auto* rb = dynamic_cast<Rigidbody2D*>(o->componentAt(i))) {
                if (rb->record_.ptr != nullptr) return rb->record_.ptr;
            }
        }
    }
    return nullptr;
}

void PhysicsImpl::addRigidbody(Rigidbody2D& rb) {
    if (rb.record_.ptr != nullptr) return;
    BodyRecord& r = createBody(rb.object(), &rb);
    // Must be set before the loop, since bodyFor recognises this rigidbody by its record.
    rb.record_.ptr = &r;
    // Colliders of this object and its children that now belong to this body.
    for (const Ref<Collider2D>& ref : rb.gameObject().getComponentsInChildren<Collider2D>()) {
        ColliderRecord* c = ref ? ref->record_.ptr : nullptr;
        // Skips colliders that are not registered, already sit on this body, or have a nearer
        // rigidbody of their own between them and this object.
        if (c == nullptr || c->body == &r || bodyFor(*ref) != &r) continue;
        BodyRecord* old = c->body;
        // Has to run while c->body is still the old body, because the fixtures are destroyed
        // through it.
        destroyFixtures(*c);
        if (old != nullptr) {
            old->colliders.erase(std::remove(old->colliders.begin(), old->colliders.end(), c),
                                 old->colliders.end());
            // A static body exists for its colliders alone, so it goes with the last one; a
            // rigidbody's body stays and has its mass worked out again.
            if (old->rigidbody == nullptr && old->colliders.empty()) {
                destroyBody(*old);
            } else {
                applyMass(*old);
            }
        }
        c->body = &r;
        r.colliders.push_back(c);
        buildFixtures(*c);
    }
    applyMass(r);
}

void PhysicsImpl::removeRigidbody(Rigidbody2D& rb) {
    BodyRecord* r = rb.record_.ptr;
    if (r == nullptr) return;
    // Saves the motion into the component, from which createBody reads it if the rigidbody is
    // added again.
    rb.velocity_ = fromB2(r->body->GetLinearVelocity());
    rb.angularVelocity_ = r->body->GetAngularVelocity() * kRad2Deg;
    // Cleared before the colliders are attached again, so that bodyFor passes over this rigidbody.
    rb.record_.ptr = nullptr;
    // A copy, because destroyBody empties the list and frees the record that holds it.
    std::vector<ColliderRecord*> orphans = r->colliders;
    destroyBody(*r);
    // Colliders that stay enabled fall back to a body further up, or become static.
    for (ColliderRecord* c : orphans) {
        GameObject* o = c->object.get();
        if (o != nullptr && o->activeInHierarchy() && !o->destroyPending() && c->collider->enabled())
            attach(*c);
    }
}

// ---- colliders ----

void PhysicsImpl::addCollider(Collider2D& c) {
    // A set pointer means the collider is already registered, so a second call changes nothing.
    if (c.record_.ptr != nullptr) return;
    auto rec = std::make_unique<ColliderRecord>();
    ColliderRecord& r = *rec;
    r.collider = &c;
    r.id = c.id();
    r.object = c.object();
    r.layer = c.gameObject().layer();
    // Grows with each registration and never follows list position, which eraseRecord changes.
    // Queries use it to break ties.
    r.order = nextOrder++;
    r.index = colliders.size();
    colliders.push_back(std::move(rec));
    c.record_.ptr = &r;
    track(&OnObject::colliders, r);
    attach(r);
}

void PhysicsImpl::attach(ColliderRecord& r) {
    // Two colliders on one object with no rigidbody above them share a single static body, found
    // by the object's key. The first one creates it.
    BodyRecord* target = bodyFor(*r.collider);
    if (target == nullptr) {
        auto it = staticBodies.find(r.object.id().key());
        if (it != staticBodies.end()) {
            target = it->second;
        } else {
            target = &createBody(r.object, nullptr);
            staticBodies.emplace(r.object.id().key(), target);
        }
    }
    // Set before the build, as buildFixtures does nothing without a body.
    r.body = target;
    target->colliders.push_back(&r);
    buildFixtures(r);
    applyMass(*target);
}

void PhysicsImpl::removeCollider(Collider2D& c) {
    ColliderRecord* r = c.record_.ptr;
    if (r == nullptr) return;
    // Copied out because eraseRecord frees the record before endContactsOf needs the id.
    const SlotId id = r->id;
    destroyFixtures(*r);
    if (BodyRecord* b = r->body) {
        b->colliders.erase(std::remove(b->colliders.begin(), b->colliders.end(), r), b->colliders.end());
        if (b->rigidbody == nullptr && b->colliders.empty()) {
            destroyBody(*b);
        } else {
            applyMass(*b);
        }
    }
    c.record_.ptr = nullptr;
    untrack(&OnObject::colliders, *r);
    eraseRecord(colliders, *r);
    // The other sides hear of the end now, while this collider still exists.
    endContactsOf(id);
}

void PhysicsImpl::buildFixtures(ColliderRecord& r) {
    GameObject* o = r.object.get();
    if (o == nullptr || r.body == nullptr) return;
    // The body must stand at its object's pose before shapes are converted. If an object had moved
    // from x = 0 to 5 with its body still at 0, a centred circle would be stored at local 5 and
    // land at 10 after the next sync.
    syncBody(*r.body);
    // The scale and layer the fixtures are built with, which syncCollider later compares against.
    r.scale = o->lossyScale();
    r.layer = o->layer();
    b2FixtureDef def;
    // With density 1 a shape's mass equals its area, so areas decide how mass is shared out;
    // applyMass then scales the total to the component's value.
    def.density = 1.0f;
    def.friction = r.collider->friction_;
    def.restitution = r.collider->bounciness_;
    def.isSensor = r.collider->isTrigger_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&r);
    FixtureBuilder builder(r, *o, def);
    r.collider->buildShapes(builder);
    // One warning covers the whole build, however many shapes failed. Fixtures made from the
    // collider's other shapes stay in use.
    if (builder.degenerate()) {
        log::warning("a collider on " + describe(o) + " has a shape too small to simulate; it is left out");
    }
}

void PhysicsImpl::destroyFixtures(ColliderRecord& r) {
    for (b2Fixture* f : r.fixtures) {
        // Called while the pointer is still valid; DestroyFixture frees the fixture.
        forgetFixture(f);
        r.body->body->DestroyFixture(f);
    }
    r.fixtures.clear();
}

void PhysicsImpl::rebuild(ColliderRecord& r) {
    if (r.body == nullptr) return;
    destroyFixtures(r);
    buildFixtures(r);
    applyMass(*r.body);
}

void PhysicsImpl::reattach(ColliderRecord& r) {
    BodyRecord* old = r.body;
    if (old != nullptr) {
        destroyFixtures(r);
        old->colliders.erase(std::remove(old->colliders.begin(), old->colliders.end(), &r),
                             old->colliders.end());
        // Detached first; an emptied static body is then destroyed along with its map entry, so
        // attach makes its choice afresh.
        r.body = nullptr;
        if (old->rigidbody == nullptr && old->colliders.empty()) {
            destroyBody(*old);
        } else {
            applyMass(*old);
        }
    }
    attach(r);
}

void PhysicsImpl::refilter(ColliderRecord& r) {
    // Box2D marks the fixture's existing contacts for filtering again, so a changed layer also
    // affects pairs that already touch.
    for (b2Fixture* f : r.fixtures) f->Refilter();
}

// ---- simulation ----

void PhysicsImpl::syncBody(BodyRecord& r) {
    const GameObject* o = r.object.get();
    if (o == nullptr) return;
    const Pose pose = poseOf(*o);
    const Vec3 p = pose.position;
    const Quat q = pose.rotation;
    // Compares with the last pose exchanged, not with the body itself, so poses stored by
    // writeBack do not count as moves. This keeps an unmoved object from resetting its body.
    if (p == r.knownPosition && q == r.knownRotation) return;
    r.knownPosition = p;
    r.knownRotation = q;
    r.knownAngle = angleOf(q);
    r.body->SetTransform({p.x, p.y}, r.knownAngle);
    // SetTransform leaves a sleeping body asleep, so one moved into mid-air would hang there
    // without this.
    if (r.body->GetType() != b2_staticBody) r.body->SetAwake(true);
}

void PhysicsImpl::syncCollider(ColliderRecord& c) {
    const GameObject* o = c.object.get();
    if (o == nullptr) return;
    if (o->layer() != c.layer) {
        c.layer = o->layer();
        // A layer change only needs new filtering. A scale change needs new fixtures, because the
        // scale is baked into their shapes.
        refilter(c);
    }
    if (o->lossyScale() != c.scale) rebuild(c);
}

void PhysicsImpl::syncSubtree(const GameObject& o) {
    auto it = onObject_.find(o.id().key());
    if (it != onObject_.end()) {
        // Copies: a rebuild may not change the lists, but keep the walk safe.
        for (BodyRecord* b : std::vector<BodyRecord*>(it->second.bodies)) {
            ++syncChecks;
            syncBody(*b);
        }
        for (ColliderRecord* c : std::vector<ColliderRecord*>(it->second.colliders)) {
            ++syncChecks;
            syncCollider(*c);
        }
    }
    // A child's world pose moves with its parent's.
    for (int i = 0; i < o.childCount(); ++i) {
        if (const GameObject* child = o.child(i).get()) syncSubtree(*child);
    }
}

void PhysicsImpl::syncTransforms() {
    world.takeMovedObjects(moved_);
    for (SlotId id : moved_) {
        // Objects destroyed since they moved no longer resolve and are skipped. An object reached
        // twice, once itself and once through a parent, finds its known pose up to date the second
        // time.
        if (const GameObject* o = world.resolve(id)) syncSubtree(*o);
    }
}

void PhysicsImpl::writeBack() {
    for (auto& rec : bodies) {
        BodyRecord& r = *rec;
        // Sleeping and static bodies were not moved by the step, so their objects are left alone.
        if (r.rigidbody == nullptr || r.body->GetType() == b2_staticBody || !r.body->IsAwake()) continue;
        GameObject* o = r.object.get();
        if (o == nullptr) continue;
        const b2Vec2 p = r.body->GetPosition();
        const float a = r.body->GetAngle();
        bool moved = false;
        if (p.x != r.knownPosition.x || p.y != r.knownPosition.y) {
            // The simulation has no depth, so the object keeps its last known z.
            o->setPosition({p.x, p.y, r.knownPosition.z});
            moved = true;
        }
        // Writing the rotation replaces any tilt about x or y with a pure z turn, so it happens
        // only when the body has really turned.
        if (a != r.knownAngle) {
            o->setRotation(Quat::angleAxis(a * kRad2Deg, {0, 0, 1}));
            // Keeps the body's own angle, which Box2D does not wrap. At 6.5 radians angleOf would
            // give about 0.217, and the comparison above would then differ after every step.
            r.knownAngle = a;
            moved = true;
        }
        if (moved) {
            // Read back from the object rather than taken from the body: setting a world pose
            // under a parent can round, and syncBody compares exactly.
            const Pose pose = poseOf(*o);
            r.knownPosition = pose.position;
            r.knownRotation = pose.rotation;
        }
    }
}

void PhysicsImpl::step(float dt, int velocityIterations, int positionIterations) {
    // Brings in moves made since the last step before simulating. writeBack then runs ahead of the
    // trigger update and dispatch, so both see objects at their new poses.
    syncTransforms();
    ++stepIndex;
    box.Step(dt, velocityIterations, positionIterations);
    writeBack();
    updateStaticTriggers();
    dispatch();
}

// ---- queries ----

bool PhysicsImpl::passes(const ColliderRecord& r, LayerMask mask, bool hitTriggers) const {
    if (!mask.contains(r.layer) || (!hitTriggers && r.collider->isTrigger_)) return false;
    // An object that is being destroyed is gone as far as queries go.
    const GameObject* o = r.object.get();
    return o != nullptr && !o->destroyPending();
}

std::vector<ColliderRecord*> PhysicsImpl::collidersAt(Vec2 point, LayerMask mask, bool hitTriggers) {
    struct Query final : b2QueryCallback {
        b2Vec2 p;
        std::vector<ColliderRecord*> found;
        bool ReportFixture(b2Fixture* f) override {
            auto* r = reinterpret_cast<ColliderRecord*>(f->GetUserData().pointer);
            // The box query only finds candidates, and TestPoint decides. A collider with several
            // fixtures is listed once. Box2D edges contain no points, so segment shapes are not
            // found here.
            if (r != nullptr && f->TestPoint(p) && std::find(found.begin(), found.end(), r) == found.end())
                found.push_back(r);
            return true;
        }
    } q;
    q.p = toB2(point);
    b2AABB box2;
    box2.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
    box2.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
    box.QueryAABB(&q, box2);
    std::vector<ColliderRecord*> out;
    for (ColliderRecord* r : q.found) {
        if (passes(*r, mask, hitTriggers)) out.push_back(r);
    }
    return out;
}

}  // namespace detail

// ---- the system ----

Physics2D& Physics2D::of(World& world) {
    // The first call for a world creates the system and registers it as a pointer provider; later
    // calls return that same one.
    if (auto* p = world.system<Physics2D>()) return *p;
    PointerRouter& router = PointerRouter::of(world);
    auto* p = world.addSystem(std::make_unique<Physics2D>(world));
    router.addProvider(p, PointerRouter::kWorldPriority);
    return *p;
}

Physics2D::Physics2D(World& world) : impl_(std::make_unique<detail::PhysicsImpl>(world, *this)) {}

Physics2D::~Physics2D() = default;

Vec2 Physics2D::gravity() const {
    return detail::fromB2(impl_->box.GetGravity());
}

void Physics2D::setGravity(Vec2 g) {
    impl_->box.SetGravity(detail::toB2(g));
}

void Physics2D::setIterations(int velocity, int position) {
    // Both values are taken or neither is: one bad number leaves the old pair in force.
    if (velocity < 1 || position < 1) {
        log::warning("physics iterations must be at least 1; kept " + std::to_string(velocityIterations_) +
                     "/" + std::to_string(positionIterations_));
        return;
    }
    velocityIterations_ = velocity;
    positionIterations_ = position;
}

void Physics2D::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        log::warning("ignoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                     " must lie in 0..31");
        return;
    }
    auto& m = impl_->matrix;
    const auto ua = static_cast<unsigned>(a);
    const auto ub = static_cast<unsigned>(b);
    if (ignore) {
        // The matrix stays symmetric, so either row answers for a pair. Ignoring layers 3 and 5
        // clears bit 5 in row 3 and bit 3 in row 5.
        m[ua] &= ~(1u << ub);
        m[ub] &= ~(1u << ua);
    } else {
        m[ua] |= 1u << ub;
        m[ub] |= 1u << ua;
    }
    for (auto& c : impl_->colliders) {
        // Existing contacts keep their old filter result until refiltered, so colliders on both
        // layers are marked now.
        if (c->layer == a || c->layer == b) impl_->refilter(*c);
    }
}

bool Physics2D::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->matrix[static_cast<unsigned>(a)] & (1u << static_cast<unsigned>(b))) != 0;
}

LayerMask Physics2D::collisionMask(int layer) const {
    if (layer < 0 || layer > 31) return LayerMask::none();
    return LayerMask(impl_->matrix[static_cast<unsigned>(layer)]);
}

void Physics2D::syncTransforms() {
    impl_->syncTransforms();
}

void Physics2D::step(float dt) {
    // Turns away zero, negative and NaN time steps.
    if (!(dt > 0.0f)) return;
    // Box2D cannot be stepped from within a step, so a nested call is refused and not counted in
    // steps_.
    if (impl_->stepping) {
        log::warning("physics step asked for from inside a physics callback; refused");
        return;
    }
    ++steps_;
    impl_->stepping = true;
    impl_->step(dt, velocityIterations_, positionIterations_);
    impl_->stepping = false;
}

std::uint64_t Physics2D::syncChecks() const {
    return impl_->syncChecks;
}

std::size_t Physics2D::bodyCount() const {
    return impl_->bodies.size();
}

std::size_t Physics2D::colliderCount() const {
    return impl_->colliders.size();
}

void Physics2D::onFixedStep(World&, float dt) {
    step(dt);
}

void Physics2D::onObjectDestroyed(World&, GameObject& object) {
    // Components leave in their onDisable; a static body left behind for the
    // object would be a leak, so drop it here.
    auto it = impl_->staticBodies.find(object.id().key());
    if (it != impl_->staticBodies.end()) {
        detail::BodyRecord& r = *it->second;
        // A copy, because each removeCollider edits the list, and the last one destroys the body
        // and erases the map entry, leaving r and the iterator dangling.
        std::vector<detail::ColliderRecord*> left = r.colliders;
        for (detail::ColliderRecord* c : left) impl_->removeCollider(*c->collider);
    }
}

void Physics2D::onSceneUnloaded(World&) {
    impl_->clearContacts();
}

std::vector<RaycastHit2D> Physics2D::raycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) {
        log::warning("raycast: the origin is not a finite point; no hits");
        return {};
    }
    detail::PhysicsImpl& im = *impl_;
    im.syncTransforms();
    const Vec2 d = direction.normalized();
    // An infinite or NaN distance becomes the longest allowed ray, and a negative one is clamped
    // to 0.
    float length = std::isfinite(distance) ? distance : kMaxRayDistance;
    length = clamp(length, 0.0f, kMaxRayDistance);

    struct Hit {
        detail::ColliderRecord* r;
        Vec2 point;
        Vec2 normal;
        float distance;
    };
    std::vector<Hit> hits;
    // Keeps the nearest hit per collider, as one made of several fixtures can be reported more
    // than once. A hit at distance 0 from the loop below is never replaced by a later one.
    auto add = [&](detail::ColliderRecord* r, Vec2 p, Vec2 n, float dist) {
        for (Hit& h : hits) {
            if (h.r == r) {
                if (dist < h.distance) h = {r, p, n, dist};
                return;
            }
        }
        hits.push_back({r, p, n, dist});
    };

    // Colliders around the origin are hit where the ray starts.
    for (detail::ColliderRecord* r : im.collidersAt(origin, mask, queriesHitTriggers_))
        add(r, origin, -d, 0.0f);

    const b2Vec2 p1 = detail::toB2(origin);
    const b2Vec2 p2 = detail::toB2(origin + d * length);
    // A ray too short to leave its origin at this distance from 0 casts
    // nothing further (Box2D refuses a segment of no length).
    if (length > 0.0f && (p2 - p1).LengthSquared() > 0.0f) {
        struct Cast final : b2RayCastCallback {
            detail::PhysicsImpl* im;
            LayerMask mask;
            bool triggers;
            float length;
            std::function<void(detail::ColliderRecord*, Vec2, Vec2, float)> add;
            float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
                auto* r = reinterpret_cast<detail::ColliderRecord*>(f->GetUserData().pointer);
                // Returning -1 makes Box2D ignore this fixture and carry on with the ray
                // unshortened.
                if (r == nullptr || !im->passes(*r, mask, triggers)) return -1.0f;
                // Box2D gives hits as a fraction of the ray: 0.25 on a ray of length 10 is a
                // distance of 2.5.
                add(r, detail::fromB2(p), detail::fromB2(n), fraction * length);
                return 1.0f;  // keep going: every hit is wanted
            }
        } cast;
        cast.im = &im;
        cast.mask = mask;
        cast.triggers = queriesHitTriggers_;
        cast.length = length;
        // The copied lambda still holds hits by reference, so results from the cast land in the
        // local list above.
        cast.add = add;
        im.box.RayCast(&cast, p1, p2);
    }

    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        // Box2D reports fixtures in no useful order, so hits are sorted here. At equal distance
        // the collider registered first comes first.
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.r->order < b.r->order;
    });
    std::vector<RaycastHit2D> out;
    out.reserve(hits.size());
    for (const Hit& h : hits) {
        RaycastHit2D o;
        o.point = h.point;
        o.normal = h.normal;
        o.distance = h.distance;
        o.fraction = length > 0.0f ? h.distance / length : 0.0f;
        o.collider = h.r->collider->ref<Collider2D>();
        // Static bodies made for lone colliders have no rigidbody, so the field keeps its default.
        if (h.r->body != nullptr && h.r->body->rigidbody != nullptr)
            o.rigidbody = h.r->body->rigidbody->ref<Rigidbody2D>();
        o.gameObject = h.r->object;
        out.push_back(o);
    }
    return out;
}

std::optional<RaycastHit2D> Physics2D::raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    auto all = raycastAll(origin, direction, distance, mask);
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::vector<Ref<Collider2D>> Physics2D::overlapPointAll(Vec2 point, LayerMask mask) {
    impl_->syncTransforms();
    struct Ranked {
        int sortingLayer = 0;
        int sortingOrder = 0;
        float z = 0.0f;
        detail::ColliderRecord* r = nullptr;
    };
    std::vector<Ranked> ranked;
    for (detail::ColliderRecord* r : impl_->collidersAt(point, mask, queriesHitTriggers_)) {
        Ranked k;
        k.r = r;
        if (const GameObject* o = r->object.get()) {
            k.z = o->position().z;
            // An object without a renderer competes with sorting layer 0 and order 0.
            if (Ref<Renderer> renderer = o->getComponent<Renderer>()) {
                k.sortingLayer = renderer->sortingLayer;
                k.sortingOrder = renderer->sortingOrder;
            }
        }
        ranked.push_back(k);
    }
    // What is drawn on top comes first.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        // Sorting layer outranks order, and order outranks z: layer 1 at z = 0 comes before layer
        // 0 at z = 9. On a full tie the collider registered last wins, the reverse of raycastAll.
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.z != b.z) return a.z > b.z;
        return a.r->order > b.r->order;
    });
    std::vector<Ref<Collider2D>> out;
    for (const Ranked& k : ranked) out.push_back(k.r->collider->ref<Collider2D>());
    return out;
}

Ref<Collider2D> Physics2D::overlapPoint(Vec2 point, LayerMask mask) {
    auto all = overlapPointAll(point, mask);
    return all.empty() ? Ref<Collider2D>{} : all.front();
}

std::optional<PointerHit> Physics2D::hitTest(World& world, Vec2 screenPosition) {
    Ref<Camera> cam = Camera::main(world);
    if (!cam) return std::nullopt;
    const Vec3 p = cam->screenToWorld(screenPosition, RawInput::of(world).screenSize());
    Ref<Collider2D> top = overlapPoint(p.xy());
    if (!top) return std::nullopt;
    // x and y come from the pointer and z from the object hit, because the overlap test ignores
    // depth.
    return PointerHit{top->object(), Vec3{p.x, p.y, top->gameObject().position().z}};
}

}  // namespace engine
