/*
 * Advances tweens and delayed calls once a frame until their time is up. A start method checks its
 * target, takes a slot through alloc(), records where the value starts and returns a Tween, a
 * handle made of slot index and generation. onFrameUpdate() walks running_ in the order of
 * starting, applies the eased value and, at the end, frees the slot and runs the completion
 * function. release() raises the slot's generation, so old handles and old ids in running_ no
 * longer match; compact() drops those ids afterwards.
 */
#include "engine/tween/TweenSystem.h"

#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine::tween {

namespace {

// A frame that comes this close to the end ends the tween, so that frame
// times summed with rounding do not cost a frame.
constexpr float kEndTolerance = 1e-5f;

}  // namespace

// ---- handles ----

bool Target::alive() const {
    // An id means something only within its own world, so a target bound to none counts as not
    // alive.
    if (world_ == nullptr) return false;
    return kind_ == SlotKind::Object ? world_->resolve(id_) != nullptr
                                     : world_->resolveComponent(id_) != nullptr;
}

bool Tween::active() const {
    return system_ != nullptr && system_->active(id_);
}

void Tween::kill() {
    if (system_ != nullptr) system_->kill(id_);
}

// Returns the handle itself so that calls chain; on an empty handle, or one whose tween has ended,
// the setting is dropped.
Tween& Tween::setEase(Ease ease) {
    if (system_ != nullptr) system_->setEase(id_, ease);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (system_ != nullptr) system_->setOnComplete(id_, std::move(callback));
    return *this;
}

// ---- the system ----

TweenSystem::TweenSystem(World& world) : world_(world) {}

TweenSystem::~TweenSystem() = default;

// Callers must give up on false; the warning is already logged then. The world is compared by an
// assert, so builds with NDEBUG do not test it.
bool TweenSystem::checkTarget(const Target& target, const char* what) const {
    if (!target.bound() || !target.alive()) {
        log::warning(std::string(what) + " was not started: its target is missing or destroyed");
        return false;
    }
    assert(target.world() == &world_ && "a tween target belongs to another world");
    return true;
}

GameObject* TweenSystem::checkObject(const ObjectRef& target, const char* what) const {
    return checkTarget(Target(target), what) ? target.get() : nullptr;
}

// The tween still starts when the duration is refused: -1, infinity and NaN (which fails the
// comparison) all become 0, which completes on the first step.
float TweenSystem::checkDuration(float duration, const char* what) const {
    if (duration >= 0.0f && std::isfinite(duration)) return duration;
    log::warning(std::string(what) + ": duration " + std::to_string(duration) +
                 " is not usable; it ends at once");
    return 0.0f;
}

// Fills in what all kinds of tween share; the caller must add the start and end values or the
// functions to the returned entry. A reused slot brings no old functions along, since release()
// cleared them.
TweenSystem::Entry& TweenSystem::alloc(Op op, float duration, const Target& target, bool unscaled,
                                       SlotId& id) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[index];
    const FrameTime& t = world_.time();
    // The choice of clock is kept in the entry as well, because each step must subtract this start
    // from a reading of the same clock.
    e.start = unscaled ? t.unscaledTime : t.timeExact;
    // Made inside a frame, it first moves in the next one; made between
    // frames, in the next one too, since that frame counts up first.
    e.startFrame = t.frameCount;
    e.duration = duration;
    e.target = target.id();
    e.op = op;
    e.ease = kDefaultEase;
    e.axis = 0;
    e.live = true;
    e.hasTarget = target.bound();
    e.targetIsComponent = target.kind() == SlotKind::Component;
    e.unscaled = unscaled;
    e.executing = false;
    e.killRequested = false;
    // The generation ties the id to this use of the slot; once it is released, the same index
    // comes back under another generation.
    id = {index, e.generation};
    running_.push_back(id);
    ++live_;
    return e;
}

// The start position is read here, at the call, and not at the first step; a change made to the
// object in between is overwritten.
Tween TweenSystem::move(ObjectRef target, Vec3 to, float duration) {
    GameObject* o = checkObject(target, "a move");
    if (o == nullptr) return {};
    SlotId id;
    Entry& e = alloc(Op::Position, checkDuration(duration, "a move"), target, false, id);
    e.from = o->position();
    e.to = to;
    return {this, id};
}

