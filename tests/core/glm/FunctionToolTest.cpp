/*
 * Pins down how a GlmFunctionTool collects its parameters and how arguments_dict turns the JSON
 * text of a call into a flat map of optional strings. The first three tests build tools and
 * compare properties, which keeps its order, with the plain list required. The last two set
 * arguments by hand and read them back.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/glm/GlmHandler.h"
#include "core/glm/GlmTool/GlmFunctionTool.h"
#include "engine/json/JsonValue.h"

using namespace kinesis::glm;

TEST(GlmFunctionTool, ANameAddedTwiceKeepsItsPlaceAndIsRequiredTwice) {
    GlmFunctionTool tool("question", "描述");
    tool.AddProperty("answer_one", "string", "第一道测试题");
    tool.AddProperty("answer_two", "string", "第二道测试题");
    tool.AddProperty("answer_one", "string", "换过的描述");
    tool.AddProperty("optional", "string", "可选", false);
    const auto& props = tool.function.parameters.properties;
    ASSERT_EQ(props.size(), 3u);
    EXPECT_EQ(props.entries()[0].first, "answer_one");
    EXPECT_EQ(props.entries()[0].second.description, "换过的描述");
    EXPECT_EQ(props.entries()[1].first, "answer_two");
    EXPECT_EQ(props.entries()[2].first, "optional");
    // A repeated name overwrites its entry in properties but is appended again to required. Four
    // calls, the last one optional, so leave three properties and three required names.
    EXPECT_EQ(tool.function.parameters.required,
              (std::vector<std::string>{"answer_one", "answer_two", "answer_one"}));
}

TEST(GlmFunctionTool, AddingWithoutANameFailsAndChangesNothing) {
    GlmFunctionTool tool("t", "d");
    tool.AddProperty("a", "string", "x");
    // The missing name is refused before either container grows, so both still hold the one entry
    // from the call above.
    EXPECT_THROW(tool.AddProperty(std::nullopt, "string", "y"), std::invalid_argument);
    EXPECT_EQ(tool.function.parameters.properties.size(), 1u);
    EXPECT_EQ(tool.function.parameters.required.size(), 1u);
}

TEST(GlmFunctionTool, KindsAndTheExampleTool) {
    const GlmFunctionTool tool = GlmHandler::GetDummyFunctionTool();
    EXPECT_EQ(tool.type(), "function");
    EXPECT_EQ(tool.function.parameters.type(), "object");
    EXPECT_EQ(tool.function.name, "get_flight_number");
    EXPECT_FALSE(tool.function.arguments.has_value());
    std::vector<std::string> names;
    for (const auto& [name, p] : tool.function.parameters.properties) {
        names.push_back(name);
        EXPECT_EQ(p.type, "string");
        EXPECT_FALSE(p.Enum.has_value());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"departure", "destination", "date"}));
    EXPECT_EQ(tool.function.parameters.required, names);
    EXPECT_FALSE(tool.arguments_dict().has_value());
}

TEST(GlmFunctionTool, ArgumentsReadAsAMapOfPlainValues) {
    GlmFunctionTool call(std::nullopt, std::nullopt);
    call.function.arguments = R"({"answer_one": "你喜欢猫吗？", "answer_two": "你怕黑吗？"})";
    const auto args = call.arguments_dict();
    ASSERT_TRUE(args.has_value());
    ASSERT_EQ(args->size(), 2u);
    EXPECT_EQ(args->at("answer_one"), "你喜欢猫吗？");
    EXPECT_EQ(args->at("answer_two"), "你怕黑吗？");

    call.function.arguments = R"({"n": 3, "flag": true, "none": null, "n": 4.5})";
    const auto mixed = call.arguments_dict();
    // Scalars come back as text. A null keeps its key and has no value, so n, flag and none make
    // three.
    ASSERT_EQ(mixed->size(), 3u);
    EXPECT_EQ(mixed->at("n"), "4.5");  // a repeated name: the last value, at the first place
    EXPECT_EQ(mixed->entries()[0].first, "n");
    EXPECT_EQ(mixed->at("flag"), "true");
    EXPECT_EQ(mixed->at("none"), std::nullopt);
}

// Unset arguments give nullopt, as the example tool shows, but text that is set must be an object
// of scalars or the read throws.
TEST(GlmFunctionTool, ArgumentsThatAreNotAnObjectOfPlainValuesFailToParse) {
    for (const char* bad :
         {"[1, 2]", "\"text\"", "null", "{\"a\": {}}", "{\"a\": [1]}", "{\"a\": ", "", "nope"}) {
        GlmFunctionTool call(std::nullopt, std::nullopt);
        call.function.arguments = bad;
        EXPECT_THROW((void)call.arguments_dict(), engine::json::ParseError) << bad;
    }
}
