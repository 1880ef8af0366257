#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "PlainFill.h"
#include "engine/core/Log.h"
#include "engine/platform/Images.h"
#include "engine/platform/Presentation.h"
#include "engine/render/Art.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A headless 1280x720 world drawn by SDL's software renderer.
struct Stage {
    World world;
    Presentation p;

    explicit Stage(bool throughSdl = false) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        log::setStderrEnabled(false);
        PresentationOptions o;
        o.headless = true;
        o.width = 1280;
        o.height = 720;
        o.audio = false;
        o.headlessThroughSdl = throughSdl;
        p = installPresentation(world, o);
        world.createObject("camera")->addComponent<Camera>();
    }

    // With KINESIS_BENCH_PNG set to a directory, the last frame of a run is
    // written there, to look at what was measured.
    ~Stage() {
        const char* dir = std::getenv("KINESIS_BENCH_PNG");
        if (dir == nullptr || name.empty()) return;
        p.render->captureNextFrame(
            [&](const Image& i) { savePng(i, std::string(dir) + "/" + name + ".png"); });
        world.frame(kDt);
    }
    std::string name;

    // Sprites of a few kinds, spread over the view, some turned, some overlapping.
    void addSprites(int count) {
        const std::vector<SpritePtr> art = {
            art::roundedRectSprite(96, 96, 18, Color::rgb8(70, 80, 110)),
            art::circleSprite(80, Color::rgb8(250, 200, 60)),
            art::roundedRectSprite(160, 60, 12, Color::rgb8(90, 180, 120)),
        };
        for (int i = 0; i < count; ++i) {
            ObjectRef o = world.createObject("sprite");
            o->setPosition(
                {-8.0f + static_cast<float>(i % 10) * 1.7f, -4.0f + static_cast<float>(i / 10) * 0.9f, 0});
            if (i % 4 == 3) o->setEulerAngles({0, 0, static_cast<float>(i * 17 % 90)});
            auto r = o->addComponent<SpriteRenderer>();
            r->sprite = art[static_cast<std::size_t>(i) % art.size()];
            r->sortingOrder = i % 3;
        }
    }

    // Labels drawn as the interface does: text rasterised once, drawn as a quad each frame.
    void addLabels(const std::vector<std::string>& texts, bool rasteriseEveryFrame) {
        p.render->addOverlayPass(
            [texts, rasteriseEveryFrame, cache = std::vector<std::pair<TextureHandle, Vec2>>()](
                World&, RenderContext& ctx) mutable {
                if (cache.empty() || rasteriseEveryFrame) {
                    for (auto& [t, s] : cache) ctx.device.destroyTexture(t);
                    cache.clear();
                    for (const std::string& text : texts) {
                        Vec2 size;
                        const TextureHandle t = ctx.device.renderText(text, 32, &size);
                        cache.emplace_back(t, size);
                    }
                }
                float y = 20.0f;
                for (const auto& [t, s] : cache) {
                    ctx.device.drawQuad(
                        t, {Vec2{20, y}, Vec2{20 + s.x, y}, Vec2{20 + s.x, y + s.y}, Vec2{20, y + s.y}},
                        {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}, Color::white());
                    y += s.y + 8.0f;
                }
            });
    }
};

const std::vector<std::string> kLabels = {"Copy the pattern", "进度 3 / 10", "Score 42", "再来一次"};

// Argument 0: the engine's own rasteriser (the headless default); 1: SDL's
// software renderer (what a window without a graphics card uses).
void BM_EmptyFrame(benchmark::State& state) {
    Stage s(state.range(0) != 0);
    s.world.frame(kDt);
    for (auto _ : state) s.world.frame(kDt);
}
BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One full-view quad of flat colour, opaque or see-through.
void BM_FullViewQuad(benchmark::State& state) {
    Stage s(state.range(1) != 0);
    const float alpha = state.range(0) == 0 ? 1.0f : 0.5f;
    s.p.render->addOverlayPass([alpha](World&, RenderContext& ctx) {
        const Vec2 v = ctx.device.viewSize();
        ctx.device.drawQuad({}, {Vec2{0, 0}, Vec2{v.x, 0}, Vec2{v.x, v.y}, Vec2{0, v.y}}, {},
                            Color::rgb8(40, 60, 90).withAlpha(alpha));
    });
    s.world.frame(kDt);
    for (auto _ : state) s.world.frame(kDt);
}
BENCHMARK(BM_FullViewQuad)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"seeThrough", "sdl"})
    ->Unit(benchmark::kMillisecond);