Tween TweenSystem::moveLocal(ObjectRef target, Vec3 to, float duration) {
    GameObject* o = checkObject(target, "a local move");
    if (o == nullptr) return {};
    SlotId id;
    Entry& e = alloc(Op::LocalPosition, checkDuration(duration, "a local move"), target, false, id);
    e.from = o->localPosition();
    e.to = to;
    return {this, id};
}

// Only one number is tweened, kept in from.x and to.x whichever axis it is for: 0 is x, 1 is y and
// any other value is taken as z.
Tween TweenSystem::moveAxis(ObjectRef target, int axis, float to, float duration, bool local) {
    GameObject* o = checkObject(target, "a one-axis move");
    if (o == nullptr) return {};
    SlotId id;
    Entry& e = alloc(local ? Op::LocalPositionAxis : Op::PositionAxis,
                     checkDuration(duration, "a one-axis move"), target, false, id);
    const Vec3 p = local ? o->localPosition() : o->position();
    e.axis = static_cast<std::uint8_t>(axis);
    e.from.x = axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
    e.to.x = to;
    return {this, id};
}

// Both ends are fixed as orientations, not as angles, so an end a full turn away from the start
// gives no visible spin.
Tween TweenSystem::rotation(ObjectRef target, Vec3 eulerDegrees, float duration, bool local) {
    GameObject* o = checkObject(target, "a rotation");
    if (o == nullptr) return {};
    SlotId id;
    Entry& e = alloc(local ? Op::LocalRotation : Op::Rotation, checkDuration(duration, "a rotation"), target,
                     false, id);
    // The slerp's terms that stay the same for every step. Of the two signs
    // of the end rotation, the one nearer the start is the shorter way.
    const Quat a = (local ? o->localRotation() : o->rotation()).normalized();
    Quat b = Quat::euler(eulerDegrees).normalized();
    float d = a.dot(b);
    // A quaternion and its negative are the same rotation. With d = -0.7 the arc would be about
    // 2.35 radians; negating b makes d 0.7 and the arc about 0.80.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    e.qfrom = a;
    e.qto = b;
    e.angle = 0.0f;
    e.invSinAngle = 0.0f;
    // Above this limit the ends are less than about 3.6 degrees of rotation apart. The sine nears
    // 0 there, and rounding could push d past 1, where acos gives NaN, so the angle stays 0 and
    // tells the step to blend linearly.
    if (d < 0.9995f) {
        e.angle = std::acos(d);
        e.invSinAngle = 1.0f / std::sin(e.angle);
    }
    return {this, id};
}

Tween TweenSystem::rotate(ObjectRef target, Vec3 eulerDegrees, float duration) {
    return rotation(target, eulerDegrees, duration, false);
}

Tween TweenSystem::rotateLocal(ObjectRef target, Vec3 eulerDegrees, float duration) {
    return rotation(target, eulerDegrees, duration, true);
}

Tween TweenSystem::scale(ObjectRef target, Vec3 to, float duration) {
    GameObject* o = checkObject(target, "a scale");
    if (o == nullptr) return {};
    SlotId id;
    Entry& e = alloc(Op::LocalScale, checkDuration(duration, "a scale"), target, false, id);
    e.from = o->localScale();
    e.to = to;
    return {this, id};
}

// An unbound target is allowed: such a tween skips the liveness test of each step, but ends when a
// scene is unloaded.
Tween TweenSystem::addCustom(const Target& target, float duration, std::function<void(float)> apply) {
    SlotId id;
    Entry& e = alloc(Op::Custom, checkDuration(duration, "a value tween"), target, false, id);
    e.apply = std::move(apply);
    return {this, id};
}

// Waits on the unscaled clock, unlike the tweens above. An owner is optional, but one that is
// given must be alive now, and the call is dropped if it is destroyed during the wait.
Tween TweenSystem::delayedCall(float seconds, std::function<void()> fn, Target owner) {
    if (!fn) {
        log::warning("a delayed call without a function was not started");
        return {};
    }
    if (owner.bound() && !checkTarget(owner, "a delayed call")) return {};
    SlotId id;
    Entry& e = alloc(Op::Call, checkDuration(seconds, "a delayed call"), owner, true, id);
    // Stored as the completion function, so the end of the wait runs it by the same path as any
    // tween's callback.
    e.complete = std::move(fn);
    return {this, id};
}

