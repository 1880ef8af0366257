#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/input/Pointer.h"
#include "engine/input/RawInput.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

using namespace engine;

// Records what the interface draws. Text is "rasterised" as a box of half the
// pixel size per byte, so sizes are predictable.
class RecordingDevice final : public RenderDevice {
public:
    struct Draw {
        TextureHandle texture;
        std::vector<Vertex> vertices;
        std::optional<Rect> clip;  // in force when drawn
    };
    Vec2 size{1280, 720};
    std::vector<Draw> draws;
    std::vector<std::string> texts;  // the text of each texture made
    int destroyed = 0;
    int measured = 0;  // measureText calls, renderText's own included

    Vec2 viewSize() const override { return size; }
    TextureHandle createTexture(const Image&, bool) override { return {++next_}; }
    void destroyTexture(TextureHandle) override { ++destroyed; }
    Vec2 textureSize(TextureHandle) const override { return {}; }
    void drawTriangles(TextureHandle t, const Vertex* v, int count) override {
        draws.push_back({t, std::vector<Vertex>(v, v + count), clip});
    }
    TextureHandle renderText(std::string_view utf8, int px, Vec2* sizeOut) override {
        texts.emplace_back(utf8);
        if (sizeOut) *sizeOut = measureText(utf8, px);
        return {++next_};
    }
    Vec2 measureText(std::string_view utf8, int px) override {
        ++measured;
        return {static_cast<float>(utf8.size()) * static_cast<float>(px) * 0.5f, static_cast<float>(px)};
    }
    void setClip(std::optional<Rect> c) override { clip = c; }
    std::optional<Rect> clip;

    // The texture made for a text, or an empty handle.
    TextureHandle textureOf(const std::string& text) const {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i] == text) return {static_cast<std::uint32_t>(i + 1)};
        }
        return {};
    }

private:
    std::uint32_t next_ = 0;
};

// Bounds of a draw's vertices in view pixels.
inline Rect bounds(const RecordingDevice::Draw& d) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vertex& v : d.vertices) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// A world with input, pointer routing and one screen canvas of 1280x720
// reference resolution on a 1280x720 view.
struct UiWorld {
    World w;
    RawInput& raw = RawInput::of(w);
    PointerRouter& router = PointerRouter::of(w);
    ui::UiSystem& ui = ui::UiSystem::of(w);
    ObjectRef canvas;

    UiWorld() {
        raw.setScreenSize({1280, 720});
        canvas = w.createObject("Canvas");
        canvas->addComponent<ui::RectLayout>();
        canvas->addComponent<ui::Canvas>();
        ui.layout();
    }

    // An element under parent (the canvas when empty) with anchors at the
    // parent's centre, placed at pos with the given size.
    ObjectRef element(const std::string& name, Vec2 pos, Vec2 size, ObjectRef parent = {}) {
        ObjectRef o = w.createObject(name, parent ? parent : canvas);
        o->addComponent<ui::RectLayout>()->set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        return o;
    }

    // Screen position (top-left origin) of a point of an element's rectangle.
    Vec2 screenOf(ObjectRef o, Vec2 local = {0, 0}) {
        ui.layout();
        return ui.localToScreen(*o, local).value_or(Vec2{-1, -1});
    }

    void mouse(Vec2 p, bool down) {
        raw.post(raw::MouseMoveEvent{p});
        raw.post(raw::MouseButtonEvent{MouseButton::Left, down, p});
        w.frame(1.0f / 60.0f);
    }
    void click(Vec2 p) {
        mouse(p, true);
        mouse(p, false);
    }
    void touch(std::int64_t finger, raw::TouchEvent::Phase phase, Vec2 p) {
        raw.post(raw::TouchEvent{finger, phase, p});
        w.frame(1.0f / 60.0f);
    }
};

}  // namespace uitest
