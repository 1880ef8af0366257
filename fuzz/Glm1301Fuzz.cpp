// The GLM client's check for the service's result code 1301 in the body of a
// failed reply.
#include <string>

#include "FuzzSupport.h"
#include "engine/json/JsonValue.h"
#include "engine/json/Utf8.h"
#include "tests/core/glm/GlmHandlerTesting.h"

namespace kinesis::fuzz {

Outcome readOne(std::string_view input) {
    using glm::GlmHandlerTesting;
    const bool is1301 = GlmHandlerTesting::reports1301(input);

    // Blank space around a JSON text changes nothing.
    const std::string padded = " \r\n\t" + std::string(input) + "\n ";
    FUZZ_CHECK(GlmHandlerTesting::reports1301(padded) == is1301,
               "blank space around the body changes the answer");
    // Only the body's own error object counts, not one nested deeper.
    const std::string text = engine::json::decodeUtf8(input);
    if (engine::json::tryParse(text)) {
        FUZZ_CHECK(!GlmHandlerTesting::reports1301("{\"data\": " + text + "}"),
                   "a nested error object counts as the body's");
        FUZZ_CHECK(!GlmHandlerTesting::reports1301("[" + text + "]"), "an error object inside a list counts");
    } else {
        FUZZ_CHECK(!is1301, "a body that is not JSON reports 1301");
    }
    return is1301 ? Outcome::Taken : Outcome::Refused;
}

}  // namespace kinesis::fuzz
