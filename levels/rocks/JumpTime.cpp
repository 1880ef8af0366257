/*
 * Keeps a label showing the jumps left out of the maximum, such as "Jump 1/2", rewritten on each
 * update from the two public counts.
 */
#include "JumpTime.h"

#include <string>

#include "engine/core/Log.h"

namespace kinesis::rocks {

void JumpTime::onCreate() {
    Text = getComponent<engine::ui::Label>();
    if (MaxJumpTimes < 0) {
        engine::log::warning("JumpTime.MaxJumpTimes = " + std::to_string(MaxJumpTimes) +
                             " is negative; 0 is used");
        MaxJumpTimes = 0;
    }
}

void JumpTime::Write() {
    // Runs on each update, so a missing label is reported only once.
    if (!Text) {
        if (!warnedNoText_)
            engine::log::warning("JumpTime: no text label on " + gameObject().name() +
                                 "; the jumps are not shown");
        warnedNoText_ = true;
        return;
    }
    Text->text = "Jump " + std::to_string(jumpTimes) + "/" + std::to_string(MaxJumpTimes);
}

}  // namespace kinesis::rocks
