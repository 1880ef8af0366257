/*
 * Turns control changes into action phases and tells subscribers. evaluate() picks the entry that
 * drives the action, compares its magnitude with the press and release points and moves phase_
 * along, while fire() builds the callback context and invokes the matching event. Enabling sets up
 * the state and binds the action through the input system; disabling unbinds it and puts the state
 * to rest. Handlers may disable or re-enable the action from inside a callback, so both bump
 * generation_, and code that goes on after fire() checks its result first. InputActionEvent keeps
 * handler lists that tolerate removal during a call.
 */
#include "engine/input/InputAction.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputActionSystem.h"

namespace engine {

const char* toString(InputActionType type) {
    switch (type) {
        case InputActionType::Value:
            return "Value";
        case InputActionType::Button:
            return "Button";
        case InputActionType::PassThrough:
            return "PassThrough";
    }
    return "?";
}

const char* toString(InputActionPhase phase) {
    switch (phase) {
        case InputActionPhase::Disabled:
            return "Disabled";
        case InputActionPhase::Waiting:
            return "Waiting";
        case InputActionPhase::Started:
            return "Started";
        case InputActionPhase::Performed:
            return "Performed";
        case InputActionPhase::Cancelled:
            return "Cancelled";
    }
    return "?";
}

// Reads the action's current value, not one stored in the context. Without a control the threshold
// is 0.5, so a magnitude of 0.6 counts as pressed.
bool InputActionCallbackContext::readValueAsButton() const {
    const InputControlType t = action_->valueType_;
    return inputMagnitude(t, action_->value_) >= (control_ != nullptr ? control_->pressPoint() : 0.5f);
}

// ---- events ----

InputActionEvent::Subscription InputActionEvent::add(Handler handler, const void* object,
                                                     const MethodKey& method) {
    // An empty handler is not stored, and the caller gets 0 instead of an id.
    if (!handler) return 0;
    const Subscription id = nextId_++;
    entries_.push_back({id, std::move(handler), object, method, true});
    ++live_;
    return id;
}

// Marks the entry dead and leaves the erasing to compact(), which puts it off while a call is
// running. A second unsubscribe with the same id finds no live entry and returns false.
bool InputActionEvent::unsubscribe(Subscription subscription) {
    for (Entry& e : entries_) {
        if (e.live && e.id == subscription) {
            e.live = false;
            --live_;
            dirty_ = true;
            compact();
            return true;
        }
    }
    return false;
}

// Searches from the back, so of two equal subscriptions the newer one goes first. A null object
// matches nothing here, which keeps handlers added without an object from being mistaken for each
// other.
bool InputActionEvent::removeLast(const void* object, const MethodKey& method) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->live && it->object == object && object != nullptr && it->method == method) {
            it->live = false;
            --live_;
            dirty_ = true;
            compact();
            return true;
        }
    }
    return false;
}

// Dead entries can stay in the list until the outermost call ends, so they have to be skipped
// here.
std::size_t InputActionEvent::count(const void* object) const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [&](const Entry& e) { return e.live && e.object == object; }));
}

void InputActionEvent::compact() {
    // Erasing while invoke() walks the list would shift the entries under its index.
    if (depth_ > 0 || !dirty_) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    dirty_ = false;
}

void InputActionEvent::invoke(const Context& context) {
    // Counts nested calls: a handler may trigger the same event again, and only the outermost call
    // may compact the list.
    ++depth_;
    const std::size_t n = entries_.size();  // handlers added meanwhile wait for the next call
    for (std::size_t i = 0; i < n; ++i) {
        // Removal only marks entries while a call runs, so this one stays put.
        const Entry& e = entries_[i];
        if (e.live) e.fn(context);
    }
    --depth_;
    compact();
}

// ---- actions ----

InputAction::InputAction(InputActionMap& map, int index) : map_(&map), index_(index) {}

InputAction::~InputAction() = default;

// Returns 0 while the set is attached to no system. The "this frame" queries take 0 as "no update"
// and answer false.
std::uint64_t InputAction::currentUpdate() const {
    const InputActionSystem* s = map_->asset_->system_;
    return s != nullptr ? s->updateCount() : 0;
}

// Matches by the resolved action pointer, not by name. Composite parts carry the action of their
// head, so they are listed too, even when they name no action themselves.
std::vector<InputBinding> InputAction::bindings() const {
    std::vector<InputBinding> out;
    const auto all = map_->bindings();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (map_->asset_->info(*map_, static_cast<int>(i)).action == this) out.push_back(all[i]);
    }
    return out;
}

