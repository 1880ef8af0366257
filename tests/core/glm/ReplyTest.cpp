// Reading replies into records.
#include <gtest/gtest.h>

#include "GlmHandlerTesting.h"

using namespace kinesis::glm;

// "Choices", "INDEX", "Role" and "CONTENT" still reach their fields because names are matched
// without regard to case, while members with no field, such as "usage" and "extra", are skipped
// without an error.
TEST(GlmReply, ReadsTheFirstChoicesMessageMatchingNamesExactThenIgnoringCase) {
    const std::string body = R"({
        "id": "8765", "created": 1700000000, "model": "glm-4-flash", "usage": {"total_tokens": 9},
        "Choices": [
            {"INDEX": 0, "finish_reason": "stop", "message": {"Role": "assistant", "CONTENT": "你好", "extra": 1}},
            {"index": 1, "message": {"role": "assistant", "content": "second"}}
        ]})";
    const auto m = GlmHandlerTesting::firstMessage(body);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->role, "assistant");
    EXPECT_EQ(m->content, "你好");
    EXPECT_FALSE(m->tool_calls.has_value());
    EXPECT_EQ(GlmHandlerTesting::created(body), "1700000000");  // a number read as its text
    EXPECT_EQ(GlmHandlerTesting::choiceCount(body), 2u);
}

// The second list replaces the first even though "choices" is the exact spelling and "CHOICES" is
// not: order decides, not closeness of the name. Had the lists been joined, the first message
// would still be "a".
TEST(GlmReply, ALaterMemberForTheSameFieldWins) {
    EXPECT_EQ(
        GlmHandlerTesting::firstMessage(
            R"({"choices": [{"message": {"content": "a"}}], "CHOICES": [{"message": {"content": "b"}}]})")
            ->content,
        "b");
}

// A missing message and a null one read the same. A missing "choices" member counts as an empty
// list, but an explicit null there is an error, as UnreadableBodiesFail shows.
TEST(GlmReply, AChoiceWithoutAMessageYieldsNone) {
    EXPECT_FALSE(GlmHandlerTesting::firstMessage(R"({"choices": [{"index": 0}]})").has_value());
    EXPECT_FALSE(GlmHandlerTesting::firstMessage(R"({"choices": [{"message": null}]})").has_value());
    EXPECT_EQ(GlmHandlerTesting::choiceCount(R"({"choices": []})"), 0u);
    EXPECT_EQ(GlmHandlerTesting::choiceCount(R"({"id": "x"})"), 0u);
}

// The arguments arrive as a JSON text inside a JSON string, so they are parsed twice: once with
// the reply, and again when arguments_dict() is called.
TEST(GlmReply, ToolCallsAreReadIntoFunctionTools) {
    const std::string body =
        R"({"choices": [{"message": {"role": "assistant", "content": null, "tool_calls": [
        {"id": "call_1", "type": "function",
         "function": {"name": "question", "arguments": "{\"answer_one\": \"一\", \"answer_two\": \"二\"}"}},
        {"function": {"NAME": "other", "description": "d", "arguments": "{}",
                      "parameters": {"properties": {"p": {"type": "string", "Enum": ["x"]}}, "required": ["p"],
                                     "type": "ignored"}}}
    ]}}]})";
    const auto m = GlmHandlerTesting::firstMessage(body);
    // Stops the test here unless both calls were read, since the lines below dereference the
    // optionals and index 0 and 1.
    ASSERT_TRUE(m && m->tool_calls && m->tool_calls->size() == 2u);
    EXPECT_FALSE(m->content.has_value());
    const GlmFunctionTool& first = m->tool_calls->at(0);
    EXPECT_EQ(first.type(), "function");
    EXPECT_EQ(first.function.name, "question");
    EXPECT_FALSE(first.function.description.has_value());
    // The first call sends no "parameters", which leaves an empty property map rather than a
    // missing object.
    EXPECT_TRUE(first.function.parameters.properties.empty());
    const auto args = first.arguments_dict();
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ(args->size(), 2u);
    EXPECT_EQ(args->at("answer_one"), "一");
    EXPECT_EQ(args->at("answer_two"), "二");

    const GlmFunctionTool& second = m->tool_calls->at(1);
    EXPECT_EQ(second.function.name, "other");
    EXPECT_EQ(second.function.description, "d");
    ASSERT_NE(second.function.parameters.properties.find("p"), nullptr);
    EXPECT_EQ(second.function.parameters.properties.at("p").Enum, std::vector<std::string>{"x"});
    EXPECT_EQ(second.function.parameters.required, std::vector<std::string>{"p"});
}

