// Contact bookkeeping: Box2D reports contacts per pair of shape children
// inside Step; they are counted per pair of colliders and reported after the
// step, so that a collider made of many shapes (an edge chain, a split
// polygon) begins and ends once, and contacts that end and begin again
// between two reports (a body changing type, a collider rebuilt) stay quiet.

#include <algorithm>

#include "PhysicsImpl.h"

namespace engine::detail {

namespace {

ColliderRecord* fixtureRecord(b2Fixture* f) {
    return reinterpret_cast<ColliderRecord*>(f->GetUserData().pointer);
}

}  // namespace

// A callback waiting for delivery. It holds refs and finished Collision2D copies instead of the
// Pair, because earlier callbacks may destroy colliders or erase the pair; key and generation let
// deliver look the pair up again.
struct PhysicsImpl::Event {
    enum class Kind { TriggerBegin, TriggerStay, TriggerEnd, CollisionBegin, CollisionEnd } kind;
    PairKey key;
    std::uint64_t generation = 0;
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    Collision2D forA;
    Collision2D forB;
};

// Box2D's contact filter, also used by updateStaticTriggers. It reads only the row of the first
// fixture's layer, and the two may come in either order, so the matrix must be symmetric. Layers
// must lie in 0..31 for the index and the shift.
bool PhysicsImpl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    const ColliderRecord* a = fixtureRecord(fa);
    const ColliderRecord* b = fixtureRecord(fb);
    if (a == nullptr || b == nullptr) return false;
    return (matrix[static_cast<unsigned>(a->layer)] & (1u << static_cast<unsigned>(b->layer))) != 0;
}

// Finds or creates the entry for two colliders in either order: the smaller id key becomes side a,
// so ids 7 and 3 give key (3, 7) just as 3 and 7 do. swapped tells the caller to exchange its own
// a and b data to match. Both fixtures need a record.
Pair& PhysicsImpl::pairFor(b2Fixture* fa, b2Fixture* fb, bool trigger, bool& swapped) {
    ColliderRecord* ra = fixtureRecord(fa);
    ColliderRecord* rb = fixtureRecord(fb);
    swapped = rb->id.key() < ra->id.key();
    if (swapped) std::swap(ra, rb);
    const PairKey key{ra->id.key(), rb->id.key(), trigger};
    auto [it, fresh] = pairsOf(trigger).try_emplace(key);
    Pair& p = it->second;
    if (fresh) {
        p.a = Ref<Collider2D>(&world, ra->id);
        p.b = Ref<Collider2D>(&world, rb->id);
        // Tells this contact from a later one between the same colliders, which reuses the key
        // once this entry is erased.
        p.generation = nextGeneration_++;
        byCollider_[key.a].push_back(key);
        byCollider_[key.b].push_back(key);
    }
    if (!p.dirty) {
        p.dirty = true;
        dirty_.push_back(key);
    }
    return p;
}

// Adds or removes one shape contact, and takes a snapshot when a collision begins. When a body
// touches two segments of a chain and leaves both, the count runs 1, 2, 1, 0, which dispatch turns
// into one begin and one end.
void PhysicsImpl::changeCount(b2Fixture* fa, b2Fixture* fb, bool trigger, int delta, b2Contact* contact) {
    if (fixtureRecord(fa) == nullptr || fixtureRecord(fb) == nullptr) return;
    bool swapped = false;
    Pair& p = pairFor(fa, fb, trigger, swapped);
    // An end may arrive for a pair that endContactsOf has already erased. That makes a fresh
    // entry, held at 0 here, which dispatch erases without an event.
    p.count = std::max(0, p.count + delta);
    // Only the first shape contact of an unreported collision goes on. A reported pair has merely
    // broken and touched again, and a captured one keeps its first snapshot.
    if (delta <= 0 || p.count != 1 || p.reported || trigger || contact == nullptr || p.captured) return;

    // A collision that begins: keep what it looks like now, before the solver.
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    const int n = contact->GetManifold()->pointCount;
    b2Body* ba = fa->GetBody();
    b2Body* bb = fb->GetBody();
    b2Vec2 normal = wm.normal;  // from fixture A to fixture B
    if (swapped) {
        std::swap(ba, bb);
        normal = -normal;
    }
    p.captured = true;
    p.points.clear();
    for (int i = 0; i < n; ++i) p.points.push_back(fromB2(wm.points[i]));
    p.normalAB = fromB2(normal);
    const b2Vec2 at = n > 0 ? wm.points[0] : ba->GetWorldCenter();
    p.velocityA = fromB2(ba->GetLinearVelocityFromWorldPoint(at));
    p.velocityB = fromB2(bb->GetLinearVelocityFromWorldPoint(at));
    auto* recA = reinterpret_cast<BodyRecord*>(ba->GetUserData().pointer);
    auto* recB = reinterpret_cast<BodyRecord*>(bb->GetUserData().pointer);
    p.bodyA = recA && recA->rigidbody ? recA->rigidbody->ref<Rigidbody2D>() : Ref<Rigidbody2D>{};
    p.bodyB = recB && recB->rigidbody ? recB->rigidbody->ref<Rigidbody2D>() : Ref<Rigidbody2D>{};
    p.massA = recA && recA->rigidbody ? recA->rigidbody->mass() : 0.0f;
    p.massB = recB && recB->rigidbody ? recB->rigidbody->mass() : 0.0f;
}

