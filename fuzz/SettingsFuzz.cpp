// The settings file named by KINESIS_CONFIG: NAME=value lines that may hold
// the API key.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/glm/GlmSettings.h"
#include "engine/core/Log.h"

namespace kinesis::fuzz {

namespace {

// In memory where there is a place for it: rewriting a file on disk for each
// input costs more than the reading.
const std::string& filePath() {
    static const std::string path = [] {
        std::error_code error;
        const std::filesystem::path dir = std::filesystem::is_directory("/dev/shm", error)
                                              ? std::filesystem::path("/dev/shm")
                                              : std::filesystem::temp_directory_path();
        return (dir / ("kinesis-fuzz-settings-" + std::to_string(::getpid()))).string();
    }();
    return path;
}

struct RemoveFile {
    std::string path = filePath();
    ~RemoveFile() { std::filesystem::remove(path); }
};

bool knownName(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s == "KINESIS_GLM_URL" || s == "KINESIS_GLM_KEY" || s == "KINESIS_GLM_CA_FILE";
}

// The file with the text of its lines blotted out: every character but the
// ones that give a line its shape (breaks, blanks, "=", "#", quotes) becomes
// "x", except the known names. The reader must say the same of both.
std::string shapeOnly(std::string_view text) {
    std::string out(text);
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::size_t eq = out.find('=', start);
        if (eq > end) eq = end;
        const bool keepName = eq < end && knownName(std::string_view(out).substr(start, eq - start));
        for (std::size_t i = keepName ? eq : start; i < end; ++i) {
            const char c = out[i];
            if (c != ' ' && c != '\t' && c != '\r' && c != '=' && c != '#' && c != '"') out[i] = 'x';
        }
        start = end + 1;
    }
    return out;
}

struct Read {
    glm::GlmSettings settings;
    std::vector<std::string> log;
};

Read read(std::string_view text) {
    {
        std::ofstream out(filePath(), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    engine::ScopedLogCapture log(true);
    Read r;
    r.settings = glm::readGlmSettings([](std::string_view name) -> std::optional<std::string> {
        if (name == "KINESIS_CONFIG") return filePath();
        return std::nullopt;
    });
    r.log = log.texts();
    return r;
}

}  // namespace

Outcome readOne(std::string_view input) {
    static RemoveFile cleanup;
    const Read r = read(input);
    const glm::GlmSettings& s = r.settings;

    // Settings come from the file only, or are the stand-in's.
    if (s.standIn) {
        FUZZ_CHECK(s.key == glm::kStandInKey, "the stand-in without its key");
    } else {
        FUZZ_CHECK(!s.key.empty() && input.find(s.key) != std::string_view::npos, "a key not from the file");
        if (!s.url.empty())
            FUZZ_CHECK(input.find(s.url) != std::string_view::npos, "an address not from the file");
    }
    if (!s.caFile.empty())
        FUZZ_CHECK(input.find(s.caFile) != std::string_view::npos, "a CA file not from the file");

    // No text of the file reaches the log, names included (a key written
    // left of the "=" is a name): the log of the blotted-out file is the same.
    const Read shape = read(shapeOnly(input));
    FUZZ_CHECK(shape.log.size() == r.log.size(), "the text of the lines changes how much is logged");
    for (std::size_t i = 0; i < r.log.size(); ++i) {
        FUZZ_CHECK(shape.log[i] == r.log[i], "the log shows text of the file: \"" + r.log[i] + "\"");
    }
    return r.log.empty() ? Outcome::Taken : Outcome::Refused;
}

}  // namespace kinesis::fuzz
