#pragma once

#include <string>
#include <string_view>

namespace kinesis::mirrors {

// Joins the parts of a log line. Appending keeps clear of a false overlap
// warning that g++ 12 gives for "text" + std::string at -O2.
template <class... Parts>
std::string join(const Parts&... parts) {
    std::string out;
    (out.append(std::string_view(parts)), ...);
    return out;
}

}  // namespace kinesis::mirrors
