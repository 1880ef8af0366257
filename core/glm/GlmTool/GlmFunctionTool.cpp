/*
 * Describes the parameters of a tool on offer and reads the arguments of a call that came back.
 * AddProperty writes function.parameters and arguments_dict reads function.arguments, so neither
 * depends on the other having run.
 */
#include "core/glm/GlmTool/GlmFunctionTool.h"

#include <stdexcept>

#include "engine/json/JsonValue.h"

namespace kinesis::glm {

std::optional<OrderedMap<std::optional<std::string>>> GlmFunctionTool::arguments_dict() const {
    if (!function.arguments) return std::nullopt;
    using engine::json::Value;
    const Value v = engine::json::parse(*function.arguments);
    if (!v.isObject()) {
        throw engine::json::ParseError(std::string("function arguments are ") +
                                       engine::json::toString(v.kind()) + ", not an object");
    }
    OrderedMap<std::optional<std::string>> out;
    for (const auto& [name, value] : v.members()) {
        switch (value.kind()) {
            case Value::Kind::Null:
                // The name is kept with no value, so a caller can tell a JSON null from an
                // argument that was not sent.
                out.insertOrAssign(name, std::nullopt);
                break;
            case Value::Kind::String:
            case Value::Kind::Number:
                // Both kinds become plain text; the map no longer shows whether a value was a
                // number or a string.
                out.insertOrAssign(name, value.text());
                break;
            case Value::Kind::Bool:
                out.insertOrAssign(name, std::string(value.boolean() ? "true" : "false"));
                break;
            case Value::Kind::Array:
            case Value::Kind::Object:
                // Throwing drops the entries read so far, so a caller gets the whole map or none
                // of it.
                throw engine::json::ParseError("function argument \"" + name + "\" is " +
                                               engine::json::toString(value.kind()) + ", not a plain value");
        }
    }
    return out;
}

void GlmFunctionTool::AddProperty(std::optional<std::string> propertyName,
                                  std::optional<std::string> dataType,
                                  std::optional<std::string> propertyDescription, bool isRequired,
                                  std::optional<std::vector<std::string>> Enum) {
    if (!propertyName) throw std::invalid_argument("AddProperty needs a parameter name");
    // The name is copied, not moved, because the required list below still needs it.
    function.parameters.properties.insertOrAssign(
        *propertyName,
        GlmFunctionProperty(std::move(dataType), std::move(propertyDescription), std::move(Enum)));
    if (isRequired) function.parameters.required.push_back(*propertyName);
}

}  // namespace kinesis::glm