void BM_Frame100SpritesAndLabels(benchmark::State& state) {
    Stage s(state.range(0) != 0);
    s.name = "sprites-labels";
    s.addSprites(100);
    s.addLabels(kLabels, false);
    s.world.frame(kDt);
    for (auto _ : state) s.world.frame(kDt);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Frame100SpritesAndLabels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same with the labels' text rasterised again every frame: what caching saves.
void BM_Frame100SpritesAndLabelsRasterisedEachFrame(benchmark::State& state) {
    Stage s(state.range(0) != 0);
    s.addSprites(100);
    s.addLabels(kLabels, true);
    s.world.frame(kDt);
    for (auto _ : state) s.world.frame(kDt);
}
BENCHMARK(BM_Frame100SpritesAndLabelsRasterisedEachFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Sprites per frame by count and kind, about 70 pixels across each, spread
// over the view: 0 opaque squares, 1 soft-edged discs, 2 squares at half
// opacity. BM_EmptyFrame and BM_PlainFill are the baselines in the same run.
void BM_SpritesPerFrame(benchmark::State& state) {
    Stage s;
    const int count = static_cast<int>(state.range(0));
    const int kind = static_cast<int>(state.range(1));
    s.name = "sprites-" + std::to_string(count) + "-" + std::to_string(kind);
    const SpritePtr sprite = kind == 1 ? art::circleSprite(96, Color::rgb8(250, 200, 60))
                                       : art::roundedRectSprite(96, 96, 0, Color::rgb8(70, 80, 110));
    for (int i = 0; i < count; ++i) {
        ObjectRef o = s.world.createObject("sprite");
        // A fixed scatter (golden-ratio steps) over the 17.8 x 10 unit view.
        const float fx = std::fmod(static_cast<float>(i) * 0.618034f, 1.0f);
        const float fy = std::fmod(static_cast<float>(i) * 0.381966f + 0.1f, 1.0f);
        o->setPosition({-8.4f + fx * 16.8f, -4.5f + fy * 9.0f, 0});
        auto r = o->addComponent<SpriteRenderer>();
        r->sprite = sprite;
        if (kind == 2) r->color = Color::white().withAlpha(0.5f);
    }
    s.world.frame(kDt);
    for (auto _ : state) s.world.frame(kDt);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SpritesPerFrame)
    ->ArgsProduct({{10, 100, 1000}, {0, 1, 2}})
    ->ArgNames({"sprites", "kind"})
    ->Unit(benchmark::kMicrosecond);

void BM_PlainFill(benchmark::State& state) {
    bench_support::plainFill(state);
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMicrosecond);

// A busier world: sprites, a particle effect and a beam-like line.
void BM_FrameSpritesParticlesLine(benchmark::State& state) {
    Stage s(state.range(0) != 0);
    s.name = "sprites-particles-line";
    s.addSprites(100);
    auto fx = s.world.createObject("fx")->addComponent<ParticleEffect>();
    fx->looping = true;
    fx->rateOverTime = 300.0f;
    fx->maxParticles = 300;
    fx->spreadAngle = 180.0f;
    auto line = s.world.createObject("beam")->addComponent<LineRenderer>();
    line->setPositions({{-8, -4, 0}, {0, 4, 0}, {8, -4, 0}, {8, 4, 0}});
    line->setWidth(0.15f);
    s.world.runFrames(60, kDt);
    for (auto _ : state) s.world.frame(kDt);
}
BENCHMARK(BM_FrameSpritesParticlesLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
