#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

#include "ButtonsScene.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Presentation.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"

using namespace engine;

namespace {

void runFrames(benchmark::State& state, const std::function<void(World&)>& build) {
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
    random::seed(3);
    w.scenes().add(4, "bench", build);
    w.loadSceneNow(4);
    w.runFrames(5);
    for (auto _ : state) w.frame(1.0f / 60.0f);
    log::setStderrEnabled(true);
}

// For scale: a frame that only clears and presents.
void BM_EmptyFrameSoftware(benchmark::State& state) {
    runFrames(state, [](World& w) { w.createObject("Main Camera")->addComponent<Camera>(); });
}
BENCHMARK(BM_EmptyFrameSoftware)->Unit(benchmark::kMicrosecond);

// One full-screen flat image over the clear.
void BM_FullScreenImageSoftware(benchmark::State& state) {
    runFrames(state, [](World& w) {
        w.createObject("Main Camera")->addComponent<Camera>();
        ObjectRef canvas = w.createObject("Canvas");
        canvas->addComponent<ui::RectLayout>();
        canvas->addComponent<ui::Canvas>();
        ObjectRef back = w.createObject("Backdrop", canvas);
        back->addComponent<ui::RectLayout>()->set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        back->addComponent<ui::Image>()->color = Color::rgb8(22, 26, 40);
    });
}
BENCHMARK(BM_FullScreenImageSoftware)->Unit(benchmark::kMicrosecond);

// One whole frame of the button level, drawn by the headless software
// renderer at 1280x720: the game's update, the interface layout and drawing,
// and SDL's rasterising.
void BM_ButtonLevelFrameSoftware(benchmark::State& state) {
    runFrames(state, kinesis::buttons::buildScene);
}
BENCHMARK(BM_ButtonLevelFrameSoftware)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
