/*
 * Builds the control trees of the concrete devices and turns raw input into control values.
 * Constructors create the controls and keep pointers to those that event methods will set. Event
 * methods write through applySource or setValue, adding changed controls to the caller's list, and
 * afterSourceSet keeps dependent controls such as anyKey or press in step. Motion, scroll and taps
 * build up between updates, and beginUpdate resets them. Sticks go through a radial dead zone and
 * digital directions through a shared vector helper.
 */
#include "InputDevices.h"

#include <cmath>

#include "InputText.h"

namespace engine::input_devices {

namespace {

InputValue button(bool down) {
    return InputValue::of(down ? 1.0f : 0.0f);
}

}  // namespace

// Rescales the length and keeps the direction. A raw (0.525, 0) has length 0.525, which maps to
// (0.525 - 0.125) / 0.8 = 0.5, giving (0.5, 0). A raw (1, 1) is cut to length 1, about (0.707,
// 0.707).
Vec2 applyStickDeadzone(Vec2 raw) {
    const float m = raw.magnitude();
    // This also keeps a centred stick, with m at 0, away from the division below.
    if (m < kStickDeadzoneMin) return {};
    const float scaled = std::min(1.0f, (m - kStickDeadzoneMin) / (kStickDeadzoneMax - kStickDeadzoneMin));
    return raw * (scaled / m);
}

// Opposite directions cancel: left and right together give x = 0. The scaling applies only when
// both axes remain, so a diagonal is about as long as a single direction.
Vec2 digitalVector(bool up, bool down, bool left, bool right) {
    Vec2 v{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f), (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
    if (v.x != 0.0f && v.y != 0.0f) v *= 0.707107f;
    return v;
}

// The layout is compared without case, and an unknown one gives null. Keyboard, mouse and
// touchscreen have fixed names and ignore both other arguments; pen and XR controller take the
// name but not the id.
InputDevicePtr make(std::string_view layout, std::string name, int deviceId) {
    using input_text::equalsIgnoreCase;
    if (equalsIgnoreCase(layout, "Keyboard")) return std::make_shared<Keyboard>();
    if (equalsIgnoreCase(layout, "Mouse")) return std::make_shared<Mouse>();
    if (equalsIgnoreCase(layout, "Touchscreen")) return std::make_shared<Touchscreen>();
    if (equalsIgnoreCase(layout, "Pen")) return std::make_shared<Pen>(std::move(name));
    if (equalsIgnoreCase(layout, "Gamepad")) return std::make_shared<Gamepad>(std::move(name), deviceId);
    if (equalsIgnoreCase(layout, "Joystick")) return std::make_shared<Joystick>(std::move(name), deviceId);
    if (equalsIgnoreCase(layout, "XRController")) return std::make_shared<XRController>(std::move(name));
    return nullptr;
}

// ---- keyboard ----

Keyboard::Keyboard() : Device({"Keyboard"}, "Keyboard", -1) {
    anyKey_ = &add("anyKey", InputControlType::Button);
    markComputed(*anyKey_);
    // Index 0 gets no control and its entry stays null, which is why setKey refuses it and the
    // scan in afterSourceSet starts at 1.
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const Key k = static_cast<Key>(i);
        InputControl& c = add(std::string(keyName(k)), InputControlType::Button);
        if (k == Key::Enter || k == Key::NumpadEnter) usage(c, "Submit");
        if (k == Key::Escape) {
            usage(c, "Cancel");
            usage(c, "Back");
        }
        if (k == Key::Enter) alias(c, "return");
        keys_[i] = &c;
    }
}

void Keyboard::setKey(Key key, bool down, std::vector<InputControl*>& changed) {
    const auto i = static_cast<std::size_t>(key);
    if (i == 0 || i >= keys_.size()) return;
    applySource(*keys_[i], button(down), changed);
}

// Keeps anyKey pressed while at least one key is. A press settles the answer at once; a release
// needs a scan of the other keys, since one may still be held.
void Keyboard::afterSourceSet(InputControl& source, std::vector<InputControl*>& changed) {
    // Without this, a value applied to anyKey itself would be overwritten at once by the state of
    // the keys.
    if (&source == anyKey_) return;
    if (source.isPressed()) {
        setValue(*anyKey_, button(true), changed);
        return;
    }
    bool any = false;
    for (std::size_t i = 1; i < keys_.size() && !any; ++i) any = keys_[i]->isPressed();
    setValue(*anyKey_, button(any), changed);
}

// ---- mouse ----

Mouse::Mouse() : Device({"Mouse", "Pointer"}, "Mouse", -1) {
    // No direction buttons here: a position gets just its x and y children, while delta and scroll
    // also get up, down, left and right.
    position_ = &addVector2("position", nullptr, false);
    delta_ = &addVector2("delta", nullptr, true);
    scroll_ = &addVector2("scroll", nullptr, true);
    press_ = &add("press", InputControlType::Button);
    markComputed(*press_);
    buttons_[0] = &add("leftButton", InputControlType::Button);
    usage(*buttons_[0], "PrimaryAction");
    buttons_[1] = &add("rightButton", InputControlType::Button);
    usage(*buttons_[1], "SecondaryAction");
    buttons_[2] = &add("middleButton", InputControlType::Button);
}

// Adds the step to the delta so that several moves within one update sum up: from (10, 10) to (13,
// 10) and then (15, 10) leaves a delta of (5, 0).
void Mouse::move(Vec2 position, std::vector<InputControl*>& changed) {
    // The first known position has nothing to be measured from, so it makes no delta. The step is
    // taken before position_ is overwritten below.
    if (hasPosition_)
        applySource(*delta_, InputValue::of(delta_->readVec2() + (position - position_->readVec2())),
                    changed);
    hasPosition_ = true;
    applySource(*position_, InputValue::of(position), changed);
}

// The position is applied before the button, so it is already current when the press is recorded.
// This jump adds nothing to the delta, and the next move is measured from here.
void Mouse::button(MouseButton b, bool down, Vec2 position, std::vector<InputControl*>& changed) {
    const auto i = static_cast<std::size_t>(b);
    if (i >= buttons_.size()) return;
    hasPosition_ = true;
    applySource(*position_, InputValue::of(position), changed);
    // The qualified name is needed because the member function button hides the free helper.
    applySource(*buttons_[i], input_devices::button(down), changed);
}

void Mouse::scroll(Vec2 delta, std::vector<InputControl*>& changed) {
    applySource(*scroll_, InputValue::of(scroll_->readVec2() + delta), changed);
}

// press follows the left button alone, giving the mouse the same press control as the other
// pointer devices.
void Mouse::afterSourceSet(InputControl& source, std::vector<InputControl*>& changed) {
    if (&source == buttons_[0]) setValue(*press_, source.value(), changed);
}

// Delta and scroll are sums over one update and must restart from zero, or old motion would be
// counted again. Position and buttons are states and stay.
void Mouse::beginUpdate(std::vector<InputControl*>& changed) {
    setValue(*delta_, {}, changed);
    setValue(*scroll_, {}, changed);
}

// ---- pen ----

Pen::Pen(std::string name) : Device({"Pen", "Pointer"}, std::move(name), -1) {
    // The pen has no event method of its own; its controls are set through applySource, which
    // Device makes public. Only the controls that later code refers to are kept as members.
    addVector2("position", nullptr, false);
    delta_ = &addVector2("delta", nullptr, true);
    press_ = &add("press", InputControlType::Button);
    markComputed(*press_);
    tip_ = &add("tip", InputControlType::Button);
    usage(*tip_, "PrimaryAction");
    add("eraser", InputControlType::Button);
    add("pressure", InputControlType::Axis);
    add("barrel1", InputControlType::Button);
    add("barrel2", InputControlType::Button);
    add("inRange", InputControlType::Button);
}

// Mirrors the tip into press with its exact value. The eraser and barrel buttons do not affect
// press.
void Pen::afterSourceSet(InputControl& source, std::vector<InputControl*>& changed) {
    if (&source == tip_) setValue(*press_, source.value(), changed);
}

void Pen::beginUpdate(std::vector<InputControl*>& changed) {
    setValue(*delta_, {}, changed);
}

// ---- touch screen ----

Touchscreen::Touchscreen() : Device({"Touchscreen", "Pointer"}, "Touchscreen", -1) {
    // The top-level press, position and delta repeat the primary touch, so the screen can be read
    // like a mouse or pen.
    press_ = &add("press", InputControlType::Button);
    position_ = &addVector2("position", nullptr, false);
    delta_ = &addVector2("delta", nullptr, true);
    markComputed(*press_);
    markComputed(*position_);
    markComputed(*delta_);
    primary_ = addTouch("primaryTouch");
    for (int i = 0; i < kTouchCount; ++i)
        touches_[static_cast<std::size_t>(i)] = addTouch("touch" + std::to_string(i));
}

// Builds one group with the same child names for the primary touch and the numbered ones, so paths
// differ only in the group, as in "touch0/position" and "primaryTouch/position".
Touchscreen::Touch Touchscreen::addTouch(std::string name) {
    Touch t;
    t.group = &add(std::move(name), InputControlType::Group);
    t.press = &add("press", InputControlType::Button, t.group);
    t.position = &addVector2("position", t.group, false);
    t.delta = &addVector2("delta", t.group, true);
    t.startPosition = &addVector2("startPosition", t.group, false);
    t.tap = &add("tap", InputControlType::Button, t.group);
    t.touchId = &add("touchId", InputControlType::Integer, t.group);
    return t;
}

// Finds the slot that tracks this finger, or takes the first free one on Down, then updates that
// slot's controls. After the first Down, any phase but Up is handled as a move. now must come from
// the same clock for Down and Up, since their difference decides a tap.
void Touchscreen::touch(const raw::TouchEvent& e, double now, std::vector<InputControl*>& changed) {
    using Phase = raw::TouchEvent::Phase;
    int s = -1;
    // Slots that are not down are skipped, because they still hold the id of their last finger.
    for (int i = 0; i < kTouchCount; ++i) {
        if (slots_[static_cast<std::size_t>(i)].down &&
            slots_[static_cast<std::size_t>(i)].finger == e.finger)
            s = i;
    }
    if (s < 0) {
        if (e.phase != Phase::Down) return;  // a finger we never saw go down
        for (int i = 0; i < kTouchCount && s < 0; ++i) {
            if (!slots_[static_cast<std::size_t>(i)].down) s = i;
        }
        if (s < 0) return;  // more fingers than slots: the extra ones are not tracked
        Slot& slot = slots_[static_cast<std::size_t>(s)];
        slot = {true, e.finger, now};
        const Touch& t = touches_[static_cast<std::size_t>(s)];
        // The new position is set without touching delta, so the jump from where this slot's last
        // finger lifted does not count as motion. Press comes last, after the id and positions it
        // belongs with.
        setValue(*t.touchId, InputValue::of(static_cast<float>(nextTouchId_++)), changed);
        setValue(*t.startPosition, InputValue::of(e.position), changed);
        setValue(*t.position, InputValue::of(e.position), changed);
        setValue(*t.press, button(true), changed);
        // The primary touch is the first finger to land while there is none. When it lifts,
        // fingers still down are not promoted; the next new one takes the role.
        if (primarySlot_ < 0) primarySlot_ = s;
        if (primarySlot_ == s) mirrorPrimary(s, changed);
        return;
    }
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    const Touch& t = touches_[static_cast<std::size_t>(s)];
    // Must be read before position is overwritten two lines below.
    const Vec2 moved = e.position - t.position->readVec2();
    setValue(*t.delta, InputValue::of(t.delta->readVec2() + moved), changed);
    setValue(*t.position, InputValue::of(e.position), changed);
    if (e.phase == Phase::Up) {
        // Compares the end point with the start, not the path between them. A release after 0.15 s
        // and 6 pixels away is a tap; one after 0.3 s is not, however still the finger was.
        const bool tap = now - slot.startTime <= kTapTime &&
                         (e.position - t.startPosition->readVec2()).magnitude() <= kTapRadius;
        if (tap) setValue(*t.tap, button(true), changed);
        // Tap stays set after press has gone to 0, until beginUpdate clears it, so a reader can
        // see it after the release.
        setValue(*t.press, button(false), changed);
        slot.down = false;
    }
    if (primarySlot_ == s) {
        // Mirroring comes before the primary slot is given up, so that the release and a possible
        // tap still reach the primary touch.
        mirrorPrimary(s, changed);
        if (e.phase == Phase::Up) primarySlot_ = -1;
    }
}

// Copies a slot's values into primaryTouch and the top-level pointer controls. It must run after
// the slot's own controls are updated. There is no top-level tap, so that one goes to primaryTouch
// alone.
void Touchscreen::mirrorPrimary(int slot, std::vector<InputControl*>& changed) {
    const Touch& t = touches_[static_cast<std::size_t>(slot)];
    setValue(*primary_.touchId, t.touchId->value(), changed);
    setValue(*primary_.startPosition, t.startPosition->value(), changed);
    setValue(*primary_.position, t.position->value(), changed);
    setValue(*primary_.delta, t.delta->value(), changed);
    setValue(*primary_.tap, t.tap->value(), changed);
    setValue(*primary_.press, t.press->value(), changed);
    setValue(*position_, t.position->value(), changed);
    setValue(*delta_, t.delta->value(), changed);
    setValue(*press_, t.press->value(), changed);
}

// Covers lifted slots too, since a tap is set at the moment its finger leaves. Controls already at
// zero are not listed as changed, because setValue skips equal values.
void Touchscreen::beginUpdate(std::vector<InputControl*>& changed) {
    for (const Touch* t : {&primary_}) {
        setValue(*t->delta, {}, changed);
        setValue(*t->tap, {}, changed);
    }
    for (const Touch& t : touches_) {
        setValue(*t.delta, {}, changed);
        setValue(*t.tap, {}, changed);
    }
    setValue(*delta_, {}, changed);
}

// ---- gamepad ----

Gamepad::Gamepad(std::string name, int deviceId) : Device({"Gamepad"}, std::move(name), deviceId) {
    // Creates the control and files it under its enum index. The dpad directions are not created
    // this way, so their entries stay null, and button() uses that to recognise them.
    auto btn = [&](GamepadButton b, const char* n) -> InputControl& {
        InputControl& c = add(n, InputControlType::Button);
        buttons_[static_cast<std::size_t>(b)] = &c;
        return c;
    };
    InputControl& south = btn(GamepadButton::South, "buttonSouth");
    usage(south, "PrimaryAction");
    usage(south, "Submit");
    // The aliases let a path use the letter or the symbol printed on a pad: control("a") and
    // control("cross") both find buttonSouth.
    alias(south, "a");
    alias(south, "cross");
    InputControl& east = btn(GamepadButton::East, "buttonEast");
    usage(east, "Back");
    usage(east, "Cancel");
    alias(east, "b");
    alias(east, "circle");
    InputControl& west = btn(GamepadButton::West, "buttonWest");
    usage(west, "SecondaryAction");
    alias(west, "x");
    alias(west, "square");
    InputControl& north = btn(GamepadButton::North, "buttonNorth");
    alias(north, "y");
    alias(north, "triangle");
    btn(GamepadButton::LeftShoulder, "leftShoulder");
    btn(GamepadButton::RightShoulder, "rightShoulder");
    btn(GamepadButton::LeftStickPress, "leftStickPress");
    btn(GamepadButton::RightStickPress, "rightStickPress");
    usage(btn(GamepadButton::Start, "start"), "Menu");
    btn(GamepadButton::Select, "select");
    // The dpad's buttons are its own up/down/left/right parts, set from the pad's bits.
    dpad_ = &addVector2("dpad", nullptr, true, true);
    usage(*dpad_, "Hatswitch");
    markComputed(*dpad_);
    leftStick_ = &addVector2("leftStick", nullptr, true);
    usage(*leftStick_, "Primary2DAxis");
    rightStick_ = &addVector2("rightStick", nullptr, true);
    usage(*rightStick_, "Secondary2DAxis");
    leftTrigger_ = &add("leftTrigger", InputControlType::Button);
    usage(*leftTrigger_, "SecondaryTrigger");
    rightTrigger_ = &add("rightTrigger", InputControlType::Button);
    usage(*rightTrigger_, "PrimaryTrigger");
}

// Buttons with a control of their own are set directly. A dpad direction is merged into the
// current vector: with up held at (0, 1), pressing right gives (0.707107, 0.707107), and the
// dpad's up and right parts both read 1.
void Gamepad::button(GamepadButton b, bool down, std::vector<InputControl*>& changed) {
    const auto i = static_cast<std::size_t>(b);
    if (i >= buttons_.size()) return;
    if (InputControl* c = buttons_[i]) {
        applySource(*c, input_devices::button(down), changed);
        return;
    }
    // Dpad bits are kept as the dpad vector.
    const Vec2 v = dpad_->readVec2();
    // The directions already held are recovered from the signs of the vector, then the one that
    // changed is replaced.
    bool up = v.y > 0, downB = v.y < 0, left = v.x<0, right = v.x> 0;
    if (b == GamepadButton::DpadUp) up = down;
    if (b == GamepadButton::DpadDown) downB = down;
    if (b == GamepadButton::DpadLeft) left = down;
    if (b == GamepadButton::DpadRight) right = down;
    setValue(*dpad_, InputValue::of(digitalVector(up, downB, left, right)), changed);
}

// Stick axes arrive one at a time, but the dead zone needs both. The raw pair is therefore stored
// apart from the control, whose value is already rescaled and would be rescaled again if reused.
void Gamepad::axis(GamepadAxis a, float value, std::vector<InputControl*>& changed) {
    value = clamp(value, -1.0f, 1.0f);
    switch (a) {
        case GamepadAxis::LeftX:
            rawLeft_.x = value;
            break;
        case GamepadAxis::LeftY:
            rawLeft_.y = value;
            break;
        case GamepadAxis::RightX:
            rawRight_.x = value;
            break;
        case GamepadAxis::RightY:
            rawRight_.y = value;
            break;
        case GamepadAxis::LeftTrigger:
            // Triggers have no dead zone; a negative value reads as 0.
            applySource(*leftTrigger_, InputValue::of(clamp01(value)), changed);
            return;
        case GamepadAxis::RightTrigger:
            applySource(*rightTrigger_, InputValue::of(clamp01(value)), changed);
            return;
        case GamepadAxis::Count:
            return;
    }
    // Stick axes alone reach this point, so whatever is not left is right.
    const bool left = a == GamepadAxis::LeftX || a == GamepadAxis::LeftY;
    setValue(left ? *leftStick_ : *rightStick_,
             InputValue::of(applyStickDeadzone(left ? rawLeft_ : rawRight_)), changed);
}

// ---- joystick ----

Joystick::Joystick(std::string name, int deviceId) : Device({"Joystick"}, std::move(name), deviceId) {
    stick_ = &addVector2("stick", nullptr, true);
    usage(*stick_, "Primary2DAxis");
    buttons_[0] = &add("trigger", InputControlType::Button);
    usage(*buttons_[0], "PrimaryTrigger");
    usage(*buttons_[0], "PrimaryAction");
    // Names count from one: index 0 is "trigger", index 1 is "button2" and index 15 is "button16".
    for (int i = 1; i < kButtons; ++i) {
        buttons_[static_cast<std::size_t>(i)] =
            &add("button" + std::to_string(i + 1), InputControlType::Button);
    }
    hat_ = &addVector2("hatswitch", nullptr, true, true);
    usage(*hat_, "Hatswitch");
    // Axes 0 and 1 feed the stick, so their entries stay null and "axis2" is the first separate
    // axis.
    for (int i = 2; i < kAxes; ++i) {
        axes_[static_cast<std::size_t>(i)] = &add("axis" + std::to_string(i), InputControlType::Axis);
    }
}

void Joystick::apply(const raw::JoystickEvent& e, std::vector<InputControl*>& changed) {
    using K = raw::JoystickEvent::Kind;
    // A negative index would turn into a huge number in the cast below. Indices beyond the arrays
    // are ignored case by case.
    if (e.index < 0) return;
    const auto i = static_cast<std::size_t>(e.index);
    switch (e.kind) {
        case K::Axis:
            // Axis 0 is x; axis 1 is y as joysticks report it (down is
            // positive), turned so that up is positive.
            if (i == 0 || i == 1) {
                (i == 0 ? rawStick_.x : rawStick_.y) =
                    i == 0 ? clamp(e.value, -1, 1) : -clamp(e.value, -1, 1);
                setValue(*stick_, InputValue::of(applyStickDeadzone(rawStick_)), changed);
            } else if (i < axes_.size()) {
                // i is at least 2 here, so the null entries for the stick axes are not reached.
                applySource(*axes_[i], InputValue::of(clamp(e.value, -1, 1)), changed);
            }
            return;
        case K::Button:
            if (i < buttons_.size()) applySource(*buttons_[i], button(e.value != 0.0f), changed);
            return;
        case K::Hat:
            if (i == 0) {
                const int m = static_cast<int>(e.value);
                // The hat value is a set of bits: 1 is up, 2 right, 4 down and 8 left. A value of
                // 3 is up and right, giving (0.707107, 0.707107). Only the first hat is used.
                setValue(*hat_, InputValue::of(digitalVector(m & 1, m & 4, m & 8, m & 2)), changed);
            }
            return;
        // These events carry no control value, so nothing changes here.
        case K::Connect:
        case K::Disconnect:
            return;
    }
}

// ---- XR controller ----

XRController::XRController(std::string name) : Device({"XRController"}, std::move(name), -1) {
    addVector3("devicePosition", nullptr);
    add("deviceRotation", InputControlType::Quaternion);
    InputControl& axis = addVector2("primary2DAxis", nullptr, true);
    usage(axis, "Primary2DAxis");
    // trigger and grip hold the value as applied, while triggerPressed and gripPressed are plain 0
    // or 1 controls derived from them.
    trigger_ = &add("trigger", InputControlType::Button);
    usage(*trigger_, "Trigger");
    triggerPressed_ = &add("triggerPressed", InputControlType::Button);
    usage(*triggerPressed_, "PrimaryAction");
    usage(*triggerPressed_, "TriggerButton");
    markComputed(*triggerPressed_);
    grip_ = &add("grip", InputControlType::Button);
    usage(*grip_, "Grip");
    gripPressed_ = &add("gripPressed", InputControlType::Button);
    usage(*gripPressed_, "GripButton");
    markComputed(*gripPressed_);
    usage(add("primaryButton", InputControlType::Button), "PrimaryButton");
    usage(add("secondaryButton", InputControlType::Button), "SecondaryButton");
    usage(add("menu", InputControlType::Button), "Menu");
}

// Reduces the source to 0 or 1 with isPressed(). While the trigger moves without crossing that
// limit, triggerPressed keeps its value and is not listed as changed.
void XRController::afterSourceSet(InputControl& source, std::vector<InputControl*>& changed) {
    if (&source == trigger_) setValue(*triggerPressed_, button(trigger_->isPressed()), changed);
    if (&source == grip_) setValue(*gripPressed_, button(grip_->isPressed()), changed);
}

}  // namespace engine::input_devices
