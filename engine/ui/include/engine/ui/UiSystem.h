#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Pointer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Draw.h"

namespace engine::ui {

class CanvasGroup;
class Graphic;
class InputField;
class RectLayout;
class Selectable;
class Slider;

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

    // Refreshes tints and slider fills, then lays the elements out if
    // anything they depend on changed since the last layout: a rectangle's
    // anchors, pivot, position or size, the hierarchy (parents, activation,
    // components), a canvas's settings or the view size. Drawing does this
    // first; hit tests lay out when due but leave tints alone.
    void layout();
    // Makes the next layout lay every element out; rectangles call it when
    // they change.
    void markLayoutDirty() { layoutDirty_ = true; }
    // How many times elements were laid out (for tests and benchmarks).
    std::uint64_t layoutPasses() const { return layoutPasses_; }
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

    // The elements of each root canvas in drawing order, with their typed
    // components, kept until the hierarchy changes; the walks of every frame
    // and every pointer event go over these lists instead of the objects.
    struct Element {
        ObjectRef object;
        SlotId parentObject;
        Ref<RectLayout> layout;
        int parent = -1;  // the element of the parent object, if in the same tree
        int group = -1;   // the innermost canvas group on this element or above
        Rect rect;        // as of the last layout
    };
    struct GraphicEntry {
        Ref<Graphic> graphic;
        int element = 0;
    };
    struct GroupEntry {
        Ref<CanvasGroup> group;
        int parent = -1;
    };
    struct Tree {
        Ref<Canvas> canvas;
        Canvas::Mode mode = Canvas::Mode::Screen;
        int sortingOrder = 0;
        Vec2 referenceResolution;
        float match = 0.0f;
        Canvas::Fit fit = Canvas::Fit::MatchWidthOrHeight;
        std::vector<Element> elements;
        std::vector<GraphicEntry> graphics;
        std::vector<GroupEntry> groups;
    };
    // Rebuilds the lists when the hierarchy or a canvas's order changed.
    void refreshTrees();
    // Lays out when due.
    void ensureLayout();
    void layoutTree(Tree& tree, Vec2 screen);
    void refreshStates();
    static float alphaOf(const Tree& tree, int group);
    static bool blocks(const Tree& tree, int group);
    static bool allowsInput(const Tree& tree, int group);
    // A world point in an element's own space, carried down from its
    // parent's (each element's transform inverted once per hit test).
    Vec3 localPoint(const Tree& tree, int element, Vec3 world);

    // Buttons, fields and sliders under the canvases, for the refresh of
    // their tints and fills.
    struct Control {
        Ref<Selectable> selectable;
        Ref<Slider> slider;  // empty unless it is one
        int tree = 0;
        int group = -1;
    };

    std::vector<Tree> trees_;
    std::vector<Control> controls_;
    std::vector<Vec3> hitPoints_;
    std::vector<std::uint32_t> hitStamps_;
    std::uint32_t hitStamp_ = 0;
    std::uint64_t treesVersion_ = 0;
    bool treesBuilt_ = false;
    bool layoutDirty_ = true;
    Vec2 laidOutFor_;
    std::uint64_t layoutPasses_ = 0;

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
