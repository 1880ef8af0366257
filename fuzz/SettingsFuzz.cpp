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

const std::string& filePath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("kinesis-fuzz-settings-" + std::to_string(::getpid())))
            .string();
    return path;
}

struct RemoveFile {
    std::string path = filePath();
    ~RemoveFile() { std::filesystem::remove(path); }
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '"')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '"'))
        s.remove_suffix(1);
    return s;
}

// The value of each line, or the whole line when it has no "=": any of them
// may be the key.
std::vector<std::string_view> pieces(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const std::size_t eq = line.find('=');
        out.push_back(trim(eq == std::string_view::npos ? line : line.substr(eq + 1)));
        start = end + 1;
    }
    return out;
}

bool knownName(std::string_view s) {
    return s == "KINESIS_GLM_URL" || s == "KINESIS_GLM_KEY" || s == "KINESIS_GLM_CA_FILE";
}

}  // namespace

Outcome readOne(std::string_view input) {
    static RemoveFile cleanup;
    {
        std::ofstream out(filePath(), std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    engine::ScopedLogCapture log(true);
    const glm::GlmSettings s = glm::readGlmSettings([](std::string_view name) -> std::optional<std::string> {
        if (name == "KINESIS_CONFIG") return filePath();
        return std::nullopt;
    });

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

    // No value of the file reaches the log.
    const auto entries = log.entries();
    for (const engine::LogEntry& entry : entries) {
        std::string text = entry.text;
        for (std::size_t at; (at = text.find(filePath())) != std::string::npos;)
            text.erase(at, filePath().size());
        for (std::string_view piece : pieces(input)) {
            if (piece.size() < 8 || knownName(piece)) continue;
            FUZZ_CHECK(text.find(piece) == std::string::npos,
                       "the log shows text of the file: \"" + entry.text + "\"");
        }
    }
    return entries.empty() ? Outcome::Taken : Outcome::Refused;
}

}  // namespace kinesis::fuzz