// ---- handles' calls ----

TweenSystem::Entry* TweenSystem::find(SlotId id) {
    if (id.generation == 0 || id.index >= entries_.size()) return nullptr;
    Entry& e = entries_[id.index];
    // A tween killed from its own setter is hidden at once, although its slot is freed only after
    // the setter returns.
    return e.live && e.generation == id.generation && !e.killRequested ? &e : nullptr;
}

// The cast is harmless because the other overload changes nothing.
const TweenSystem::Entry* TweenSystem::find(SlotId id) const {
    return const_cast<TweenSystem*>(this)->find(id);
}

bool TweenSystem::targetAlive(const Entry& e) const {
    if (!e.hasTarget) return true;
    return e.targetIsComponent ? world_.resolveComponent(e.target) != nullptr
                               : world_.resolve(e.target) != nullptr;
}

// Turns false as soon as the target is destroyed, even before the next step has released the
// entry.
bool TweenSystem::active(SlotId id) const {
    const Entry* e = find(id);
    return e != nullptr && targetAlive(*e);
}

// The completion function is discarded without being run.
void TweenSystem::kill(SlotId id) {
    Entry* e = find(id);
    if (e == nullptr) return;  // ended, killed or never was: nothing to do
    if (e->executing) {
        // Killed from inside its own setter: freed once the setter returns.
        e->killRequested = true;
        return;
    }
    release(id);
}

void TweenSystem::setEase(SlotId id, Ease ease) {
    if (Entry* e = find(id)) e->ease = ease;
}

void TweenSystem::setOnComplete(SlotId id, std::function<void()> callback) {
    Entry* e = find(id);
    if (e == nullptr || e->op == Op::Call) return;  // a delayed call's function is its completion
    e->complete = std::move(callback);
}

// The id must belong to a live entry; callers check this first, since a second release would put
// the index on the free list twice.
void TweenSystem::release(SlotId id) {
    Entry& e = entries_[id.index];
    e.live = false;
    e.killRequested = false;
    // Skips 0 when the counter wraps, because find() takes generation 0 for an empty handle.
    if (++e.generation == 0) e.generation = 1;
    free_.push_back(id.index);
    --live_;
    // The id is still in running_; taking it out here would shift the list under a loop that is
    // walking it.
    dirty_ = true;
    // Moved out first: their captures may reach back into this system.
    auto apply = std::move(e.apply);
    auto complete = std::move(e.complete);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly. The old
    // functions are destroyed on return, when the bookkeeping is complete.
    e.apply = nullptr;
    e.complete = nullptr;
}

// Keeps the order of starting: with B released, A B C becomes A C. The generation is compared too,
// as a reused slot can be in the list under both its old and its new id.
void TweenSystem::compact() {
    std::size_t w = 0;
    for (std::size_t r = 0; r < running_.size(); ++r) {
        const SlotId id = running_[r];
        const Entry& e = entries_[id.index];
        if (e.live && e.generation == id.generation) running_[w++] = id;
    }
    running_.resize(w);
    dirty_ = false;
}

// ---- the frame ----

