/*
 * Passes touch buttons to the input system as a virtual gamepad. press and release update the held
 * flags and queue a value for the left stick or the south button. The device is added in onCreate
 * and removed in onDestroy, and without its controls the flags still change but nothing is queued.
 */
#include "OnScreenPad.h"

#include "engine/core/Log.h"
#include "engine/input/InputActionSystem.h"

namespace kinesis::rocks {

void OnScreenPad::onCreate() {
    auto& input = engine::InputActionSystem::of(world());
    device_ = input.addDevice("Gamepad", {kUsage});
    if (device_) {
        stick_ = device_->control("leftStick");
        button_ = device_->control("buttonSouth");
    }
    if (!stick_ || !button_)
        engine::log::warning(
            "OnScreenPad: no virtual pad with a left stick and a south button; touch controls do nothing");
}

void OnScreenPad::onDisable() {
    // Nothing stays held while the controls are hidden.
    left_ = right_ = false;
    // The flags are cleared first, so this queues a centred stick.
    sendStick();
    if (jump_) release(Part::Jump);
}

void OnScreenPad::onDestroy() {
    if (device_) engine::InputActionSystem::of(world()).removeDevice(device_);
    device_.reset();
    // Both controls came from the device and are dropped with it; the null checks then keep later
    // calls from queueing to them.
    stick_ = button_ = nullptr;
}

void OnScreenPad::press(Part part) {
    switch (part) {
        case Part::Left:
            left_ = true;
            break;
        case Part::Right:
            right_ = true;
            break;
        case Part::Jump:
            jump_ = true;
            if (button_) engine::InputActionSystem::of(world()).queueValue(*button_, 1.0f);
            return;
    }
    sendStick();
}

void OnScreenPad::release(Part part) {
    switch (part) {
        case Part::Left:
            left_ = false;
            break;
        case Part::Right:
            right_ = false;
            break;
        case Part::Jump:
            jump_ = false;
            if (button_) engine::InputActionSystem::of(world()).queueValue(*button_, 0.0f);
            return;
    }
    sendStick();
}

bool OnScreenPad::held(Part part) const {
    switch (part) {
        case Part::Left:
            return left_;
        case Part::Right:
            return right_;
        case Part::Jump:
            return jump_;
    }
    return false;
}

void OnScreenPad::sendStick() {
    if (!stick_) return;
    // Left and right held together cancel out, 1 - 1 = 0. Letting go of left then gives 1 - 0 = 1,
    // so the stick goes right without a new press.
    const float x = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
    engine::InputActionSystem::of(world()).queueValue(*stick_, engine::Vec2{x, 0.0f});
}

}  // namespace kinesis::rocks
