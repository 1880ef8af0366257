#include "PadControls.h"

#include "Board/Board.h"
#include "engine/core/Log.h"
#include "engine/input/InputActionSystem.h"
#include "engine/input/RawInput.h"

namespace kinesis::burger {

using namespace engine;

namespace {

bool pressed(const InputDevicePtr& device, std::string_view control) {
    const InputControl* c = device ? device->control(control) : nullptr;
    return c != nullptr && c->isPressed();
}

}  // namespace

void PadControls::onCreate() {
    auto& input = InputActionSystem::of(world());
    touch_ = input.addDevice("Touchscreen", {"BurgerPad"});
    press_ = touch_ ? touch_->control("press") : nullptr;
    if (press_ == nullptr)
        log::warning("PadControls: no touch screen of its own; the pad cannot work the pan");
}

void PadControls::setPan(bool down) {
    if (down == panDown_) return;
    panDown_ = down;
    if (press_ != nullptr) InputActionSystem::of(world()).queueValue(*press_, down ? 1.0f : 0.0f);
}

void PadControls::onUpdate() {
    auto& input = InputActionSystem::of(world());
    bool south = false;
    bool trigger = false;
    bool start = false;
    for (const InputDevicePtr& d : input.devices()) {
        if (!d->isA("Gamepad")) continue;
        south = south || pressed(d, "buttonSouth");
        trigger = trigger || pressed(d, "rightTrigger");
        start = start || pressed(d, "start");
    }
    const bool enter = pressed(input.keyboard(), "enter") || pressed(input.keyboard(), "numpadEnter");
    const bool open = south || start || enter;
    if (!opened_ && open && !openHeld_) {
        opened_ = true;
        suppressSouth_ = south;  // the press that opened the board does not also charge the pan
        if (Board* b = board.get()) {
            b->Open();
        } else {
            log::warning("PadControls: no board to open");
        }
    }
    openHeld_ = open;
    if (suppressSouth_ && !south) suppressSouth_ = false;
    setPan(opened_ && !suppressSouth_ && (south || trigger));
}

void PadControls::onDisable() {
    setPan(false);
}

void PadControls::onDestroy() {
    if (touch_) InputActionSystem::of(world()).removeDevice(touch_);
    touch_.reset();
    press_ = nullptr;
}

}  // namespace kinesis::burger
