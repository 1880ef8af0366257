#pragma once

#include "engine/input/InputControl.h"
#include "engine/scene/World.h"

namespace kinesis::burger {

class Board;
class Y1PlayerControllor;

// Keyboard and gamepad reach the parts of the level that the pointer drives:
// Enter, or a pad's south or start button, opens the sign board; once it is
// open, however it was opened, a pad's south button or right trigger presses
// and releases the pan (whose own action has no pad binding), and these
// buttons do not open the board again.
class PadControls : public engine::Component {
public:
    engine::Ref<Board> board;
    engine::Ref<Y1PlayerControllor> pan;

    void onUpdate() override;
    void onDisable() override;

private:
    void setPan(bool down);

    bool panDown_ = false;
    bool suppressSouth_ = false;
    bool warnedNoBoard_ = false;
    bool openHeld_ = true;  // a button held when the level loads does not open it
};

}  // namespace kinesis::burger
