// The frame loop's per-frame work as the scene grows: component updates
// against plain virtual calls over the same objects, and timed routines that
// wake every frame against components that do the same work in onUpdate.
// Every pair runs at the same sizes in the same run.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/World.h"

namespace {

struct Counter : engine::Component {
    int ticks = 0;
    void onUpdate() override { benchmark::DoNotOptimize(++ticks); }
};

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

// Baseline: plain virtual calls over the same component objects, laid out in
// memory the same way, without the world's frame around them.
void BM_PlainVirtualLoop(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    engine::World w;
    std::vector<engine::Component*> objects;
    for (int i = 0; i < n; ++i) objects.push_back(w.createObject("o")->addComponent<Counter>().get());
    for (auto _ : state) {
        for (engine::Component* o : objects) o->onUpdate();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainVirtualLoop)->Apply(sizes);

void BM_ComponentUpdates(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    engine::World w;
    for (int i = 0; i < n; ++i) w.createObject("o")->addComponent<Counter>();
    w.frame(0.016f);
    for (auto _ : state) w.frame(0.016f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ComponentUpdates)->Apply(sizes);

struct Ticker : engine::Component {
    int ticks = 0;
    engine::Routine everyFrame() {
        for (;;) {
            benchmark::DoNotOptimize(++ticks);
            co_await engine::nextFrame();
        }
    }
    // Half a frame: due in the next frame whatever the rounding of game time.
    engine::Routine onTimer() {
        for (;;) {
            benchmark::DoNotOptimize(++ticks);
            co_await engine::waitSeconds(0.5f / 60.0f);
        }
    }
};

void routineSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

// Baseline of the two below: the same count of per-frame ticks as component
// updates, one host object per tick.
void BM_UpdatesEveryFrame(benchmark::State& state) {
    BM_ComponentUpdates(state);
}
BENCHMARK(BM_UpdatesEveryFrame)->Apply(routineSizes);

// N routines, each resumed every frame after a wait of one frame.
void runRoutines(benchmark::State& state, engine::Routine (Ticker::*routine)()) {
    const auto n = static_cast<int>(state.range(0));
    engine::World w;
    std::vector<engine::Ref<Ticker>> hosts;
    for (int i = 0; i < n; ++i) {
        auto host = w.createObject("o")->addComponent<Ticker>();
        host->startRoutine((host.get()->*routine)());
        hosts.push_back(host);
    }
    w.frame(1.0f / 60.0f);
    long long before = 0;
    for (const auto& h : hosts) before += h->ticks;
    for (auto _ : state) w.frame(1.0f / 60.0f);
    long long after = 0;
    for (const auto& h : hosts) after += h->ticks;
    // Shows that the routines did wake: n per frame.
    state.counters["wakes_per_frame"] =
        static_cast<double>(after - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RoutinesWakingEveryFrame(benchmark::State& state) {
    runRoutines(state, &Ticker::everyFrame);
}
BENCHMARK(BM_RoutinesWakingEveryFrame)->Apply(routineSizes);

// N routines that wait a time shorter than a frame: each wakes every frame
// through the timed queue.
void BM_RoutinesWakingOnTimer(benchmark::State& state) {
    runRoutines(state, &Ticker::onTimer);
}
BENCHMARK(BM_RoutinesWakingOnTimer)->Apply(routineSizes);

}  // namespace

BENCHMARK_MAIN();
