#pragma once

#include <string_view>

namespace kinesis::rocks {

// Checks of numbers that the scene sets: a broken value is logged once, at
// warning level, naming the component and field, and a safe one is used.

// value when it is finite, else fallback.
float finiteOr(float value, float fallback, std::string_view field);
// value brought into [lo, hi]; a value that is not finite becomes fallback.
float clampedOr(float value, float lo, float hi, float fallback, std::string_view field);

}  // namespace kinesis::rocks
