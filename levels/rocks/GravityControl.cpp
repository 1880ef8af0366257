#include "GravityControl.h"

#include "SceneValue.h"

namespace kinesis::rocks {

void GravityControl::onCreate() {
    VerticalSpeed = finiteOr(VerticalSpeed, 0.0f, "GravityControl.VerticalSpeed");
    _addSpeed = finiteOr(_addSpeed, 0.0f, "GravityControl._addSpeed");
    FullTime = clampedOr(FullTime, 0.0f, 5.0f, 1.0f, "GravityControl.FullTime");
}

void GravityControl::ChangeGravity() {
    Timecounter -= time().deltaTime;
    // Strictly below: a frozen frame leaves a counter at 0 where it is.
    if (Timecounter < 0.0f) {
        VerticalSpeed += _addSpeed;
        Timecounter = FullTime;
    }
}

}  // namespace kinesis::rocks