// A composite contributes the control of each of its parts. Nothing is filtered, so a control used
// by two entries appears twice.
std::vector<const InputControl*> InputAction::controls() const {
    std::vector<const InputControl*> out;
    for (const Entry& e : entries_) {
        if (e.control != nullptr) {
            out.push_back(e.control);
        } else {
            for (const auto& p : composites_[static_cast<std::size_t>(e.composite)].parts)
                out.push_back(p.second);
        }
    }
    return out;
}

void InputAction::Enable() {
    // A repeated call must not raise enabledCount_ again, since Disable() lowers it once.
    if (enabled_) return;
    InputActionAsset& asset = *map_->asset_;
    if (asset.destroyed_) {
        log::warning("input action \"" + name_ + "\" belongs to a destroyed action set; it stays disabled");
        return;
    }
    // The state is complete before any binding starts, because attach() binds just those actions
    // whose enabled_ is already set. With no world, attach() fails and the action stays enabled
    // but unbound until the set attaches.
    enabled_ = true;
    ++generation_;
    phase_ = InputActionPhase::Waiting;
    ++map_->enabledCount_;
    if (asset.system_ == nullptr) {
        asset.attach();  // binds every enabled action of the set, this one included
    } else {
        asset.system_->bind(*this);
        if (initialStateCheck_) asset.system_->queueCheck(*this);
    }
}

void InputAction::Disable() {
    if (!enabled_) return;
    enabled_ = false;
    // A fire() still on the stack compares this number, so it notices the end of its run even if
    // the handler enables the action again at once.
    ++generation_;
    --map_->enabledCount_;
    if (InputActionSystem* s = map_->asset_->system_) {
        s->unbind(*this);
        s->forget(*this);
    }
    rest();
    phase_ = InputActionPhase::Disabled;
}

// Clears what one run has gathered, with -1 meaning none for the driver, binding and deadline. It
// fires nothing and keeps the update stamps, so a press made earlier in the same update can still
// be queried after disabling.
void InputAction::rest() {
    value_ = {};
    activeControl_ = nullptr;
    driver_ = -1;
    activeBinding_ = -1;
    holdDeadline_ = -1.0;
    pressed_ = false;
}

// One-dimensional types keep their sign, so an axis at -0.4 reads -0.4. Other types give their
// magnitude, never below 0.
template <>
float InputAction::readValue<float>() const {
    switch (valueType_) {
        case InputControlType::Button:
        case InputControlType::Axis:
        case InputControlType::Integer:
            return value_.x;
        default:
            return std::max(0.0f, inputMagnitude(valueType_, value_));
    }
}

template <>
Vec2 InputAction::readValue<Vec2>() const {
    return {value_.x, value_.y};
}

template <>
Vec3 InputAction::readValue<Vec3>() const {
    return {value_.x, value_.y, value_.z};
}

template <>
Quat InputAction::readValue<Quat>() const {
    // The cleared value left by rest() or a cancel is not a rotation, so it reads as the identity.
    if (value_ == InputValue{}) return Quat::identity();
    return {value_.x, value_.y, value_.z, value_.w};
}

bool InputAction::wasPressedThisFrame() const {
    const std::uint64_t u = currentUpdate();
    return u != 0 && pressedUpdate_ == u;
}

bool InputAction::wasReleasedThisFrame() const {
    const std::uint64_t u = currentUpdate();
    return u != 0 && releasedUpdate_ == u;
}

bool InputAction::wasPerformedThisFrame() const {
    const std::uint64_t u = currentUpdate();
    return u != 0 && performedUpdate_ == u;
}

// An interaction on the binding replaces the one on the action; the two are not merged. A negative
// index means no binding and yields the action's own.
const detail::InputInteraction& InputAction::interactionFor(int binding) const {
    if (binding >= 0) {
        const detail::InputBindingInfo& info = map_->asset_->info(*map_, binding);
        if (info.hasInteraction) return info.interaction;
    }
    return interaction_;
}

// Returns the entry's value and writes its type to the out parameter. A composite is reported as
// Vector2 whatever its parts are.
InputValue InputAction::entryValue(const Entry& e, InputControlType& type) const {
    if (e.control != nullptr) {
        type = e.control->type();
        return e.control->value();
    }
    type = InputControlType::Vector2;
    const Composite& c = composites_[static_cast<std::size_t>(e.composite)];
    float up = 0, down = 0, left = 0, right = 0;
    for (const auto& [part, control] : c.parts) {
        const float v = c.mode == detail::CompositeMode::Analog ? std::max(0.0f, control->magnitude())
                                                                : (control->isPressed() ? 1.0f : 0.0f);
        float& slot = part == detail::CompositePart::Up     ? up
                      : part == detail::CompositePart::Down ? down
                      : part == detail::CompositePart::Left ? left
                                                            : right;
        // Several controls on one direction do not add up: two keys for up, both held, give 1 and
        // not 2.
        slot = std::max(slot, v);
    }
    // Opposite directions cancel out, so left and right held together give x = 0.
    Vec2 v{right - left, up - down};
    // Up and right give (1, 1), scaled to about (0.707, 0.707), so a diagonal has length 1 like a
    // single direction. The Digital mode keeps (1, 1).
    if (c.mode == detail::CompositeMode::DigitalNormalized && v.x != 0.0f && v.y != 0.0f) v *= 0.707107f;
    return InputValue::of(v);
}

