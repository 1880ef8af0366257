#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlainFill.h"
#include "Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Images.h"
#include "engine/platform/Presentation.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kDt = 1.0f / 60.0f;

void BM_PlainFill(benchmark::State& state) {
    bench_support::plainFill(state);
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMicrosecond);

// One whole frame of a scene as the game runs it headless at 1280x720 (the
// engine's software rasteriser): update, physics, interface and drawing.
// The scene first runs two seconds, so that openings have played out.
void BM_SceneFrame(benchmark::State& state, const char* name) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    log::setStderrEnabled(false);
    World world;
    kinesis::registerScenes(world.scenes());
    PresentationOptions o;
    o.headless = true;
    o.width = kWidth;
    o.height = kHeight;
    o.audio = false;
    const Presentation p = installPresentation(world, o);
    const SceneEntry* scene = world.scenes().find(std::string_view(name));
    if (!p || scene == nullptr) {
        state.SkipWithError("no headless renderer or no such scene");
        return;
    }
    random::seed(7);
    world.loadSceneNow(scene->index);
    world.runFrames(120, kDt);
    for (auto _ : state) world.frame(kDt);
    if (world.activeSceneIndex() != scene->index)
        state.SkipWithError("the scene ended while it was measured");
    // With KINESIS_BENCH_PNG set to a directory, the last frame is kept there.
    if (const char* dir = std::getenv("KINESIS_BENCH_PNG")) {
        p.render->captureNextFrame(
            [&](const Image& i) { savePng(i, std::string(dir) + "/scene-" + name + ".png"); });
        world.frame(kDt);
    }
    log::setStderrEnabled(true);
}
BENCHMARK_CAPTURE(BM_SceneFrame, main, "main")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneFrame, burger, "burger")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneFrame, rocks, "rocks")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneFrame, mirrors, "mirrors")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneFrame, buttons, "buttons")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneFrame, circles, "circles")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneFrame, glm_demo, "glm-demo")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
