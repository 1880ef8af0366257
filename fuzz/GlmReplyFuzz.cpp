// The GLM client's reader of a status-200 reply body.
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "core/glm/GlmHandler.h"
#include "engine/json/JsonValue.h"
#include "engine/json/Utf8.h"
#include "tests/core/glm/GlmHandlerTesting.h"

namespace kinesis::fuzz {

namespace {

using glm::GlmHandlerTesting;
using glm::SendData;

// The first field in which two messages differ, or empty.
std::string difference(const SendData& a, const SendData& b) {
    if (a.role != b.role) return "role";
    if (a.content != b.content) return "content";
    if (a.tool_calls.has_value() != b.tool_calls.has_value()) return "tool_calls";
    if (!a.tool_calls) return {};
    if (a.tool_calls->size() != b.tool_calls->size()) return "the number of tool_calls";
    for (std::size_t i = 0; i < a.tool_calls->size(); ++i) {
        const auto& f = (*a.tool_calls)[i].function;
        const auto& g = (*b.tool_calls)[i].function;
        const std::string call = "tool call " + std::to_string(i) + ": ";
        if (f.name != g.name) return call + "name";
        if (f.description != g.description) return call + "description";
        if (f.arguments != g.arguments) return call + "arguments";
        if (!(f.parameters.properties == g.parameters.properties)) return call + "properties";
        if (f.parameters.required != g.parameters.required) return call + "required";
    }
    return {};
}

// Reads a body; none when the reader refuses it. Only GlmReplyError may
// come out of the reader: anything else reaches libFuzzer as a crash.
std::optional<std::optional<SendData>> read(std::string_view body) {
    try {
        return GlmHandlerTesting::firstMessage(body);
    } catch (const glm::GlmReplyError& e) {
        FUZZ_CHECK(std::string_view(e.what()).find("GLM reply could not be read") == 0, e.what());
        return std::nullopt;
    }
}

}  // namespace

Outcome readOne(std::string_view input) {
    // The body is read as UTF-8 text: decoding twice changes nothing.
    const std::string text = engine::json::decodeUtf8(input);
    FUZZ_CHECK(engine::json::decodeUtf8(text) == text, "UTF-8 decoding is not idempotent");

    const auto reply = read(input);
    if (!reply) return Outcome::Refused;
    if (!*reply) return Outcome::Taken;  // no choices, or a choice without a message
    const SendData& message = **reply;

    // The message goes back to the service in the next request: whatever a
    // reply held, that request is JSON, and the message reads back from it
    // as it was.
    auto conversation = std::make_shared<glm::GlmHandler::Conversation>();
    conversation->push_back(message);
    const std::string request = GlmHandlerTesting::writeRequest(conversation.get(), 0.6f, nullptr);
    const auto body = nlohmann::ordered_json::parse(request, nullptr, false);
    FUZZ_CHECK(!body.is_discarded(), "the request that echoes the reply is not JSON");
    FUZZ_CHECK(body["messages"].size() == 1, "the echoed message is missing");
    if (message.tool_calls) {
        for (const auto& call : body["messages"][0]["tool_calls"]) {
            FUZZ_CHECK(call["arguments_dict"].is_null() || call["arguments_dict"].is_object(),
                       "arguments_dict is neither null nor an object");
        }
    }
    const nlohmann::ordered_json echoed = {{"choices", {{{"index", 0}, {"message", body["messages"][0]}}}}};
    const auto again = read(echoed.dump());
    FUZZ_CHECK(again && *again,
               "the echoed message does not read as a reply: " + echoed.dump().substr(0, 300));
    const std::string differs = difference(message, **again);
    FUZZ_CHECK(differs.empty(), "the echoed message reads with another " + differs + ": " + echoed.dump());
    return Outcome::Taken;
}

}  // namespace kinesis::fuzz
