#pragma once

#include "engine/scene/World.h"

namespace kinesis::rocks {

// Freeze and unfreeze for the scene's controls.
class TimeControl : public engine::Component {
public:
    void FrozenTime();
    void UnfrozenTime();
};

}  // namespace kinesis::rocks
