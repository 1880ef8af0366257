/*
 * Turns the command line into an Options record and holds the help text. parseOptions walks the
 * arguments once, left to right, and an option that takes a value consumes the next argument too.
 * Bad input doesn't stop the walk: each problem adds a message to the errors list, so one run can
 * report several. The caller has to check that list before relying on the other fields.
 */
#include "Options.h"

#include <charconv>

namespace kinesis {

namespace {

// Succeeds only if the whole text is one number that fits T, so "12x", " 12", "+12" and "" fail,
// as does "-1" for an unsigned T. "12x" still writes 12 to out before failing: use out only after
// true.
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
        // Moves i on to the value, so the loop won't read it as an option. Whatever follows is
        // taken, dashes or not: "--scene --headless" asks for a scene called "--headless".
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
        } else if (a == "--screenshot") {
            if (const std::string* v = value("a file name")) o.screenshot = *v;
        } else if (a == "--software") {
            o.softwareRenderer = true;
        } else if (a == "--size") {
            if (const std::string* v = value("a size such as 1280x720")) {
                const auto x = v->find('x');
                int w = 0, h = 0;
                // Splits at the first x: "1280x720" gives 1280 and 720, while "640x480x2" fails on
                // "480x2". Neither side is stored unless both pass.
                if (x != std::string::npos && parseNumber(v->substr(0, x), w) &&
                    parseNumber(v->substr(x + 1), h) && w >= 16 && h >= 16 && w <= 8192 && h <= 8192) {
                    o.width = w;
                    o.height = h;
                } else {
                    o.errors.push_back("--size needs WIDTHxHEIGHT between 16 and 8192, not \"" + *v + "\"");
                }
            }
        } else {
            o.errors.push_back("unknown option \"" + a + "\"");
        }
    }
    // Checked after the loop, so the order of the two options doesn't matter. An unset frames is
    // not equal to 0, so --screenshot alone passes.
    if (o.screenshot && o.frames == 0) o.errors.push_back("--screenshot needs at least one frame");
    return o;
}

const char* usageText() {
    return "usage: kinesis [options]\n"
           "  --help              show this text\n"
           "  --list-scenes       list the scenes by build index and name\n"
           "  --scene NAME|INDEX  open this scene (default: build index 0)\n"
           "  --headless          run without a window, at a fixed 60 frames per second\n"
           "  --frames N          run N frames, then exit\n"
           "  --seed N            seed the random source for a repeatable run\n"
           "  --screenshot FILE   write the last frame to FILE as PNG (after --frames N;\n"
           "                      alone, after the first frame), then exit\n"
           "  --size WxH          window or headless view size in pixels (default 1280x720)\n"
           "  --software          draw with the software renderer in the window too\n";
}

}  // namespace kinesis
