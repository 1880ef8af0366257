/*
 * Tests how 2D bodies and colliders follow their objects: falling, moves made by code, changes of
 * body type, forces, step counting and the lifetime of bodies. The fixture supplies the world, the
 * physics and helpers that place shapes, and advances time in fixed steps of 0.02 seconds, so 50
 * steps make one second. Data flows both ways: a step writes a body's pose to its object, and an
 * object moved by code passes its new place to the body at the next step or query.
 */
#include "PhysicsFixture.h"

using namespace physics_test;

TEST_F(PhysicsFixture, ADynamicBodyFallsAndWritesItsPoseBack) {
    ObjectRef ball = circle("ball", {0, 10}, 0.5f);
    ball->setLocalScale({1, 1, 1});
    // The simulation is flat and knows no z, so the write-back has to keep the object's own value.
    const float z = 3.0f;
    ball->setPosition({0, 10, z});
    steps(50);  // one second
    const Vec3 p = ball->position();
    // Semi-implicit Euler: y drops by g * t * (t + dt) / 2.
    EXPECT_NEAR(p.y, 10.0f - 9.81f * 1.0f * 1.02f / 2.0f, 0.01f);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.z, z);
    EXPECT_NEAR(rb(ball)->velocity().y, -9.81f, 0.01f);
    EXPECT_EQ(physics.stepCount(), 50u);
}

TEST_F(PhysicsFixture, AnObjectMovedByCodeMovesItsBody) {
    ObjectRef ball = circle("ball", {0, 0}, 0.5f);
    rb(ball)->setGravityScale(0.0f);
    steps(1);
    ball->setPosition({5, -2, 0});
    EXPECT_EQ(rb(ball)->position(), Vec2(0, 0));  // not yet: the next step or query takes it
    steps(1);
    EXPECT_EQ(rb(ball)->position(), Vec2(5, -2));
    EXPECT_EQ(ball->position(), Vec3(5, -2, 0));
    // A static collider moved by code is found where it is now.
    ObjectRef wall = box("wall", {0, 0}, {1, 1});
    wall->setPosition({20, 0, 0});
    // No step has run since the wall moved, so the query itself has to pick up the new place. The
    // check after it makes sure the wall is no longer found at the old one.
    EXPECT_TRUE(physics.overlapPoint({20, 0}));
    EXPECT_FALSE(physics.overlapPoint({0, 0}) == wall->getComponent<Collider2D>());
}

TEST_F(PhysicsFixture, BodyTypesSwitchWhileRunning) {
    ObjectRef ground = box("ground", {0, -0.5f}, {20, 1});
    ObjectRef crate = box("crate", {0, 5}, {1, 1}, false, RigidbodyType2D::Dynamic);
    auto body = rb(crate);
    steps(10);
    const float fallen = crate->position().y;
    EXPECT_LT(fallen, 5.0f);

    body->setBodyType(RigidbodyType2D::Kinematic);  // no gravity, keeps its velocity
    // Replaces the speed gained by falling, so y stays put and x grows by 1 * 10 * 0.02 = 0.2.
    body->setVelocity({1, 0});
    steps(10);
    EXPECT_NEAR(crate->position().y, fallen, 1e-4f);
    EXPECT_NEAR(crate->position().x, 0.2f, 1e-4f);

    body->setBodyType(RigidbodyType2D::Static);  // stops dead
    steps(10);
    EXPECT_NEAR(crate->position().x, 0.2f, 1e-4f);
    EXPECT_EQ(body->velocity(), Vec2(0, 0));

    body->setBodyType(RigidbodyType2D::Dynamic);  // falls again and lands on the ground
    steps(200);
    // The ground is 1 high and centred at -0.5, so its top is at 0 and the unit crate comes to
    // rest with its centre at 0.5.
    EXPECT_NEAR(crate->position().y, 0.5f, 0.05f);
    EXPECT_EQ(crate->getComponent<Collider2D>()->attachedRigidbody(), body);
    (void)ground;
}

