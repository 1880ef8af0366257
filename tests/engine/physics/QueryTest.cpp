/*
 * Checks rays, point lookups and layer masks against scenes whose hit distances can be worked out
 * by hand. Queries are mostly called straight after objects are created or moved, without running
 * a frame, so they depend on pending transform changes being applied before the lookup. Results
 * come back ordered: rays by distance, points by depth. Bad input, such as a NaN origin or a flat
 * shape, must give nothing to hit and a warning.
 */
#include <limits>

#include "PhysicsFixture.h"

using namespace physics_test;

class Queries : public PhysicsFixture {};

TEST_F(Queries, ARayReturnsEveryHitNearestFirst) {
    // Placed out of order on purpose.
    box("far", {6, 0}, {1, 1});
    box("near", {2, 0}, {1, 1});
    box("middle", {4, 0}, {1, 1}, true);
    box("masked", {3, 0}, {0.5f, 0.5f}, false, std::nullopt, 8);

    // The direction has length 2, yet distances come out in world units: the near box starts at 2
    // - 0.5 = 1.5.
    auto hits = physics.raycastAll({0, 0}, {2, 0}, 100.0f);
    ASSERT_EQ(hits.size(), 4u);
    const std::vector<std::pair<std::string, float>> expected = {
        {"near", 1.5f}, {"masked", 2.75f}, {"middle", 3.5f}, {"far", 5.5f}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(hits[i].gameObject->name(), expected[i].first);
        EXPECT_NEAR(hits[i].distance, expected[i].second, 1e-4f);
        EXPECT_NEAR(hits[i].point.x, expected[i].second, 1e-4f);
        EXPECT_NEAR(hits[i].normal.x, -1.0f, 1e-5f);
        EXPECT_NEAR(hits[i].fraction, expected[i].second / 100.0f, 1e-6f);
        EXPECT_EQ(hits[i].collider->gameObject().name(), expected[i].first);
    }

    // The mask leaves layer 8 out; a short ray stops early; triggers can be left out.
    auto unmasked = physics.raycastAll({0, 0}, {1, 0}, 100.0f, ~LayerMask::layer(8));
    ASSERT_EQ(unmasked.size(), 3u);
    EXPECT_EQ(unmasked[1].gameObject->name(), "middle");
    // Within 3 units lie the faces at 1.5 and 2.75; the one at 3.5 is out of reach.
    EXPECT_EQ(physics.raycastAll({0, 0}, {1, 0}, 3.0f).size(), 2u);
    physics.setQueriesHitTriggers(false);
    EXPECT_EQ(physics.raycastAll({0, 0}, {1, 0}, 100.0f, ~LayerMask::layer(8)).size(), 2u);
    // The ignore-raycast layer is out of the default mask.
    box("ignored", {1, 0}, {0.2f, 0.2f}, false, std::nullopt, kIgnoreRaycastLayer);
    // The ignored box starts at 0.9, closer than the near one, so its absence proves the default
    // mask skips it.
    EXPECT_EQ(physics.raycast({0, 0}, {1, 0})->gameObject->name(), "near");
    EXPECT_EQ(physics.raycast({0, 0}, {1, 0}, 100.0f, LayerMask::everything())->gameObject->name(),
              "ignored");
    EXPECT_FALSE(physics.raycast({0, 0}, {-1, 0}));
}

TEST_F(Queries, ARayStartingInsideAColliderHitsItAtTheOrigin) {
    box("mirror", {0, 0}, {2, 2});
    box("wall", {5, 0}, {1, 1});
    auto hits = physics.raycastAll({0, 0}, {1, 0});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "mirror");
    EXPECT_EQ(hits[0].point, Vec2(0, 0));
    EXPECT_EQ(hits[0].distance, 0.0f);
    // Without a face crossed, the normal is the reversed ray direction.
    EXPECT_EQ(hits[0].normal, Vec2(-1, 0));
    EXPECT_EQ(hits[1].gameObject->name(), "wall");

    // A zero direction finds only what contains the origin.
    auto still = physics.raycastAll({0, 0}, {0, 0});
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].gameObject->name(), "mirror");
    // Neither start point lies in a box, so a ray with no direction or no length has nothing to
    // report.
    EXPECT_TRUE(physics.raycastAll({3, 3}, {0, 0}).empty());
    EXPECT_TRUE(physics.raycastAll({3, 0}, {1, 0}, 0.0f).empty());
}

