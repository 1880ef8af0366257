#pragma once

#include "engine/input/InputControl.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

class Board;
class Y1PlayerControllor;

// Keyboard and gamepad reach the parts of the level that the pointer drives:
// Enter, or a pad's south or start button, opens the sign board; once it is
// open, a pad's south button or right trigger presses and releases the pan
// (whose own action has no pad binding).
class PadControls : public engine::Component {
public:
    engine::Ref<Board> board;
    engine::Ref<Y1PlayerControllor> pan;

    void onUpdate() override;
    void onDisable() override;

private:
    void setPan(bool down);

    bool panDown_ = false;
    bool opened_ = false;
    bool suppressSouth_ = false;
    bool openHeld_ = true;  // a button held when the level loads does not open it
};

}  // namespace kinesis::burger
