#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class InputAction;
class InputActionSystem;
class InputDevice;
using InputDevicePtr = std::shared_ptr<InputDevice>;

// What a control reads as. Buttons are analog-capable axes with a press
// point; a group (a touch) only holds other controls.
enum class InputControlType : std::uint8_t { Button, Axis, Vector2, Vector3, Quaternion, Integer, Group };

const char* toString(InputControlType type);

// A control's value; the type says how many components count (x for
// buttons, axes and integers; x, y for 2D vectors; x, y, z for 3D vectors;
// all four for quaternions).
struct InputValue {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static constexpr InputValue of(float v) { return {v, 0, 0, 0}; }
    static constexpr InputValue of(Vec2 v) { return {v.x, v.y, 0, 0}; }
    static constexpr InputValue of(Vec3 v) { return {v.x, v.y, v.z, 0}; }
    static constexpr InputValue of(Quat q) { return {q.x, q.y, q.z, q.w}; }
    constexpr bool operator==(const InputValue&) const = default;
};

// How strongly a value of that type is actuated: |x| for scalars, the length
// for vectors, -1 for quaternions and groups (no meaningful magnitude).
float inputMagnitude(InputControlType type, const InputValue& value);

// One control of a device: a key, a button, a stick and its parts, a
// position. Controls live as long as their device; the input-action system
// sets their values in the input phase.
class InputControl {
public:
    // How a control follows its parent vector (a stick's "up" or "x").
    enum class Derive : std::uint8_t { None, X, Y, Z, Up, Down, Left, Right };

    InputControl(const InputControl&) = delete;
    InputControl& operator=(const InputControl&) = delete;

    const std::string& name() const { return name_; }
    // "/Gamepad/leftStick/up": the device's name, then the control names.
    std::string path() const;
    InputControlType type() const { return type_; }
    InputDevice& device() const { return *device_; }
    InputControl* parent() const { return parent_; }
    std::span<InputControl* const> children() const { return children_; }
    std::span<const std::string> usages() const { return usages_; }
    std::span<const std::string> aliases() const { return aliases_; }
    bool hasUsage(std::string_view usage) const;
    // Whether the name or one of the aliases matches the pattern ('*' wildcards, any case).
    bool matchesName(std::string_view pattern) const;

    // Value and readings. Reading a vector control as a float gives its
    // magnitude; reading a scalar as a vector puts it in x.
    const InputValue& value() const { return value_; }
    float readFloat() const;
    Vec2 readVec2() const { return {value_.x, value_.y}; }
    Vec3 readVec3() const { return {value_.x, value_.y, value_.z}; }
    Quat readQuat() const;
    float magnitude() const { return inputMagnitude(type_, value_); }
    // Actuated at or beyond the press point.
    float pressPoint() const { return pressPoint_; }
    bool isPressed() const { return magnitude() >= pressPoint_; }
    // Set directly (a key, a stick), not computed from another control.
    bool isSource() const { return derive_ == Derive::None && !computed_; }

private:
    friend class InputDevice;
    friend class InputActionSystem;
    InputControl(InputDevice* device, InputControl* parent, std::string name, InputControlType type);

    InputDevice* device_;
    InputControl* parent_;
    std::string name_;
    InputControlType type_;
    std::vector<InputControl*> children_;
    std::vector<std::string> usages_;
    std::vector<std::string> aliases_;
    float pressPoint_ = 0.5f;
    InputValue value_;
    Derive derive_ = Derive::None;
    bool digitalParts_ = false;  // dpad: up/down/left/right read 0 or 1
    bool computed_ = false;      // set by the device from other controls (a mouse's press)
    // Actions whose resolved bindings include this control.
    std::vector<InputAction*> monitors_;
};

// A device and its controls. Layouts: Keyboard, Mouse, Pen, Touchscreen
// (the last three are also Pointer), Gamepad, Joystick, XRController.
class InputDevice {
public:
    virtual ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    const std::string& layout() const { return layouts_.front(); }
    // Whether the device has that layout or derives from it (a Mouse is a
    // Pointer); letter case is ignored.
    bool isA(std::string_view layout) const;
    const std::string& name() const { return name_; }
    // The backend's id for pads and joysticks; -1 for the others.
    int deviceId() const { return deviceId_; }
    std::span<const std::string> usages() const { return usages_; }
    bool hasUsage(std::string_view usage) const;
    // False once the device is gone; its controls then read their last values.
    bool added() const { return added_; }

    std::span<InputControl* const> controls() const { return top_; }
    std::span<InputControl* const> allControls() const { return all_; }
    // By relative path, "leftStick/up" (names and aliases, any case), or null.
    InputControl* control(std::string_view path) const;

protected:
    InputDevice(std::vector<std::string> layouts, std::string name, int deviceId);

    InputControl& add(std::string name, InputControlType type, InputControl* parent = nullptr);
    // A vector control with x and y, and up, down, left and right when parts is set.
    InputControl& addVector2(std::string name, InputControl* parent, bool parts, bool digitalParts = false);
    InputControl& addVector3(std::string name, InputControl* parent);
    static void usage(InputControl& c, std::string u) { c.usages_.push_back(std::move(u)); }
    static void alias(InputControl& c, std::string a) { c.aliases_.push_back(std::move(a)); }
    static void markComputed(InputControl& c) { c.computed_ = true; }
    static void setPressPoint(InputControl& c, float p) { c.pressPoint_ = p; }

    // Sets a source control's value, the controls derived from it and the
    // device rules that follow it, appending every control whose value
    // changed to changed.
    void applySource(InputControl& c, InputValue v, std::vector<InputControl*>& changed);
    // Sets one control and the controls derived from it (no device rules).
    void setValue(InputControl& c, InputValue v, std::vector<InputControl*>& changed);
    // Device rules that follow a source change (a mouse's press follows its
    // left button, a pad's dpad follows its four buttons).
    virtual void afterSourceSet(InputControl& /*source*/, std::vector<InputControl*>& /*changed*/) {}
    // Per-frame values (deltas, scroll, taps) go back to rest at the start of
    // every input update.
    virtual void beginUpdate(std::vector<InputControl*>& /*changed*/) {}

private:
    friend class InputActionSystem;
    void setDerived(InputControl& parent, std::vector<InputControl*>& changed);

    std::vector<std::string> layouts_;
    std::string name_;
    int deviceId_;
    std::vector<std::string> usages_;
    bool added_ = true;
    std::vector<std::unique_ptr<InputControl>> storage_;
    std::vector<InputControl*> top_;
    std::vector<InputControl*> all_;
};

}  // namespace engine
