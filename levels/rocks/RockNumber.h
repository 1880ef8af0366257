#pragma once

#include <optional>
#include <string>

namespace kinesis::rocks {

// The rock number carried in an object's name: the first run of decimal
// digits ("Rock12" carries 12). None when the name has no digits or the run
// does not fit a 32-bit signed integer.
std::optional<int> rockNumberFromName(const std::string& name);

}  // namespace kinesis::rocks
