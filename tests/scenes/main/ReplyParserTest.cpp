/*
 * Feeds reply texts to parseQuestionReply and compares the question and options it returns. One
 * table covers the line rules: which lines count, where a bracket ends and which line breaks work.
 * The other covers the limits on option count and text length, and the single warning that reports
 * what was dropped or cut. The parser is called directly, so no scene or service is involved.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "scenes/main/ReplyParser.h"

using kinesis::main_scene::parseQuestionReply;
using kinesis::main_scene::QuestionANDAnswerString;
using Options = std::vector<std::string>;

// The first character of a line decides its kind: '[' for a question, '(' for an option, and other
// lines are skipped. Option text starts right after the first ')', which is why " a" keeps its
// space while "(A)ok" gives "ok".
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

namespace {

// Returns n copies of the piece joined together, or an empty string when n is 0.
std::string repeat(const std::string& piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
}

}  // namespace

TEST(ReplyParser, OptionsAndTextsAreCappedWithOneWarning) {
    using kinesis::main_scene::kMaxOptionChars;
    using kinesis::main_scene::kMaxOptions;
    using kinesis::main_scene::kMaxQuestionChars;
    const std::string eight = repeat("(A) a\n", kMaxOptions);
    // The limits count characters, not bytes: 80 of these take 240 bytes and must still pass
    // uncut. A cut made by bytes would split a character.
    const std::string longOption = repeat("汉", kMaxOptionChars);  // 3 bytes each
    const std::string longQuestion = repeat("题", kMaxQuestionChars);
    struct Case {
        const char* name;
        std::string text;
        QuestionANDAnswerString expected;
        std::string warning;  // empty for none
    };
    // Dropping comes before cutting, so an overlong ninth option counts once as dropped and not as
    // cut. Question lines are read even after the option limit is reached.
    const Case cases[] = {
        {"a ninth option line is dropped; a question at its limit is whole",
         "[" + longQuestion + "]\n" + eight + "(A)" + longOption,
         {longQuestion, Options(kMaxOptions, " a")},
         "question reply: 1 option line(s) past the first 8 dropped"},
        {"exactly eight options of eighty characters",
         "[Q]\n" + repeat("(A)" + longOption + "\n", 8),
         {"Q", Options(8, longOption)},
         ""},
        {"a longer option and question are cut between characters",
         "[" + longQuestion + "题x]\n(A)" + longOption + "字\n(B)" + longOption + "z\n",
         {longQuestion, {longOption, longOption}},
         "question reply: 2 option(s) cut to 80 characters; the question cut to 400 characters"},
        {"a later question line still counts after dropped options",
         eight + "(Z) z\n(Z) z\n[Q]",
         {"Q", Options(kMaxOptions, " a")},
         "question reply: 2 option line(s) past the first 8 dropped"},
        {"a dropped long option is not counted as cut",
         eight + "(Z)" + longOption + "more",
         {"", Options(kMaxOptions, " a")},
         "question reply: 1 option line(s) past the first 8 dropped"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps one case's warning out of the next one's comparison.
        engine::ScopedLogCapture log(true);
        EXPECT_EQ(parseQuestionReply(c.text), c.expected) << c.name;
        const auto warnings = log.texts(engine::LogLevel::Warning);
        if (c.warning.empty()) {
            EXPECT_TRUE(warnings.empty()) << c.name;
        } else {
            // Comparing the whole list also proves there is just one warning: cut options and a
            // cut question share a line, joined by a semicolon.
            EXPECT_EQ(warnings, std::vector<std::string>{c.warning}) << c.name;
        }
    }
}
