/*
 * Sets the world's time scale to 0, or to 1 whatever it was before.
 */
#include "TimeControl.h"

namespace kinesis::rocks {

void TimeControl::FrozenTime() {
    world().setTimeScale(0.0f);
}

void TimeControl::UnfrozenTime() {
    world().setTimeScale(1.0f);
}

}  // namespace kinesis::rocks