TEST_F(Queries, RaysTooShortToLeaveTheirOriginOrFromNoPointAreSafe) {
    box("post", {100, 0}, {2, 2});
    // Far from 0 a tiny length adds nothing to the origin: only what contains it is hit.
    auto tiny = physics.raycastAll({100, 0}, {1, 0}, 1e-6f);
    ASSERT_EQ(tiny.size(), 1u);
    EXPECT_EQ(tiny[0].gameObject->name(), "post");
    EXPECT_TRUE(physics.raycastAll({97, 0}, {1, 0}, 1e-6f).empty());
    // A direction too small to normalise casts nothing either.
    EXPECT_TRUE(physics.raycastAll({97, 0}, {1e-30f, 0}).empty());

    ScopedLogCapture log(true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(physics.raycastAll({nan, 0}, {1, 0}).empty());
    EXPECT_FALSE(physics.raycast({0, std::numeric_limits<float>::infinity()}, {1, 0}));
    EXPECT_EQ(log.texts(LogLevel::Warning),
              (std::vector<std::string>(2, "raycast: the origin is not a finite point; no hits")));
}

TEST_F(Queries, RaysSeeCollidersMovedOrClonedEarlierInTheFrame) {
    ObjectRef template_ = box("obstacle", {0, 0}, {1, 1});
    template_->setActive(false);
    ObjectRef moved = box("moved", {0, 10}, {1, 1}, false, RigidbodyType2D::Kinematic);
    steps(1);

    struct Tracer : Component {
        ObjectRef templ;
        ObjectRef moved;
        std::vector<std::string> names;
        void onUpdate() override {
            // Everything up to the query happens inside one update, so the ray has to find
            // positions no physics step has seen.
            moved->setPosition({3, 0, 0});
            ObjectRef clone = world().instantiate(templ, Vec3{5, 0, 0}, Quat{});
            clone->setActive(true);
            for (const auto& h : Physics2D::of(world()).raycastAll({0, 0}, {1, 0}, 10.0f))
                names.push_back(h.gameObject->name());
        }
    };
    auto tracer = w.createObject("tracer")->addComponent<Tracer>();
    tracer->templ = template_;
    tracer->moved = moved;
    w.frame(0.0f);
    EXPECT_EQ(tracer->names, (std::vector<std::string>{"moved", "obstacle"}));
}

TEST_F(Queries, OneHitPerColliderAlongAConcavePolygonAndAnEdge) {
    ObjectRef u = object("u", {0, 0});
    auto poly = u->addComponent<PolygonCollider2D>();
    // A U shape open at the top, split into convex pieces.
    poly->setPoints({{-3, -1}, {3, -1}, {3, 2}, {2, 2}, {2, 0}, {-2, 0}, {-2, 2}, {-3, 2}});
    EXPECT_GT(poly->shapeCount(), 1);
    EXPECT_FALSE(physics.overlapPoint({0, 1}));  // the notch is empty
    EXPECT_TRUE(physics.overlapPoint({0, -0.5f}));
    EXPECT_TRUE(physics.overlapPoint({2.5f, 1.5f}));

    ObjectRef zig = object("zig", {0, 5});
    zig->addComponent<EdgeCollider2D>()->setPoints({{-4, 0}, {-2, 1}, {0, 0}, {2, 1}, {4, 0}});

    // At x = -2.5 the ray crosses the zigzag at y = 5.75, then enters the left arm of the U at its
    // top, y = 2.
    auto down = physics.raycastAll({-2.5f, 10}, {0, -1}, 20.0f);
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[0].gameObject->name(), "zig");
    EXPECT_EQ(down[1].gameObject->name(), "u");
    EXPECT_NEAR(down[1].point.y, 2.0f, 1e-4f);
    auto across = physics.raycastAll({-10, 5.25f}, {1, 0}, 20.0f);
    ASSERT_EQ(across.size(), 1u);  // it crosses the zigzag four times
    // The first segment rises 1 over 2 units, so a height of 0.25 is reached 0.5 after its start
    // at x = -4.
    EXPECT_NEAR(across[0].point.x, -3.5f, 1e-3f);
}

TEST_F(Queries, OverlapPointPutsTheTopmostFirst) {
    ObjectRef back = box("back", {0, 0}, {2, 2});
    ObjectRef front = box("front", {0, 0}, {2, 2});
    ObjectRef later = box("later", {0, 0}, {2, 2});
    front->setPosition({0, 0, 1});
    // Depth decides first, with z = 1 in front; at equal z the object created later comes first.
    auto all = physics.overlapPointAll({0.5f, 0.5f});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->gameObject().name(), "front");
    EXPECT_EQ(all[1]->gameObject().name(), "later");
    EXPECT_EQ(all[2]->gameObject().name(), "back");
    EXPECT_FALSE(physics.overlapPoint({5, 5}));
    (void)back;
    (void)later;
}

