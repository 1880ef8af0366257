#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kinesis::glm {

// Where the chat client's settings come from, in increasing precedence:
//   1. the key=value file named by KINESIS_CONFIG, if any;
//   2. the environment.
// Names (the same in both places):
//   KINESIS_GLM_URL      the full chat-completions address
//   KINESIS_GLM_KEY      the API key, "<key id>.<secret>"
//   KINESIS_GLM_CA_FILE  a PEM file of extra certificate authorities
// Without a key the client talks to the local stand-in service, with the
// stand-in's public key, at KINESIS_GLM_URL or the stand-in's default address.
// The key is never logged.

// The stand-in service's key. It guards nothing: the stand-in runs on the
// loopback interface and exists for playing and testing without an account.
inline constexpr std::string_view kStandInKey = "5374616e64496e4b65794e6f74536563.LoopbackStandIn1";
inline constexpr int kStandInDefaultPort = 18765;
inline constexpr std::string_view kChatCompletionsPath = "/api/paas/v4/chat/completions";

std::string standInUrl(int port = kStandInDefaultPort);

struct GlmSettings {
    std::string url;
    std::string key;
    std::string caFile;
    bool standIn = false;  // no key was configured
};

// Looks a setting up by name; none when it is not set.
using SettingLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment (an empty value counts as not set).
std::optional<std::string> environmentSetting(std::string_view name);

// Reads the settings; problems with the config file go to the debug log
// without any value from it.
GlmSettings readGlmSettings(const SettingLookup& env = environmentSetting);

// Reads the settings and hands them to GlmHandler, once at start-up. Says in
// the log when the stand-in service is used.
void configureFromSettings(const SettingLookup& env = environmentSetting);

}  // namespace kinesis::glm
