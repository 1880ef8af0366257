#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Pointer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Draw.h"

namespace engine::ui {

class Canvas;
class InputField;
class RectLayout;

// The interface of one world: its canvases, their layout and drawing, the
// pointer hit test and the focused text field. Created on first use (a
// canvas that is enabled creates it); it puts itself before the world's
// colliders in pointer routing.
//
// Screen positions are view pixels with the origin at the top left, as the
// raw input reports them; the view size is the raw input's screen size.
class UiSystem final : public EngineSystem, private PointerHitProvider {
public:
    explicit UiSystem(World& world);
    static UiSystem& of(World& world);

    void addCanvas(Ref<Canvas> canvas);
    void removeCanvas(const Ref<Canvas>& canvas);
    // The canvases that are roots (not inside another canvas), in drawing order.
    std::vector<Ref<Canvas>> rootCanvases() const;

    Vec2 screenSize() const;

    // Fits screen canvases to the view and lays every element out; refreshes
    // tints and slider fills. Drawing and hit tests do this first.
    void layout();
    // Draws every canvas: world canvases through the camera, then screen
    // canvases over them, each in hierarchy order. The render system calls
    // this in its overlay pass; view maps world positions to view pixels (the
    // main camera's mapping when none is given).
    void draw(RenderDevice& device, TextureCache* textures = nullptr,
              const std::function<Vec2(Vec3)>& view = {});

    // The topmost pointer target at a screen position: the object of the
    // topmost raycast-target graphic under it, or the nearest button, field
    // or slider above that graphic.
    std::optional<PointerHit> hitTest(World& world, Vec2 screenPosition) override;

    // Conversions between screen positions and an element's own space
    // (none when the element is not under a canvas).
    std::optional<Vec2> screenToLocal(const GameObject& element, Vec2 screen) const;
    std::optional<Vec2> localToScreen(const GameObject& element, Vec2 local) const;

    // The screen rectangle (origin top-left) that the masks on the element
    // and above it leave it; none when no mask clips it, an empty rectangle
    // when they hide it.
    std::optional<Rect> clipRectOf(const GameObject& element) const;
    // Enabled masks count themselves here, so that clipping costs nothing without them.
    void addMask() { ++masks_; }
    void removeMask() { masks_ = masks_ > 0 ? masks_ - 1 : 0; }

    Ref<InputField> focused() const { return focused_; }
    void setFocused(Ref<InputField> field) { focused_ = field; }

    void onRender(World&) override { hookRenderSystem(); }
    void onSceneUnloaded(World&) override;

    TextCache& textCache() { return text_; }

private:
    struct Space;
    std::optional<Space> spaceOf(const GameObject& element) const;
    GameObject* rootCanvasObject(const GameObject& element) const;
    void hookRenderSystem();

    World& world_;
    std::vector<Ref<Canvas>> canvases_;
    Ref<InputField> focused_;
    TextCache text_;
    ShapeCache shapes_;
    RenderDevice* device_ = nullptr;
    bool hooked_ = false;
    int masks_ = 0;
};

}  // namespace engine::ui
