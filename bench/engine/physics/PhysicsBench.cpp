// Stepping N dynamic bodies piled in a box: through the engine (its physics
// step alone, and whole frames of one fixed step each) against the same
// world built on Box2D directly. Sleeping is off so that every step does the
// same work, and every run steps the same number of times.
//
// Queries among N bystander boxes: ray casts and point queries through the
// engine against the same query on the Box2D world directly, with nothing
// moved between queries and with one box moved before each.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"

namespace {

constexpr int kColumns = 40;
constexpr float kSize = 0.8f;
// Wider than a box by 0.4, so the crates start apart and fall into contact during the settling
// steps.
constexpr float kSpacing = 1.2f;
constexpr float kStep = 0.02f;
constexpr int kSettle = 150;  // steps before timing: the pile has formed
constexpr int kTimedSteps = 600;

// Fills rows of 40 from the left, centred on x = 0, each row 1.2 above the last. Box 0 is at
// (-23.4, 1) and box 41, in column 1 of row 1, at (-22.2, 2.2). The lowest boxes start with their
// undersides at 0.6, clear of the floor.
engine::Vec2 bodyPosition(int i) {
    const int c = i % kColumns;
    const int r = i / kColumns;
    return {(static_cast<float>(c) - (kColumns - 1) * 0.5f) * kSpacing,
            1.0f + static_cast<float>(r) * kSpacing};
}

struct Wall {
    engine::Vec2 centre;
    engine::Vec2 size;
};
// A floor whose top is at y = 0, then two side walls with inner faces at x = -30 and x = 30,
// reaching up to y = 100. Both versions of the world read this table, so a change here keeps them
// alike.
constexpr Wall kWalls[] = {{{0, -0.5f}, {60, 1}}, {{-30.5f, 50}, {1, 100}}, {{30.5f, 50}, {1, 100}}};

void BM_Box2DDirect(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    b2World world(b2Vec2(0.0f, -9.81f));
    for (const Wall& w : kWalls) {
        b2BodyDef def;
        def.position.Set(w.centre.x, w.centre.y);
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape shape;
        // SetAsBox takes half extents, hence the halving here, whereas the sizes in kWalls are
        // full ones.
        shape.SetAsBox(w.size.x * 0.5f, w.size.y * 0.5f);
        b->CreateFixture(&shape, 0.0f)->SetFriction(0.4f);
    }
    for (int i = 0; i < n; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.allowSleep = false;
        const engine::Vec2 p = bodyPosition(i);
        def.position.Set(p.x, p.y);
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(kSize * 0.5f, kSize * 0.5f);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = 1.0f / (kSize * kSize);  // mass 1, as the engine's bodies
        fd.friction = 0.4f;
        b->CreateFixture(&fd);
    }
    // 8 and 3 are Box2D's velocity and position iterations per step. They set how much work a step
    // does, so the settling and timed loops use the same pair.
    for (int i = 0; i < kSettle; ++i) world.Step(kStep, 8, 3);
    for (auto _ : state) world.Step(kStep, 8, 3);
    state.counters["contacts"] = static_cast<double>(world.GetContactCount());
}

// The same walls and crates as in BM_Box2DDirect, made from engine objects and colliders. Sizes,
// positions and the sleeping rule have to change in both places, or the timings no longer compare
// like with like.
struct EngineScene {
    engine::World world;
    // Must stay declared after world: members are initialised in declaration order, and this one
    // needs a constructed world.
    engine::Physics2D& physics = engine::Physics2D::of(world);
    explicit EngineScene(int n) {
        for (const Wall& w : kWalls) {
            engine::ObjectRef o = world.createObject("wall");
            o->setPosition(engine::Vec3(w.centre));
            o->addComponent<engine::BoxCollider2D>()->setSize(w.size);
        }
        // Opened after the walls, so only the crates are created inside this scope, which closes
        // when the constructor ends.
        engine::World::BuildScope scope(world);
        for (int i = 0; i < n; ++i) {
            engine::ObjectRef o = world.createObject("crate");
            o->setPosition(engine::Vec3(bodyPosition(i)));
            auto rb = o->addComponent<engine::Rigidbody2D>();
            rb->setSleepingAllowed(false);
            o->addComponent<engine::BoxCollider2D>()->setSize({kSize, kSize});
        }
    }
};

void BM_EnginePhysicsStep(benchmark::State& state) {
    EngineScene s(static_cast<int>(state.range(0)));
    // Settles with bare physics steps, 150 of 0.02 s or 3 s of simulated time, so no frame work
    // enters this benchmark.
    for (int i = 0; i < kSettle; ++i) s.physics.step(kStep);
    for (auto _ : state) s.physics.step(kStep);
}

void BM_EngineFrame(benchmark::State& state) {
    EngineScene s(static_cast<int>(state.range(0)));
    for (int i = 0; i < kSettle; ++i) s.world.frame(kStep);
    for (auto _ : state) s.world.frame(kStep);  // one fixed step per frame
    benchmark::DoNotOptimize(s.physics.stepCount());
}

// ---- queries ----

// Boxes on a grid above the ray's line, and one target box that the ray hits.
constexpr float kRayY = 0.0f;
// Rows of 50, 2 apart: box 0 is at (-50, 3), box 49 at (48, 3) and box 50 at (-50, 5). The boxes
// are 1 high, so the lowest reach down to 2.5 and the ray at y = 0 misses them.
engine::Vec2 bystander(int i) {
    return {static_cast<float>(i % 50) * 2.0f - 50.0f, 3.0f + static_cast<float>(i / 50) * 2.0f};
}
constexpr engine::Vec2 kTarget{40.0f, kRayY};

void BM_Box2DRaycast(benchmark::State& state) {
    b2World world(b2Vec2(0.0f, -9.81f));
    auto box = [&](engine::Vec2 p) {
        b2BodyDef def;
        def.position.Set(p.x, p.y);
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f, 0.5f);
        b->CreateFixture(&shape, 0.0f);
    };
    for (int i = 0; i < state.range(0); ++i) box(bystander(static_cast<int>(i)));
    box(kTarget);
    // Gathers every fixture on the ray, as the engine's raycastAll is asked to do.
    struct All final : b2RayCastCallback {
        std::vector<b2Fixture*> hits;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float) override {
            hits.push_back(f);
            // Returning 1 keeps the ray at full length, so the cast goes on to report further
            // hits. Returning the hit fraction would clip it there.
            return 1.0f;
        }
    } cast;
    for (auto _ : state) {
        // clear() keeps the vector's capacity, so later passes don't pay for allocating it again.
        cast.hits.clear();
        world.RayCast(&cast, b2Vec2(-60.0f, kRayY), b2Vec2(60.0f, kRayY));
        benchmark::DoNotOptimize(cast.hits.data());
    }
}

