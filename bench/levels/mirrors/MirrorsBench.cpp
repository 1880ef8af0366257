#include <benchmark/benchmark.h>

#include "MirrorsTestKit.h"

using namespace mirrors_test;

namespace {

// One trace through a square of four mirrors, with the physics step that
// follows it in a frame: the beam goes round until the reflection bound stops
// it, the longest trace the level can make.
void BM_TraceToTheReflectionBound(benchmark::State& state) {
    World w;
    Beam b;
    {
        World::BuildScope scope(w);
        b = beam(w, {0, 0, 1}, {1, 0, 0});
        mirror(w, {2, 0}, 45);
        mirror(w, {2, 2}, -45);
        mirror(w, {-2, 2}, 45);
        mirror(w, {-2, 0}, -45);
        for (int i = 0; i < state.range(0); ++i) box(w, "Rock", {6.0f + i, 6.0f});  // bystanders
    }
    ScopedLogCapture log(true);
    w.frame(1.0f / 60.0f);
    Physics2D& physics = Physics2D::of(w);
    for (auto _ : state) {
        b.line->GetPointList();
        // Each trace reshapes the beam's collider; the frame's physics step
        // settles that in the broad phase, so it belongs to the cost.
        physics.step(0.02f);
        log.clear();
    }
    state.counters["points"] = static_cast<double>(b.renderer->positionCount());
}
BENCHMARK(BM_TraceToTheReflectionBound)->Arg(0)->Arg(100);

// The level as the player meets it: a press places a mirror, 0.1 s later the
// beam is traced again; measured per press and trace, with the frames between.
void BM_PressAndReTrace(benchmark::State& state) {
    Level level(3);
    level.frame();
    ScopedLogCapture log(true);
    auto button = level.button(1, 1);
    for (auto _ : state) {
        button->CloneMirror();
        level.w.runFrames(7);
        log.clear();
    }
}
BENCHMARK(BM_PressAndReTrace);

}  // namespace

BENCHMARK_MAIN();
