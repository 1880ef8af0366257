/*
 * Turns the frame's raw mouse and touch events into enter, exit, down, up and click callbacks on
 * the components of the object under each pointer. Every event first updates the pointer's
 * position and hover through a hit test, then changes its press state if needed. The mouse and
 * each finger have their own record in pointers_, holding position, hover target, press target and
 * whether it is down. Hit testing is left to registered providers, which are asked in priority
 * order.
 */
#include "engine/input/Pointer.h"

#include <algorithm>

namespace engine {

PointerRouter& PointerRouter::of(World& world) {
    if (auto* r = world.system<PointerRouter>()) return *r;
    RawInput::of(world);  // the router reads it, so it must come first
    return *world.addSystem(std::make_unique<PointerRouter>());
}

void PointerRouter::addProvider(PointerHitProvider* provider, int priority) {
    // Removing first means that adding a provider again changes its priority instead of listing it
    // twice.
    removeProvider(provider);
    providers_.push_back({provider, priority});
    // Lower numbers are asked first, and the stable sort keeps providers of equal priority in the
    // order they were added.
    std::stable_sort(providers_.begin(), providers_.end(),
                     [](const Provider& a, const Provider& b) { return a.priority < b.priority; });
}

void PointerRouter::removeProvider(PointerHitProvider* provider) {
    providers_.erase(std::remove_if(providers_.begin(), providers_.end(),
                                    [&](const Provider& p) { return p.provider == provider; }),
                     providers_.end());
}

std::optional<PointerHit> PointerRouter::hitTest(World& world, Vec2 screenPosition) {
    for (const Provider& p : providers_) {
        // A hit without a live target doesn't end the search; the next provider still gets its
        // turn.
        if (auto hit = p.provider->hitTest(world, screenPosition); hit && hit->target) return hit;
    }
    return std::nullopt;
}

ObjectRef PointerRouter::hoverTarget(std::int64_t pointerId) const {
    for (const Pointer& p : pointers_) {
        if (p.id == pointerId) return p.hover;
    }
    return {};
}

// Ends a press early: the target gets its up callback but no click. The down flag stays set, so
// the later physical release still runs, finds no press target and sends neither up nor click.
void PointerRouter::cancelPress(std::int64_t pointerId) {
    for (Pointer& p : pointers_) {
        if (p.id != pointerId || !p.pressed) continue;
        const ObjectRef pressed = p.pressed;
        // Cleared before the callback, so a nested cancelPress for the same pointer finds nothing
        // to do. The event built next therefore carries an empty pressTarget.
        p.pressed = {};
        deliver(pressed, makeEvent(p, pressed, {}), &Component::onPointerUp);
        return;
    }
}

PointerRouter::Pointer& PointerRouter::pointer(std::int64_t id) {
    for (Pointer& p : pointers_) {
        if (p.id == id) return p;
    }
    pointers_.push_back({id, {}, {}, {}, false});
    return pointers_.back();
}

PointerEvent PointerRouter::makeEvent(const Pointer& p, ObjectRef target, Vec3 world) const {
    PointerEvent e;
    e.pointerId = p.id;
    e.screenPosition = p.position;
    e.worldPosition = world;
    e.target = target;
    e.pressTarget = p.pressed;
    return e;
}

void PointerRouter::deliver(ObjectRef target, const PointerEvent& e,
                            void (Component::*hook)(const PointerEvent&)) {
    // Callbacks may add components or destroy things; re-resolve each time.
    for (int i = 0;; ++i) {
        // The target is resolved and the count read anew for each component, so the loop ends as
        // soon as a callback has destroyed the object, and components appended meanwhile are
        // reached too.
        GameObject* o = target.get();
        if (o == nullptr || i >= o->componentCount()) return;
        Component* c = o->componentAt(i);
        if (c->isActiveAndEnabled()) (c->*hook)(e);
    }
}

void PointerRouter::move(World& world, Pointer& p, Vec2 position) {
    p.position = position;
    auto hit = hitTest(world, position);
    ObjectRef now = hit ? hit->target : ObjectRef{};
    if (now == p.hover) return;
    ObjectRef old = p.hover;
    // The new hover is stored before either callback runs, so a handler that calls hoverTarget
    // already sees it. Exit goes out before enter.
    p.hover = now;
    if (old) deliver(old, makeEvent(p, old, {}), &Component::onPointerExit);
    if (now) deliver(now, makeEvent(p, now, hit->worldPosition), &Component::onPointerEnter);
}

void PointerRouter::press(World& world, Pointer& p, Vec2 position) {
    move(world, p, position);
    // Tested again because the enter and exit callbacks in move may have changed what lies under
    // the pointer.
    auto hit = hitTest(world, position);
    p.down = true;
    p.pressed = hit ? hit->target : ObjectRef{};
    if (p.pressed) deliver(p.pressed, makeEvent(p, p.pressed, hit->worldPosition), &Component::onPointerDown);
}

void PointerRouter::release(World& world, Pointer& p, Vec2 position) {
    move(world, p, position);
    auto hit = hitTest(world, position);
    // Kept in a local so that the click below still has its target if the up handler calls
    // cancelPress.
    const ObjectRef pressed = p.pressed;
    p.down = false;
    if (pressed) {
        const Vec3 where = hit ? hit->worldPosition : Vec3{};
        deliver(pressed, makeEvent(p, pressed, where), &Component::onPointerUp);
        // A click needs the release to land on the object that was pressed; dragging off it and
        // letting go gives an up callback only.
        if (hit && hit->target == pressed)
            deliver(pressed, makeEvent(p, pressed, where), &Component::onPointerClick);
    }
    // Cleared only after the callbacks, so that their events can still name the press target.
    p.pressed = {};
}

void PointerRouter::onInput(World& world) {
    RawInput* raw = world.system<RawInput>();
    if (raw == nullptr) return;
    // Events in arrival order, so that a press and release in one frame both count.
    for (const RawEvent& event : raw->events()) {
        if (const auto* m = std::get_if<raw::MouseMoveEvent>(&event)) {
            move(world, pointer(PointerEvent::kMouse), m->position);
        } else if (const auto* b = std::get_if<raw::MouseButtonEvent>(&event)) {
            if (b->button != MouseButton::Left) continue;
            Pointer& p = pointer(PointerEvent::kMouse);
            // Acts on changes only: a second down without an up between them, or an up without a
            // down, is ignored.
            if (b->down && !p.down) {
                press(world, p, b->position);
            } else if (!b->down && p.down) {
                release(world, p, b->position);
            }
        } else if (const auto* t = std::get_if<raw::TouchEvent>(&event)) {
            Pointer& p = pointer(t->finger);
            switch (t->phase) {
                case raw::TouchEvent::Phase::Down:
                    if (!p.down) press(world, p, t->position);
                    break;
                case raw::TouchEvent::Phase::Move:
                    move(world, p, t->position);
                    break;
                case raw::TouchEvent::Phase::Up: {
                    if (p.down) release(world, pointer(t->finger), t->position);
                    // A lifted finger hovers nothing.
                    Pointer& q = pointer(t->finger);
                    if (q.hover) {
                        ObjectRef old = q.hover;
                        q.hover = {};
                        deliver(old, makeEvent(q, old, {}), &Component::onPointerExit);
                    }
                    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                                   [&](const Pointer& x) { return x.id == t->finger; }),
                                    pointers_.end());
                    break;
                }
            }
        }
    }
}

}  // namespace engine
