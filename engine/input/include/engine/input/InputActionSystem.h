#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputControl.h"
#include "engine/input/RawInput.h"
#include "engine/scene/World.h"

namespace engine {

namespace input_devices {
class Keyboard;
class Mouse;
class Touchscreen;
class Gamepad;
class Joystick;
}  // namespace input_devices

// The input-action service of a world: its devices and their controls, fed
// from the raw input state, and the action sets enabled in it. In the input
// phase, right after RawInput, it takes the frame's raw events in arrival
// order, updates the controls and drives the bound actions, so a press and
// a release within one frame still bring started, performed and cancelled.
//
// The keyboard, mouse and touch screen always exist; a pad or joystick is
// added when the backend reports it and removed when it goes. Pens and XR
// controllers have no backend: a program or a test adds them and sets their
// controls with queueValue.
class InputActionSystem final : public EngineSystem {
public:
    // Defaults of the service that descriptions do not set.
    static constexpr float kDefaultPressPoint = 0.5f;
    static constexpr float kReleaseRatio =
        0.75f;  // a pressed control is released below this share of its press point
    static constexpr float kDefaultHoldTime = 0.4f;

    // The one of that world, created on first use (after its RawInput).
    static InputActionSystem& of(World& world);

    InputActionSystem();
    ~InputActionSystem() override;
    InputActionSystem(const InputActionSystem&) = delete;
    InputActionSystem& operator=(const InputActionSystem&) = delete;

    void onInput(World& world) override;

    std::span<const InputDevicePtr> devices() const { return devices_; }
    const InputDevicePtr& keyboard() const { return keyboardPtr_; }
    const InputDevicePtr& mouse() const { return mousePtr_; }
    const InputDevicePtr& touchscreen() const { return touchscreenPtr_; }
    // The first device with that layout (or one derived from it) or that name, or null.
    InputDevicePtr findDevice(std::string_view layoutOrName) const;
    // Adds a device of a layout ("Pen", "XRController", "Gamepad", ...) with
    // optional device usages ("LeftHand"); null with a warning for an
    // unknown layout.
    InputDevicePtr addDevice(std::string_view layout, std::vector<std::string> usages = {});
    void removeDevice(const InputDevicePtr& device);

    // Sets a source control in the next input phase (on-screen controls,
    // devices without a backend). A control computed from others is refused
    // with a warning.
    void queueValue(InputControl& control, InputValue value);
    void queueValue(InputControl& control, float value) { queueValue(control, InputValue::of(value)); }
    void queueValue(InputControl& control, Vec2 value) { queueValue(control, InputValue::of(value)); }
    void queueValue(InputControl& control, Vec3 value) { queueValue(control, InputValue::of(value)); }
    void queueValue(InputControl& control, Quat value) { queueValue(control, InputValue::of(value)); }

    // Unscaled seconds of the current input update, and how many there were.
    double time() const { return time_; }
    std::uint64_t updateCount() const { return update_; }
    std::size_t attachedSets() const { return assets_.size(); }

private:
    friend class InputActionAsset;
    friend class InputAction;

    struct Attached {
        InputActionAsset* raw;
        std::weak_ptr<InputActionAsset> weak;
    };
    struct Queued {
        InputDevicePtr device;
        InputControl* control;
        InputValue value;
    };

    void attach(InputActionAsset& asset);
    void detach(InputActionAsset& asset);
    // Resolves the action's bindings against the devices and watches the controls.
    void bind(InputAction& action);
    void unbind(InputAction& action);
    void queueCheck(InputAction& action);
    void startTimer(InputAction& action);
    void stopTimer(InputAction& action);
    void forget(InputAction& action);
    void devicesChanged();
    void addDeviceNow(InputDevicePtr device);
    void removeDeviceNow(const InputDevicePtr& device);
    void applyRaw(const RawEvent& event);
    // Evaluates the actions that watch the controls changed since the last call.
    void propagate();

    RawInput* raw_ = nullptr;
    std::vector<InputDevicePtr> devices_;
    InputDevicePtr keyboardPtr_;
    InputDevicePtr mousePtr_;
    InputDevicePtr touchscreenPtr_;
    input_devices::Keyboard* keyboard_;
    input_devices::Mouse* mouse_;
    input_devices::Touchscreen* touchscreen_;
    std::vector<std::pair<int, input_devices::Gamepad*>> pads_;
    std::vector<std::pair<int, input_devices::Joystick*>> sticks_;

    std::vector<Attached> assets_;
    std::vector<std::shared_ptr<InputActionAsset>> keepAlive_;  // during an update
    std::vector<InputAction*> pending_;
    std::vector<InputAction*> timers_;
    std::vector<Queued> queued_;
    std::vector<InputControl*> changed_;
    std::vector<std::pair<InputAction*, const InputControl*>> touched_;
    double time_ = 0.0;
    std::uint64_t update_ = 0;
    std::uint64_t stamp_ = 0;
    bool inUpdate_ = false;
};

}  // namespace engine
