#pragma once

// The physics system's records and its Box2D world. Box2D stays inside this
// module's sources.

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/physics/Physics2D.h"

namespace engine::detail {

struct BodyRecord {
    b2Body* body = nullptr;
    ObjectRef object;
    Rigidbody2D* rigidbody = nullptr;  // null: the static body of colliders without a rigid body
    std::vector<ColliderRecord*> colliders;
    Vec3 knownPosition;  // the object's pose when the body last matched it
    Quat knownRotation;
    float knownAngle = 0.0f;  // radians
    std::size_t index = 0;    // in PhysicsImpl::bodies_
};

struct ColliderRecord {
    Collider2D* collider = nullptr;  // valid while the record exists (the collider is enabled)
    SlotId id;
    ObjectRef object;
    BodyRecord* body = nullptr;
    std::vector<b2Fixture*> fixtures;
    int layer = 0;
    Vec3 scale{1, 1, 1};
    std::uint64_t order = 0;  // enable order, for the topmost pointer hit
    std::size_t index = 0;    // in PhysicsImpl::colliders_
};

// Two colliders in contact, ordered by their ids; triggers and collisions are
// counted apart.
struct PairKey {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    bool trigger = false;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    std::size_t operator()(const PairKey& k) const noexcept {
        std::uint64_t h =
            k.a * 0x9E3779B97F4A7C15ull ^ (k.b + 0x632BE59BD9B4E019ull + (k.a << 6) + (k.a >> 2));
        return static_cast<std::size_t>(h ^ (k.trigger ? 0x5bd1e995ull : 0ull));
    }
};

struct Pair {
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    int count = 0;  // touching shape pairs
    bool reported = false;
    bool dirty = false;
    std::uint64_t generation = 0;
    std::uint64_t begunAtStep = 0;
    // The collision as it began, from a's side of things.
    bool captured = false;
    std::vector<Vec2> points;
    Vec2 normalAB;
    Vec2 velocityA;
    Vec2 velocityB;
    float massA = 0.0f;
    float massB = 0.0f;
    Ref<Rigidbody2D> bodyA;
    Ref<Rigidbody2D> bodyB;
};

// A touching pair of shape children that Box2D does not report itself: a
// trigger between two bodies of which neither is dynamic.
struct ShapePair {
    b2Fixture* fa = nullptr;
    int ca = 0;
    b2Fixture* fb = nullptr;
    int cb = 0;
    bool operator==(const ShapePair&) const = default;
};
struct ShapePairHash {
    std::size_t operator()(const ShapePair& p) const noexcept {
        auto h = reinterpret_cast<std::uintptr_t>(p.fa) * 31u + reinterpret_cast<std::uintptr_t>(p.fb);
        return static_cast<std::size_t>(h * 0x9E3779B97F4A7C15ull +
                                        static_cast<std::size_t>(p.ca * 131 + p.cb));
    }
};

class PhysicsImpl final : public b2ContactListener, public b2ContactFilter {
public:
    PhysicsImpl(World& world, Physics2D& owner);
    ~PhysicsImpl() override;
    PhysicsImpl(const PhysicsImpl&) = delete;
    PhysicsImpl& operator=(const PhysicsImpl&) = delete;

    static PhysicsImpl& of(World& world) { return Physics2D::of(world).internals(); }
    static PhysicsImpl* find(World& world) {
        Physics2D* p = world.system<Physics2D>();
        return p ? &p->internals() : nullptr;
    }

    // Rigid bodies.
    void addRigidbody(Rigidbody2D& rb);
    void removeRigidbody(Rigidbody2D& rb);
    void applySettings(BodyRecord& r);
    void applyMass(BodyRecord& r);
    static BodyRecord* recordOf(const Rigidbody2D& rb) { return rb.record_.ptr; }

    // Colliders.
    void addCollider(Collider2D& c);
    void removeCollider(Collider2D& c);
    void rebuild(ColliderRecord& r);
    // Finds the collider's body again (after a change of parent) and rebuilds it.
    void reattach(ColliderRecord& r);
    void refilter(ColliderRecord& r);
    static ColliderRecord* recordOf(const Collider2D& c) { return c.record_.ptr; }

    // Simulation. Syncs look only at what moved since the last sync.
    void syncTransforms();
    void step(float dt, int velocityIterations, int positionIterations);
    void writeBack();

    // Queries.
    bool passes(const ColliderRecord& r, LayerMask mask, bool hitTriggers) const;
    std::vector<ColliderRecord*> collidersAt(Vec2 point, LayerMask mask, bool hitTriggers);

    // Contacts (Contacts.cpp).
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void updateStaticTriggers();
    void dispatch();
    void endContactsOf(SlotId collider);
    void forgetFixture(b2Fixture* fixture);
    void clearContacts();

    World& world;
    Physics2D& owner;
    b2World box;
    std::array<std::uint32_t, 32> matrix;  // bit j of row i: layers i and j collide
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::unordered_map<std::uint64_t, BodyRecord*> staticBodies;  // by object id
    std::uint64_t nextOrder = 1;
    std::uint64_t stepIndex = 0;
    std::uint64_t syncChecks = 0;  // bodies and colliders a sync looked at
    bool stepping = false;         // inside step(), callbacks included

private:
    BodyRecord& createBody(ObjectRef object, Rigidbody2D* rb);
    void destroyBody(BodyRecord& r);
    BodyRecord* bodyFor(Collider2D& c);
    void attach(ColliderRecord& r);
    void buildFixtures(ColliderRecord& r);
    void destroyFixtures(ColliderRecord& r);
    void syncBody(BodyRecord& r);
    void syncCollider(ColliderRecord& r);
    void syncSubtree(const GameObject& o);

    // The records on each object (by object key), so that a sync finds what
    // sits on a moved object without a search.
    struct OnObject {
        std::vector<BodyRecord*> bodies;
        std::vector<ColliderRecord*> colliders;
    };
    std::unordered_map<std::uint64_t, OnObject> onObject_;
    template <class R>
    void track(std::vector<R*> OnObject::*list, R& r);
    template <class R>
    void untrack(std::vector<R*> OnObject::*list, R& r);
    std::vector<SlotId> moved_;

    struct Event;
    Pair& pairFor(b2Fixture* fa, b2Fixture* fb, bool trigger, bool& swapped);
    void changeCount(b2Fixture* fa, b2Fixture* fb, bool trigger, int delta, b2Contact* contact);
    void deliver(std::vector<Event>& events);

    using PairMap = std::unordered_map<PairKey, Pair, PairKeyHash>;
    PairMap& pairsOf(bool trigger) { return trigger ? triggers_ : collisions_; }
    // Apart, so that the per-step pass over lasting triggers skips collisions.
    PairMap triggers_;
    PairMap collisions_;
    // The pairs each collider takes part in, so that ending one collider's
    // contacts does not scan every pair.
    std::unordered_map<std::uint64_t, std::vector<PairKey>> byCollider_;
    void erasePair(PairMap& pairs, PairMap::iterator it);
    // The end of a reported contact, for both of its colliders.
    static Event endEvent(const PairKey& key, const Pair& p);
    std::vector<PairKey> dirty_;
    std::uint64_t nextGeneration_ = 1;
    std::unordered_set<ShapePair, ShapePairHash> staticOverlaps_;
};

inline b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
inline Vec2 fromB2(const b2Vec2& v) {
    return {v.x, v.y};
}
// The angle about z of a rotation, in radians, from where it takes the x axis.
float angleOf(const Quat& q);

}  // namespace engine::detail
