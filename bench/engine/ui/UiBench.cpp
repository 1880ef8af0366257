#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/input/RawInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Takes the draws and drops them: what is measured is the interface's own work.
class NullDevice final : public RenderDevice {
public:
    std::size_t vertices = 0;
    Vec2 viewSize() const override { return {1280, 720}; }
    TextureHandle createTexture(const Image&, bool) override { return {++next_}; }
    void destroyTexture(TextureHandle) override {}
    Vec2 textureSize(TextureHandle) const override { return {}; }
    void drawTriangles(TextureHandle, const Vertex*, int count) override {
        vertices += static_cast<std::size_t>(count);
    }
    TextureHandle renderText(std::string_view s, int px, Vec2* size) override {
        if (size) *size = measureText(s, px);
        return {++next_};
    }
    Vec2 measureText(std::string_view s, int px) override {
        return {static_cast<float>(s.size() * static_cast<std::size_t>(px)) * 0.5f, static_cast<float>(px)};
    }
    void setClip(std::optional<Rect>) override {}

private:
    std::uint32_t next_ = 0;
};

// A grid of buttons, each a rounded image with a label, under one group.
struct Grid {
    World w;
    RawInput& raw = RawInput::of(w);
    ui::UiSystem& ui = ui::UiSystem::of(w);
    Grid(int count) {
        ObjectRef canvas = w.createObject("Canvas");
        canvas->addComponent<ui::RectLayout>();
        canvas->addComponent<ui::Canvas>();
        ObjectRef panel = w.createObject("Panel", canvas);
        panel->addComponent<ui::RectLayout>()->set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        panel->addComponent<ui::CanvasGroup>()->setAlpha(0.9f);
        const int columns = 20;
        for (int i = 0; i < count; ++i) {
            std::string name = std::to_string(i);  // g++ 12 warns falsely on "b" + to_string(i)
            ObjectRef b = w.createObject(name, panel);
            b->addComponent<ui::RectLayout>()->set(
                {0, 1}, {0, 1}, {0, 1}, {10.0f + (i % columns) * 62.0f, -10.0f - (i / columns) * 30.0f},
                {58, 26});
            b->addComponent<ui::Image>()->cornerRadius = 6;
            b->addComponent<ui::Button>();
            ObjectRef t = w.createObject("t", b);
            t->addComponent<ui::RectLayout>()->set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            auto l = t->addComponent<ui::Label>();
            l->text = std::to_string(i);
            l->fontSize = 16;
        }
    }
};

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);
}

// A frame's interface drawing when nothing changed since the last frame.
void BM_UiDraw(benchmark::State& state) {
    Grid g(static_cast<int>(state.range(0)));
    NullDevice dev;
    for (auto _ : state) {
        g.ui.draw(dev);
        benchmark::DoNotOptimize(dev.vertices);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UiDraw)->Apply(sizes);

// Layout after the panel that holds every button changed size.
void BM_UiLayoutAfterResize(benchmark::State& state) {
    Grid g(static_cast<int>(state.range(0)));
    auto panel = g.w.find("Panel")->getComponent<ui::RectLayout>();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        panel->setSizeDelta({wide ? 2.0f : 0.0f, 0.0f});
        g.ui.layout();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UiLayoutAfterResize)->Apply(sizes);

// Layout asked for when nothing changed.
void BM_UiLayoutUnchanged(benchmark::State& state) {
    Grid g(static_cast<int>(state.range(0)));
    g.ui.layout();
    for (auto _ : state) g.ui.layout();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UiLayoutUnchanged)->Apply(sizes);

// What one pointer event costs the interface: the router's hit test at a
// new position, over N buttons that did not change.
void BM_UiPointerEvent(benchmark::State& state) {
    Grid g(static_cast<int>(state.range(0)));
    PointerRouter& router = PointerRouter::of(g.w);
    g.ui.layout();
    float x = 0;
    for (auto _ : state) {
        x = x > 1200 ? 0 : x + 37;
        benchmark::DoNotOptimize(router.hitTest(g.w, {x, 40}));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UiPointerEvent)->Apply(sizes);

// Baseline: the same test written by hand over an array of the buttons'
// screen rectangles, topmost first.
void BM_RectArrayHitBaseline(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    std::vector<Rect> rects;
    const int columns = 20;
    for (int i = 0; i < n; ++i) {
        rects.push_back({10.0f + static_cast<float>(i % columns) * 62.0f,
                         720.0f - 10.0f - static_cast<float>(i / columns) * 30.0f - 26.0f, 58, 26});
    }
    float x = 0;
    for (auto _ : state) {
        x = x > 1200 ? 0 : x + 37;
        const Vec2 p{x, 720.0f - 40.0f};
        int hit = -1;
        for (int i = n - 1; i >= 0; --i) {
            if (rects[static_cast<std::size_t>(i)].contains(p)) {
                hit = i;
                break;
            }
        }
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RectArrayHitBaseline)->Apply(sizes);

}  // namespace
BENCHMARK_MAIN();
