#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "GenerateRock.h"
#include "GravityControl.h"
#include "Rock/Rock.h"
#include "RockData.h"
#include "RockNumber.h"
#include "RockType.h"
#include "RocksScene.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Presentation.h"

using namespace engine;
using namespace kinesis::rocks;

namespace {

// Reading a rock's number back from its name, as every rock does when it
// leaves and the table does for every child in every frame.
void BM_RockNumberFromName(benchmark::State& state) {
    const std::string name = "Rock" + std::to_string(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(rockNumberFromName(name));
}
BENCHMARK(BM_RockNumberFromName)->Arg(7)->Arg(123456);

// The rock field's own work in one frame with N standing rocks: each rock's
// removal test and move, the speed controller and the table refresh. No
// physics, no drawing.
void BM_RockFieldFrame(benchmark::State& state) {
    log::setStderrEnabled(false);
    World w;
    random::seed(1);
    Ref<GenerateRock> generator;
    {
        World::BuildScope scope(w);
        ObjectRef normal = w.createObject("RockTemplate");
        normal->setLocalScale({0.01f, 0.01f, 1});
        normal->addComponent<Rock>();
        normal->setActive(false);
        auto gravity = w.createObject("GravityControl")->addComponent<GravityControl>();
        gravity->FullTime = 1.0f;
        ObjectRef g = w.createObject("Generator");
        generator = g->addComponent<GenerateRock>();
        g->addComponent<RockData>();
        g->addComponent<RockType>();
        generator->gravityControl = gravity;
        generator->Rocks = {normal};
        generator->_numOfRocks = static_cast<int>(state.range(0));
        generator->_RangeX = 4.0f;
        generator->_RangeY = 4.0f;
    }
    w.runFrames(2);
    for (auto _ : state) w.frame(1.0f / 60.0f);
    state.counters["rocks"] = static_cast<double>(generator->gameObject().childCount());
    log::setStderrEnabled(true);
}
BENCHMARK(BM_RockFieldFrame)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMicrosecond);

// One whole frame of the level as built for the game, drawn by the headless
// software renderer at 1280x720: input, physics, the level's components, the
// interface and the drawing. The level runs as played (time scale 1, the
// player left alone); when it ends (time frozen by a loss or a win) it is
// built again outside the timing, so that every measured frame steps physics.
void BM_RockLevelFrameSoftware(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    log::setStderrEnabled(false);
    World w;
    PresentationOptions options;
    options.headless = true;
    options.audio = false;
    if (!installPresentation(w, options)) {
        state.SkipWithError("no headless renderer");
        return;
    }
    w.scenes().add(2, "rocks", buildScene);
    auto restart = [&] {
        random::seed(3);
        w.setTimeScale(1.0f);
        w.loadSceneNow(2);
        w.runFrames(5);
    };
    restart();
    Physics2D& physics = Physics2D::of(w);
    std::uint64_t untimedSteps = physics.stepCount();
    std::int64_t restarts = 0;
    for (auto _ : state) {
        if (w.time().timeScale == 0.0f) {
            state.PauseTiming();
            const std::uint64_t before = physics.stepCount();
            restart();
            untimedSteps += physics.stepCount() - before;
            ++restarts;
            state.ResumeTiming();
        }
        w.frame(1.0f / 60.0f);
    }
    // About 0.83 at 60 frames a second and 50 steps a second.
    state.counters["physics_steps_per_frame"] =
        static_cast<double>(physics.stepCount() - untimedSteps) / static_cast<double>(state.iterations());
    state.counters["restarts"] = static_cast<double>(restarts);
    w.setTimeScale(1.0f);
    log::setStderrEnabled(true);
}
BENCHMARK(BM_RockLevelFrameSoftware)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
