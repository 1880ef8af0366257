#pragma once

// The tweening library for game code.
//
//   using namespace engine;
//   tween::move(board, {0, 2, 0}, 0.5f).setEase(tween::Ease::OutBounce).onComplete([me = ref<Board>()] {
//       if (Board* b = me.get()) b->arrived();
//   });
//   tween::rotate(board, {0, 90, 0}, 0.3f);                    // the shortest way, default curve
//   tween::Tween t = tween::moveY(bun, -7.0f, 1.0f);            // keep the handle to kill it later
//   t.kill();                                                   // stops where it is, no completion
//   tween::delayedCall(0.8f, [me = ref<Board>()] { ... }, me);  // unscaled time; dropped with its owner
//
// A tween bound to an object or component ends quietly once it is gone.
// Completion callbacks outlive nothing by themselves: capture handles (Ref,
// ObjectRef), not `this`, or give the delayed call an owner.
//
// Fades, anchored moves and any other property are the value tween over a
// getter and a setter, bound to the component that holds the value:
//
//   inline tween::Tween fade(const Ref<CanvasGroup>& g, float alpha, float duration) {
//       return tween::to<float>(g, [g] { return g->alpha(); }, [g](float a) { g->setAlpha(a); }, alpha,
//       duration);
//   }
//
// It works for float, Vec2, Vec3, Color and any type with lerpUnclamped.

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace engine::tween {

// The world's tween system, added to it on first use.
TweenSystem& system(World& world);
// The same for World::current().
TweenSystem& system();

Tween move(ObjectRef target, Vec3 to, float duration);
Tween moveLocal(ObjectRef target, Vec3 to, float duration);
Tween moveX(ObjectRef target, float to, float duration);
Tween moveY(ObjectRef target, float to, float duration);
Tween moveZ(ObjectRef target, float to, float duration);
Tween moveLocalX(ObjectRef target, float to, float duration);
Tween moveLocalY(ObjectRef target, float to, float duration);
Tween moveLocalZ(ObjectRef target, float to, float duration);
Tween rotate(ObjectRef target, Vec3 eulerDegrees, float duration);
Tween rotateLocal(ObjectRef target, Vec3 eulerDegrees, float duration);
Tween scale(ObjectRef target, Vec3 to, float duration);
inline Tween scale(ObjectRef target, float to, float duration) {
    return scale(target, Vec3{to, to, to}, duration);
}

// A value through a getter and a setter; runs in the target's world.
template <Tweenable T>
Tween to(Target target, std::type_identity_t<std::function<T()>> getter,
         std::type_identity_t<std::function<void(T)>> setter, T end, float duration) {
    World* w = target.world() != nullptr ? target.world() : World::current();
    if (w == nullptr) return {};
    return system(*w).to<T>(target, std::move(getter), std::move(setter), end, duration);
}

// In the owner's world, or World::current() without an owner.
Tween delayedCall(float seconds, std::function<void()> fn, Target owner = {});

}  // namespace engine::tween
