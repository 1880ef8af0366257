#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputControl.h"

namespace engine {

class InputAction;
class InputActionAsset;
class InputActionMap;
class InputActionSystem;
struct InputAssetParser;

// Value: a continuous value; when several bound controls are actuated the
//   most actuated one drives the action. Started and performed come together
//   on the first actuation, performed again on every change, cancelled when
//   the value returns to rest.
// Button: press and release. Started on actuation, performed at the press
//   point (both in one update for digital controls), cancelled on release.
// PassThrough: every change of any bound control is performed at once with
//   that control's value; no choice between controls and no started phase.
enum class InputActionType : std::uint8_t { Value, Button, PassThrough };
enum class InputActionPhase : std::uint8_t { Disabled, Waiting, Started, Performed, Cancelled };

const char* toString(InputActionType type);
const char* toString(InputActionPhase phase);

// What a phase handler receives: the action, the phase it entered, the
// control that drove it and the times, with the action's value at that moment.
class InputActionCallbackContext {
public:
    InputAction& action() const { return *action_; }
    InputActionPhase phase() const { return phase_; }
    bool started() const { return phase_ == InputActionPhase::Started; }
    bool performed() const { return phase_ == InputActionPhase::Performed; }
    bool cancelled() const { return phase_ == InputActionPhase::Cancelled; }
    // The control that drove the change; null when none did (a hold's time running out keeps the last one).
    const InputControl* control() const { return control_; }
    // Unscaled seconds of the input update, and of the phase's start.
    double time() const { return time_; }
    double startTime() const { return startTime_; }
    double duration() const { return time_ - startTime_; }
    // "Hold" when the hold interaction drives the action, else empty.
    std::string_view interaction() const { return interaction_; }
    // Index of the driving binding in the action map's bindings, or -1.
    int bindingIndex() const { return bindingIndex_; }

    template <class T>
    T readValue() const;
    bool readValueAsButton() const;

private:
    friend class InputAction;
    InputAction* action_ = nullptr;
    InputActionPhase phase_ = InputActionPhase::Waiting;
    const InputControl* control_ = nullptr;
    double time_ = 0.0;
    double startTime_ = 0.0;
    std::string_view interaction_;
    int bindingIndex_ = -1;
};

// The handlers of one phase of one action, called in subscription order.
// Handlers may subscribe and unsubscribe (themselves or others) while being
// called: a handler added during a call is first called on the next one.
class InputActionEvent {
public:
    using Context = InputActionCallbackContext;
    using Handler = std::function<void(const Context&)>;
    using Subscription = std::uint64_t;

    InputActionEvent() = default;
    InputActionEvent(const InputActionEvent&) = delete;
    InputActionEvent& operator=(const InputActionEvent&) = delete;

    Subscription subscribe(Handler handler) { return add(std::move(handler), nullptr, {}); }
    Subscription operator+=(Handler handler) { return subscribe(std::move(handler)); }
    bool unsubscribe(Subscription subscription);

    // A method of an object, which can be removed again by naming the same
    // object (through the same type) and method. The object must outlive
    // its subscription.
    template <class T>
    Subscription subscribe(T* object, void (T::*method)(const Context&)) {
        return add([object, method](const Context& c) { (object->*method)(c); }, object, keyOf(method));
    }
    // Removes the latest subscription of that object's method.
    template <class T>
    bool unsubscribe(T* object, void (T::*method)(const Context&)) {
        return removeLast(object, keyOf(method));
    }

    // Live subscriptions, all or of one object's methods.
    std::size_t size() const { return live_; }
    std::size_t count(const void* object) const;

private:
    friend class InputAction;
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        Subscription id;
        Handler fn;
        const void* object;
        MethodKey method;
        bool live;
    };

    template <class M>
    static MethodKey keyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey), "member function pointers are two words here");
        MethodKey k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }
    Subscription add(Handler handler, const void* object, const MethodKey& method);
    bool removeLast(const void* object, const MethodKey& method);
    void invoke(const Context& context);
    void compact();

    std::deque<Entry> entries_;  // references stay valid while handlers add more
    Subscription nextId_ = 1;
    std::size_t live_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
};

namespace detail {

struct InputInteraction {
    enum class Kind : std::uint8_t { None, Hold };
    Kind kind = Kind::None;
    float duration = 0.4f;    // seconds a hold must last
    float pressPoint = 0.5f;  // actuation that starts a hold
};

enum class CompositePart : std::uint8_t { Up, Down, Left, Right };
// DigitalNormalized: each pressed part counts 1, diagonals scaled by 0.707107.
// Digital: the same without the scaling. Analog: parts count their actuation.
enum class CompositeMode : std::uint8_t { DigitalNormalized, Digital, Analog };

}  // namespace detail

