#include "Rock_Gray.h"

#include "SceneValue.h"
#include "engine/core/Log.h"

namespace kinesis::rocks {

void Rock_Gray::onCreate() {
    // A countdown that is not a number would never end.
    FullTime = finiteOr(FullTime, 0.0f, "Rock_Gray.FullTime");
}

void Rock_Gray::onUpdate() {
    Checksituation();
    VerticalMove();
    if (StartDisable) DisableRock();
}

void Rock_Gray::onTriggerBegin(engine::Collider2D& /*other*/) {
    engine::log::info("触发");
    StartDisable = true;
}

void Rock_Gray::DisableRock() {
    FullTime -= time().deltaTime;
    if (FullTime <= 0.0f) RemoveFromField();
}

}  // namespace kinesis::rocks
