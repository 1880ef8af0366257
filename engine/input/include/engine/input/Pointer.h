#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/RawInput.h"
#include "engine/scene/World.h"

namespace engine {

// A pointer event delivered to the components of the object under the
// pointer: onPointerEnter, onPointerExit, onPointerDown, onPointerUp and
// onPointerClick (released over the object on which it was pressed).
struct PointerEvent {
    static constexpr std::int64_t kMouse = -1;
    std::int64_t pointerId = kMouse;  // kMouse, or the finger id of a touch
    Vec2 screenPosition;              // window pixels, origin top-left
    Vec3 worldPosition;               // where the hit provider found the object
    ObjectRef target;                 // the object receiving the event
    ObjectRef pressTarget;            // the object the pointer was pressed on, if any
};

struct PointerHit {
    ObjectRef target;
    Vec3 worldPosition;
};

// Finds the object under a screen position. The interface and the physics
// world each provide one; the router asks them in order of priority.
class PointerHitProvider {
public:
    virtual ~PointerHitProvider() = default;
    virtual std::optional<PointerHit> hitTest(World& world, Vec2 screenPosition) = 0;
};

// Routes mouse (left button) and touch pointers to scene objects. Add it
// after RawInput. Lower priority numbers are asked first: the interface
// registers kInterfacePriority, the world's colliders kWorldPriority.
class PointerRouter final : public EngineSystem {
public:
    static constexpr int kInterfacePriority = 0;
    static constexpr int kWorldPriority = 100;

    static PointerRouter& of(World& world);

    void addProvider(PointerHitProvider* provider, int priority);
    void removeProvider(PointerHitProvider* provider);

    void onInput(World& world) override;
    void onSceneUnloaded(World&) override { pointers_.clear(); }

    // The topmost hit at a screen position, or none.
    std::optional<PointerHit> hitTest(World& world, Vec2 screenPosition);
    // Whether the pointer is over an object of the given provider priority or
    // lower (the interface asks whether it holds the pointer).
    ObjectRef hoverTarget(std::int64_t pointerId) const;
    // Ends the press of this pointer without a click: the object it was
    // pressed on gets onPointerUp now, and its release clicks nothing (a
    // scroll view that starts dragging takes the pointer over).
    void cancelPress(std::int64_t pointerId);

private:
    struct Provider {
        PointerHitProvider* provider;
        int priority;
    };
    struct Pointer {
        std::int64_t id;
        Vec2 position;
        ObjectRef hover;
        ObjectRef pressed;
        bool down = false;
    };

    Pointer& pointer(std::int64_t id);
    void move(World& world, Pointer& p, Vec2 position);
    void press(World& world, Pointer& p, Vec2 position);
    void release(World& world, Pointer& p, Vec2 position);
    void deliver(ObjectRef target, const PointerEvent& e, void (Component::*hook)(const PointerEvent&));
    PointerEvent makeEvent(const Pointer& p, ObjectRef target, Vec3 world) const;

    std::vector<Provider> providers_;
    std::vector<Pointer> pointers_;
};

}  // namespace engine