void PhysicsImpl::BeginContact(b2Contact* c) {
    // One sensor makes the contact a trigger. EndContact repeats the test, so a fixture's sensor
    // flag must not change while it touches something, or the end would be counted in the other
    // map.
    const bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    changeCount(c->GetFixtureA(), c->GetFixtureB(), trigger, +1, c);
}

// Box2D also calls this when a touching fixture is destroyed, so the fixture's record must outlive
// it.
void PhysicsImpl::EndContact(b2Contact* c) {
    const bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    changeCount(c->GetFixtureA(), c->GetFixtureB(), trigger, -1, nullptr);
}

// Collects the overlaps that exist now, compares them with the set from the previous call and
// passes only the differences to changeCount, so these triggers share the counting and reporting
// of Box2D's own contacts.
void PhysicsImpl::updateStaticTriggers() {
    // Box2D only makes contacts where a dynamic body takes part; triggers on
    // kinematic and static bodies are overlap-tested here.
    std::unordered_set<ShapePair, ShapePairHash> now;
    for (auto& rec : colliders) {
        ColliderRecord& r = *rec;
        if (!r.collider->isTrigger() || r.body == nullptr || r.body->body->GetType() == b2_dynamicBody)
            continue;
        for (b2Fixture* f : r.fixtures) {
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                struct Query final : b2QueryCallback {
                    PhysicsImpl* self;
                    b2Fixture* f;
                    int child;
                    std::unordered_set<ShapePair, ShapePairHash>* out;
                    bool ReportFixture(b2Fixture* g) override {
                        b2Body* bf = f->GetBody();
                        b2Body* bg = g->GetBody();
                        // Returning true tells Box2D to go on with the query. Pairs with a dynamic
                        // body are left to Box2D's contacts, or they would be counted twice.
                        if (bg == bf || bg->GetType() == b2_dynamicBody) return true;
                        if (bf->GetType() == b2_staticBody && bg->GetType() == b2_staticBody) return true;
                        if (!self->ShouldCollide(f, g)) return true;
                        for (int j = 0; j < g->GetShape()->GetChildCount(); ++j) {
                            if (!b2TestOverlap(f->GetShape(), child, g->GetShape(), j, bf->GetTransform(),
                                               bg->GetTransform()))
                                continue;
                            ShapePair p{f, child, g, j};
                            // When both fixtures are triggers, the pair is found from each side;
                            // ordering by address makes the two finds equal, so the set holds one.
                            if (std::less<b2Fixture*>()(g, f)) p = {g, j, f, child};
                            out->insert(p);
                        }
                        return true;
                    }
                } q;
                q.self = this;
                q.f = f;
                q.child = child;
                q.out = &now;
                box.QueryAABB(&q, f->GetAABB(child));
            }
        }
    }
    if (now.empty() && staticOverlaps_.empty()) return;
    // A body that just turned dynamic gets its Box2D contact one step late;
    // the overlap is held until that contact touches, so that nothing ends.
    for (const ShapePair& p : staticOverlaps_) {
        if (now.count(p)) continue;
        b2Body* ba = p.fa->GetBody();
        b2Body* bb = p.fb->GetBody();
        if (ba->GetType() != b2_dynamicBody && bb->GetType() != b2_dynamicBody) continue;
        if (!ShouldCollide(p.fa, p.fb) || !b2TestOverlap(p.fa->GetShape(), p.ca, p.fb->GetShape(), p.cb,
                                                         ba->GetTransform(), bb->GetTransform()))
            continue;
        bool handedOver = false;
        for (b2ContactEdge* e = ba->GetContactList(); e != nullptr && !handedOver; e = e->next) {
            b2Contact* c = e->contact;
            const bool same = (c->GetFixtureA() == p.fa && c->GetChildIndexA() == p.ca &&
                               c->GetFixtureB() == p.fb && c->GetChildIndexB() == p.cb) ||
                              (c->GetFixtureA() == p.fb && c->GetChildIndexA() == p.cb &&
                               c->GetFixtureB() == p.fa && c->GetChildIndexB() == p.ca);
            handedOver = same && c->IsTouching();
        }
        // A held overlap is checked again on the next call. For a single pair of shapes, the begin
        // of Box2D's contact raises the count to 2 and dropping the overlap lowers it to 1, so
        // dispatch sees no end.
        if (!handedOver) now.insert(p);
    }
    for (const ShapePair& p : staticOverlaps_) {
        if (!now.count(p)) changeCount(p.fa, p.fb, true, -1, nullptr);
    }
    for (const ShapePair& p : now) {
        if (!staticOverlaps_.count(p)) changeCount(p.fa, p.fb, true, +1, nullptr);
    }
    staticOverlaps_ = std::move(now);
}

