#include "engine/ui/UiSystem.h"

#include <algorithm>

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

// Depth first in hierarchy order: the order of drawing. Each object is
// visited with the opacity of the groups on it and above it, and whether
// they let the pointer through.
template <class F>
void walk(GameObject& o, float alpha, bool blocks, F&& visit) {
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    for (int i = 0; i < o.componentCount(); ++i) {
        if (auto* g = dynamic_cast<CanvasGroup*>(o.componentAt(i)); g && g->isActiveAndEnabled()) {
            alpha *= g->alpha();
            blocks = blocks && g->blocksPointer;
        }
    }
    visit(o, alpha, blocks);
    for (int i = 0; i < o.childCount(); ++i) {
        if (GameObject* child = o.child(i).get()) walk(*child, alpha, blocks, visit);
    }
}

std::optional<Rect> intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    const float x1 = std::min(a->x + a->width, b.x + b.width),
                y1 = std::min(a->y + a->height, b.y + b.height);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool insideAnotherCanvas(const GameObject& o) {
    for (const GameObject* p = o.parent().get(); p != nullptr; p = p->parent().get()) {
        if (auto c = p->getComponent<Canvas>(); c && c->isActiveAndEnabled()) return true;
    }
    return false;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {}

UiSystem& UiSystem::of(World& world) {
    if (auto* ui = world.system<UiSystem>()) return *ui;
    PointerRouter& router = PointerRouter::of(world);
    UiSystem* ui = world.addSystem(std::make_unique<UiSystem>(world));
    router.addProvider(ui, PointerRouter::kInterfacePriority);
    ui->hookRenderSystem();
    return *ui;
}

void UiSystem::hookRenderSystem() {
    if (hooked_) return;
    RenderSystem* render = RenderSystem::of(world_);
    if (render == nullptr) return;
    hooked_ = true;
    // Both systems live as long as the world.
    render->addOverlayPass([this](World&, RenderContext& rc) {
        const ViewTransform view = rc.view;
        draw(rc.device, &rc.textures, [view](Vec3 w) { return view.toScreen(w); });
    });
}

void UiSystem::addCanvas(Ref<Canvas> canvas) {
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

Vec2 UiSystem::screenSize() const {
    if (const auto* raw = world_.system<RawInput>()) return raw->screenSize();
    return device_ != nullptr ? device_->viewSize() : Vec2{1280, 720};
}

void UiSystem::layout() {
    canvases_.erase(
        std::remove_if(canvases_.begin(), canvases_.end(), [](const Ref<Canvas>& c) { return !c; }),
        canvases_.end());
    const Vec2 screen = screenSize();
    for (const Ref<Canvas>& canvas : rootCanvases()) {
        canvas->fitScreen(screen);
        walk(canvas->gameObject(), 1.0f, true, [](GameObject& o, float, bool) {
            for (int i = 0; i < o.componentCount(); ++i) {
                Component* c = o.componentAt(i);
                if (auto* l = dynamic_cast<RectLayout*>(c)) {
                    l->apply();
                } else if (auto* s = dynamic_cast<Slider*>(c)) {
                    s->refreshVisuals();
                    s->refreshTint();
                } else if (auto* sel = dynamic_cast<Selectable*>(c)) {
                    sel->refreshTint();
                }
            }
        });
    }
}

GameObject* UiSystem::rootCanvasObject(const GameObject& element) const {
    GameObject* root = nullptr;
    for (GameObject* o = element.ref().get(); o != nullptr; o = o->parent().get()) {
        if (auto c = o->getComponent<Canvas>(); c && c->isActiveAndEnabled()) root = o;
    }
    return root;
}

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

std::optional<Rect> UiSystem::clipRectOf(const GameObject& element) const {
    if (masks_ == 0) return std::nullopt;
    std::optional<Rect> clip;
    for (const GameObject* o = &element; o != nullptr; o = o->parent().get()) {
        auto mask = o->getComponent<RectMask>();
        if (!mask || !mask->isActiveAndEnabled()) continue;
        auto layout = o->getComponent<RectLayout>();
        if (!layout) continue;
        const Rect r = layout->rect();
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

std::optional<PointerHit> UiSystem::hitTest(World&, Vec2 screen) {
    layout();
    const std::vector<Ref<Canvas>> canvases = rootCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        GameObject& root = (*it)->gameObject();
        auto space = spaceOf(root);
        if (!space) continue;
        const Vec3 point = space->toWorld(screen);
        GameObject* top = nullptr;
        walk(root, 1.0f, true, [&](GameObject& o, float, bool blocks) {
            if (!blocks) return;
            for (int i = 0; i < o.componentCount(); ++i) {
                auto* g = dynamic_cast<Graphic*>(o.componentAt(i));
                if (g == nullptr || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
                auto layout = o.getComponent<RectLayout>();
                if (!layout) continue;
                if (const auto clip = clipRectOf(o); clip && !clip->contains(screen)) continue;
                if (layout->rect().contains(o.inverseTransformPoint(point).xy())) {
                    top = &o;
                    break;
                }
            }
        });
        if (top == nullptr) continue;
        // The press goes to the nearest control at or above the graphic.
        GameObject* target = top;
        for (GameObject* o = top; o != nullptr; o = o->parent().get()) {
            if (auto s = o->getComponent<Selectable>(); s && s->isActiveAndEnabled()) {
                target = o;
                break;
            }
            if (o == &root) break;
        }
        return PointerHit{target->ref(), point};
    }
    return std::nullopt;
}

void UiSystem::draw(RenderDevice& device, TextureCache* textures, const std::function<Vec2(Vec3)>& view) {
    if (device_ != &device) {
        text_.forget();
        shapes_.forget();
        device_ = &device;
    }
    layout();
    const Vec2 screen = screenSize();
    const Vec2 viewSize = device.viewSize();
    const Vec2 pixelScale{screen.x > 0 ? viewSize.x / screen.x : 1.0f,
                          screen.y > 0 ? viewSize.y / screen.y : 1.0f};

    for (const Ref<Canvas>& canvas : rootCanvases()) {
        DrawContext ctx{device, text_, shapes_, textures, {}, true, pixelScale, screen.y, {}, 1.0f, {}};
        if (canvas->mode == Canvas::Mode::World) {
            ctx.screenSpace = false;
            if (view) {
                ctx.worldToView = view;
            } else {
                auto cam = Camera::main(world_);
                if (!cam) continue;
                Camera* camera = cam.get();  // used within this call only
                ctx.worldToView = [camera, viewSize](Vec3 w) { return camera->worldToScreen(w, viewSize); };
            }
        }
        walk(canvas->gameObject(), 1.0f, true, [&](GameObject& o, float alpha, bool) {
            if (alpha <= 0.0f) return;
            Ref<RectLayout> layout;
            for (int i = 0; i < o.componentCount(); ++i) {
                auto* g = dynamic_cast<Graphic*>(o.componentAt(i));
                if (g == nullptr || !g->isActiveAndEnabled()) continue;
                if (!layout) {
                    layout = o.getComponent<RectLayout>();
                    if (!layout) return;
                    if (masks_ > 0 || ctx.clip) {
                        std::optional<Rect> clip = clipRectOf(o);
                        if (clip) {
                            clip = Rect{clip->x * pixelScale.x, clip->y * pixelScale.y,
                                        clip->width * pixelScale.x, clip->height * pixelScale.y};
                        }
                        if (clip && (clip->width <= 0.0f || clip->height <= 0.0f)) return;  // masked away
                        if (clip != ctx.clip) device.setClip(clip);
                        ctx.clip = clip;
                    }
                }
                ctx.localToWorld = o.localToWorldMatrix();
                ctx.alpha = alpha;
                g->draw(ctx, layout->rect());
            }
        });
        if (ctx.clip) device.setClip(std::nullopt);
    }
    text_.endFrame(device);
}

void UiSystem::onSceneUnloaded(World&) {
    focused_ = {};
}

}  // namespace engine::ui
