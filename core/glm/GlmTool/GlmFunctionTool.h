#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/glm/GlmTool/GlmTool.h"
#include "core/glm/OrderedMap.h"

namespace kinesis::glm {

// A function that the service may call instead of answering in text. The
// same record carries a call read from a reply, with its arguments as JSON text.
class GlmFunctionTool : public GlmTool {
public:
    class GlmFunction {
    public:
        class GlmFunctionParameters {
        public:
            class GlmFunctionProperty {
            public:
                GlmFunctionProperty(std::optional<std::string> type, std::optional<std::string> description,
                                    std::optional<std::vector<std::string>> Enum)
                    : type(std::move(type)), description(std::move(description)), Enum(std::move(Enum)) {}

                std::optional<std::string> type;               // the JSON type of the value
                std::optional<std::string> description;        // what it holds, for the service
                std::optional<std::vector<std::string>> Enum;  // allowed values; written as "enum"

                bool operator==(const GlmFunctionProperty&) const = default;
            };

            GlmFunctionParameters() = default;

            // One entry per parameter, in the order the names were first added.
            OrderedMap<GlmFunctionProperty> properties;
            // Names of required parameters, in the order of the calls that added them.
            std::vector<std::string> required;

            std::string type() const { return "object"; }
        };

        GlmFunction(std::optional<std::string> name, std::optional<std::string> description)
            : name(std::move(name)), description(std::move(description)) {}

        std::optional<std::string> name;
        std::optional<std::string> description;
        GlmFunctionParameters parameters;
        // The arguments of a call read from a reply, as JSON text; none in a
        // tool the game builds.
        std::optional<std::string> arguments;
    };

    GlmFunctionTool(std::optional<std::string> functionName, std::optional<std::string> functionDescription)
        : function(std::move(functionName), std::move(functionDescription)) {}

    GlmFunction function;

    std::optional<std::string> type() const override { return "function"; }

    // The call's arguments read as a map from name to value text (a JSON null
    // gives none), parsed anew on every read; none when `arguments` is none.
    // Throws engine::json::ParseError when the arguments are not one JSON
    // object of plain values.
    std::optional<OrderedMap<std::optional<std::string>>> arguments_dict() const;

    // Adds or replaces a parameter (a replaced one keeps its place) and, when
    // required, appends its name to the required list, repeats included.
    // Throws std::invalid_argument without a name, changing nothing.
    void AddProperty(std::optional<std::string> propertyName, std::optional<std::string> dataType,
                     std::optional<std::string> propertyDescription, bool isRequired = true,
                     std::optional<std::vector<std::string>> Enum = std::nullopt);
};

using GlmFunction = GlmFunctionTool::GlmFunction;
using GlmFunctionParameters = GlmFunctionTool::GlmFunction::GlmFunctionParameters;
using GlmFunctionProperty = GlmFunctionParameters::GlmFunctionProperty;

}  // namespace kinesis::glm