void TweenSystem::onFrameUpdate(World& world) {
    const FrameTime& t = world.time();
    const std::uint64_t frame = t.frameCount;
    // Tweens started from callbacks below are appended and wait for the next frame.
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const SlotId id = running_[i];
        Entry* e = &entries_[id.index];
        // Passes over ids released earlier, slots since given to another tween, and tweens started
        // in this frame: one made in frame 10 first moves in frame 11.
        if (!e->live || e->generation != id.generation || e->startFrame == frame) continue;

        // The transform cases below use this without a null test. Their start methods demand an
        // object target, and a target that no longer resolves leaves the loop here.
        GameObject* object = nullptr;
        if (e->hasTarget) {
            if (e->targetIsComponent) {
                if (world_.resolveComponent(e->target) == nullptr) {
                    release(id);  // its target is gone: quietly
                    continue;
                }
            } else if ((object = world_.resolve(e->target)) == nullptr) {
                release(id);
                continue;
            }
        }

        const double now = e->unscaled ? t.unscaledTime : t.timeExact;
        // Subtracted in double and only then narrowed, so that a clock that has run for hours does
        // not cost the short difference its precision.
        const float elapsed = static_cast<float>(now - e->start);
        // With a duration of 0.5, an elapsed 0.499995 already counts as the end. With a duration
        // of 0, an elapsed 0 does too, so the division below is not reached with a zero divisor.
        const bool done = elapsed >= e->duration - kEndTolerance;
        const float k = done ? 1.0f : evaluate(e->ease, elapsed / e->duration);

        switch (e->op) {
            // Nothing to set while waiting; the function runs in the completion step below.
            case Op::Call:
                break;
            case Op::Custom: {
                // While this is set, kill() only leaves a mark and onSceneUnloaded() passes the
                // entry over, so neither destroys the function while it runs.
                e->executing = true;
                e->apply(k);
                e = &entries_[id.index];  // the setter may have started tweens
                e->executing = false;
                // Killed by its own setter: the completion function is not run, even if this was
                // the last step.
                if (e->killRequested) {
                    release(id);
                    continue;
                }
                break;
            }
            case Op::Position:
                object->setPosition(detail::blend(e->from, e->to, k));
                break;
            case Op::LocalPosition:
                object->setLocalPosition(detail::blend(e->from, e->to, k));
                break;
            case Op::PositionAxis:
            case Op::LocalPositionAxis: {
                const float v = detail::blend(e->from.x, e->to.x, k);
                // Left empty for a local move, which then takes the same branch as an object
                // without a parent, whose local and world positions are the same.
                const ObjectRef parentRef = e->op == Op::PositionAxis ? object->parent() : ObjectRef{};
                if (const GameObject* parent = parentRef.get()) {
                    // Through the parent's matrix once, for the read and the write.
                    const Mat4 toWorld = parent->localToWorldMatrix();
                    // The other two coordinates are read anew on each step, so moves along
                    // different axes can run on one object together. Under an unrotated parent at
                    // x = 10, a local x of 2 reads as 12; writing v = 15 stores a local 5.
                    Vec3 p = toWorld.transformPoint(object->localPosition());
                    (e->axis == 0 ? p.x : (e->axis == 1 ? p.y : p.z)) = v;
                    object->setLocalPosition(toWorld.inverseAffine().transformPoint(p));
                } else {
                    Vec3 p = object->localPosition();
                    (e->axis == 0 ? p.x : (e->axis == 1 ? p.y : p.z)) = v;
                    object->setLocalPosition(p);
                }
                break;
            }
            case Op::Rotation:
            case Op::LocalRotation: {
                Quat q = e->qto;
                // At the end the stored end rotation is used as it is, without rounding from the
                // blend.
                if (k != 1.0f) {
                    const Quat& a = e->qfrom;
                    const Quat& b = e->qto;
                    float wa = 1.0f - k;
                    float wb = k;
                    // Slerp weights. For ends 90 degrees apart the angle is 0.785 and the inverse
                    // sine 1.414, so halfway both weights are about 0.541.
                    if (e->angle > 0.0f) {
                        wa = std::sin(wa * e->angle) * e->invSinAngle;
                        wb = std::sin(wb * e->angle) * e->invSinAngle;
                    }
                    // Nearly equal ends blend straight; the setters normalise.
                    q = {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
                }
                if (e->op == Op::Rotation) {
                    object->setRotation(q);
                } else {
                    object->setLocalRotation(q);
                }
                break;
            }
            case Op::LocalScale:
                object->setLocalScale(detail::blend(e->from, e->to, k));
                break;
        }

        if (done) {
            // Taken out before release(), which would destroy it, and called after it, so that
            // inside the callback the tween is already inactive and its slot free for a new one.
            std::function<void()> callback = std::move(e->complete);
            release(id);
            if (callback) callback();
        }
    }
    // Put off until the walk is over, since it moves ids to other places in the list.
    if (dirty_) compact();
}

void TweenSystem::onSceneUnloaded(World&) {
    // Calls that belong to no object would outlive the scene they were made for.
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const SlotId id = running_[i];
        const Entry& e = entries_[id.index];
        // Tweens with a target stay; the next step releases those whose target no longer resolves.
        if (e.live && e.generation == id.generation && !e.hasTarget && !e.executing) release(id);
    }
    compact();
}

}  // namespace engine::tween
