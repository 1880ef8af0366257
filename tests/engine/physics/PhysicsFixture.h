/*
 * Builds small physics scenes in a fresh world for each test and records the callbacks they cause.
 * Helpers create an object, set its position and layer, then add a body and a collider; steps()
 * advances the world, and a Recorder on an object counts and logs what reached it. The log keeps
 * begin, stay and end calls in one sequence, so tests can check order as well as counts.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"

namespace physics_test {

using namespace engine;

constexpr float kStep = 0.02f;

// Counts every physics callback that reaches its object, and can act inside them.
struct Recorder : Component {
    int triggerBegins = 0;
    int triggerStays = 0;
    int triggerEnds = 0;
    int collisionBegins = 0;
    int collisionEnds = 0;
    std::vector<Collision2D> begins;
    std::vector<std::string> seen;  // "tb:name", "ts:name", "te:name", "cb:name", "ce:name"
    // Optional hooks, run last in the begin callbacks, after the counter and log are updated, so a
    // hook sees its own event already recorded.
    std::function<void(Recorder&, Collider2D&)> onTrigger;
    std::function<void(Recorder&, const Collision2D&)> onCollision;

    void onTriggerBegin(Collider2D& other) override {
        ++triggerBegins;
        seen.push_back("tb:" + other.gameObject().name());
        if (onTrigger) onTrigger(*this, other);
    }
    void onTriggerStay(Collider2D& other) override {
        ++triggerStays;
        seen.push_back("ts:" + other.gameObject().name());
    }
    void onTriggerEnd(Collider2D& other) override {
        ++triggerEnds;
        seen.push_back("te:" + other.gameObject().name());
    }
    void onCollisionBegin(const Collision2D& c) override {
        ++collisionBegins;
        begins.push_back(c);
        // The other object may be null here, and then a question mark stands in for its name.
        seen.push_back("cb:" + (c.gameObject ? c.gameObject->name() : std::string("?")));
        if (onCollision) onCollision(*this, c);
    }
    void onCollisionEnd(const Collision2D& c) override {
        ++collisionEnds;
        seen.push_back("ce:" + (c.gameObject ? c.gameObject->name() : std::string("?")));
    }
};

struct PhysicsFixture : ::testing::Test {
    World w;
    // Initialised from w, so it has to stay declared after it.
    Physics2D& physics = Physics2D::of(w);

    ObjectRef object(const std::string& name, Vec2 at, int layer = 0) {
        ObjectRef o = w.createObject(name);
        o->setPosition(Vec3(at));
        o->setLayer(layer);
        return o;
    }
    // A box collider, optionally with a rigid body of the given type.
    ObjectRef box(const std::string& name, Vec2 at, Vec2 size, bool trigger = false,
                  std::optional<RigidbodyType2D> body = std::nullopt, int layer = 0) {
        ObjectRef o = object(name, at, layer);
        // With no body given, the object gets a collider alone.
        if (body) {
            auto rb = o->addComponent<Rigidbody2D>();
            rb->setBodyType(*body);
        }
        auto c = o->addComponent<BoxCollider2D>();
        c->setSize(size);
        c->setTrigger(trigger);
        return o;
    }
    // Unlike box(), a circle gets a dynamic body unless told otherwise; pass std::nullopt for a
    // bare collider.
    ObjectRef circle(const std::string& name, Vec2 at, float radius,
                     std::optional<RigidbodyType2D> body = RigidbodyType2D::Dynamic) {
        ObjectRef o = object(name, at);
        if (body) o->addComponent<Rigidbody2D>()->setBodyType(*body);
        o->addComponent<CircleCollider2D>()->setRadius(radius);
        return o;
    }
    Ref<Rigidbody2D> rb(ObjectRef o) { return o->getComponent<Rigidbody2D>(); }
    Ref<Recorder> record(ObjectRef o) { return o->addComponent<Recorder>(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) w.frame(kStep);
    }
};

}  // namespace physics_test
