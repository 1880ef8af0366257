#include "PhysicsFixture.h"

using namespace physics_test;

namespace {

// A dynamic ball without gravity, placed by code.
struct Probe {
    ObjectRef object;
    Ref<Recorder> seen;
};

}  // namespace

class Contacts : public PhysicsFixture {
protected:
    Probe probe(const std::string& name, Vec2 at, float radius = 0.25f) {
        ObjectRef o = circle(name, at, radius);
        rb(o)->setGravityScale(0.0f);
        return {o, record(o)};
    }
};

TEST_F(Contacts, TriggerBeginsContinuesOncePerStepAndEnds) {
    ObjectRef zone = box("zone", {0, 0}, {2, 2}, true);
    auto zoneSeen = record(zone);
    Probe p = probe("ball", {10, 0});
    steps(2);
    EXPECT_EQ(zoneSeen->triggerBegins, 0);

    p.object->setPosition({0, 0, 0});
    steps(5);  // begins in the first step, continues in the four after
    EXPECT_EQ(zoneSeen->triggerBegins, 1);
    EXPECT_EQ(zoneSeen->triggerStays, 4);
    EXPECT_EQ(zoneSeen->triggerEnds, 0);
    // Both objects hear of it, each about the other.
    EXPECT_EQ(p.seen->triggerBegins, 1);
    EXPECT_EQ(p.seen->triggerStays, 4);
    EXPECT_EQ(p.seen->seen.front(), "tb:zone");
    EXPECT_EQ(zoneSeen->seen.front(), "tb:ball");

    w.frame(3 * kStep);  // three steps in one frame: three stays
    EXPECT_EQ(zoneSeen->triggerStays, 7);

    p.object->setPosition({10, 0, 0});
    steps(3);
    EXPECT_EQ(zoneSeen->triggerEnds, 1);
    EXPECT_EQ(zoneSeen->triggerStays, 7);
    EXPECT_EQ(p.seen->triggerEnds, 1);
    EXPECT_EQ(zoneSeen->collisionBegins, 0);
}

TEST_F(Contacts, AStepEndsContactsAfterTheStaysOfThoseThatLast) {
    // A flag set on every stay and cleared on any end stays cleared until the
    // next step, even while another collider is still inside.
    ObjectRef zone = box("zone", {0, 0}, {4, 4}, true);
    auto zoneSeen = record(zone);
    Probe stays = probe("stays", {-1, 0});
    Probe leaves = probe("leaves", {1, 0});
    steps(2);
    ASSERT_EQ(zoneSeen->triggerBegins, 2);
    zoneSeen->seen.clear();
    leaves.object->setPosition({10, 0, 0});
    steps(1);
    EXPECT_EQ(zoneSeen->seen, (std::vector<std::string>{"ts:stays", "te:leaves"}));
    (void)stays;
}

TEST_F(Contacts, ABoxDroppedOnTheGroundBeginsACollisionWithItsContacts) {
    ObjectRef ground = box("ground", {0, -0.5f}, {20, 1});
    auto groundSeen = record(ground);
    ObjectRef crate = box("crate", {0, 2.0f}, {1, 1}, false, RigidbodyType2D::Dynamic);
    rb(crate)->setMass(2.5f);
    auto crateSeen = record(crate);
    Vec2 lastVelocity;
    for (int i = 0; i < 200 && crateSeen->collisionBegins == 0; ++i) {
        lastVelocity = rb(crate)->velocity();
        steps(1);
    }
    ASSERT_EQ(crateSeen->collisionBegins, 1);
    ASSERT_EQ(groundSeen->collisionBegins, 1);

    const Collision2D& c = crateSeen->begins.front();
    ASSERT_EQ(c.contactCount(), 2);
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.otherCollider, ground->getComponent<Collider2D>());
    EXPECT_EQ(c.collider, crate->getComponent<Collider2D>());
    EXPECT_EQ(c.rigidbody, rb(crate));
    EXPECT_FALSE(c.otherRigidbody);
    EXPECT_FLOAT_EQ(c.otherMass, 0.0f);
    for (const ContactPoint2D& cp : c.contacts) {
        EXPECT_NEAR(cp.normal.x, 0.0f, 1e-5f);
        EXPECT_NEAR(cp.normal.y, 1.0f, 1e-5f);  // from the ground towards the crate
        EXPECT_NEAR(cp.point.y, 0.0f, 0.05f);
        EXPECT_LE(std::fabs(cp.point.x), 0.5f + 0.02f);
    }
    EXPECT_GT(std::fabs(c.contacts[0].point.x - c.contacts[1].point.x), 0.9f);
    // Other minus self, before the solver stopped the crate: the speed it fell with.
    EXPECT_NEAR(c.relativeVelocity.x, 0.0f, 1e-4f);
    EXPECT_GT(c.relativeVelocity.y, 4.0f);
    EXPECT_NEAR(c.relativeVelocity.y, -lastVelocity.y, 9.81f * kStep + 1e-3f);

    const Collision2D& g = groundSeen->begins.front();
    EXPECT_EQ(g.gameObject, crate);
    EXPECT_EQ(g.otherRigidbody, rb(crate));
    EXPECT_FLOAT_EQ(g.otherMass, 2.5f);
    EXPECT_NEAR(g.contacts[0].normal.y, -1.0f, 1e-5f);
    EXPECT_NEAR(g.relativeVelocity.y, -c.relativeVelocity.y, 1e-5f);

    // Resting on the ground begins nothing more; lifting it off ends the collision once.
    steps(50);
    EXPECT_EQ(crateSeen->collisionBegins, 1);
    crate->setPosition({0, 5, 0});
    steps(2);
    EXPECT_EQ(crateSeen->collisionEnds, 1);
    EXPECT_EQ(groundSeen->collisionEnds, 1);
}

