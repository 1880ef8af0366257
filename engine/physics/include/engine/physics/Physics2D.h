#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Pointer.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Link.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/World.h"

namespace engine {

struct RaycastHit2D {
    Vec2 point;             // where the ray meets the collider
    Vec2 normal;            // surface normal there
    float distance = 0.0f;  // from the ray's origin, in world units
    float fraction = 0.0f;  // distance / the ray's length
    Ref<Collider2D> collider;
    Ref<Rigidbody2D> rigidbody;  // empty for a static collider
    ObjectRef gameObject;        // the collider's object
};

// The 2D physics of a world: a fixed-step simulation driven by the frame
// loop's fixed steps, contact and trigger callbacks dispatched to the
// components of both objects after each step (never inside it), layer
// filtering, ray casts and point queries, and the world's pointer hits on
// colliders.
//
// Callbacks: a trigger contact begins (onTriggerBegin), continues once per
// later step while it lasts (onTriggerStay) and ends (onTriggerEnd); a
// collision begins (onCollisionBegin, with its contacts) and ends
// (onCollisionEnd). A pair of colliders reports one begin and one end however
// many shapes of theirs touch. Disabling or destroying a collider ends its
// contacts at once. Callbacks go to the collider's object and, when its body
// lies on a parent, to the body's object too. Triggers are reported between
// any two bodies but two static ones; collisions need a dynamic body.
class Physics2D final : public EngineSystem, public PointerHitProvider {
public:
    static constexpr float kMaxRayDistance = 100000.0f;

    // The world's physics, created on first use. It registers itself with the
    // pointer router as the provider of hits on world colliders.
    static Physics2D& of(World& world);

    explicit Physics2D(World& world);
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    Vec2 gravity() const;
    void setGravity(Vec2 gravity);
    int velocityIterations() const { return velocityIterations_; }
    int positionIterations() const { return positionIterations_; }
    void setIterations(int velocity, int position);
    // Whether ray casts and point queries see trigger colliders (default yes).
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // The collision matrix over the 32 layers; every pair collides at first.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool layersCollide(int layerA, int layerB) const;
    LayerMask collisionMask(int layer) const;

    // Every collider along the segment from origin towards direction (its
    // length does not matter) over distance, nearest first, one hit per
    // collider. A collider that contains the origin is hit there, at distance
    // 0 with the normal against the ray. A zero direction or distance finds
    // only those. Bodies moved by code since the last step are seen where
    // they are now.
    std::vector<RaycastHit2D> raycastAll(Vec2 origin, Vec2 direction, float distance = kMaxRayDistance,
                                         LayerMask mask = kDefaultRaycastLayers);
    std::optional<RaycastHit2D> raycast(Vec2 origin, Vec2 direction, float distance = kMaxRayDistance,
                                        LayerMask mask = kDefaultRaycastLayers);
    // Colliders (edges excepted) that contain a world point, the topmost first:
    // by the sorting layer and order of a renderer on the collider's object
    // (higher first; none counts as 0), then higher z, then the one enabled
    // last. Objects being destroyed are left out of every query.
    std::vector<Ref<Collider2D>> overlapPointAll(Vec2 point, LayerMask mask = kDefaultRaycastLayers);
    Ref<Collider2D> overlapPoint(Vec2 point, LayerMask mask = kDefaultRaycastLayers);

    // Brings the bodies to the poses of their objects where code moved them
    // (and colliders to their objects' layers and scales), looking only at
    // objects that moved since the last sync. Steps and queries do it themselves.
    void syncTransforms();
    // How many bodies and colliders syncs have looked at so far: a world
    // where nothing moved adds none.
    std::uint64_t syncChecks() const;
    // One step of the simulation with its callbacks, as a fixed step does.
    void step(float dt);

    std::size_t bodyCount() const;
    std::size_t colliderCount() const;
    std::uint64_t stepCount() const { return steps_; }

    void onFixedStep(World& world, float dt) override;
    void onObjectDestroyed(World& world, GameObject& object) override;
    void onSceneUnloaded(World& world) override;
    // The topmost collider under a screen position, through the main camera.
    std::optional<PointerHit> hitTest(World& world, Vec2 screenPosition) override;

    // For the physics module's own components.
    detail::PhysicsImpl& internals() { return *impl_; }

private:
    std::unique_ptr<detail::PhysicsImpl> impl_;
    int velocityIterations_ = 8;
    int positionIterations_ = 3;
    bool queriesHitTriggers_ = true;
    std::uint64_t steps_ = 0;
};

}  // namespace engine