float InputAction::entryPressPoint(const Entry& e) const {
    return e.control != nullptr ? e.control->pressPoint() : InputActionSystem::kDefaultPressPoint;
}

bool InputAction::entryHas(const Entry& e, const InputControl* control) const {
    if (e.control != nullptr) return e.control == control;
    for (const auto& p : composites_[static_cast<std::size_t>(e.composite)].parts) {
        if (p.second == control) return true;
    }
    return false;
}

// Chooses the control to report for an entry. In a composite the changed part comes first, so
// releasing up while right is held reports up; then the first pressed part, then simply the first
// part, or null if it has none.
const InputControl* InputAction::entryControl(const Entry& e, const InputControl* changed) const {
    if (e.control != nullptr) return e.control;
    const Composite& c = composites_[static_cast<std::size_t>(e.composite)];
    if (changed != nullptr && entryHas(e, changed)) return changed;
    for (const auto& p : c.parts) {
        if (p.second->isPressed()) return p.second;
    }
    return c.parts.empty() ? nullptr : c.parts.front().second;
}

// Sets the phase and the performed stamp before the handlers run, so they see the new state.
// Returns false if a handler ended this run, by disabling the action or by disabling and
// re-enabling it; the caller must then leave the state alone.
bool InputAction::fire(InputActionPhase phase, double time, const detail::InputInteraction& interaction) {
    phase_ = phase;
    if (phase == InputActionPhase::Performed) performedUpdate_ = currentUpdate();
    CallbackContext ctx;
    ctx.action_ = this;
    ctx.phase_ = phase;
    ctx.control_ = activeControl_;
    ctx.time_ = time;
    ctx.startTime_ = startTime_;
    ctx.interaction_ = interaction.kind == detail::InputInteraction::Kind::Hold ? "Hold" : "";
    ctx.bindingIndex_ = activeBinding_;
    const std::uint64_t generation = generation_;
    InputActionEvent& event = phase == InputActionPhase::Started     ? started
                              : phase == InputActionPhase::Performed ? performed
                                                                     : cancelled;
    event.invoke(ctx);
    return enabled_ && generation_ == generation;
}

