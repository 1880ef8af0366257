/*
 * Lays out, draws and hit-tests the canvases of a world. refreshTrees flattens each root canvas
 * into arrays in which parents come before children, graphics stand in drawing order and groups
 * link to their outer group by index; the other passes run over these arrays instead of the
 * hierarchy. The trees are rebuilt when the world's structure or a canvas's order changes, while
 * layoutDirty_ decides separately whether rectangles are computed again. Both draw and hitTest
 * bring the layout up to date before they use the rectangles.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/input/RawInput.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"

namespace engine::ui {

// How a canvas maps to the view: screen canvases directly, world canvases
// through the main camera.
struct UiSystem::Space {
    bool screen = true;
    Vec2 screenSize;
    Camera* camera = nullptr;

    // Screen y runs down and canvas y runs up: in a height of 720, y 20 becomes 700. When screen
    // is false, camera must be set.
    Vec3 toWorld(Vec2 s) const {
        if (screen) return {s.x, screenSize.y - s.y, 0.0f};
        return camera->screenToWorld(s, screenSize);
    }
    Vec2 toScreen(Vec3 w) const {
        if (screen) return {w.x, screenSize.y - w.y};
        return camera->worldToScreen(w, screenSize);
    }
};

namespace {

// No clip and an empty clip differ here: no overlap gives a rectangle of size zero, since nullopt
// would mean that everything shows.
std::optional<Rect> intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    const float x1 = std::min(a->x + a->width, b.x + b.width),
                y1 = std::min(a->y + a->height, b.y + b.height);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Only active canvases count, so a nested canvas becomes a root of its own when the outer one is
// disabled.
bool insideAnotherCanvas(const GameObject& o) {
    for (const GameObject* p = o.parent().get(); p != nullptr; p = p->parent().get()) {
        if (auto c = p->getComponent<Canvas>(); c && c->isActiveAndEnabled()) return true;
    }
    return false;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {}

// Creates the system on first use and registers it with the pointer router, so that hitTest takes
// part in pointer routing. Code that merely wants to look, without creating anything, asks the
// world for the system instead.
UiSystem& UiSystem::of(World& world) {
    if (auto* ui = world.system<UiSystem>()) return *ui;
    PointerRouter& router = PointerRouter::of(world);
    UiSystem* ui = world.addSystem(std::make_unique<UiSystem>(world));
    router.addProvider(ui, PointerRouter::kInterfacePriority);
    ui->hookRenderSystem();
    return *ui;
}

void UiSystem::hookRenderSystem() {
    // The flag keeps the interface from being drawn twice by two overlay passes. Without a render
    // system it stays false, so a later call can still register.
    if (hooked_) return;
    RenderSystem* render = RenderSystem::of(world_);
    if (render == nullptr) return;
    hooked_ = true;
    // Both systems live as long as the world.
    render->addOverlayPass([this](World&, RenderContext& rc) {
        // The view is copied because the function built from it must not depend on the context
        // staying alive.
        const ViewTransform view = rc.view;
        draw(rc.device, &rc.textures, [view](Vec3 w) { return view.toScreen(w); });
    });
}

void UiSystem::addCanvas(Ref<Canvas> canvas) {
    // A canvas is held once, however often it is added. The position in this list later decides
    // between equal sorting orders.
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiSystem::removeCanvas(const Ref<Canvas>& canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
}

std::vector<Ref<Canvas>> UiSystem::rootCanvases() const {
    std::vector<Ref<Canvas>> out;
    for (const Ref<Canvas>& c : canvases_) {
        if (c && c->isActiveAndEnabled() && !insideAnotherCanvas(c->gameObject())) out.push_back(c);
    }
    // World canvases below screen ones; then by sorting order, ties in order of enabling.
    std::stable_sort(out.begin(), out.end(), [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
        const bool sa = a->mode == Canvas::Mode::Screen;
        const bool sb = b->mode == Canvas::Mode::Screen;
        if (sa != sb) return !sa;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

// Raw input comes first because pointer positions are given in its screen units; the device and a
// fixed size are fallbacks for running without it.
Vec2 UiSystem::screenSize() const {
    if (const auto* raw = world_.system<RawInput>()) return raw->screenSize();
    return device_ != nullptr ? device_->viewSize() : Vec2{1280, 720};
}

void UiSystem::refreshTrees() {
    // The structure version covers changes to the hierarchy. Mode and sorting order are compared
    // with the copies taken when the tree was built, as they decide the order of the trees.
    bool stale = !treesBuilt_ || treesVersion_ != world_.structureVersion();
    for (const Tree& t : trees_) {
        if (stale) break;
        const Canvas* c = t.canvas.get();
        stale = c == nullptr || c->mode != t.mode || c->sortingOrder != t.sortingOrder;
        if (c != nullptr && c->mode != t.mode) layoutDirty_ = true;
    }
    if (!stale) return;

    // References whose canvas is gone are dropped here.
    canvases_.erase(
        std::remove_if(canvases_.begin(), canvases_.end(), [](const Ref<Canvas>& c) { return !c; }),
        canvases_.end());
    std::vector<Tree> trees;
    controls_.clear();
    for (const Ref<Canvas>& canvas : rootCanvases()) {
        Tree t;
        t.canvas = canvas;
        t.mode = canvas->mode;
        t.sortingOrder = canvas->sortingOrder;
        t.referenceResolution = canvas->referenceResolution;
        t.match = canvas->matchWidthOrHeight;
        t.fit = canvas->fit;
        // Depth first in hierarchy order, as drawn; the parent's element and
        // group come before the children's.
        struct Visit {
            GameObject* object;
            int parent;
            int group;
        };
        // An explicit stack replaces recursion. An index of -1 stands for no parent element or no
        // group.
        std::vector<Visit> stack{{&canvas->gameObject(), -1, -1}};
        while (!stack.empty()) {
            const Visit v = stack.back();
            stack.pop_back();
            GameObject& o = *v.object;
            // The children are pushed only further down, so an inactive object takes its whole
            // branch out of the tree.
            if (!o.activeInHierarchy() || o.destroyPending()) continue;
            Element e;
            e.object = o.ref();
            e.parentObject = o.parent().id();
            e.parent = v.parent;
            e.group = v.group;
            const int index = static_cast<int>(t.elements.size());
            const std::size_t firstControl = controls_.size();
            for (int i = 0; i < o.componentCount(); ++i) {
                Component* c = o.componentAt(i);
                if (c->destroyed()) continue;
                if (auto* l = dynamic_cast<RectLayout*>(c)) {
                    // If an object has several layouts, the first one counts.
                    if (!e.layout) e.layout = l->ref<RectLayout>();
                } else if (auto* g = dynamic_cast<Graphic*>(c)) {
                    t.graphics.push_back({g->ref<Graphic>(), index});
                } else if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
                    if (group->isActiveAndEnabled()) {
                        // Each group points to the one around it: under group 2, a new group
                        // stored at index 5 gets parent 2. Several groups on one object form a
                        // chain in the same way, so all of them take effect.
                        t.groups.push_back({group->ref<CanvasGroup>(), e.group});
                        e.group = static_cast<int>(t.groups.size()) - 1;
                    }
                }
                if (auto* sel = dynamic_cast<Selectable*>(c)) {
                    Control control;
                    control.selectable = sel->ref<Selectable>();
                    if (auto* slider = dynamic_cast<Slider*>(sel)) control.slider = slider->ref<Slider>();
                    // The tree is added to the list only after its walk, so the current size is
                    // the index it will get.
                    control.tree = static_cast<int>(trees.size());
                    controls_.push_back(control);
                }
            }
            // Every group on the object counts, whatever the order of its components.
            for (std::size_t k = firstControl; k < controls_.size(); ++k) controls_[k].group = e.group;
            t.elements.push_back(e);
            // Pushed last to first, so the first child is popped next and the walk follows
            // hierarchy order.
            for (int i = o.childCount() - 1; i >= 0; --i) {
                if (GameObject* child = o.child(i).get()) stack.push_back({child, index, e.group});
            }
        }
        trees.push_back(std::move(t));
    }

    // A change elsewhere in the world leaves the elements as they were: no
    // layout is due for it.
    bool same = trees.size() == trees_.size();
    for (std::size_t i = 0; same && i < trees.size(); ++i) {
        const auto& a = trees[i].elements;
        const auto& b = trees_[i].elements;
        // Index k can be compared directly because both walks use the same order; a differing
        // size, object, parent or layout means the rectangles are due again.
        same = trees[i].canvas == trees_[i].canvas && a.size() == b.size();
        for (std::size_t k = 0; same && k < a.size(); ++k) {
            same = a[k].object == b[k].object && a[k].parentObject == b[k].parentObject &&
                   a[k].layout == b[k].layout;
            // The new elements have no rectangles yet, and when nothing differs no layout pass
            // will fill them in. If a later element differs, the pass overwrites what was copied.
            trees[i].elements[k].rect = b[k].rect;
        }
    }
    if (!same) layoutDirty_ = true;
    trees_ = std::move(trees);
    treesBuilt_ = true;
    treesVersion_ = world_.structureVersion();
}

// One pass from front to back is enough, because a parent's rectangle is final before its children
// read it. The canvas is fitted to the screen first, since everything below depends on its
// rectangle.
void UiSystem::layoutTree(Tree& t, Vec2 screen) {
    if (Canvas* canvas = t.canvas.get()) canvas->fitScreen(screen);
    for (Element& e : t.elements) {
        RectLayout* layout = e.layout.get();
        if (layout == nullptr) {
            e.rect = {};
            continue;
        }
        // The root's parent is outside the tree, so its rectangle comes from the hierarchy. The
        // others use the stored one, which saves a climb for each element.
        if (e.parent < 0) {
            layout->apply();
            e.rect = layout->rect();
        } else {
            const Element& p = t.elements[static_cast<std::size_t>(e.parent)];
            // An element without a layout passes an empty rectangle on, the same as
            // RectLayout::parentRect does.
            const Rect parent = p.layout ? p.rect : Rect{};
            layout->apply(parent);
            e.rect = layout->rectIn(parent);
        }
    }
}

void UiSystem::ensureLayout() {
    refreshTrees();
    const Vec2 screen = screenSize();
    // A new screen size changes the fit of the canvases without any layout being marked dirty, so
    // it is compared here. The scaling fields below are watched in the same way.
    if (screen != laidOutFor_) layoutDirty_ = true;
    for (const Tree& t : trees_) {
        const Canvas* c = t.canvas.get();
        if (c != nullptr && (c->referenceResolution != t.referenceResolution ||
                             c->matchWidthOrHeight != t.match || c->fit != t.fit))
            layoutDirty_ = true;
    }
    if (!layoutDirty_) return;
    for (Tree& t : trees_) {
        if (const Canvas* c = t.canvas.get()) {
            // The copies are renewed only when a pass runs; until then a difference keeps asking
            // for one.
            t.referenceResolution = c->referenceResolution;
            t.match = c->matchWidthOrHeight;
            t.fit = c->fit;
        }
        layoutTree(t, screen);
    }
    // The pass itself set rectangles (the canvases' own); they are laid out.
    layoutDirty_ = false;
    laidOutFor_ = screen;
    ++layoutPasses_;
}

// Brings slider visuals and control tints in line with the current fields. Interactable is a plain
// field whose change sends no event, so the state is worked out anew on each call.
void UiSystem::refreshStates() {
    refreshTrees();
    // Canvas groups above a root canvas are outside its tree: looked at once per tree.
    std::vector<char> above(trees_.size(), 1);
    for (std::size_t i = 0; i < trees_.size(); ++i) {
        const Canvas* canvas = trees_[i].canvas.get();
        if (canvas == nullptr) continue;
        // The walk stops at the first group that refuses input, as no group further up could allow
        // it again.
        for (const GameObject* o = canvas->gameObject().parent().get(); o != nullptr && above[i];
             o = o->parent().get()) {
            for (const Ref<CanvasGroup>& g : o->getComponents<CanvasGroup>()) {
                if (g->isActiveAndEnabled() && !g->interactable) above[i] = 0;
            }
        }
    }
    for (const Control& c : controls_) {
        if (Slider* slider = c.slider.get()) slider->refreshVisuals();
        if (Selectable* sel = c.selectable.get()) {
            const auto tree = static_cast<std::size_t>(c.tree);
            // The groups inside the tree and those above the canvas must both allow input; the
            // control adds its own flag.
            sel->refreshTint(above[tree] != 0 && allowsInput(trees_[tree], c.group));
        }
    }
}

bool UiSystem::allowsInput(const Tree& t, int group) {
    // Goes from the innermost group outwards until -1, so an element without a group is allowed.
    for (int g = group; g >= 0; g = t.groups[static_cast<std::size_t>(g)].parent) {
        const CanvasGroup* c = t.groups[static_cast<std::size_t>(g)].group.get();
        if (c != nullptr && !c->interactable) return false;
    }
    return true;
}

// Carries a world point into an element's space by way of its parent's result. Results are kept
// under the current stamp, so elements that share ancestors share the work. The caller must have
// sized the arrays and raised the stamp for this tree and point.
Vec3 UiSystem::localPoint(const Tree& t, int element, Vec3 world) {
    const auto i = static_cast<std::size_t>(element);
    if (hitStamps_[i] == hitStamp_) return hitPoints_[i];
    const Element& e = t.elements[i];
    Vec3 p{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 0.0f};
    if (const GameObject* o = e.object.get()) {
        if (e.parent < 0) {
            p = o->inverseTransformPoint(world);
        } else {
            // The inverse of this element's own translation, rotation and scale.
            const Vec3 d =
                o->localRotation().inverse().rotate(localPoint(t, e.parent, world) - o->localPosition());
            const Vec3 s = o->localScale();
            // A scale close to zero has no usable inverse, so the point is left at infinity
            // instead of being divided.
            if (std::fabs(s.x) > 1e-12f && std::fabs(s.y) > 1e-12f && std::fabs(s.z) > 1e-12f)
                p = {d.x / s.x, d.y / s.y, d.z / s.z};
        }
    }
    hitStamps_[i] = hitStamp_;
    hitPoints_[i] = p;
    return p;
}

void UiSystem::layout() {
    // States go first: a slider refresh may move anchors and mark the layout dirty, and the pass
    // that follows then picks it up in the same frame.
    refreshStates();
    ensureLayout();
}

// Alphas multiply outwards: 0.5 inside 0.8 gives 0.4, and an element without a group gets 1.
float UiSystem::alphaOf(const Tree& t, int group) {
    float alpha = 1.0f;
    for (int g = group; g >= 0; g = t.groups[static_cast<std::size_t>(g)].parent) {
        if (const CanvasGroup* c = t.groups[static_cast<std::size_t>(g)].group.get()) alpha *= c->alpha();
    }
    return alpha;
}

// One group that lets the pointer through is enough, at any level above the element.
bool UiSystem::blocks(const Tree& t, int group) {
    for (int g = group; g >= 0; g = t.groups[static_cast<std::size_t>(g)].parent) {
        const CanvasGroup* c = t.groups[static_cast<std::size_t>(g)].group.get();
        if (c != nullptr && !c->blocksPointer) return false;
    }
    return true;
}

// Climbs to the very top and keeps the last active canvas found, so the outermost one sets the
// space for everything nested in it.
GameObject* UiSystem::rootCanvasObject(const GameObject& element) const {
    GameObject* root = nullptr;
    for (GameObject* o = element.ref().get(); o != nullptr; o = o->parent().get()) {
        if (auto c = o->getComponent<Canvas>(); c && c->isActiveAndEnabled()) root = o;
    }
    return root;
}

// Gives nothing without an active canvas above the element, or for a world canvas without a main
// camera. The result holds a plain camera pointer and is meant to be used at once, not stored.
std::optional<UiSystem::Space> UiSystem::spaceOf(const GameObject& element) const {
    GameObject* root = rootCanvasObject(element);
    if (root == nullptr) return std::nullopt;
    Space s;
    s.screenSize = screenSize();
    if (root->getComponent<Canvas>()->mode == Canvas::Mode::World) {
        auto cam = Camera::main(world_);
        if (!cam) return std::nullopt;
        s.screen = false;
        s.camera = cam.get();
    }
    return s;
}

// The inverse of localToScreen; the callers handle an empty result as a place that cannot be
// reached.
std::optional<Vec2> UiSystem::screenToLocal(const GameObject& element, Vec2 screen) const {
    auto space = spaceOf(element);
    if (!space) return std::nullopt;
    return element.inverseTransformPoint(space->toWorld(screen)).xy();
}

std::optional<Vec2> UiSystem::localToScreen(const GameObject& element, Vec2 local) const {
    auto space = spaceOf(element);
    if (!space) return std::nullopt;
    return space->toScreen(element.transformPoint({local.x, local.y, 0.0f}));
}

// Intersects the screen boxes of all active masks on the element and above it. A turned mask clips
// by the box around its corners, not by its exact outline. No value means no clipping.
std::optional<Rect> UiSystem::clipRectOf(const GameObject& element) const {
    if (masks_ == 0) return std::nullopt;
    std::optional<Rect> clip;
    for (const GameObject* o = &element; o != nullptr; o = o->parent().get()) {
        auto mask = o->getComponent<RectMask>();
        if (!mask || !mask->isActiveAndEnabled()) continue;
        auto layout = o->getComponent<RectLayout>();
        if (!layout) continue;
        const Rect r = layout->rect();
        // The start values are inside out, so the first corner replaces all four of them.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (Vec2 c : {Vec2{r.x, r.y}, Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y + r.height},
                       Vec2{r.x + r.width, r.y}}) {
            const auto p = localToScreen(*o, c);
            if (!p) return std::nullopt;
            x0 = std::min(x0, p->x);
            y0 = std::min(y0, p->y);
            x1 = std::max(x1, p->x);
            y1 = std::max(y1, p->y);
        }
        clip = intersect(clip, Rect{x0, y0, x1 - x0, y1 - y0});
    }
    return clip;
}

// Walks trees and graphics backwards, so what was drawn last is tried first. A tree with no hit
// lets the point fall through to the one below it.
std::optional<PointerHit> UiSystem::hitTest(World&, Vec2 screen) {
    // Rectangles may have changed since the last draw, and the trees used below must be current.
    ensureLayout();
    for (auto it = trees_.rbegin(); it != trees_.rend(); ++it) {
        const Tree& t = *it;
        const Canvas* canvas = t.canvas.get();
        if (canvas == nullptr) continue;
        GameObject& root = canvas->gameObject();
        auto space = spaceOf(root);
        if (!space) continue;
        const Vec3 point = space->toWorld(screen);
        if (hitPoints_.size() < t.elements.size()) {
            // The scratch arrays only grow and are shared by all trees, so the same index means
            // different elements in different trees.
            hitPoints_.resize(t.elements.size());
            hitStamps_.resize(t.elements.size(), 0);
        }
        // A new stamp for each tree makes earlier results invalid without clearing the array.
        if (++hitStamp_ == 0) {  // wrapped: no stale stamp may match
            std::fill(hitStamps_.begin(), hitStamps_.end(), 0u);
            hitStamp_ = 1;
        }
        // Topmost first: the last drawn graphic under the point.
        GameObject* top = nullptr;
        for (auto g = t.graphics.rbegin(); g != t.graphics.rend() && top == nullptr; ++g) {
            const Graphic* graphic = g->graphic.get();
            if (graphic == nullptr || !graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
            const Element& e = t.elements[static_cast<std::size_t>(g->element)];
            // Without a layout there is no rectangle to test, and graphics in a group that lets
            // the pointer through are passed over.
            if (!e.layout || !blocks(t, e.group)) continue;
            GameObject* o = e.object.get();
            if (o == nullptr) continue;
            // The carried point rounds differently from the element's matrix:
            // it only rules out what is clearly outside, and the matrix, as
            // screenToLocal uses it, decides near and on the edges.
            const Vec2 near = localPoint(t, g->element, point).xy();
            // The margin grows with the coordinates, as rounding errors do: at x 999 and y 0 it is
            // 1.
            const float margin = 1e-3f * (1.0f + std::fabs(near.x) + std::fabs(near.y));
            const Rect& r = e.rect;
            if (!(near.x >= r.x - margin && near.x <= r.x + r.width + margin && near.y >= r.y - margin &&
                  near.y <= r.y + r.height + margin))
                continue;
            if (!r.contains(o->inverseTransformPoint(point).xy())) continue;
            // A part hidden by a mask must not catch the pointer. This is tested late because it
            // climbs the hierarchy.
            if (const auto clip = clipRectOf(*o); clip && !clip->contains(screen)) continue;
            top = o;
        }
        if (top == nullptr) continue;
        // The press goes to the nearest control at or above the graphic.
        GameObject* target = top;
        for (GameObject* o = top; o != nullptr; o = o->parent().get()) {
            // A control that is not interactable still takes the press; it ignores it itself and
            // nothing behind it reacts.
            if (auto s = o->getComponent<Selectable>(); s && s->isActiveAndEnabled()) {
                target = o;
                break;
            }
            // Controls above the canvas are outside this tree and get no press from it.
            if (o == &root) break;
        }
        return PointerHit{target->ref(), point};
    }
    return std::nullopt;
}

void UiSystem::draw(RenderDevice& device, TextureCache* textures, const std::function<Vec2(Vec3)>& view) {
    // Cached text and shapes belong to the device they were made with, so a new device starts with
    // empty caches.
    if (device_ != &device) {
        text_.forget();
        shapes_.forget();
        device_ = &device;
    }
    layout();
    const Vec2 screen = screenSize();
    const Vec2 viewSize = device.viewSize();
    // Converts screen units into device pixels: a view 2880 wide on a screen of 1440 gives 2. A
    // screen without size falls back to 1.
    const Vec2 pixelScale{screen.x > 0 ? viewSize.x / screen.x : 1.0f,
                          screen.y > 0 ? viewSize.y / screen.y : 1.0f};

    for (const Tree& t : trees_) {
        const Canvas* canvas = t.canvas.get();
        if (canvas == nullptr) continue;
        DrawContext ctx{device, text_, shapes_, textures, {}, true, pixelScale, screen.y, {}, 1.0f, {}};
        if (canvas->mode == Canvas::Mode::World) {
            ctx.screenSpace = false;
            // The render pass supplies its own view, so that world canvases match the frame being
            // drawn. Otherwise the main camera serves, and without one the canvas is left out.
            if (view) {
                ctx.worldToView = view;
            } else {
                auto cam = Camera::main(world_);
                if (!cam) continue;
                Camera* camera = cam.get();  // used within this call only
                ctx.worldToView = [camera, viewSize](Vec3 w) { return camera->worldToScreen(w, viewSize); };
            }
        }
        // Graphics of one element follow each other in the list, so matrix, clip and alpha are
        // worked out once for all of them.
        int current = -1;  // the element whose matrix and clip are in ctx
        bool skip = false;
        for (const GraphicEntry& entry : t.graphics) {
            Graphic* g = entry.graphic.get();
            if (g == nullptr || !g->isActiveAndEnabled()) continue;
            const Element& e = t.elements[static_cast<std::size_t>(entry.element)];
            if (entry.element != current) {
                current = entry.element;
                GameObject* o = e.object.get();
                const float alpha = alphaOf(t, e.group);
                // The flag lasts until the element changes, so its remaining graphics are passed
                // over as well.
                skip = o == nullptr || !e.layout || alpha <= 0.0f;
                if (skip) continue;
                // A clip still set from an earlier element also leads in here, so that it can be
                // lifted.
                if (masks_ > 0 || ctx.clip) {
                    std::optional<Rect> clip = clipRectOf(*o);
                    if (clip) {
                        // Clips are computed in screen units, but the device works in its own
                        // pixels.
                        clip = Rect{clip->x * pixelScale.x, clip->y * pixelScale.y,
                                    clip->width * pixelScale.x, clip->height * pixelScale.y};
                    }
                    if (clip && (clip->width <= 0.0f || clip->height <= 0.0f)) {  // masked away
                        skip = true;
                        continue;
                    }
                    // The device is told only about changes, and ctx.clip must mirror what it was
                    // last told.
                    if (clip != ctx.clip) device.setClip(clip);
                    ctx.clip = clip;
                }
                ctx.localToWorld = o->localToWorldMatrix();
                ctx.alpha = alpha;
            }
            if (skip) continue;
            g->draw(ctx, e.rect);
        }
        // The next canvas starts with no clip in its context, so the device must have none either,
        // or that canvas would be cut off.
        if (ctx.clip) device.setClip(std::nullopt);
    }
    text_.endFrame(device);
}

void UiSystem::onSceneUnloaded(World&) {
    // The focus is simply dropped here; since unfocus() is not called, no onEndEdit event fires.
    focused_ = {};
}

}  // namespace engine::ui
