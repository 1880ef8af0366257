/*
 * Plays a controller's states on one object. setController turns the shared description, which
 * refers to things by name, into tables of indices, and each onUpdate then takes at most one
 * transition, advances the state's clock and runs the events that the clock passed. Clones share
 * the controller and the tables, while parameter values, current state and clock belong to each
 * animator. reset rebuilds that private part from the other two, so it has to run after they are
 * set. A state_ of -1 means there is nothing to play, and onUpdate and the getters test for it
 * before they index.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine::anim {

namespace {

// Frame times summed with rounding still reach an event or exit time that
// they come this close to.
constexpr double kTimeTolerance = 1e-5;
// A looping clip runs its events at most this many times in one frame.
constexpr int kMaxLoopsPerFrame = 64;

// currentState and currentPose return references, so their answer for "no state" must outlive the
// call.
const std::string kNone;

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    setController(std::move(controller));
}

// A clone reuses the compiled tables, so nothing is checked or warned about again, but it starts
// in the first state with default parameters instead of where the other one stood.
Animator::Animator(const Animator& other)
    : Component(other), controller_(other.controller_), compiled_(other.compiled_) {
    reset();
}

// setController logs through this and also runs from the constructor, so a zero generation gives a
// plain label without asking for the object.
std::string Animator::label() const {
    return id().generation != 0 ? "animator on \"" + gameObject().name() + "\"" : std::string("animator");
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    compiled_.reset();
    if (controller_) {
        const AnimatorController& c = *controller_;
        auto compiled = std::make_shared<Compiled>();
        for (const AnimatorState& s : c.states) {
            CompiledState cs;
            cs.length = s.clip.length;
            cs.loop = s.clip.loop;
            // Written as a negation so that NaN, which fails every comparison, is caught too.
            if (!(cs.length > 0.0f) || !std::isfinite(cs.length)) {
                log::warning(label() + ": state \"" + s.name +
                             "\" has a clip of no usable length; it lasts 0 s");
                cs.length = 0.0f;
                // runEvents divides by the length of a looping clip, so a clip of length 0 must
                // not loop.
                cs.loop = false;
            }
            for (const ClipEvent& e : s.clip.events) {
                if (!e.action) {
                    log::warning(label() + ": event \"" + e.function + "\" of state \"" + s.name +
                                 "\" does nothing; left out");
                    continue;
                }
                ClipEvent copy = e;
                // An event at 1.5 s in a 1 s clip moves to 1 s, where the clock can still pass it;
                // a time that is not finite becomes 0.
                copy.time = std::isfinite(e.time) ? std::clamp(e.time, 0.0f, cs.length) : 0.0f;
                cs.events.push_back(std::move(copy));
            }
            // Stable, so events with the same time run in the order the clip lists them.
            std::stable_sort(cs.events.begin(), cs.events.end(),
                             [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
            // Every state is kept, even one with a bad clip: index i here must match index i in
            // the controller, where the names and poses are read.
            compiled->states.push_back(std::move(cs));
        }
        auto stateIndex = [&c](const std::string& name) {
            for (std::size_t i = 0; i < c.states.size(); ++i) {
                if (c.states[i].name == name) return static_cast<int>(i);
            }
            return -1;
        };
        auto paramIndex = [&c](const std::string& name) {
            for (std::size_t i = 0; i < c.parameters.size(); ++i) {
                if (c.parameters[i].name == name) return static_cast<int>(i);
            }
            return -1;
        };
        for (const Transition& t : c.transitions) {
            CompiledTransition ct{stateIndex(t.from), stateIndex(t.to), {}, t.exitTime};
            bool ok = ct.from >= 0 && ct.to >= 0;
            for (const Condition& cond : t.conditions) {
                const int p = paramIndex(cond.parameter);
                ok = ok && p >= 0;
                // p may be -1 here, but ok is then false and the whole transition is dropped
                // below, so holds never sees a negative index.
                ct.conditions.push_back({p, cond.value});
            }
            if (!ok) {
                log::warning(label() + ": the transition from \"" + t.from + "\" to \"" + t.to +
                             "\" names an unknown state or parameter; left out");
                continue;
            }
            compiled->transitions.push_back(std::move(ct));
        }
        compiled_ = std::move(compiled);
    }
    reset();
}

// values_ runs parallel to the controller's parameters. A null controller, or one without states,
// ends in state -1.
void Animator::reset() {
    values_.clear();
    if (controller_) {
        for (const Parameter& p : controller_->parameters) values_.push_back(p.defaultValue ? 1 : 0);
    }
    enter(compiled_ && !compiled_->states.empty() ? 0 : -1);
}

// Clearing advanced_ makes the next frame include events at time 0. Time the old state ran past
// its exit is not carried over.
void Animator::enter(int state) {
    state_ = state;
    stateTime_ = 0.0;
    advanced_ = false;
}

int Animator::parameterIndex(std::string_view name) const {
    if (!controller_) return -1;
    const auto& params = controller_->parameters;
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void Animator::warnUnknown(std::string_view name) const {
    // Parameters are set every frame: say it once per name.
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
    warned_.emplace_back(name);
    log::warning(label() + ": no parameter \"" + std::string(name) + "\"");
}

void Animator::setBool(std::string_view name, bool value) {
    const int i = parameterIndex(name);
    if (i < 0) {
        warnUnknown(name);
        return;
    }
    values_[static_cast<std::size_t>(i)] = value ? 1 : 0;
}

bool Animator::getBool(std::string_view name) const {
    const int i = parameterIndex(name);
    if (i < 0) {
        warnUnknown(name);
        return false;
    }
    return values_[static_cast<std::size_t>(i)] != 0;
}

bool Animator::hasParameter(std::string_view name) const {
    return parameterIndex(name) >= 0;
}

const std::string& Animator::currentState() const {
    return state_ >= 0 ? controller_->states[static_cast<std::size_t>(state_)].name : kNone;
}

const std::string& Animator::currentPose() const {
    return state_ >= 0 ? controller_->states[static_cast<std::size_t>(state_)].pose : kNone;
}

// A transition with neither conditions nor exit time holds at once. The state's time is not
// wrapped for loops, so with a 2 s clip an exit time of 0.75 is reached at 1.5 s and one of 2.5 at
// 5 s, in the third loop.
bool Animator::holds(const CompiledTransition& t) const {
    for (const CompiledCondition& c : t.conditions) {
        if ((values_[static_cast<std::size_t>(c.parameter)] != 0) != c.value) return false;
    }
    if (t.exitTime >= 0.0f) {
        const float length = compiled_->states[static_cast<std::size_t>(state_)].length;
        // No share of a zero length can be computed, so any exit time counts as reached.
        if (length <= 0.0f) return true;
        return stateTime_ / length + kTimeTolerance >= static_cast<double>(t.exitTime);
    }
    return true;
}

// Transitions are tested against the time reached by the previous frame, before this frame's time
// is added. A state entered here therefore gets the whole of this frame and can run its first
// events in it.
void Animator::onUpdate() {
    if (state_ < 0) return;
    // Kept alive through the events, which may set another controller.
    const std::shared_ptr<const Compiled> compiled = compiled_;
    for (const CompiledTransition& t : compiled->transitions) {
        if (t.from == state_ && holds(t)) {
            enter(t.to);
            // One transition per frame, so states that lead to each other cannot keep this loop
            // going.
            break;
        }
    }
    const double from = stateTime_;
    stateTime_ += static_cast<double>(time().deltaTime);
    const bool first = !advanced_;
    advanced_ = true;
    runEvents(*compiled, from, stateTime_, first);
}

void Animator::runEvents(const Compiled& compiled, double from, double to, bool first) {
    const int state = state_;
    const CompiledState& s = compiled.states[static_cast<std::size_t>(state)];
    if (s.events.empty()) return;
    // Event times in (lo, hi]; the state's first frame includes time 0.
    const double lo = first ? -1.0 : from + kTimeTolerance;
    // Both ends carry the tolerance, so one frame's hi is the next frame's lo. An event at 0.5 s
    // is taken by the frame that ends at 0.5 (hi is 0.50001) and excluded from the next.
    const double hi = to + kTimeTolerance;
    std::vector<const ClipEvent*> due;
    if (s.loop) {
        const double length = s.length;
        // Example with a 1 s clip and a frame from 0.9 to 2.1: loops 0 to 2 are searched, and an
        // event at time 0 is found at 1.0 and 2.0, so it runs twice. The max keeps the -1 of a
        // first frame from giving a negative loop.
        const auto firstLoop = static_cast<long long>(std::floor(std::max(lo, 0.0) / length));
        // Loops beyond the cap are dropped, not postponed, because the clock has already moved
        // past them.
        const auto lastLoop =
            std::min(static_cast<long long>(std::floor(hi / length)), firstLoop + kMaxLoopsPerFrame - 1);
        for (long long k = firstLoop; k <= lastLoop; ++k) {
            for (const ClipEvent& e : s.events) {
                const double at = static_cast<double>(k) * length + e.time;
                if (at > lo && at <= hi) due.push_back(&e);
            }
        }
    } else {
        // The clock runs on after the clip's end, so an event at the very end is passed once and
        // does not come back.
        for (const ClipEvent& e : s.events) {
            if (e.time > lo && e.time <= hi) due.push_back(&e);
        }
    }
    for (const ClipEvent* e : due) {
        // An event that changes the animator ends this frame's events.
        if (state_ != state || compiled_.get() != &compiled || !isActiveAndEnabled()) return;
        // A false result is only logged; the remaining events still run.
        if (!e->action(gameObject())) {
            log::warning(label() + ": event \"" + e->function + "\" of state \"" + currentState() +
                         "\" found no receiver");
        }
    }
}

}  // namespace engine::anim