TEST_F(Queries, LayerMasksByNameAndNumber) {
    w.setLayerName(8, "Food");
    w.setLayerName(9, "Pan");
    const LayerMask food = LayerMask::fromNames(w, {"Food", "Pan"});
    EXPECT_EQ(food.value, (1u << 8) | (1u << 9));
    EXPECT_TRUE(food.contains(9));
    EXPECT_FALSE(food.contains(0));
    // Layers run from 0 to 31, so numbers outside that are simply not contained.
    EXPECT_FALSE(food.contains(32));
    EXPECT_FALSE(food.contains(-1));
    EXPECT_EQ(LayerMask::of({8, 9}), food);
    EXPECT_TRUE(LayerMask::everything().contains(31));
    ScopedLogCapture log(true);
    // An unknown name is skipped with one warning and the known ones still count.
    EXPECT_EQ(LayerMask::fromNames(w, {"Nope", "Pan"}), LayerMask::layer(9));
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 1u);
}

TEST_F(Queries, DegenerateShapesAreLoggedAndLeftOut) {
    ScopedLogCapture log(true);
    // Three ways to have no area: no height, no radius, and corners all on one line.
    ObjectRef flat = box("flat", {0, 0}, {1, 0});
    EXPECT_EQ(flat->getComponent<Collider2D>()->shapeCount(), 0);
    ObjectRef squashed = object("squashed", {3, 0});
    squashed->setLocalScale({1, 0, 1});
    squashed->addComponent<CircleCollider2D>()->setRadius(0.0f);
    auto line = object("line", {6, 0})->addComponent<PolygonCollider2D>();
    line->setPoints({{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(line->shapeCount(), 0);
    EXPECT_GE(log.texts(LogLevel::Warning).size(), 3u);
    steps(2);  // nothing to simulate, nothing fails
}

TEST_F(Queries, SyncsLookOnlyAtWhatMovedAndQueriesSeeItAtOnce) {
    // Far from every point queried below, these only serve to show up in the check count if a sync
    // visits them.
    for (int i = 0; i < 100; ++i) box("bystander", {static_cast<float>(i) * 2.0f, 50.0f}, {1, 1});
    ObjectRef holder = object("holder", {0, 0});
    ObjectRef target = box("target", {0, 0}, {1, 1}, false, RigidbodyType2D::Kinematic);
    target->setParent(holder);
    // Creation leaves changes waiting, so they are applied before the counter is read.
    physics.syncTransforms();

    // Nothing moved: queries look at no body or collider.
    const std::uint64_t quiet = physics.syncChecks();
    EXPECT_EQ(physics.overlapPoint({0, 0})->gameObject().name(), "target");
    EXPECT_EQ(physics.raycastAll({-5, 0}, {1, 0}).size(), 1u);
    physics.syncTransforms();
    EXPECT_EQ(physics.syncChecks(), quiet);

    struct Case {
        const char* what;
        std::function<void()> change;
        Vec2 seenAt;  // a point inside the target afterwards
        Vec2 goneFrom;
        LayerMask mask = kDefaultRaycastLayers;
    };
    // The cases build on each other and must keep their order. The target sits 5 from its holder,
    // which moves to x = 10, so it appears at 15; a quarter turn puts it at (10, 5), and scaling
    // by 3 at (10, 15).
    const std::vector<Case> cases = {
        {"the body's own move",
         [&] {
             target->setPosition({5, 0, 0});
         },
         {5, 0},
         {0, 0}},
        {"its parent's move",
         [&] {
             holder->setPosition({10, 0, 0});
         },
         {15, 0},
         {5, 0}},
        {"its parent's turn",
         [&] {
             holder->setRotation(Quat::angleAxis(90, {0, 0, 1}));
         },
         {10, 5},
         {15, 0}},
        {"its parent's scale",
         [&] {
             // The box grows to 3 units as well, reaching y = 16.5, so the point at 16.4 is found
             // only if both offset and size were scaled.
             holder->setLocalScale({3, 3, 1});
         },
         {10, 15.0f + 1.4f},
         {10, 5}},
        {"its layer", [&] { target->setLayer(8); }, {10, 15}, {-100, -100}, LayerMask::layer(8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = physics.syncChecks();
        c.change();
        // The query itself has to apply the change; nothing else syncs in between.
        Ref<Collider2D> hit = physics.overlapPoint(c.seenAt, c.mask);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject().name(), "target");
        EXPECT_FALSE(physics.overlapPoint(c.goneFrom, c.mask));
        // The target's body and collider, not the hundred bystanders.
        const std::uint64_t looked = physics.syncChecks() - before;
        EXPECT_GT(looked, 0u);
        EXPECT_LE(looked, 2u);
    }
}
