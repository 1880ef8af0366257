#include <benchmark/benchmark.h>

#include "Kinesis_Actions.h"
#include "engine/input/InputActionSystem.h"
#include "engine/input/RawInput.h"
#include "engine/scene/World.h"

namespace {

using kinesis::Kinesis_Actions;

// Parse the description, build the set, look up its maps and actions.
void BM_ConstructKinesisActions(benchmark::State& state) {
    for (auto _ : state) {
        Kinesis_Actions k;
        benchmark::DoNotOptimize(&k);
    }
}
BENCHMARK(BM_ConstructKinesisActions)->Unit(benchmark::kMicrosecond);

// Enabling binds all 77 bindings to the devices' controls.
void BM_EnableKinesisActions(benchmark::State& state) {
    engine::World world;
    engine::InputActionSystem::of(world);
    Kinesis_Actions k;
    for (auto _ : state) {
        k.Enable();
        k.Disable();
    }
}
BENCHMARK(BM_EnableKinesisActions)->Unit(benchmark::kMicrosecond);

// A frame of a world holding only the input systems: what a key event adds is
// the difference to this.
void BM_FrameWithoutInput(benchmark::State& state) {
    engine::World world;
    engine::InputActionSystem::of(world);
    Kinesis_Actions k;
    k.Enable();
    for (auto _ : state) world.frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithoutInput);

// One key event per frame, alternately pressing and releasing space, which
// drives Jump and Y_1pan; a handler on each of their phases.
void BM_KeyEventToHandlers(benchmark::State& state) {
    engine::World world;
    engine::RawInput& raw = engine::RawInput::of(world);
    engine::InputActionSystem::of(world);
    Kinesis_Actions k;
    k.Enable();
    int calls = 0;
    for (engine::InputAction* a : {&k.GamePlay().Jump(), &k.GamePlay().Y_1pan()}) {
        a->started += [&](const Kinesis_Actions::CallbackContext&) { ++calls; };
        a->performed += [&](const Kinesis_Actions::CallbackContext&) { ++calls; };
        a->cancelled += [&](const Kinesis_Actions::CallbackContext&) { ++calls; };
    }
    bool down = false;
    for (auto _ : state) {
        down = !down;
        raw.post(engine::raw::KeyEvent{engine::Key::Space, down});
        world.frame(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(calls);
    if (calls < static_cast<int>(state.iterations())) state.SkipWithError("handlers were not called");
}
BENCHMARK(BM_KeyEventToHandlers);

}  // namespace

BENCHMARK_MAIN();
