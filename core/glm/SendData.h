#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/glm/GlmTool/GlmFunctionTool.h"

namespace kinesis::glm {

// One chat message, the element of every conversation.
struct SendData {
    // All three none; the reply reader fills it in.
    SendData() = default;
    SendData(std::string _role, std::string _content)
        : role(std::move(_role)), content(std::move(_content)) {}

    std::optional<std::string> role;     // "system" or "user" in the game's messages
    std::optional<std::string> content;  // the message text
    // The function calls of a reply message; none in the game's messages.
    std::optional<std::vector<GlmFunctionTool>> tool_calls;
};

}  // namespace kinesis::glm
