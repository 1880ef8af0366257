#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine::anim {

// What a clip event does when the clip's time passes it: called with the
// animator's own object; false when nothing there took the call.
using EventAction = std::function<bool(GameObject&)>;

// Calls method on every T on the animator's object, so that a clip calls
// into the components beside its animator.
template <class T>
EventAction callMethod(void (T::*method)());

struct ClipEvent {
    float time = 0.0f;     // seconds into the clip
    std::string function;  // the name it goes by in log lines
    EventAction action;
};

struct AnimationClip {
    float length = 1.0f;  // seconds
    bool loop = false;
    std::vector<ClipEvent> events;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    // What a renderer shows during this state (a sprite or pose name); the
    // animator itself only keeps it.
    std::string pose;
};

// A boolean parameter and the value it must have.
struct Condition {
    std::string parameter;
    bool value = true;
};

// From one state to another once every condition holds and, with an exit
// time, once the state has run that share of its clip (1 = its end).
// Transitions are checked in their order; the first that holds is taken.
struct Transition {
    std::string from;
    std::string to;
    std::vector<Condition> conditions;
    float exitTime = -1.0f;  // below 0: none
};

struct Parameter {
    std::string name;
    bool defaultValue = false;
};

// The shared description of an animator: its parameters, its states (the
// first is the one it starts in) and the transitions between them. Animators
// and their clones share one controller and keep their own state.
struct AnimatorController {
    std::vector<Parameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<Transition> transitions;
};

template <class T>
EventAction callMethod(void (T::*method)()) {
    return [method](GameObject& object) {
        bool received = false;
        for (const Ref<T>& r : object.getComponents<T>()) {
            if (T* c = r.get()) {
                (c->*method)();
                received = true;
            }
        }
        return received;
    };
}

}  // namespace engine::anim