// Recomputes the action from all its entries after a change. A null control means a check without
// a particular change, such as the initial-state check.
void InputAction::evaluate(const InputControl* changed, double time, std::uint64_t update) {
    if (!enabled_) return;
    InputActionSystem* system = map_->asset_->system_;
    const detail::InputInteraction* ia = &interaction_;

    // Ends the action. The value is cleared before the event, so cancelled handlers read the
    // resting value. phase_ returns to Waiting only if the run survived, or it would overwrite the
    // phase a handler has just set. ia is captured by reference and so follows the driving binding
    // once that is chosen.
    auto cancel = [&]() {
        if (holdDeadline_ >= 0.0 && system != nullptr) system->stopTimer(*this);
        holdDeadline_ = -1.0;
        value_ = {};
        if (fire(InputActionPhase::Cancelled, time, *ia)) phase_ = InputActionPhase::Waiting;
    };

    // The driving entry: the changed one for pass-through, else the most
    // actuated, keeping the current driver on a tie.
    int best = -1;
    float bestMag = -1.0f;
    InputValue bestValue;
    InputControlType bestType = InputControlType::Axis;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (type_ == InputActionType::PassThrough && changed != nullptr) {
            if (!entryHas(e, changed)) continue;
            bestValue = entryValue(e, bestType);
            bestMag = inputMagnitude(bestType, bestValue);
            best = static_cast<int>(i);
            break;
        }
        InputControlType t;
        const InputValue v = entryValue(e, t);
        const float m = inputMagnitude(t, v);
        // With entries 0 and 1 both at 1.0 and entry 1 driving, 0 is taken first and 1 wins it
        // back on the tie. Without this the driver would flip and a Value action would perform
        // again.
        if (best < 0 || m > bestMag || (m == bestMag && static_cast<int>(i) == driver_)) {
            best = static_cast<int>(i);
            bestMag = m;
            bestValue = v;
            bestType = t;
        }
    }
    // A rebind can leave an action under way with no entries; it is cancelled here rather than
    // left hanging.
    if (best < 0) {
        if (inProgress()) cancel();
        return;
    }

    const Entry& entry = entries_[static_cast<std::size_t>(best)];
    ia = &interactionFor(entry.binding);
    const bool hold = ia->kind == detail::InputInteraction::Kind::Hold;
    // A hold brings its own press point, which replaces that of the control. The release point is
    // derived from whichever is used.
    const float pressPoint = hold ? ia->pressPoint : entryPressPoint(entry);
    const float releasePoint = pressPoint * InputActionSystem::kReleaseRatio;
    const bool driverChanged = best != driver_;
    driver_ = best;
    activeBinding_ = entry.binding;
    activeControl_ = entryControl(entry, changed);
    const bool nowPressed = bestMag >= pressPoint;
    // Stamps only the crossing of the press point, for all action types and apart from the phase.
    // This is what wasPressedThisFrame() and wasReleasedThisFrame() read.
    if (nowPressed != pressed_) {
        pressed_ = nowPressed;
        (nowPressed ? pressedUpdate_ : releasedUpdate_) = update;
    }
    const bool actuated = bestMag > 0.0f;

    // A hold decides the phases alone and does not reach the switch on the action type. Pressed at
    // time 10.0 with a duration of 0.4, it starts, sets the deadline to 10.4 and leaves Performed
    // to holdTimeout(). Value changes in between are stored without an event, and dropping below
    // the release point cancels it.
    if (hold) {
        switch (phase_) {
            case InputActionPhase::Waiting:
                if (bestMag >= pressPoint) {
                    setValue(bestValue, bestType);
                    startTime_ = time;
                    holdDeadline_ = time + ia->duration;
                    if (system != nullptr) system->startTimer(*this);
                    fire(InputActionPhase::Started, time, *ia);
                }
                return;
            case InputActionPhase::Started:
            case InputActionPhase::Performed:
                if (bestMag < releasePoint) {
                    cancel();
                } else {
                    setValue(bestValue, bestType);
                }
                return;
            default:
                return;
        }
    }

    switch (type_) {
        case InputActionType::Value:
            if (!actuated) {
                if (inProgress()) cancel();
            } else if (phase_ == InputActionPhase::Waiting) {
                setValue(bestValue, bestType);
                startTime_ = time;
                // Started and Performed follow each other in one evaluation, unless a Started
                // handler ended the run.
                if (fire(InputActionPhase::Started, time, *ia)) fire(InputActionPhase::Performed, time, *ia);
            } else if (!(bestValue == value_) || driverChanged) {
                setValue(bestValue, bestType);
                fire(InputActionPhase::Performed, time, *ia);
            }
            return;
        case InputActionType::Button:
            // With a press point of 0.5, a trigger at 0.2 starts the action and at 0.6 performs
            // it; a button that jumps to 1.0 does both at once. Before performing, only a return
            // to 0 cancels; afterwards, falling below the release point does.
            if (phase_ == InputActionPhase::Waiting) {
                if (!actuated) return;
                setValue(bestValue, bestType);
                startTime_ = time;
                if (fire(InputActionPhase::Started, time, *ia) && bestMag >= pressPoint) {
                    fire(InputActionPhase::Performed, time, *ia);
                }
            } else if (phase_ == InputActionPhase::Started) {
                if (!actuated) {
                    cancel();
                    return;
                }
                setValue(bestValue, bestType);
                if (bestMag >= pressPoint) fire(InputActionPhase::Performed, time, *ia);
            } else if (phase_ == InputActionPhase::Performed) {
                if (bestMag < releasePoint) {
                    cancel();
                } else {
                    setValue(bestValue, bestType);
                }
            }
            return;
        case InputActionType::PassThrough:
            // An initial-state check passes on only an actuated control.
            if (changed == nullptr && !actuated) return;
            setValue(bestValue, bestType);
            startTime_ = time;
            fire(InputActionPhase::Performed, time, *ia);
            return;
    }
}

void InputAction::holdTimeout(double time, std::uint64_t) {
    // The timer has run out, so the deadline is cleared first and a later cancel does not try to
    // stop it. A hold that is no longer in Started performs nothing.
    holdDeadline_ = -1.0;
    if (!enabled_ || phase_ != InputActionPhase::Started) return;
    fire(InputActionPhase::Performed, time, interactionFor(activeBinding_));
}

}  // namespace engine
