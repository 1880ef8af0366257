/*
 * Merges the gamepads and the keyboard into two signals on each update: one that opens the board
 * and one that holds the pan down. Opening acts on a new press only, while the pan follows the
 * held state through setPan, which passes on changes alone. The order within onUpdate matters,
 * since a press that opens the board must be marked before the pan's state is worked out.
 */
#include "PadControls.h"

#include "Board/Board.h"
#include "Y1PlayerControllor.h"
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

void PadControls::setPan(bool down) {
    // Called every frame, so only a change may reach the pan; otherwise a held button would press
    // it again each time.
    if (down == panDown_) return;
    panDown_ = down;
    Y1PlayerControllor* p = pan.get();
    if (p == nullptr || !p->isActiveAndEnabled()) return;
    if (down) {
        p->press();
    } else {
        p->release();
    }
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
    Board* b = board.get();
    // Once the board has opened, by the pointer as well, these buttons no longer reopen it.
    const bool opened = b != nullptr && b->hasOpened();
    // openHeld_ is the last frame's state, so holding a button counts as one press.
    if (!opened && open && !openHeld_) {
        suppressSouth_ = south;  // the press that opened the board does not also charge the pan
        if (b != nullptr) {
            b->Open();
        } else if (!warnedNoBoard_) {
            log::warning("PadControls: no board to open");
            warnedNoBoard_ = true;
        }
    }
    openHeld_ = open;
    // Example: south opens the board and the pan stays up while it is held; letting go clears the
    // mark, and the next press charges.
    if (suppressSouth_ && !south) suppressSouth_ = false;
    setPan(b != nullptr && b->hasOpened() && !suppressSouth_ && (south || trigger));
}

void PadControls::onDisable() {
    // Lets go of a pan that is still held, as no further update would do it.
    setPan(false);
}

}  // namespace kinesis::burger