TEST(GlmReply, TheBodyIsReadAsUtf8TextWithIllFormedBytesReplaced) {
    // A reply whose text was cut inside a character (or holds a stray byte)
    // still reads: the bytes decode to U+FFFD, as a UTF-8 decoder makes them.
    const std::string body = "{\"choices\": [{\"message\": {\"content\": \"\xe4\xbd\xa0\xe5\xa5 \x80!\"}}]}";
    const auto m = GlmHandlerTesting::firstMessage(body);
    ASSERT_TRUE(m.has_value());
    // The bytes e5 a5 begin a three-byte character that the space cuts short, and together they
    // become one U+FFFD (ef bf bd). The lone continuation byte 80 becomes another. The space and
    // "!" next to them are kept.
    EXPECT_EQ(m->content, "\xe4\xbd\xa0\xef\xbf\xbd \xef\xbf\xbd!");
    // The cut character sits right before the closing quote. The decoder must not swallow that
    // quote, or the string would never end and the code could not be read.
    EXPECT_TRUE(
        GlmHandlerTesting::reports1301("{\"error\": {\"code\": \"1301\", \"message\": \"\xe4\xb8\"}}"));
}

TEST(GlmReply, UnreadableBodiesFail) {
    // Each body must raise GlmReplyError while being read, before firstMessage touches the first
    // choice; a null choice let through would be dereferenced there. In the last body the
    // arguments are an object, where only text is accepted.
    const char* bad[] = {
        "",                                                   // empty
        "null",                                               // the literal null
        "[]",                                                 // not an object
        "{\"choices\": [",                                    // cut off
        "{\"choices\": null}",                                // null choices
        "{\"choices\": [null, {}]}",                          // a null first choice
        "{\"choices\": 3}",                                   // not a list
        "{\"choices\": [{\"message\": \"text\"}]}",           // message not an object
        "{\"choices\": [{\"index\": \"first\"}]}",            // index not a number
        "{\"choices\": [{\"index\": 1.5}]}",                  // index not an integer
        "{\"choices\": [{\"message\": {\"content\": {}}}]}",  // content not text
        "{\"choices\": [{\"message\": {\"tool_calls\": [{\"function\": {\"arguments\": {}}}]}}]}",
    };
    for (const char* body : bad) EXPECT_THROW(GlmHandlerTesting::firstMessage(body), GlmReplyError) << body;
}

TEST(GlmReply, TheResultCode1301IsReadFromTheErrorObject) {
    // The code counts as text or as a number, but only inside an "error" object: at the top level,
    // or as the error itself, it does not. Bodies that are no object, even an empty one, give
    // false instead of throwing, unlike the reply reader above.
    const std::pair<const char*, bool> cases[] = {
        {R"({"error": {"code": "1301", "message": "不安全"}})", true},
        {R"({"error": {"code": 1301}})", true},
        {R"({"Error": {"CODE": "1301"}})", true},
        {R"({"error": {"code": "1300"}})", false},
        {R"({"code": "1301"})", false},
        {R"({"error": "1301"})", false},
        {"1301", false},
        {"", false},
    };
    for (const auto& [body, is1301] : cases) EXPECT_EQ(GlmHandlerTesting::reports1301(body), is1301) << body;
}
