#include "RockNumber.h"

#include <algorithm>
#include <charconv>

namespace kinesis::rocks {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// A plain scan: the table reads every rock's name in every frame, and a
// regular expression search costs far more than the name is long.
std::optional<int> rockNumberFromName(const std::string& name) {
    const auto first = std::find_if(name.begin(), name.end(), isDigit);
    if (first == name.end()) return std::nullopt;
    const auto last = std::find_if_not(first, name.end(), isDigit);
    const char* begin = name.data() + (first - name.begin());
    const char* end = name.data() + (last - name.begin());
    int value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace kinesis::rocks
