// The question-line parser of the main scene: a reply's "[question]" and
// "(A) option" lines.
#include <string>

#include "FuzzSupport.h"
#include "scenes/main/ReplyParser.h"

namespace kinesis::fuzz {

namespace {

// Every line break as a line feed.
std::string withLineFeeds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool oneLine(std::string_view s) {
    return s.find_first_of("\r\n") == std::string_view::npos;
}

}  // namespace

Outcome readOne(std::string_view input) {
    const auto parsed = main_scene::parseQuestionReply(input);

    // Texts are pieces of single lines of the reply, and a line gives at most one option.
    FUZZ_CHECK(oneLine(parsed.Question), "the question spans lines");
    FUZZ_CHECK(input.find(parsed.Question) != std::string_view::npos, "the question is not from the reply");
    std::size_t optionLines = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '(' && (i == 0 || input[i - 1] == '\n' || input[i - 1] == '\r')) ++optionLines;
    }
    FUZZ_CHECK(parsed.Chooses.size() <= optionLines, "more options than option lines");
    for (const std::string& option : parsed.Chooses) {
        FUZZ_CHECK(oneLine(option), "an option spans lines");
        FUZZ_CHECK(input.find(option) != std::string_view::npos, "an option is not from the reply");
    }

    // CR, LF and CRLF end a line alike.
    const auto lf = main_scene::parseQuestionReply(withLineFeeds(input));
    FUZZ_CHECK(lf.Question == parsed.Question && lf.Chooses == parsed.Chooses,
               "the kind of line break changes what is read");

    return !parsed.Question.empty() && !parsed.Chooses.empty() ? Outcome::Taken : Outcome::Refused;
}

}  // namespace kinesis::fuzz
