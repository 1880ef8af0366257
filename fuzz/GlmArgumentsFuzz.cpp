// arguments_dict: a function call's arguments, JSON text written by the
// service, read as a map of plain values.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "core/glm/GlmTool/GlmFunctionTool.h"
#include "engine/json/JsonValue.h"
#include "engine/json/Utf8.h"
#include "tests/core/glm/GlmHandlerTesting.h"

namespace kinesis::fuzz {

namespace {

using Dict = glm::OrderedMap<std::optional<std::string>>;

// None when the reader refuses the text; only a parse error may come out.
std::optional<std::optional<Dict>> read(const glm::GlmFunctionTool& tool) {
    try {
        return tool.arguments_dict();
    } catch (const engine::json::ParseError&) {
        return std::nullopt;
    }
}

}  // namespace

Outcome readOne(std::string_view input) {
    // The reply reader hands the arguments on as UTF-8 text.
    glm::GlmFunctionTool call(std::string("fill"), std::nullopt);
    call.function.arguments = engine::json::decodeUtf8(input);

    const auto dict = read(call);
    // Read anew each time, to the same map.
    FUZZ_CHECK(read(call) == dict, "a second read differs");
    FUZZ_CHECK(!dict || *dict, "arguments that are set read as none");

    // The call is echoed in the next request: that body is JSON, carries the
    // arguments text unchanged, and the map as an object of texts and nulls
    // in the map's order (null when the arguments do not read as a map).
    glm::SendData message("assistant", "");
    message.tool_calls = std::vector<glm::GlmFunctionTool>{call};
    const glm::GlmHandler::Conversation conversation{message};
    const std::string request = glm::GlmHandlerTesting::writeRequest(&conversation, 0.6f, nullptr);
    const auto body = nlohmann::ordered_json::parse(request, nullptr, false);
    FUZZ_CHECK(!body.is_discarded(), "the request that echoes the call is not JSON");
    const auto& written = body["messages"][0]["tool_calls"][0];
    FUZZ_CHECK(written["function"]["arguments"] == *call.function.arguments, "the arguments text changed");
    const auto& map = written["arguments_dict"];
    if (!dict) {
        FUZZ_CHECK(map.is_null(), "refused arguments written as a map");
        return Outcome::Refused;
    }
    FUZZ_CHECK(map.is_object() && map.size() == (*dict)->size(), "the map is written with other members");
    std::size_t i = 0;
    for (const auto& [name, value] : map.items()) {
        const auto& [key, text] = (*dict)->entries()[i++];
        FUZZ_CHECK(name == key, "the map's order changed at " + key);
        FUZZ_CHECK(text ? value == *text : value.is_null(), "the value of " + key + " changed");
    }
    return Outcome::Taken;
}

}  // namespace kinesis::fuzz
