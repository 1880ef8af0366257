// Request bodies as golden bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GlmHandlerTesting.h"

using namespace kinesis::glm;

namespace {

// Neither this text nor the prompt below holds a quote, backslash or control character, so the
// tests can splice them into the expected JSON unescaped.
const std::string kPersona =
    "请扮演一个霍格沃茨中老成而神秘的魔法帽子,"
    "语言缓和，语气低平但风趣。它会自然地跟新学员对话、询问，为学员分配到适合的学院";
const std::string kQuestionPrompt =
    "请给我出一道性格测试题，只要一道，不要多出。题目用中括号括起，选项用小括号括起。每个选项占一行";

// Leaving out the tools passes a null pointer, which is written as "tools": null; an empty list is
// a different input and gives [].
std::string body(const GlmHandler::Conversation& messages, float temperature = 0.6f,
                 const GlmHandler::ToolList* tools = nullptr) {
    return GlmHandlerTesting::writeRequest(&messages, temperature, tools);
}

// Knows just three temperatures: exactly 1 and exactly 0, written with their decimal point, and
// 0.6 for everything else. A test with another temperature needs a new branch here. The tools
// argument is JSON text and is inserted as it stands.
std::string emptyBody(float temperature, const std::string& tools) {
    return "{\n  \"model\": \"glm-4-flash\",\n  \"messages\": [],\n  \"temperature\": " +
           std::string(temperature == 1.0f   ? "1.0"
                       : temperature == 0.0f ? "0.0"
                                             : "0.6") +
           ",\n  \"tools\": " + tools + "\n}";
}

// Twelve spaces, because a property lies six levels deep at two spaces each: tools, list entry,
// function, parameters, properties, property.
const char* const kPropertyIndent = "            ";

// Enum is ready JSON text, either null or a bracketed list that is already indented. The result
// ends without a comma or line break, so the caller joins several properties itself.
std::string stringProperty(const std::string& name, const std::string& description, const std::string& Enum) {
    const std::string in = kPropertyIndent;
    return in + "\"" + name + "\": {\n" + in + "  \"type\": \"string\",\n" + in + "  \"description\": \"" +
           description + "\",\n" + in + "  \"enum\": " + Enum + "\n" + in + "}";
}

}  // namespace

TEST(GlmRequestBody, DefaultsWithTheGamesTwoMessages) {
    const GlmHandler::Conversation messages{SendData("system", kPersona), SendData("user", kQuestionPrompt)};
    // Compares the whole body byte for byte, so member order, two-space indentation and the
    // missing final line break all count. Unset fields are written as null, not left out. The
    // temperature must appear as 0.6, although 0.6f widened to double is about 0.6000000238.
    EXPECT_EQ(body(messages),
              "{\n"
              "  \"model\": \"glm-4-flash\",\n"
              "  \"messages\": [\n"
              "    {\n"
              "      \"role\": \"system\",\n"
              "      \"content\": \"" +
                  kPersona +
                  "\",\n"
                  "      \"tool_calls\": null\n"
                  "    },\n"
                  "    {\n"
                  "      \"role\": \"user\",\n"
                  "      \"content\": \"" +
                  kQuestionPrompt +
                  "\",\n"
                  "      \"tool_calls\": null\n"
                  "    }\n"
                  "  ],\n"
                  "  \"temperature\": 0.6,\n"
                  "  \"tools\": null\n"
                  "}");
}

TEST(GlmRequestBody, TemperaturesAreClampedAndEmptyListsAreBrackets) {
    const GlmHandler::Conversation none;
    const GlmHandler::ToolList noTools;
    // 1.5 is lowered to 1 and -0.2 is raised to 0, while 0.6 lies inside the range and passes
    // unchanged. The first two calls also separate an empty tool list from no list.
    EXPECT_EQ(body(none, 1.5f, &noTools), emptyBody(1.0f, "[]"));
    EXPECT_EQ(body(none, -0.2f, nullptr), emptyBody(0.0f, "null"));
    EXPECT_EQ(body(none, 0.6f, nullptr), emptyBody(0.6f, "null"));
}

TEST(GlmRequestBody, MessageTextsKeepChineseAndEscapeTheRest) {
    const GlmHandler::Conversation messages{SendData("user", "第一行\n\"引号\"\\ \xe2\x80\xa8 \xc2\x85 \t")};
    EXPECT_NE(body(messages).find("\"content\": \"第一行\\n\\\"引号\\\"\\\\ \\u2028 \\u0085 \\t\",\n"),
              std::string::npos);
    // A default SendData has no role, content or tool calls, and each must still appear as null.
    SendData none;
    EXPECT_NE(
        body({none}).find("      \"role\": null,\n      \"content\": null,\n      \"tool_calls\": null\n"),
        std::string::npos);
}

