#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Options.h"
#include "Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"

namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

int run(const kinesis::Options& opts) {
    engine::World world;
    kinesis::registerScenes(world.scenes());

    if (opts.listScenes) {
        for (const auto& e : world.scenes().entries()) std::printf("%d\t%s\n", e.index, e.name.c_str());
        return 0;
    }
    if (opts.seed) engine::random::seed(*opts.seed);

    if (opts.scene) {
        const engine::SceneEntry* e = world.scenes().resolve(*opts.scene);
        if (e == nullptr) {
            std::fprintf(stderr, "kinesis: no scene \"%s\"; --list-scenes shows them\n", opts.scene->c_str());
            return 2;
        }
        world.loadSceneNow(e->index);
    } else if (world.scenes().find(0) != nullptr) {
        world.loadSceneNow(0);
    } else {
        engine::log::info("no scenes are registered yet: running the frame loop on an empty scene");
    }

    const int frames = opts.frames.value_or(-1);
    if (opts.headless) {
        for (int i = 0; (frames < 0 || i < frames) && world.isRunning(); ++i) world.frame(kHeadlessFrameTime);
        return 0;
    }
    // Paced loop: real frame times, idle time spent waiting on timers and I/O.
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (int i = 0; (frames < 0 || i < frames) && world.isRunning(); ++i) {
        const auto now = clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        world.frame(dt);
        const int fps = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : 60;
        const double budgetMs = 1000.0 / fps;
        const double spentMs = std::chrono::duration<double, std::milli>(clock::now() - now).count();
        if (spentMs < budgetMs) world.async().idleWait(budgetMs - spentMs);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const kinesis::Options opts = kinesis::parseOptions(args);
    if (!opts.errors.empty()) {
        for (const auto& e : opts.errors) std::fprintf(stderr, "kinesis: %s\n", e.c_str());
        std::fputs(kinesis::usageText(), stderr);
        return 2;
    }
    if (opts.help) {
        std::fputs(kinesis::usageText(), stdout);
        return 0;
    }
    return run(opts);
}