// Must run while the fixture and its record still exist, since staticOverlaps_ holds raw pointers
// and changeCount reads the user data. Box2D reports no end for these overlaps, so they are
// counted down here.
void PhysicsImpl::forgetFixture(b2Fixture* f) {
    for (auto it = staticOverlaps_.begin(); it != staticOverlaps_.end();) {
        if (it->fa == f || it->fb == f) {
            changeCount(it->fa, it->fb, true, -1, nullptr);
            it = staticOverlaps_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// Builds one side's view of a collision. An end carries no contact data: velocity and mass stay 0,
// and the bodies are looked up afresh, with the captured ones kept only where a collider no longer
// resolves.
Collision2D sideOf(const Pair& p, bool forA, bool withContacts) {
    Collision2D c;
    c.collider = forA ? p.a : p.b;
    c.otherCollider = forA ? p.b : p.a;
    c.rigidbody = forA ? p.bodyA : p.bodyB;
    c.otherRigidbody = forA ? p.bodyB : p.bodyA;
    if (Collider2D* other = c.otherCollider.get()) c.gameObject = other->object();
    if (!withContacts) {
        if (Collider2D* self = c.collider.get()) c.rigidbody = self->attachedRigidbody();
        if (Collider2D* other = c.otherCollider.get()) c.otherRigidbody = other->attachedRigidbody();
        return c;
    }
    // The normal points from the other collider towards this one.
    const Vec2 n = forA ? -p.normalAB : p.normalAB;
    for (Vec2 pt : p.points) c.contacts.push_back({pt, n});
    // With a moving at 3 and b at -1 along x, side a gets -4 and side b gets 4.
    c.relativeVelocity = forA ? p.velocityB - p.velocityA : p.velocityA - p.velocityB;
    c.otherMass = forA ? p.massB : p.massA;
    return c;
}

}  // namespace

void PhysicsImpl::dispatch() {
    // Begins, then the step's stays, then ends: a contact that ends leaves its
    // mark until the next step's stays, even while another pair lasts.
    std::vector<Event> events;
    std::vector<Event> ends;
    std::vector<PairKey> dirty;
    // Taking the list first leaves dirty_ empty, so changes made by callbacks during delivery wait
    // for the next dispatch.
    dirty.swap(dirty_);
    for (const PairKey& key : dirty) {
        PairMap& pairs = pairsOf(key.trigger);
        auto it = pairs.find(key);
        // endContactsOf erases pairs but leaves their keys in the list.
        if (it == pairs.end()) continue;
        Pair& p = it->second;
        p.dirty = false;
        // A positive count not yet reported is a begin, and a zero count already reported is an
        // end. Zero and unreported is a touch that came and went, erased without an event;
        // positive and reported needs nothing.
        if (p.count > 0 && !p.reported) {
            p.reported = true;
            p.begunAtStep = stepIndex;
            Event e{key.trigger ? Event::Kind::TriggerBegin : Event::Kind::CollisionBegin,
                    key,
                    p.generation,
                    p.a,
                    p.b,
                    {},
                    {}};
            if (!key.trigger) {
                e.forA = sideOf(p, true, true);
                e.forB = sideOf(p, false, true);
            }
            events.push_back(std::move(e));
        } else if (p.count == 0) {
            // The event copies from p, so it is built before the erase destroys p.
            if (p.reported) ends.push_back(endEvent(key, p));
            erasePair(pairs, it);
        }
    }
    for (auto& [key, p] : triggers_) {
        if (p.reported && p.count > 0 && p.begunAtStep != stepIndex)
            events.push_back({Event::Kind::TriggerStay, key, p.generation, p.a, p.b, {}, {}});
    }
    for (Event& e : ends) events.push_back(std::move(e));
    deliver(events);
}

PhysicsImpl::Event PhysicsImpl::endEvent(const PairKey& key, const Pair& p) {
    Event e{key.trigger ? Event::Kind::TriggerEnd : Event::Kind::CollisionEnd,
            key,
            p.generation,
            p.a,
            p.b,
            {},
            {}};
    if (!key.trigger) {
        e.forA = sideOf(p, true, false);
        e.forB = sideOf(p, false, false);
    }
    return e;
}

void PhysicsImpl::erasePair(PairMap& pairs, PairMap::iterator it) {
    // Copied because the erase destroys the key inside the map, while both index lists still need
    // it.
    const PairKey key = it->first;
    pairs.erase(it);
    for (std::uint64_t side : {key.a, key.b}) {
        auto list = byCollider_.find(side);
        if (list == byCollider_.end()) continue;
        auto& keys = list->second;
        keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
        if (keys.empty()) byCollider_.erase(list);
    }
}

// Reports the ends at once instead of at the next dispatch. The collider must still resolve here,
// because deliver skips a side when either ref is empty. The pairs are erased before the first
// callback runs, so callbacks work on settled bookkeeping.
void PhysicsImpl::endContactsOf(SlotId collider) {
    auto list = byCollider_.find(collider.key());
    if (list == byCollider_.end()) return;
    // A copy, because erasePair shortens this list and finally erases it.
    const std::vector<PairKey> keys = list->second;
    std::vector<Event> events;
    for (const PairKey& key : keys) {
        PairMap& pairs = pairsOf(key.trigger);
        auto it = pairs.find(key);
        if (it == pairs.end()) continue;
        const Pair& p = it->second;
        if (p.reported) events.push_back(endEvent(key, p));
        erasePair(pairs, it);
    }
    deliver(events);
}

// Forgets all contacts without callbacks; the containers refer to the same pairs, so they are
// emptied together.
void PhysicsImpl::clearContacts() {
    triggers_.clear();
    collisions_.clear();
    byCollider_.clear();
    dirty_.clear();
    staticOverlaps_.clear();
}

void PhysicsImpl::deliver(std::vector<Event>& events) {
    // The objects that hear of a collider's contacts: its own and, when its
    // body sits on a parent, the body's.
    auto targets = [](Collider2D& c, ObjectRef(&out)[2]) {
        out[0] = c.object();
        out[1] = {};
        // The second slot stays empty when body and collider share an object, or its components
        // would hear of each contact twice.
        if (Ref<Rigidbody2D> rb = c.attachedRigidbody(); rb && !(rb->object() == out[0]))
            out[1] = rb->object();
    };
    auto each = [](const ObjectRef(&objects)[2], auto&& call) {
        for (const ObjectRef& target : objects) {
            // Callbacks may add or destroy components; resolve again each time.
            for (int i = 0;; ++i) {
                GameObject* o = target.get();
                if (o == nullptr || i >= o->componentCount()) break;
                Component* c = o->componentAt(i);
                if (c->isActiveAndEnabled()) call(*c);
            }
        }
    };

    for (Event& e : events) {
        const bool ending = e.kind == Event::Kind::TriggerEnd || e.kind == Event::Kind::CollisionEnd;
        for (int side = 0; side < 2; ++side) {
            if (!ending) {
                // An earlier callback may have ended this contact already.
                const PairMap& pairs = pairsOf(e.key.trigger);
                auto it = pairs.find(e.key);
                // Another generation means that the contact ended and began anew under the same
                // key, so this event is stale. The break drops both sides. Ends skip this test
                // because their pairs are erased before delivery.
                if (it == pairs.end() || it->second.generation != e.generation || !it->second.reported) break;
            }
            Collider2D* self = (side == 0 ? e.a : e.b).get();
            Collider2D* other = (side == 0 ? e.b : e.a).get();
            if (self == nullptr || other == nullptr) continue;
            ObjectRef objects[2];
            targets(*self, objects);
            const Ref<Collider2D> otherRef = side == 0 ? e.b : e.a;
            switch (e.kind) {
                case Event::Kind::TriggerBegin:
                case Event::Kind::TriggerStay:
                case Event::Kind::TriggerEnd: {
                    void (Component::*hook)(Collider2D&) =
                        e.kind == Event::Kind::TriggerBegin  ? &Component::onTriggerBegin
                        : e.kind == Event::Kind::TriggerStay ? &Component::onTriggerStay
                                                             : &Component::onTriggerEnd;
                    each(objects, [&](Component& c) {
                        // Resolved for each component, because a hook on an earlier one may have
                        // destroyed the other collider.
                        if (Collider2D* o = otherRef.get()) (c.*hook)(*o);
                    });
                    break;
                }
                case Event::Kind::CollisionBegin:
                case Event::Kind::CollisionEnd: {
                    const Collision2D& data = side == 0 ? e.forA : e.forB;
                    const bool begin = e.kind == Event::Kind::CollisionBegin;
                    each(objects, [&](Component& c) {
                        // The data belongs to the event, so it stays readable when a hook destroys
                        // a collider, though its refs may then be empty.
                        if (begin) {
                            c.onCollisionBegin(data);
                        } else {
                            c.onCollisionEnd(data);
                        }
                    });
                    break;
                }
            }
        }
    }
}

}  // namespace engine::detail
