#include "core/glm/GlmSettings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/glm/GlmHandler.h"
#include "engine/core/Log.h"
#include "engine/http/HttpRequest.h"

namespace kinesis::glm {

namespace {

constexpr std::string_view kUrlName = "KINESIS_GLM_URL";
constexpr std::string_view kKeyName = "KINESIS_GLM_KEY";
constexpr std::string_view kCaName = "KINESIS_GLM_CA_FILE";
constexpr std::string_view kConfigName = "KINESIS_CONFIG";

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

constexpr std::size_t kMaxFileBytes = 64 * 1024;
constexpr std::size_t kMaxLineBytes = 4 * 1024;

// The file's lines are NAME=value; blank lines and lines starting with # are
// skipped; a value may be wrapped in double quotes. Messages name the line
// number only, never its text, which may hold the key. A file past the size
// bounds is ignored whole: what it sets cannot be told apart from noise.
void readConfigFile(const std::string& path, GlmSettings& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::log::warning("config file named by KINESIS_CONFIG cannot be read: " + path);
        return;
    }
    // Reads one byte past the bound, so that /dev/zero and its like end here.
    std::string text(kMaxFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) {
        engine::log::warning("config file named by KINESIS_CONFIG is larger than " +
                             std::to_string(kMaxFileBytes / 1024) + " KiB; it is ignored: " + path);
        return;
    }
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() > kMaxLineBytes) {
            engine::log::warning("config file named by KINESIS_CONFIG: line " + std::to_string(i + 1) +
                                 " is longer than " + std::to_string(kMaxLineBytes) +
                                 " bytes; the file is ignored: " + path);
            return;
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string where = path + " line " + std::to_string(i + 1);
        const std::string_view line = trim(lines[i]);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            engine::log::warning(where + ": not a NAME=value line; skipped");
            continue;
        }
        const std::string_view name = trim(line.substr(0, eq));
        std::string_view value = trim(line.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (name == kUrlName) {
            out.url = value;
        } else if (name == kKeyName) {
            out.key = value;
        } else if (name == kCaName) {
            out.caFile = value;
        } else {
            // Not by name: a key written left of the "=" would be its name.
            engine::log::warning(where + ": unknown setting; skipped");
        }
    }
}

}  // namespace

std::string standInUrl(int port) {
    return "http://127.0.0.1:" + std::to_string(port) + std::string(kChatCompletionsPath);
}

std::optional<std::string> environmentSetting(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

GlmSettings readGlmSettings(const SettingLookup& env) {
    GlmSettings s;
    if (auto path = env(kConfigName)) readConfigFile(*path, s);
    if (auto v = env(kUrlName)) s.url = *v;
    if (auto v = env(kKeyName)) s.key = *v;
    if (auto v = env(kCaName)) s.caFile = *v;
    if (s.key.empty()) {
        s.standIn = true;
        s.key = std::string(kStandInKey);
        if (s.url.empty()) s.url = standInUrl();
    }
    return s;
}

void configureFromSettings(const SettingLookup& env) {
    GlmSettings s = readGlmSettings(env);
    if (s.standIn) {
        engine::log::info(
            "GLM: no API key is configured (KINESIS_GLM_KEY), so the chat client uses the local stand-in "
            "service");
    } else if (s.url.empty()) {
        engine::log::error("GLM: KINESIS_GLM_KEY is set but KINESIS_GLM_URL is not; requests cannot be sent");
    } else if (const std::string problem = engine::http::addressProblem(s.url); !problem.empty()) {
        // The HTTP client refuses every attempt; say why once, up front.
        engine::log::error("GLM: KINESIS_GLM_URL is refused, so no request is sent: " + problem);
    }
    GlmHandler::Configure(std::move(s.url), std::move(s.key), std::move(s.caFile));
}

}  // namespace kinesis::glm