// Static-looking scenery for the query benchmarks: n bystanders in index order, then the target,
// all 1 by 1 like the boxes built directly on Box2D.
struct QueryScene {
    engine::World world;
    engine::Physics2D& physics = engine::Physics2D::of(world);
    std::vector<engine::ObjectRef> boxes;
    explicit QueryScene(int n) {
        engine::World::BuildScope scope(world);
        auto box = [&](engine::Vec2 p) {
            engine::ObjectRef o = world.createObject("box");
            o->setPosition(engine::Vec3(p));
            o->addComponent<engine::BoxCollider2D>()->setSize({1, 1});
            boxes.push_back(o);
        };
        for (int i = 0; i < n; ++i) box(bystander(i));
        box(kTarget);
    }
};

void BM_EngineRaycast(benchmark::State& state) {
    QueryScene s(static_cast<int>(state.range(0)));
    s.physics.syncTransforms();
    // Starting at x = -60 and running 120 to the right covers the same segment as the direct cast,
    // which ends at x = 60.
    for (auto _ : state) benchmark::DoNotOptimize(s.physics.raycastAll({-60.0f, kRayY}, {1, 0}, 120.0f));
}

// Game code moves one bystander between ray casts.
void BM_EngineRaycastAfterOneMove(benchmark::State& state) {
    QueryScene s(static_cast<int>(state.range(0)));
    s.physics.syncTransforms();
    engine::ObjectRef moved = s.boxes.front();
    float dx = 0.0f;
    for (auto _ : state) {
        // Flips between 0.25 and 0, starting with 0.25, so each pass sets a position different
        // from the last and the box never drifts away.
        dx = dx > 0.0f ? 0.0f : 0.25f;
        moved->setPosition(engine::Vec3(bystander(0) + engine::Vec2{dx, 0.0f}));
        benchmark::DoNotOptimize(s.physics.raycastAll({-60.0f, kRayY}, {1, 0}, 120.0f));
    }
}

void BM_Box2DPointQuery(benchmark::State& state) {
    b2World world(b2Vec2(0.0f, -9.81f));
    // The bound is inclusive: the one extra pass, i equal to the count, adds the target after the
    // bystanders.
    for (int i = 0; i <= state.range(0); ++i) {
        const engine::Vec2 p = i < state.range(0) ? bystander(i) : kTarget;
        b2BodyDef def;
        def.position.Set(p.x, p.y);
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(0.5f, 0.5f);
        b->CreateFixture(&shape, 0.0f);
    }
    struct Point final : b2QueryCallback {
        b2Vec2 p;
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            // QueryAABB reports fixtures whose bounding boxes overlap the area, which doesn't
            // prove that the point is inside the shape. TestPoint settles that, and returning true
            // lets the query carry on.
            if (f->TestPoint(p)) found.push_back(f);
            return true;
        }
    } q;
    q.p = b2Vec2(kTarget.x, kTarget.y);
    b2AABB box;
    // The query takes an area, so the point is widened by 0.0001 on each side.
    box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
    for (auto _ : state) {
        q.found.clear();
        world.QueryAABB(&q, box);
        benchmark::DoNotOptimize(q.found.data());
    }
}

void BM_EngineOverlapPoint(benchmark::State& state) {
    QueryScene s(static_cast<int>(state.range(0)));
    // Done before the loop to keep its cost out of the timed queries.
    s.physics.syncTransforms();
    for (auto _ : state) benchmark::DoNotOptimize(s.physics.overlapPoint(kTarget));
}

}  // namespace

// The iteration count is fixed because a pile changes as it is stepped: left to choose, the
// library would run faster versions for more steps and so time a different stretch of the
// simulation.
void bodies(benchmark::internal::Benchmark* b) {
    b->Arg(100)->Arg(1000)->Iterations(kTimedSteps)->Repetitions(3)->Unit(benchmark::kMicrosecond);
}
// 0 builds the target alone, giving the base cost of a query; 1000 makes 20 rows of bystanders.
void bystanders(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_Box2DDirect)->Apply(bodies);
BENCHMARK(BM_EnginePhysicsStep)->Apply(bodies);
BENCHMARK(BM_EngineFrame)->Apply(bodies);
BENCHMARK(BM_Box2DRaycast)->Apply(bystanders);
BENCHMARK(BM_EngineRaycast)->Apply(bystanders);
BENCHMARK(BM_EngineRaycastAfterOneMove)->Apply(bystanders);
BENCHMARK(BM_Box2DPointQuery)->Apply(bystanders);
BENCHMARK(BM_EngineOverlapPoint)->Apply(bystanders);
BENCHMARK_MAIN();
