// Stepping 1,000 dynamic bodies piled in a box: through the engine (its
// physics step alone, and whole frames of one fixed step each) against the
// same world built on Box2D directly. Sleeping is off so that every step
// does the same work, and every run steps the same number of times.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "engine/core/Log.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Physics2D.h"

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 25;  // 1,000 bodies
constexpr float kSize = 0.8f;
constexpr float kSpacing = 1.2f;
constexpr float kStep = 0.02f;
constexpr int kSettle = 150;  // steps before timing: the pile has formed
constexpr int kTimedSteps = 600;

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
constexpr Wall kWalls[] = {{{0, -0.5f}, {60, 1}}, {{-30.5f, 50}, {1, 100}}, {{30.5f, 50}, {1, 100}}};

void BM_Box2DDirect(benchmark::State& state) {
    b2World world(b2Vec2(0.0f, -9.81f));
    for (const Wall& w : kWalls) {
        b2BodyDef def;
        def.position.Set(w.centre.x, w.centre.y);
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(w.size.x * 0.5f, w.size.y * 0.5f);
        b->CreateFixture(&shape, 0.0f)->SetFriction(0.4f);
    }
    for (int i = 0; i < kColumns * kRows; ++i) {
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
    for (int i = 0; i < kSettle; ++i) world.Step(kStep, 8, 3);
    for (auto _ : state) world.Step(kStep, 8, 3);
    state.counters["contacts"] = static_cast<double>(world.GetContactCount());
}

struct EngineScene {
    engine::World world;
    engine::Physics2D& physics = engine::Physics2D::of(world);
    EngineScene() {
        for (const Wall& w : kWalls) {
            engine::ObjectRef o = world.createObject("wall");
            o->setPosition(engine::Vec3(w.centre));
            o->addComponent<engine::BoxCollider2D>()->setSize(w.size);
        }
        engine::World::BuildScope scope(world);
        for (int i = 0; i < kColumns * kRows; ++i) {
            engine::ObjectRef o = world.createObject("crate");
            o->setPosition(engine::Vec3(bodyPosition(i)));
            auto rb = o->addComponent<engine::Rigidbody2D>();
            rb->setSleepingAllowed(false);
            o->addComponent<engine::BoxCollider2D>()->setSize({kSize, kSize});
        }
    }
};

void BM_EnginePhysicsStep(benchmark::State& state) {
    EngineScene s;
    for (int i = 0; i < kSettle; ++i) s.physics.step(kStep);
    for (auto _ : state) s.physics.step(kStep);
}

void BM_EngineFrame(benchmark::State& state) {
    EngineScene s;
    for (int i = 0; i < kSettle; ++i) s.world.frame(kStep);
    for (auto _ : state) s.world.frame(kStep);  // one fixed step per frame
    benchmark::DoNotOptimize(s.physics.stepCount());
}

}  // namespace

BENCHMARK(BM_Box2DDirect)->Iterations(kTimedSteps)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnginePhysicsStep)->Iterations(kTimedSteps)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrame)->Iterations(kTimedSteps)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
