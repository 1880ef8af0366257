#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/Routine.h"

namespace engine {

class Collider2D;
struct Collision2D;
struct PointerEvent;
struct FrameTime;

// A behaviour attached to a scene object. The world drives its life:
//   onCreate   when its object is created, or first activated if it starts inactive
//   onEnable   whenever it becomes enabled and its object active in the hierarchy
//   onStart    once, before its first onUpdate
//   onUpdate   every frame; onLateUpdate after every component's onUpdate
//   onDisable  whenever it stops being enabled and active
//   onDestroy  when it is destroyed, at the end of the frame
// Physics and pointer callbacks come from the physics and input layers, after
// the physics step or in the input phase, never while the world is stepping.
class Component {
public:
    Component() = default;
    Component(const Component&) = default;  // clones copy the fields
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const;
    ObjectRef object() const;
    World& world() const;
    const FrameTime& time() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return activeAndEnabled_; }
    bool destroyed() const { return destroyPending_; }

    // A handle to this component, typed as T (a base of the real type or the type itself).
    template <class T>
    Ref<T> ref() const {
        return Ref<T>(world_, id_);
    }
    SlotId id() const { return id_; }

    // Component look-ups on the object, forwarded for brevity.
    template <class T>
    Ref<T> getComponent() const;
    template <class T>
    Ref<T> getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    Ref<T> getComponentInParent(bool includeInactive = false) const;

    // Timed routines hosted by this component. They end when the handle is
    // stopped, when the object becomes inactive, or when it is destroyed.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle& handle);
    void stopAllRoutines();

    // Lifecycle; see the class comment.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Physics (2D). The other collider stays valid for the whole call.
    virtual void onTriggerBegin(Collider2D& /*other*/) {}
    virtual void onTriggerStay(Collider2D& /*other*/) {}
    virtual void onTriggerEnd(Collider2D& /*other*/) {}
    virtual void onCollisionBegin(const Collision2D& /*collision*/) {}
    virtual void onCollisionEnd(const Collision2D& /*collision*/) {}

    // Pointer events on the object's collider.
    virtual void onPointerEnter(const PointerEvent& /*event*/) {}
    virtual void onPointerExit(const PointerEvent& /*event*/) {}
    virtual void onPointerDown(const PointerEvent& /*event*/) {}
    virtual void onPointerUp(const PointerEvent& /*event*/) {}
    virtual void onPointerClick(const PointerEvent& /*event*/) {}

    // Called by a particle effect on its own object when it stops.
    virtual void onParticleSystemStopped() {}

private:
    friend class World;
    friend class GameObject;

    World* world_ = nullptr;
    SlotId id_;
    SlotId object_;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool created_ = false;
    bool started_ = false;
    bool destroyPending_ = false;
    bool wantsUpdate_ = true;
    bool wantsLateUpdate_ = true;
    std::size_t updateIndex_ = SIZE_MAX;
    std::size_t lateUpdateIndex_ = SIZE_MAX;
    std::vector<RoutineHandle> routines_;
};

}  // namespace engine
