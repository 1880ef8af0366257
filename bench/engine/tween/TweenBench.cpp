#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

// 10,000 tweens running at once, advanced by the frame loop. Each reports
// time per tween per frame (items = tweens advanced); the empty frame of the
// same world is measured apart so that the loop's own cost can be taken off.

namespace {

using namespace engine;

constexpr int kCount = 10000;
constexpr float kDt = 1.0f / 60.0f;
// Long enough that no tween ends while the benchmark runs.
constexpr float kDuration = 1.0e7f;

struct Value : Component {
    float v = 0.0f;
};

std::vector<ObjectRef> makeObjects(World& w) {
    std::vector<ObjectRef> objects;
    objects.reserve(kCount);
    for (int i = 0; i < kCount; ++i) objects.push_back(w.createObject("o"));
    return objects;
}

void reportPerTween(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kCount);
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void runFrames(benchmark::State& state, World& w) {
    w.frame(kDt);
    for (auto _ : state) w.frame(kDt);
    reportPerTween(state);
}

// The frame loop alone, with the tween system in place and nothing to tween.
void BM_EmptyFrame10kObjects(benchmark::State& state) {
    World w;
    auto objects = makeObjects(w);
    tween::system(w);
    w.frame(kDt);
    for (auto _ : state) w.frame(kDt);
}
BENCHMARK(BM_EmptyFrame10kObjects);

void BM_Frame10kWorldMoves(benchmark::State& state) {
    World w;
    auto objects = makeObjects(w);
    for (int i = 0; i < kCount; ++i) tween::move(objects[i], {static_cast<float>(i), 5, 0}, kDuration);
    runFrames(state, w);
}
BENCHMARK(BM_Frame10kWorldMoves);

void BM_Frame10kChildMovesY(benchmark::State& state) {
    World w;
    ObjectRef parent = w.createObject("parent");
    parent->setPosition({1, 2, 0});
    std::vector<ObjectRef> objects;
    for (int i = 0; i < kCount; ++i) objects.push_back(w.createObject("o", parent));
    for (int i = 0; i < kCount; ++i)
        tween::moveY(objects[i], -7.0f, kDuration).setEase(tween::Ease::OutBounce);
    runFrames(state, w);
}
BENCHMARK(BM_Frame10kChildMovesY);

void BM_Frame10kRotations(benchmark::State& state) {
    World w;
    auto objects = makeObjects(w);
    for (int i = 0; i < kCount; ++i) tween::rotate(objects[i], {0, 90, 0}, kDuration);
    runFrames(state, w);
}
BENCHMARK(BM_Frame10kRotations);

void BM_Frame10kValueTweens(benchmark::State& state) {
    World w;
    auto objects = makeObjects(w);
    for (int i = 0; i < kCount; ++i) {
        auto c = objects[i]->addComponent<Value>();
        tween::to<float>(
            c, [c] { return c->v; }, [c](float v) { c->v = v; }, 1.0f, kDuration)
            .setEase(tween::Ease::OutBack);
    }
    runFrames(state, w);
}
BENCHMARK(BM_Frame10kValueTweens);

void BM_Frame10kDelayedCalls(benchmark::State& state) {
    World w;
    int calls = 0;
    for (int i = 0; i < kCount; ++i) tween::delayedCall(kDuration, [&calls] { ++calls; });
    runFrames(state, w);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_Frame10kDelayedCalls);

// Churn: every frame 1% of the tweens end and as many are started.
void BM_Frame10kMovesWithChurn(benchmark::State& state) {
    World w;
    auto objects = makeObjects(w);
    for (int i = 0; i < kCount; ++i) {
        tween::moveX(objects[i], 1.0f, kDt * static_cast<float>(1 + i % 100) + kDt * 0.5f);
    }
    int next = 0;
    w.frame(kDt);
    for (auto _ : state) {
        const std::size_t missing = kCount - tween::system(w).activeCount();
        for (std::size_t i = 0; i < missing; ++i) {
            tween::moveX(objects[next], 0.0f, kDt * 100.0f);
            next = (next + 1) % kCount;
        }
        w.frame(kDt);
    }
    reportPerTween(state);
}
BENCHMARK(BM_Frame10kMovesWithChurn);

// Sized: N world moves through the tween system, against the same moves
// written as a plain loop over the objects (eased by hand, no tween records).
void tweenSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

void BM_TweenMoves(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    World w;
    std::vector<ObjectRef> objects;
    for (int i = 0; i < n; ++i) objects.push_back(w.createObject("o"));
    for (int i = 0; i < n; ++i) tween::move(objects[i], {static_cast<float>(i), 5, 0}, kDuration);
    w.frame(kDt);
    for (auto _ : state) w.frame(kDt);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenMoves)->Apply(tweenSizes);

void BM_PlainMoveLoop(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    World w;
    std::vector<ObjectRef> objects;
    std::vector<Vec3> from;
    for (int i = 0; i < n; ++i) objects.push_back(w.createObject("o"));
    for (const ObjectRef& o : objects) from.push_back(o->position());
    float elapsed = 0.0f;
    for (auto _ : state) {
        elapsed += kDt;
        const float t = elapsed / kDuration;
        for (int i = 0; i < n; ++i) {
            const Vec3 to{static_cast<float>(i), 5, 0};
            const Vec3& a = from[static_cast<std::size_t>(i)];
            if (GameObject* o = objects[static_cast<std::size_t>(i)].get())
                o->setPosition({a.x + (to.x - a.x) * t, a.y + (to.y - a.y) * t, a.z + (to.z - a.z) * t});
        }
        w.frame(kDt);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainMoveLoop)->Apply(tweenSizes);

}  // namespace

BENCHMARK_MAIN();
