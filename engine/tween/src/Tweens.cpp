/*
 * Free functions that start tweens without the caller holding a TweenSystem. Each picks a world,
 * gets that world's system, which is created on first use, and forwards its arguments; checks of
 * target and duration are left to the system. The world comes from the target or owner, and only
 * without one from World::current().
 */
#include "engine/tween/Tweens.h"

#include <cassert>
#include <memory>

namespace engine::tween {

// Later calls find the system added by the first, so a world's tweens share one list. The world
// takes ownership of it.
TweenSystem& system(World& world) {
    if (auto* s = world.system<TweenSystem>()) return *s;
    return *world.addSystem(std::make_unique<TweenSystem>(world));
}

// Needs a current world; the assert is the only test before the pointer is used.
TweenSystem& system() {
    World* w = World::current();
    assert(w != nullptr && "no world is current");
    return system(*w);
}

namespace {
// The target's own world; an empty target falls back on the current one and
// is refused there with a warning.
TweenSystem& systemOf(const ObjectRef& target) {
    return target.world() != nullptr ? system(*target.world()) : system();
}
}  // namespace

// The target's world decides, so a tween can be started for an object of a world that is not the
// current one.
Tween move(ObjectRef target, Vec3 to, float duration) {
    return systemOf(target).move(target, to, duration);
}
Tween moveLocal(ObjectRef target, Vec3 to, float duration) {
    return systemOf(target).moveLocal(target, to, duration);
}
Tween moveX(ObjectRef target, float to, float duration) {
    return systemOf(target).moveX(target, to, duration);
}
Tween moveY(ObjectRef target, float to, float duration) {
    return systemOf(target).moveY(target, to, duration);
}
Tween moveZ(ObjectRef target, float to, float duration) {
    return systemOf(target).moveZ(target, to, duration);
}
Tween moveLocalX(ObjectRef target, float to, float duration) {
    return systemOf(target).moveLocalX(target, to, duration);
}
Tween moveLocalY(ObjectRef target, float to, float duration) {
    return systemOf(target).moveLocalY(target, to, duration);
}
Tween moveLocalZ(ObjectRef target, float to, float duration) {
    return systemOf(target).moveLocalZ(target, to, duration);
}
Tween rotate(ObjectRef target, Vec3 eulerDegrees, float duration) {
    return systemOf(target).rotate(target, eulerDegrees, duration);
}
Tween rotateLocal(ObjectRef target, Vec3 eulerDegrees, float duration) {
    return systemOf(target).rotateLocal(target, eulerDegrees, duration);
}
Tween scale(ObjectRef target, Vec3 to, float duration) {
    return systemOf(target).scale(target, to, duration);
}

// Does not go through systemOf(): with neither an owner's world nor a current one it quietly
// returns an empty handle, and fn is dropped without being called.
Tween delayedCall(float seconds, std::function<void()> fn, Target owner) {
    World* w = owner.world() != nullptr ? owner.world() : World::current();
    if (w == nullptr) return {};
    return system(*w).delayedCall(seconds, std::move(fn), owner);
}

}  // namespace engine::tween
