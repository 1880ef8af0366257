/*
 * Declares the concrete input devices, their tuning constants and the helpers they share. Each
 * device class builds its controls in its constructor and keeps plain pointers to them, while the
 * InputDevice base owns them. Raw events enter through a device's own methods or through
 * applySource and report changed controls in the list passed in. Overrides of afterSourceSet and
 * beginUpdate keep dependent and per-update controls correct.
 */
#pragma once

// The device layouts and how the raw state of the frame drives them.

#include <array>
#include <string_view>

#include "engine/input/InputControl.h"
#include "engine/input/Keys.h"
#include "engine/input/RawInput.h"

namespace engine::input_devices {

// Radial dead zone of pad and joystick sticks: below the inner radius a
// stick reads zero, beyond the outer one full; between, it is rescaled.
inline constexpr float kStickDeadzoneMin = 0.125f;
// Must stay above the inner radius: their difference is the divisor in applyStickDeadzone.
inline constexpr float kStickDeadzoneMax = 0.925f;
// A touch released within this time and radius (pixels) of where it began is a tap.
inline constexpr double kTapTime = 0.2;
inline constexpr float kTapRadius = 10.0f;
// Sizes both the touch controls and the tracking slots, which share one index.
inline constexpr int kTouchCount = 10;

Vec2 applyStickDeadzone(Vec2 raw);
// 2D vector of four digital directions, 0.707107 on both axes on diagonals.
Vec2 digitalVector(bool up, bool down, bool left, bool right);

// Devices without a backend that a program or a test may add.
InputDevicePtr make(std::string_view layout, std::string name, int deviceId);

// Makes applySource public, so that code outside the class can set controls directly. The pen and
// the XR controller have no other way in.
class Device : public InputDevice {
public:
    using InputDevice::applySource;

protected:
    Device(std::vector<std::string> layouts, std::string name, int deviceId)
        : InputDevice(std::move(layouts), std::move(name), deviceId) {}
};

class Keyboard final : public Device {
public:
    Keyboard();
    void setKey(Key key, bool down, std::vector<InputControl*>& changed);

private:
    void afterSourceSet(InputControl& source, std::vector<InputControl*>& changed) override;
    // Indexed by Key; entry 0 stays null.
    std::array<InputControl*, static_cast<std::size_t>(Key::Count)> keys_{};
    InputControl* anyKey_ = nullptr;
};

class Mouse final : public Device {
public:
    Mouse();
    void move(Vec2 position, std::vector<InputControl*>& changed);
    void button(MouseButton b, bool down, Vec2 position, std::vector<InputControl*>& changed);
    void scroll(Vec2 delta, std::vector<InputControl*>& changed);

private:
    void afterSourceSet(InputControl& source, std::vector<InputControl*>& changed) override;
    void beginUpdate(std::vector<InputControl*>& changed) override;
    InputControl* position_;
    InputControl* delta_;
    InputControl* scroll_;
    InputControl* press_;
    // Left, right, middle; the order must agree with the values of MouseButton, which index it.
    std::array<InputControl*, 3> buttons_{};
    // False until the first move or button event, so that the first position is not taken for
    // motion.
    bool hasPosition_ = false;
};

class Pen final : public Device {
public:
    explicit Pen(std::string name);

private:
    void afterSourceSet(InputControl& source, std::vector<InputControl*>& changed) override;
    void beginUpdate(std::vector<InputControl*>& changed) override;
    InputControl* tip_;
    InputControl* press_;
    InputControl* delta_;
};

class Touchscreen final : public Device {
public:
    Touchscreen();
    void touch(const raw::TouchEvent& e, double now, std::vector<InputControl*>& changed);

private:
    // The controls of one touch group. The pointers do not own them.
    struct Touch {
        InputControl* group;
        InputControl* press;
        InputControl* position;
        InputControl* delta;
        InputControl* startPosition;
        InputControl* tap;
        InputControl* touchId;
    };
    // Which finger a touch follows and when it landed. finger is meaningful only while down is
    // true.
    struct Slot {
        bool down = false;
        std::int64_t finger = 0;
        double startTime = 0.0;
    };
    Touch addTouch(std::string name);
    void beginUpdate(std::vector<InputControl*>& changed) override;
    void mirrorPrimary(int slot, std::vector<InputControl*>& changed);

    InputControl* press_;
    InputControl* position_;
    InputControl* delta_;
    Touch primary_;
    std::array<Touch, kTouchCount> touches_;
    std::array<Slot, kTouchCount> slots_{};
    // Index of the slot mirrored into primary_, or -1 when no primary finger is down.
    int primarySlot_ = -1;
    // Grows with each tracked touch, so a reused slot gets a new id.
    int nextTouchId_ = 1;
};

class Gamepad final : public Device {
public:
    Gamepad(std::string name, int deviceId);
    void button(GamepadButton b, bool down, std::vector<InputControl*>& changed);
    void axis(GamepadAxis a, float value, std::vector<InputControl*>& changed);

private:
    // Null for the dpad directions, which live in dpad_ instead.
    std::array<InputControl*, static_cast<std::size_t>(GamepadButton::Count)> buttons_{};
    InputControl* dpad_;
    InputControl* leftStick_;
    InputControl* rightStick_;
    InputControl* leftTrigger_;
    InputControl* rightTrigger_;
    // Clamped stick input before the dead zone, kept because each event brings one axis.
    Vec2 rawLeft_;
    Vec2 rawRight_;
};

class Joystick final : public Device {
public:
    static constexpr int kButtons = 16;
    static constexpr int kAxes = 8;
    Joystick(std::string name, int deviceId);
    void apply(const raw::JoystickEvent& e, std::vector<InputControl*>& changed);

private:
    InputControl* stick_;
    InputControl* hat_;
    std::array<InputControl*, kButtons> buttons_{};
    // Entries 0 and 1 stay null, as those axes drive stick_.
    std::array<InputControl*, kAxes> axes_{};
    // Input before the dead zone, with y already turned so that up is positive.
    Vec2 rawStick_;
};

// The two pressed controls follow trigger and grip through afterSourceSet, so they update only
// when those are set through applySource.
class XRController final : public Device {
public:
    explicit XRController(std::string name);

private:
    void afterSourceSet(InputControl& source, std::vector<InputControl*>& changed) override;
    InputControl* trigger_;
    InputControl* triggerPressed_;
    InputControl* grip_;
    InputControl* gripPressed_;
};

}  // namespace engine::input_devices
