#include <gtest/gtest.h>

#include "scenes/main/ReplyParser.h"

using kinesis::main_scene::parseQuestionReply;
using kinesis::main_scene::QuestionANDAnswerString;
using Options = std::vector<std::string>;

TEST(ReplyParser, TableOfReplies) {
    struct Case {
        const char* name;
        std::string text;
        QuestionANDAnswerString expected;
    };
    const Case cases[] = {
        {"question then options keep their leading space",
         "[你更喜欢哪种夜晚？]\n(A) 在图书馆读书\n(B) 和朋友冒险",
         {"你更喜欢哪种夜晚？", {" 在图书馆读书", " 和朋友冒险"}}},
        {"text before the bracket is no option", "[Q]\nA (x) no\n(B) yes", {"Q", {" yes"}}},
        {"full-width brackets are ignored", "【Q】\n（A） no\n[Q2]\n(A)ok", {"Q2", {"ok"}}},
        {"option without a closing bracket is taken whole", "[Q]\n(A no close", {"Q", {"(A no close"}}},
        {"the later question line wins", "[first]\n(A) a\n[second]", {"second", {" a"}}},
        {"lines that begin with a space are ignored", " [Q]\n (A) a\n(B) b", {"", {" b"}}},
        {"CR breaks", "[Q]\r(A) a\r(B) b", {"Q", {" a", " b"}}},
        {"CRLF breaks", "[Q]\r\n(A) a\r\n(B) b\r\n", {"Q", {" a", " b"}}},
        {"LF with a trailing break", "[Q]\n(A) a\n", {"Q", {" a"}}},
        {"an empty line between is no option", "[Q]\n\n(A) a", {"Q", {" a"}}},
        {"empty text", "", {"", {}}},
        {"a bracket line without its closing bracket names no question", "[Q]\n[open", {"Q", {}}},
        {"first ] ends the question", "[a]b]\n(1) x)y", {"a", {" x)y"}}},
        {"plain prose yields nothing", "好的，这是一道题。", {"", {}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseQuestionReply(c.text), c.expected) << c.name;
    }
}