TEST_F(Contacts, AnEdgeOfManySegmentsReportsOneBeginAndOneEnd) {
    ObjectRef floor = object("floor", {0, 0});
    auto edge = floor->addComponent<EdgeCollider2D>();
    edge->setPoints({{-3, 0}, {-1, 0}, {-0.5f, 0}, {0, 0}, {0.5f, 0}, {1, 0}, {3, 0}});
    EXPECT_EQ(edge->shapeCount(), 6);
    auto floorSeen = record(floor);
    ObjectRef plank = box("plank", {0, 1}, {4, 0.5f}, false, RigidbodyType2D::Dynamic);
    steps(150);
    EXPECT_EQ(floorSeen->collisionBegins, 1);
    EXPECT_NEAR(plank->position().y, 0.25f, 0.05f);
    plank->setPosition({0, 10, 0});
    steps(2);
    EXPECT_EQ(floorSeen->collisionEnds, 1);

    // The same for a trigger crossing it.
    edge->setTrigger(true);
    Probe p = probe("wide", {0, 0}, 2.0f);
    steps(3);
    EXPECT_EQ(p.seen->triggerBegins, 1);
    EXPECT_EQ(p.seen->triggerStays, 2);
}

TEST_F(Contacts, AnEdgeTakesOnePointWithoutFailing) {
    ObjectRef line = object("line", {0, 0});
    auto edge = line->addComponent<EdgeCollider2D>();
    ScopedLogCapture log(true);
    edge->setPoints({{0, 0}});
    EXPECT_EQ(edge->pointCount(), 1);
    EXPECT_EQ(edge->shapeCount(), 0);
    steps(2);
    edge->setPoints({{0, 0}, {2, 0}, {2, 0}, {2, 2}});  // a repeated point makes no segment
    EXPECT_EQ(edge->shapeCount(), 2);
    EXPECT_TRUE(log.texts(LogLevel::Warning).empty());
}

TEST_F(Contacts, TriggersBetweenBodiesThatAreNotDynamic) {
    // A kinematic trigger sliding over static colliders, and a static trigger
    // that a kinematic body enters.
    ObjectRef post = box("post", {0, 0}, {1, 1});
    ObjectRef sweeper = box("sweeper", {-5, 0}, {1, 1}, true, RigidbodyType2D::Kinematic);
    auto seen = record(sweeper);
    rb(sweeper)->setVelocity({50, 0});  // one unit a step
    steps(10);
    EXPECT_EQ(seen->triggerBegins, 1);
    EXPECT_EQ(seen->triggerEnds, 1);
    EXPECT_GE(seen->triggerStays, 1);
    EXPECT_EQ(seen->seen.front(), "tb:post");

    // Two static colliders never report.
    ObjectRef area = box("area", {20, 0}, {2, 2}, true);
    auto areaSeen = record(area);
    box("rock", {20, 0}, {1, 1});
    steps(3);
    EXPECT_EQ(areaSeen->triggerBegins, 0);
    (void)post;
}

TEST_F(Contacts, ABodyTurnedStaticInsideATriggerStaysInside) {
    // A bun (kinematic trigger) freezes what landed on it by making it static.
    ObjectRef bun = box("bun", {0, 0}, {3, 1}, true, RigidbodyType2D::Kinematic);
    auto bunSeen = record(bun);
    Probe food = probe("food", {0, 0});
    steps(2);
    ASSERT_EQ(bunSeen->triggerBegins, 1);
    rb(food.object)->setBodyType(RigidbodyType2D::Static);
    steps(3);
    rb(food.object)->setBodyType(RigidbodyType2D::Dynamic);
    steps(3);
    EXPECT_EQ(bunSeen->triggerBegins, 1);
    EXPECT_EQ(bunSeen->triggerEnds, 0);
    EXPECT_EQ(bunSeen->triggerStays, 7);
    // The bun moved by code carries the trigger along.
    rb(food.object)->setBodyType(RigidbodyType2D::Static);
    bun->setPosition({30, 0, 0});
    steps(1);
    EXPECT_EQ(bunSeen->triggerEnds, 1);
}

