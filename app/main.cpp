#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Options.h"
#include "Scenes.h"
#include "core/glm/GlmSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Images.h"
#include "engine/platform/Presentation.h"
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

    // The scene is resolved before a window opens, so that a wrong name fails at once.
    int sceneIndex = -1;
    if (opts.scene) {
        const engine::SceneEntry* e = world.scenes().resolve(*opts.scene);
        if (e == nullptr) {
            std::fprintf(stderr, "kinesis: no scene \"%s\"; --list-scenes shows them\n", opts.scene->c_str());
            return 2;
        }
        sceneIndex = e->index;
    } else if (world.scenes().find(0) != nullptr) {
        sceneIndex = 0;
    }

    // Presentation first: scenes find the renderer, audio and input when they are built.
    engine::PresentationOptions po;
    po.headless = opts.headless;
    po.width = opts.width;
    po.height = opts.height;
    po.softwareRenderer = opts.softwareRenderer;
    const engine::Presentation presentation = engine::installPresentation(world, po);
    if (!presentation) {
        std::fprintf(stderr, "kinesis: the display could not be set up (see the log above)\n");
        return 1;
    }

    // The chat client's endpoint and key, from the environment or the config file.
    kinesis::glm::configureFromSettings();

    if (sceneIndex >= 0) {
        world.loadSceneNow(sceneIndex);
    } else {
        engine::log::info("no scenes are registered yet: running the frame loop on an empty scene");
    }

    // A screenshot alone is taken after the first frame.
    const int frames = opts.frames.value_or(opts.screenshot ? 1 : -1);
    bool shotWritten = false;
    // Before the last frame: ask for it to be read back when drawn.
    auto beforeFrame = [&](int i) {
        if (opts.screenshot && i == frames - 1) {
            presentation.render->captureNextFrame([&](const engine::Image& image) {
                shotWritten = engine::savePng(image, *opts.screenshot);
                if (shotWritten) engine::log::info("screenshot written to " + *opts.screenshot);
            });
        }
    };
    auto result = [&] {
        if (opts.screenshot && !shotWritten) {
            std::fprintf(stderr, "kinesis: no screenshot was written to %s\n", opts.screenshot->c_str());
            return 1;
        }
        return 0;
    };

    if (presentation.platform->headless()) {
        for (int i = 0; (frames < 0 || i < frames) && world.isRunning(); ++i) {
            beforeFrame(i);
            world.frame(kHeadlessFrameTime);
        }
        return result();
    }
    // Paced loop: real frame times, idle time spent waiting on timers and I/O.
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (int i = 0; (frames < 0 || i < frames) && world.isRunning(); ++i) {
        const auto now = clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        beforeFrame(i);
        world.frame(dt);
        const int fps = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : 60;
        const double budgetMs = 1000.0 / fps;
        const double spentMs = std::chrono::duration<double, std::milli>(clock::now() - now).count();
        if (spentMs < budgetMs) world.async().idleWait(budgetMs - spentMs);
    }
    return result();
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
