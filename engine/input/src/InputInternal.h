#pragma once

#include <string>

#include "engine/input/InputControl.h"

namespace engine {

// Whether an action that expects that kind of control ("Button", "Vector2",
// empty for any) takes a control of that type.
bool inputControlAccepted(const std::string& expected, InputControlType type);

}  // namespace engine
