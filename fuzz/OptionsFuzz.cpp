// The command-line options: one argument per line of the input.
#include <string>
#include <vector>

#include "../app/Options.h"
#include "FuzzSupport.h"

namespace kinesis::fuzz {

Outcome readOne(std::string_view input) {
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        args.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const Options o = parseOptions(args);
    FUZZ_CHECK(parseOptions(args).errors == o.errors, "the same arguments read differently");
    for (const std::string& e : o.errors) FUZZ_CHECK(!e.empty(), "an empty error message");
    if (!o.errors.empty()) return Outcome::Refused;

    // What is taken is in range.
    FUZZ_CHECK(o.width >= 16 && o.width <= 8192 && o.height >= 16 && o.height <= 8192, "a size out of range");
    FUZZ_CHECK(!o.frames || *o.frames >= 0, "a negative frame count");
    FUZZ_CHECK(!(o.screenshot && o.frames == 0), "a screenshot of no frame");
    // Each argument is an option or the value of the one before it.
    FUZZ_CHECK(args.empty() || args.front().rfind("-", 0) == 0, "a first argument that is no option");
    return Outcome::Taken;
}

}  // namespace kinesis::fuzz