// An action of a map: what it is (type, expected control, interaction,
// initial-state check), its phase and value, and the handlers of its
// started, performed and cancelled phases. Phases are delivered on the main
// thread in the input phase of the frame, and only while the action is
// enabled; disabling an action resets it to rest without calling handlers.
class InputAction {
public:
    using CallbackContext = InputActionCallbackContext;

    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;
    ~InputAction();

    InputActionEvent started;
    InputActionEvent performed;
    InputActionEvent cancelled;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionType type() const { return type_; }
    // The kind of control the action accepts ("Button", "Vector2"); empty: any.
    const std::string& expectedControlType() const { return expectedControlType_; }
    const std::string& interactions() const { return interactions_; }
    const std::string& processors() const { return processors_; }
    bool initialStateCheck() const { return initialStateCheck_; }
    InputActionMap& actionMap() const { return *map_; }

    // This action's bindings in map order, composite heads with their parts.
    std::vector<InputBinding> bindings() const;
    // Controls that the enabled action is bound to after masks and device
    // filters (composite parts included); empty while disabled.
    std::vector<const InputControl*> controls() const;

    void Enable();
    void Disable();
    bool enabled() const { return enabled_; }
    InputActionPhase phase() const { return phase_; }
    bool inProgress() const {
        return phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    }

    // The current value; zero while disabled or at rest. Reading a vector
    // value as a float gives its length; a scalar read as a vector sits in x.
    // T is float, Vec2, Vec3 or Quat.
    template <class T>
    T readValue() const;
    // The driving control is actuated at or beyond its press point.
    bool isPressed() const { return pressed_; }
    bool wasPressedThisFrame() const;
    bool wasReleasedThisFrame() const;
    bool wasPerformedThisFrame() const;
    const InputControl* activeControl() const { return activeControl_; }

private:
    friend class InputActionMap;
    friend class InputActionAsset;
    friend class InputActionSystem;
    friend struct InputAssetParser;
    friend class InputActionCallbackContext;

    struct Entry {
        InputControl* control;  // a plain binding's control, or null for a composite
        int composite;          // index in composites_, or -1
        int binding;            // index in the map's bindings
    };
    struct Composite {
        int binding;
        detail::CompositeMode mode;
        std::vector<std::pair<detail::CompositePart, InputControl*>> parts;
    };

    InputAction(InputActionMap& map, int index);

    InputValue entryValue(const Entry& e, InputControlType& type) const;
    float entryPressPoint(const Entry& e) const;
    const InputControl* entryControl(const Entry& e, const InputControl* changed) const;
    bool entryHas(const Entry& e, const InputControl* control) const;
    const detail::InputInteraction& interactionFor(int binding) const;

    // Driven by the input-action system in the input phase.
    void evaluate(const InputControl* changed, double time, std::uint64_t update);
    void holdTimeout(double time, std::uint64_t update);
    // Returns false when a handler disabled (or re-enabled) the action.
    bool fire(InputActionPhase phase, double time, const detail::InputInteraction& interaction);
    void rest();
    void setValue(InputValue value, InputControlType type) {
        value_ = value;
        valueType_ = type;
    }
    std::uint64_t currentUpdate() const;

    InputActionMap* map_;
    int index_;
    std::string name_;
    std::string id_;
    InputActionType type_ = InputActionType::Value;
    std::string expectedControlType_;
    std::string interactions_;
    std::string processors_;
    bool initialStateCheck_ = false;
    detail::InputInteraction interaction_;

    bool enabled_ = false;
    std::uint64_t generation_ = 0;  // bumped by every enable and disable
    InputActionPhase phase_ = InputActionPhase::Disabled;
    InputValue value_;
    InputControlType valueType_ = InputControlType::Axis;
    const InputControl* activeControl_ = nullptr;
    int driver_ = -1;         // entry driving the action
    int activeBinding_ = -1;  // its binding
    double startTime_ = 0.0;
    double holdDeadline_ = -1.0;
    bool pressed_ = false;
    std::uint64_t pressedUpdate_ = 0;
    std::uint64_t releasedUpdate_ = 0;
    std::uint64_t performedUpdate_ = 0;
    bool pendingCheck_ = false;  // evaluate at the start of the next input update
    std::uint64_t stamp_ = 0;    // de-duplicates the actions touched by one change
    std::vector<Entry> entries_;
    std::vector<Composite> composites_;
};

template <>
float InputAction::readValue<float>() const;
template <>
Vec2 InputAction::readValue<Vec2>() const;
template <>
Vec3 InputAction::readValue<Vec3>() const;
template <>
Quat InputAction::readValue<Quat>() const;

template <class T>
T InputActionCallbackContext::readValue() const {
    return action_->readValue<T>();
}

}  // namespace engine