TEST_F(PhysicsFixture, GravityScaleMassAndImpulses) {
    ObjectRef a = circle("a", {0, 0}, 0.5f);
    ObjectRef b = circle("b", {5, 0}, 0.5f);
    rb(a)->setGravityScale(0.0f);
    rb(b)->setGravityScale(2.0f);
    steps(1);
    EXPECT_EQ(rb(a)->velocity(), Vec2(0, 0));
    EXPECT_NEAR(rb(b)->velocity().y, -9.81f * 2.0f * kStep, 1e-4f);

    // An impulse changes the velocity at once by impulse / mass, on top of what it had.
    rb(b)->setMass(2.0f);
    const Vec2 before = rb(b)->velocity();
    rb(b)->addForce({0, 4}, ForceMode2D::Impulse);
    // 4 / 2 adds 2.0, visible without a step in between.
    EXPECT_NEAR(rb(b)->velocity().y, before.y + 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(rb(b)->mass(), 2.0f);

    // A force acts over one step: dv = F / m * dt.
    rb(a)->setMass(4.0f);
    rb(a)->addForce({8, 0});
    steps(1);
    // 8 / 4 * 0.02 = 0.04. Gravity is off for this body, so nothing else contributes.
    EXPECT_NEAR(rb(a)->velocity().x, 8.0f / 4.0f * kStep, 1e-5f);

    ScopedLogCapture log(true);
    // A mass of zero is refused with one warning, and the previous 4 stays in force.
    rb(a)->setMass(0.0f);
    EXPECT_FLOAT_EQ(rb(a)->mass(), 4.0f);
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
}

TEST_F(PhysicsFixture, AngularVelocityIsInDegreesPerSecond) {
    ObjectRef wheel = box("wheel", {0, 0}, {1, 1}, false, RigidbodyType2D::Dynamic);
    rb(wheel)->setGravityScale(0.0f);
    // Drag would slow the spin, and the wheel would not reach 90 degrees in one second.
    rb(wheel)->setAngularDrag(0.0f);
    rb(wheel)->setAngularVelocity(90.0f);
    EXPECT_NEAR(rb(wheel)->angularVelocity(), 90.0f, 1e-3f);
    steps(50);
    EXPECT_NEAR(wheel->eulerAngles().z, 90.0f, 0.05f);
    EXPECT_NEAR(rb(wheel)->rotation(), 90.0f, 0.05f);

    rb(wheel)->setFreezeRotation(true);
    rb(wheel)->setAngularVelocity(90.0f);
    steps(10);
    // Ten more steps at 90 degrees per second would have added 18 degrees. Freezing stops the
    // turning but keeps the angle already reached.
    EXPECT_NEAR(wheel->eulerAngles().z, 90.0f, 0.05f);
}

TEST_F(PhysicsFixture, SettingsMadeBeforeTheBodyExistsAreKept) {
    ObjectRef o = w.createObject("late");
    // While the object is inactive, adding the components creates no body, so the settings and the
    // impulse have to be held until it is activated.
    o->setActive(false);
    auto body = o->addComponent<Rigidbody2D>();
    body->setGravityScale(0.0f);
    body->setVelocity({3, 0});
    body->addForce({2, 0}, ForceMode2D::Impulse);  // mass 1
    o->addComponent<CircleCollider2D>();
    EXPECT_EQ(physics.bodyCount(), 0u);
    o->setActive(true);
    EXPECT_EQ(physics.bodyCount(), 1u);
    steps(50);
    // The velocity of 3 plus the impulse of 2 / 1 gives 5 units per second, for one second. Losing
    // either would show here.
    EXPECT_NEAR(o->position().x, 5.0f, 1e-3f);
}

TEST_F(PhysicsFixture, NoStepsWhileTheTimeScaleIsZero) {
    ObjectRef trigger = box("trigger", {0, 0}, {2, 2}, true);
    auto seen = record(trigger);
    ObjectRef ball = circle("ball", {0, 0}, 0.25f);
    rb(ball)->setGravityScale(0.0f);
    steps(3);
    EXPECT_EQ(seen->triggerBegins, 1);
    // The first of the three steps begins the contact and the other two continue it.
    EXPECT_EQ(seen->triggerStays, 2);

    w.setTimeScale(0.0f);
    const auto before = physics.stepCount();
    // Setting a velocity is allowed while time stands still. It takes effect with the first step
    // after the time scale is restored.
    rb(ball)->setVelocity({0, -10});
    steps(30);
    EXPECT_EQ(physics.stepCount(), before);
    EXPECT_EQ(seen->triggerStays, 2);
    EXPECT_EQ(ball->position(), Vec3(0, 0, 0));

    w.setTimeScale(1.0f);
    steps(1);
    EXPECT_EQ(physics.stepCount(), before + 1);
    EXPECT_LT(ball->position().y, 0.0f);
}

TEST_F(PhysicsFixture, FixedStepsFollowTheScaledAccumulator) {
    circle("ball", {0, 0}, 0.5f);
    w.frame(0.05f);  // 2 steps, 0.01 left over
    EXPECT_EQ(physics.stepCount(), 2u);
    w.frame(0.01f);  // the remainder makes a third
    EXPECT_EQ(physics.stepCount(), 3u);
    w.setTimeScale(0.5f);
    w.frame(0.04f);  // 0.02 of game time
    EXPECT_EQ(physics.stepCount(), 4u);
}

TEST_F(PhysicsFixture, AColliderOnAChildBelongsToTheParentsBody) {
    ObjectRef parent = object("parent", {0, 0});
    auto body = parent->addComponent<Rigidbody2D>();
    body->setGravityScale(0.0f);
    ObjectRef child = w.createObject("child", parent);
    child->setLocalPosition({2, 0, 0});
    auto col = child->addComponent<CircleCollider2D>();
    // The child has no body of its own, so its collider joins the parent's and one body serves
    // both. Moving at 1 unit per second for one second, the collider ends up at {2, 1}.
    EXPECT_EQ(col->attachedRigidbody(), body);
    EXPECT_EQ(physics.bodyCount(), 1u);
    body->setVelocity({0, 1});
    steps(50);
    EXPECT_NEAR(child->position().y, 1.0f, 1e-3f);
    EXPECT_TRUE(physics.overlapPoint({2, 1}));

    // Without the body the collider stays where it is, static.
    w.destroy(body);
    // Destruction is carried out by the frame; a length of zero does this without running a
    // physics step.
    w.frame(0.0f);
    EXPECT_FALSE(col->attachedRigidbody());
    // The count is still 1, but this is now a static body belonging to the collider alone.
    EXPECT_EQ(physics.bodyCount(), 1u);
    EXPECT_TRUE(physics.overlapPoint({2, 1}));
}

TEST_F(PhysicsFixture, BodiesGoWithTheirObjects) {
    ObjectRef a = circle("a", {0, 0}, 0.5f);
    ObjectRef b = box("b", {3, 0}, {1, 1});
    EXPECT_EQ(physics.bodyCount(), 2u);
    EXPECT_EQ(physics.colliderCount(), 2u);
    w.destroy(a);
    b->setActive(false);
    // One frame covers both ways of leaving the simulation, destruction and deactivation.
    w.frame(kStep);
    EXPECT_EQ(physics.bodyCount(), 0u);
    EXPECT_EQ(physics.colliderCount(), 0u);
    b->setActive(true);
    // Activation creates the body at once, without waiting for a frame.
    EXPECT_EQ(physics.bodyCount(), 1u);

    // A clone of an active object gets its own body.
    ObjectRef c = w.instantiate(b, Vec3{10, 0, 0}, Quat{});
    EXPECT_EQ(physics.bodyCount(), 2u);
    EXPECT_TRUE(physics.overlapPoint({10, 0}));
    EXPECT_TRUE(physics.overlapPoint({3, 0}));
    (void)c;
}

TEST_F(PhysicsFixture, RefreshFindsTheBodyAgainAfterAChangeOfParent) {
    ObjectRef crate = box("crate", {0, 0}, {1, 1}, false, RigidbodyType2D::Dynamic);
    rb(crate)->setGravityScale(0.0f);
    ObjectRef lid = box("lid", {0, 1}, {1, 0.2f});
    auto lidCollider = lid->getComponent<Collider2D>();
    EXPECT_FALSE(lidCollider->attachedRigidbody());
    EXPECT_EQ(physics.bodyCount(), 2u);
    lid->setParent(crate);
    // Looks the body up again through the new parent. The lid joins the crate's body and gives up
    // its own.
    lidCollider->refresh();
    EXPECT_EQ(lidCollider->attachedRigidbody(), rb(crate));
    EXPECT_EQ(physics.bodyCount(), 1u);  // the lid's own static body is gone
    rb(crate)->setVelocity({2, 0});
    steps(50);
    // The lid kept its offset of 1 above the crate, so after one second at 2 units per second it
    // lies at {2, 1}.
    EXPECT_TRUE(physics.overlapPoint({2, 1}));
    EXPECT_NEAR(lid->position().x, 2.0f, 1e-3f);
}

TEST_F(PhysicsFixture, AStepAskedForInsideACallbackIsRefused) {
    ObjectRef zone = box("zone", {0, 0}, {2, 2}, true);
    auto seen = record(zone);
    // Runs in the middle of a step. The nested call has to be turned away with a warning, which
    // leaves the count at 1 and not 2.
    seen->onTrigger = [this](Recorder&, Collider2D&) { physics.step(kStep); };
    ObjectRef ball = circle("ball", {0, 0}, 0.25f);
    rb(ball)->setGravityScale(0.0f);
    ScopedLogCapture log(true);
    steps(1);
    EXPECT_EQ(physics.stepCount(), 1u);
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
}
