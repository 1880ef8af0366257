#include "RockNumber.h"

#include <charconv>
#include <regex>

namespace kinesis::rocks {

std::optional<int> rockNumberFromName(const std::string& name) {
    static const std::regex digits("\\d+");
    std::smatch match;
    if (!std::regex_search(name, match, digits)) return std::nullopt;
    const std::string run = match.str();
    int value = 0;
    const auto [end, error] = std::from_chars(run.data(), run.data() + run.size(), value);
    if (error != std::errc() || end != run.data() + run.size()) return std::nullopt;
    return value;
}

}  // namespace kinesis::rocks
