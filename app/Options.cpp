#include "Options.h"

#include <charconv>

namespace kinesis {

namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                o.errors.push_back(a + " needs " + what);
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--list-scenes") {
            o.listScenes = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            if (const std::string* v = value("a scene name or build index")) o.scene = *v;
        } else if (a == "--frames") {
            if (const std::string* v = value("a frame count")) {
                int n = 0;
                if (parseNumber(*v, n) && n >= 0) {
                    o.frames = n;
                } else {
                    o.errors.push_back("--frames needs a whole number of 0 or more, not \"" + *v + "\"");
                }
            }
        } else if (a == "--seed") {
            if (const std::string* v = value("a number")) {
                std::uint64_t n = 0;
                if (parseNumber(*v, n)) {
                    o.seed = n;
                } else {
                    o.errors.push_back("--seed needs a whole number, not \"" + *v + "\"");
                }
            }
        } else {
            o.errors.push_back("unknown option \"" + a + "\"");
        }
    }
    return o;
}

const char* usageText() {
    return "usage: kinesis [options]\n"
           "  --help              show this text\n"
           "  --list-scenes       list the scenes by build index and name\n"
           "  --scene NAME|INDEX  open this scene (default: build index 0)\n"
           "  --headless          run without a window, at a fixed 60 frames per second\n"
           "  --frames N          run N frames, then exit\n"
           "  --seed N            seed the random source for a repeatable run\n";
}

}  // namespace kinesis
