#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace {

constexpr int kCount = 10000;

struct Counter : engine::Component {
    int ticks = 0;
    void onUpdate() override { benchmark::DoNotOptimize(++ticks); }
};

// Baseline: plain virtual calls over the same component objects, laid out in
// memory the same way, without the world's frame around them.
void BM_PlainVirtualLoop(benchmark::State& state) {
    engine::World w;
    std::vector<engine::Component*> objects;
    for (int i = 0; i < kCount; ++i) objects.push_back(w.createObject("o")->addComponent<Counter>().get());
    for (auto _ : state) {
        for (engine::Component* o : objects) o->onUpdate();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_ComponentUpdates(benchmark::State& state) {
    engine::World w;
    for (int i = 0; i < kCount; ++i) w.createObject("o")->addComponent<Counter>();
    w.frame(0.016f);
    for (auto _ : state) w.frame(0.016f);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ComponentUpdates);

struct Waiter : engine::Component {
    engine::Routine sleepLong() {
        for (;;) co_await engine::waitSeconds(1.0e6f);
    }
};

void frameWithWaitingRoutines(benchmark::State& state, int routines) {
    engine::World w;
    auto host = w.createObject("host")->addComponent<Waiter>();
    for (int i = 0; i < routines; ++i) host->startRoutine(host->sleepLong());
    w.frame(0.016f);
    for (auto _ : state) w.frame(0.016f);
}

void BM_FrameNoRoutines(benchmark::State& state) {
    frameWithWaitingRoutines(state, 0);
}
void BM_Frame10kWaitingRoutines(benchmark::State& state) {
    frameWithWaitingRoutines(state, kCount);
}
BENCHMARK(BM_FrameNoRoutines);
BENCHMARK(BM_Frame10kWaitingRoutines);

}  // namespace

BENCHMARK_MAIN();
