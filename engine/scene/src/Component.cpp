/*
 * Lets a component reach its object, its world and its routines. The object is looked up by slot
 * id on each call; routines start through the world and stop through the scheduler named in their
 * handle.
 */
#include "engine/scene/Component.h"

#include "engine/scene/World.h"

namespace engine {

GameObject& Component::gameObject() const {
    GameObject* o = world_->resolve(object_);
    assert(o && "component without an object");
    return *o;
}

ObjectRef Component::object() const {
    return ObjectRef(world_, object_);
}

World& Component::world() const {
    return *world_;
}

const FrameTime& Component::time() const {
    return world_->time();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    world_->refreshComponent(*this);
}

RoutineHandle Component::startRoutine(Routine routine) {
    return world_->startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle& handle) {
    if (handle.scheduler() != nullptr) handle.scheduler()->stop(handle.id());
    handle.reset();
}

void Component::stopAllRoutines() {
    for (RoutineHandle& h : routines_) {
        // A handle whose routine has already ended finds no live slot of its generation, so stop()
        // does nothing.
        if (h.scheduler() != nullptr) h.scheduler()->stop(h.id());
    }
    routines_.clear();
}

}  // namespace engine
