#pragma once

#include <functional>

#include "engine/scene/Handle.h"
#include "engine/tween/Ease.h"

namespace engine::tween {

class TweenSystem;

// What a tween or delayed call is bound to: a scene object or a component.
// Once it is destroyed the tween ends quietly: no more steps, no completion.
class Target {
public:
    Target() = default;
    Target(const ObjectRef& object) : world_(object.world()), id_(object.id()), kind_(SlotKind::Object) {}
    template <class T>
    Target(const Ref<T>& component)
        : world_(component.world()), id_(component.id()), kind_(SlotKind::Component) {}

    World* world() const { return world_; }
    SlotId id() const { return id_; }
    SlotKind kind() const { return kind_; }
    // Whether a target was given at all (it may be gone since).
    bool bound() const { return world_ != nullptr; }
    bool alive() const;

private:
    World* world_ = nullptr;
    SlotId id_;
    SlotKind kind_ = SlotKind::Object;
};

// Names a running tween or delayed call. Reads as empty once it has ended,
// been killed, or lost its target; the calls below then do nothing.
class Tween {
public:
    Tween() = default;
    Tween(TweenSystem* system, SlotId id) : system_(system), id_(id) {}

    bool active() const;
    explicit operator bool() const { return active(); }

    // Stops it where it is, without its completion. Nothing when it has ended.
    void kill();
    // Both return *this, so that they chain after the call that made the tween.
    Tween& setEase(Ease ease);
    // Runs once, after the last step has put the value at its end. A delayed
    // call's function is its completion; this leaves it unchanged.
    Tween& onComplete(std::function<void()> callback);

    // Forgets the tween without touching it.
    void reset() {
        system_ = nullptr;
        id_ = {};
    }
    SlotId id() const { return id_; }
    bool operator==(const Tween&) const = default;

private:
    TweenSystem* system_ = nullptr;
    SlotId id_;
};

}  // namespace engine::tween