TEST_F(Contacts, LayersThatIgnoreEachOtherPassThrough) {
    physics.ignoreLayerCollision(8, 9);
    EXPECT_FALSE(physics.layersCollide(9, 8));
    EXPECT_TRUE(physics.layersCollide(8, 8));
    EXPECT_FALSE(physics.collisionMask(8).contains(9));
    box("ground", {0, -0.5f}, {20, 1}, false, std::nullopt, 9);
    ObjectRef ghost = box("ghost", {0, 1}, {1, 1}, false, RigidbodyType2D::Dynamic, 8);
    ObjectRef crate = box("crate", {3, 1}, {1, 1}, false, RigidbodyType2D::Dynamic, 0);
    steps(60);
    EXPECT_LT(ghost->position().y, -1.0f);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);

    // Moving an object to another layer applies at the next step.
    crate->setLayer(8);
    steps(60);
    EXPECT_LT(crate->position().y, -1.0f);
}

TEST_F(Contacts, DestroyingInsideCallbacksIsSafe) {
    ObjectRef ground = box("ground", {0, -0.5f}, {20, 1});
    auto groundSeen = record(ground);
    // Three crates: one destroys its own object, one its body, one the other side's collider's object.
    ObjectRef a = box("a", {-5, 1}, {1, 1}, false, RigidbodyType2D::Dynamic);
    ObjectRef b = box("b", {0, 1}, {1, 1}, false, RigidbodyType2D::Dynamic);
    ObjectRef zone = box("zone", {5, 0.5f}, {2, 2}, true);
    Probe c = probe("c", {5, 0.5f});
    record(a)->onCollision = [](Recorder& r, const Collision2D&) { r.world().destroy(r.object()); };
    record(b)->onCollision = [](Recorder& r, const Collision2D&) {
        auto body = r.getComponent<Rigidbody2D>();
        body->setBodyType(RigidbodyType2D::Static);
        r.world().destroy(body);
    };
    c.seen->onTrigger = [](Recorder&, Collider2D& other) {
        other.gameObject().setActive(false);  // ends the contact at once
        other.world().destroy(other.object());
    };
    steps(120);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    EXPECT_FALSE(b->getComponent<Rigidbody2D>());
    EXPECT_FALSE(zone);
    EXPECT_EQ(c.seen->triggerBegins, 1);
    EXPECT_EQ(c.seen->triggerEnds, 1);
    EXPECT_EQ(c.seen->triggerStays, 0);
    // The ground heard a begin and an end from a; b's collider stays on it, static.
    EXPECT_EQ(groundSeen->collisionBegins, 2);
    EXPECT_EQ(groundSeen->collisionEnds, 2);
    EXPECT_TRUE(physics.overlapPoint(b->position().xy()));
}

TEST_F(Contacts, DisablingAColliderEndsItsContactsAtOnce) {
    ObjectRef zone = box("zone", {0, 0}, {2, 2}, true);
    auto zoneSeen = record(zone);
    Probe p = probe("ball", {0, 0});
    steps(2);
    p.object->getComponent<Collider2D>()->setEnabled(false);
    EXPECT_EQ(zoneSeen->triggerEnds, 1);  // before any further step
    EXPECT_EQ(p.seen->triggerEnds, 1);    // its own object is still active
    steps(2);
    EXPECT_EQ(zoneSeen->triggerStays, 1);
    p.object->getComponent<Collider2D>()->setEnabled(true);
    steps(1);
    EXPECT_EQ(zoneSeen->triggerBegins, 2);
    // Destroying the object ends the contact at the end of the frame, once.
    w.destroy(p.object);
    w.frame(0.0f);
    EXPECT_EQ(zoneSeen->triggerEnds, 2);
    steps(2);
    EXPECT_EQ(zoneSeen->triggerEnds, 2);
}

TEST_F(Contacts, CallbacksReachTheBodysObjectForAColliderOnAChild) {
    ObjectRef zone = box("zone", {0, 0}, {2, 2}, true);
    ObjectRef parent = object("player", {10, 0});
    parent->addComponent<Rigidbody2D>()->setGravityScale(0.0f);
    auto parentSeen = record(parent);
    ObjectRef foot = w.createObject("foot", parent);
    foot->addComponent<CircleCollider2D>()->setRadius(0.2f);
    auto footSeen = record(foot);
    parent->setPosition({0, 0, 0});
    steps(1);
    EXPECT_EQ(parentSeen->triggerBegins, 1);
    EXPECT_EQ(footSeen->triggerBegins, 1);
    (void)zone;
}
