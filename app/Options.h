/*
 * Declares the record that carries the parsed command line from parseOptions to the code that runs
 * the program.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kinesis {

struct Options {
    bool help = false;
    bool listScenes = false;
    bool headless = false;
    // An empty optional means the option was not given, which differs from a given 0.
    std::optional<std::string> scene;
    std::optional<int> frames;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> screenshot;  // PNG of the last frame
    bool softwareRenderer = false;
    int width = 1280;
    int height = 720;
    std::vector<std::string> errors;
};

Options parseOptions(const std::vector<std::string>& args);
const char* usageText();

}  // namespace kinesis
