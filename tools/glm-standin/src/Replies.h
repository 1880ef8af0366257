#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace glmstandin {

using Json = nlohmann::ordered_json;

// The assistant message that answers a chat-completions request:
//  - tools offered: a call of the first tool whose arguments name each of
//    its parameters, filled with pieces of the last user message;
//  - the personality-question prompt: one question in square brackets and
//    its options in round brackets, each on its own line;
//  - the request for a house verdict: a house and the reasons;
//  - anything else: a short reply in the persona's voice.
struct Answer {
    Json message;
    std::string finishReason;
    std::string kind;  // "tool_call", "question", "verdict" or "chat", for the log
};

Answer answerFor(const Json& request);

// The whole reply body around a message.
Json replyBody(const Answer& answer, std::uint64_t serial);

}  // namespace glmstandin
