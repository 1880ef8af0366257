#include "core/glm/GlmSettings.h"

#include <cstdlib>
#include <fstream>

#include "core/glm/GlmHandler.h"
#include "engine/core/Log.h"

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

// The file's lines are NAME=value; blank lines and lines starting with # are
// skipped; a value may be wrapped in double quotes. Messages name the line
// number only, never its text, which may hold the key.
void readConfigFile(const std::string& path, GlmSettings& out) {
    std::ifstream in(path);
    if (!in) {
        engine::log::warning("config file named by KINESIS_CONFIG cannot be read: " + path);
        return;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string_view text = trim(line);
        if (text.empty() || text.front() == '#') continue;
        const std::size_t eq = text.find('=');
        if (eq == std::string_view::npos) {
            engine::log::warning(path + " line " + std::to_string(number) +
                                 ": not a NAME=value line; skipped");
            continue;
        }
        const std::string_view name = trim(text.substr(0, eq));
        std::string_view value = trim(text.substr(eq + 1));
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
            engine::log::warning(path + " line " + std::to_string(number) + ": unknown setting " +
                                 std::string(name) + "; skipped");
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
    } else if (s.url.rfind("https://", 0) != 0) {
        engine::log::warning("GLM: KINESIS_GLM_URL does not use HTTPS; tokens would travel unencrypted");
    }
    GlmHandler::Configure(std::move(s.url), std::move(s.key), std::move(s.caFile));
}

}  // namespace kinesis::glm