TEST(GlmRequestBody, TheExampleToolInFull) {
    const GlmHandler::ToolList tools{std::make_shared<GlmFunctionTool>(GlmHandler::GetDummyFunctionTool())};
    // "arguments_dict" is written as a member of its own after "type". It is null here because the
    // tool has no arguments to parse.
    EXPECT_EQ(body({}, 0.6f, &tools),
              "{\n"
              "  \"model\": \"glm-4-flash\",\n"
              "  \"messages\": [],\n"
              "  \"temperature\": 0.6,\n"
              "  \"tools\": [\n"
              "    {\n"
              "      \"function\": {\n"
              "        \"name\": \"get_flight_number\",\n"
              "        \"description\": \"根据始发地、目的地和日期，查询对应日期的航班号\",\n"
              "        \"parameters\": {\n"
              "          \"properties\": {\n" +
                  stringProperty("departure", "出发地", "null") + ",\n" +
                  stringProperty("destination", "目的地", "null") + ",\n" +
                  stringProperty("date", "日期", "null") +
                  "\n"
                  "          },\n"
                  "          \"required\": [\n"
                  "            \"departure\",\n"
                  "            \"destination\",\n"
                  "            \"date\"\n"
                  "          ],\n"
                  "          \"type\": \"object\"\n"
                  "        },\n"
                  "        \"arguments\": null\n"
                  "      },\n"
                  "      \"type\": \"function\",\n"
                  "      \"arguments_dict\": null\n"
                  "    }\n"
                  "  ]\n"
                  "}");
}

TEST(GlmRequestBody, ANewToolAndAToolWithAnEnum) {
    auto fresh = std::make_shared<GlmFunctionTool>("input", "根据用户输入 提取文本中的选项。");
    auto choice = std::make_shared<GlmFunctionTool>("pick", "选一个");
    choice->AddProperty("house", "string", "学院", true, std::vector<std::string>{"红", "蓝"});
    const GlmHandler::ToolList tools{fresh, choice};
    const std::string text = body({}, 0.6f, &tools);
    // Without properties, the map and the required list close on the same line, as {} and [], with
    // no line break between the brackets.
    EXPECT_NE(text.find("        \"parameters\": {\n"
                        "          \"properties\": {},\n"
                        "          \"required\": [],\n"
                        "          \"type\": \"object\"\n"
                        "        },\n"),
              std::string::npos);
    // The property's members start at column 14, so the list entries are indented by 16 spaces and
    // the closing bracket returns to 14.
    EXPECT_NE(text.find(stringProperty("house", "学院",
                                       "[\n"
                                       "                \"红\",\n"
                                       "                \"蓝\"\n"
                                       "              ]")),
              std::string::npos);
}

namespace {
// A tool kind of its own: written with the base's members only.
struct PlainTool : GlmTool {};
}  // namespace

TEST(GlmRequestBody, ToolsAreWrittenAsWhatTheyAre) {
    // The list holds pointers to the base type, yet the writer goes by what each entry really is:
    // PlainTool gets none of the function members, and its unset type is null. A null pointer
    // keeps its place in the list as null.
    const GlmHandler::ToolList tools{std::make_shared<PlainTool>(), nullptr};
    EXPECT_EQ(body({}, 0.6f, &tools), emptyBody(0.6f,
                                                "[\n"
                                                "    {\n"
                                                "      \"type\": null\n"
                                                "    },\n"
                                                "    null\n"
                                                "  ]"));
}

TEST(GlmRequestBody, AReplysCallWrittenBackCarriesItsArgumentsMap) {
    GlmFunctionTool call(std::nullopt, std::nullopt);
    call.function.name = "question";
    // The second value is a number on purpose: the map holds text, so 2 must come out as "2"
    // there, while the arguments string keeps it unquoted.
    call.function.arguments = R"({"answer_one": "一", "answer_two": 2})";
    SendData reply;
    reply.role = "assistant";
    reply.tool_calls = std::vector<GlmFunctionTool>{call};
    const std::string text = body({reply});
    // The same arguments appear twice, first as one escaped string and then as the map parsed from
    // it. A call inside a message lies four columns deeper than a tool in the request's own list,
    // so "arguments" starts at 12 instead of 8.
    EXPECT_NE(
        text.find("            \"arguments\": \"{\\\"answer_one\\\": \\\"一\\\", \\\"answer_two\\\": 2}\"\n"
                  "          },\n"
                  "          \"type\": \"function\",\n"
                  "          \"arguments_dict\": {\n"
                  "            \"answer_one\": \"一\",\n"
                  "            \"answer_two\": \"2\"\n"
                  "          }\n"),
        std::string::npos)
        << text;
}
