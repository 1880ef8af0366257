#pragma once

#include "engine/input/InputControl.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

class Board;

// Keyboard and gamepad reach the parts of the level that the pointer drives:
// Enter, or a pad's south or start button, opens the sign board; once it is
// open, a pad's south button or right trigger works the pan through a touch
// screen of its own, so that it goes through the pan's action like any press.
class PadControls : public engine::Component {
public:
    engine::Ref<Board> board;

    void onCreate() override;
    void onUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void setPan(bool down);

    engine::InputDevicePtr touch_;
    engine::InputControl* press_ = nullptr;
    bool panDown_ = false;
    bool opened_ = false;
    bool suppressSouth_ = false;
    bool openHeld_ = true;  // a button held when the level loads does not open it
};

}  // namespace kinesis::burger
