#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine::tween {

// A value that a tween can drive through a getter and a setter.
template <class T>
concept Tweenable = std::copyable<T> && requires(T a, T b, float k) {
    { lerpUnclamped(a, b, k) } -> std::convertible_to<T>;
};

namespace detail {
// The last step lands exactly on the end value, whatever rounding the blend has.
template <class T>
T blend(const T& from, const T& to, float k) {
    return k == 1.0f ? to : lerpUnclamped(from, to, k);
}
}  // namespace detail

// Advances every tween once per frame on game time (after routines and async
// work) and runs delayed calls on unscaled time. A tween takes its start
// value when it is made and first moves in the next frame, so it ends
// `duration` seconds of game time after the frame that made it. Game code
// usually reaches it through the functions of Tweens.h.
//
// Callbacks and setters may start and kill tweens, the running one included.
class TweenSystem final : public EngineSystem {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    World& world() const { return world_; }

    // Object transforms. The world-space moves write the world position, the
    // local ones the local position; the one-axis moves change one coordinate
    // and leave the others to whatever else moves the object. Rotations go to
    // the given Euler angles (degrees) the shortest way.
    Tween move(ObjectRef target, Vec3 to, float duration);
    Tween moveLocal(ObjectRef target, Vec3 to, float duration);
    Tween moveX(ObjectRef target, float to, float duration) {
        return moveAxis(target, 0, to, duration, false);
    }
    Tween moveY(ObjectRef target, float to, float duration) {
        return moveAxis(target, 1, to, duration, false);
    }
    Tween moveZ(ObjectRef target, float to, float duration) {
        return moveAxis(target, 2, to, duration, false);
    }
    Tween moveLocalX(ObjectRef target, float to, float duration) {
        return moveAxis(target, 0, to, duration, true);
    }
    Tween moveLocalY(ObjectRef target, float to, float duration) {
        return moveAxis(target, 1, to, duration, true);
    }
    Tween moveLocalZ(ObjectRef target, float to, float duration) {
        return moveAxis(target, 2, to, duration, true);
    }
    Tween rotate(ObjectRef target, Vec3 eulerDegrees, float duration);
    Tween rotateLocal(ObjectRef target, Vec3 eulerDegrees, float duration);
    Tween scale(ObjectRef target, Vec3 to, float duration);  // the local scale

    // Any value, from getter() (read now) to `end`, written through setter.
    // The setter is never called once the target is gone.
    template <Tweenable T>
    Tween to(Target target, std::type_identity_t<std::function<T()>> getter,
             std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
        if (!checkTarget(target, "a value tween") || !getter || !setter) return {};
        const T from = getter();
        return addCustom(target, duration,
                         [from, end, set = std::move(setter)](float k) { set(detail::blend(from, end, k)); });
    }

    // Runs fn once `seconds` of unscaled time have passed, whatever the time
    // scale. With an owner, the call is dropped when the owner is gone first;
    // without one, it is dropped when the scene is unloaded.
    Tween delayedCall(float seconds, std::function<void()> fn, Target owner = {});

    // For the handles.
    bool active(SlotId id) const;
    void kill(SlotId id);
    void setEase(SlotId id, Ease ease);
    void setOnComplete(SlotId id, std::function<void()> callback);

    // Tweens and delayed calls still running.
    std::size_t activeCount() const { return live_; }

    void onFrameUpdate(World& world) override;
    void onSceneUnloaded(World& world) override;

private:
    enum class Op : std::uint8_t {
        Call,
        Custom,
        Position,
        LocalPosition,
        PositionAxis,
        LocalPositionAxis,
        Rotation,
        LocalRotation,
        LocalScale,
    };

    struct Entry {
        double start = 0.0;  // on the tween's clock
        std::uint64_t startFrame = 0;
        float duration = 0.0f;
        std::uint32_t generation = 1;
        SlotId target;
        Op op = Op::Call;
        Ease ease = kDefaultEase;
        std::uint8_t axis = 0;
        bool live = false;
        bool hasTarget = false;
        bool targetIsComponent = false;
        bool unscaled = false;
        bool executing = false;  // inside its setter
        bool killRequested = false;
        Vec3 from;
        Vec3 to;
        Quat qfrom;  // both unit length and in the same hemisphere
        Quat qto;
        float angle = 0.0f;  // between qfrom and qto, radians; 0: blend them straight
        float invSinAngle = 0.0f;
        std::function<void(float)> apply;
        std::function<void()> complete;
    };

    Tween moveAxis(ObjectRef target, int axis, float to, float duration, bool local);
    Tween rotation(ObjectRef target, Vec3 eulerDegrees, float duration, bool local);
    bool checkTarget(const Target& target, const char* what) const;
    GameObject* checkObject(const ObjectRef& target, const char* what) const;
    float checkDuration(float duration, const char* what) const;
    Entry& alloc(Op op, float duration, const Target& target, bool unscaled, SlotId& id);
    Tween addCustom(const Target& target, float duration, std::function<void(float)> apply);
    Entry* find(SlotId id);
    const Entry* find(SlotId id) const;
    bool targetAlive(const Entry& e) const;
    void release(SlotId id);
    void compact();

    World& world_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    std::vector<SlotId> running_;  // in start order
    std::size_t live_ = 0;
    bool dirty_ = false;
};

}  // namespace engine::tween
