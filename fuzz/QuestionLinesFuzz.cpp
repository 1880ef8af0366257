// The question-line parser of the main scene: a reply's "[question]" and
// "(A) option" lines.
#include <algorithm>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/Log.h"
#include "engine/json/Utf8.h"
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

bool wellFormed(std::string_view s) {
    return engine::json::decodeUtf8(s) == s;
}

// Within its bound, and cut, if at all, between characters.
void checkCapped(std::string_view text, std::size_t maxChars, bool inputWellFormed, const char* what) {
    FUZZ_CHECK(engine::json::codePointPrefix(text, maxChars).size() == text.size(),
               std::string(what) + " is longer than its bound");
    if (inputWellFormed) FUZZ_CHECK(wellFormed(text), std::string(what) + " is cut inside a character");
}

}  // namespace

Outcome readOne(std::string_view input) {
    engine::ScopedLogCapture log(true);
    const auto parsed = main_scene::parseQuestionReply(input);
    const auto warnings = log.texts(engine::LogLevel::Warning);

    // Texts are pieces of single lines of the reply, and a line gives at most one option.
    FUZZ_CHECK(oneLine(parsed.Question), "the question spans lines");
    FUZZ_CHECK(input.find(parsed.Question) != std::string_view::npos, "the question is not from the reply");
    std::size_t optionLines = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '(' && (i == 0 || input[i - 1] == '\n' || input[i - 1] == '\r')) ++optionLines;
    }
    // One option per option line, as many as the screen has room for, each
    // within its length; whatever is left out is told.
    FUZZ_CHECK(parsed.Chooses.size() == std::min(optionLines, main_scene::kMaxOptions),
               "not one option per option line");
    const bool inputWellFormed = wellFormed(input);
    for (const std::string& option : parsed.Chooses) {
        FUZZ_CHECK(oneLine(option), "an option spans lines");
        FUZZ_CHECK(input.find(option) != std::string_view::npos, "an option is not from the reply");
        checkCapped(option, main_scene::kMaxOptionChars, inputWellFormed, "an option");
    }
    checkCapped(parsed.Question, main_scene::kMaxQuestionChars, inputWellFormed, "the question");
    if (optionLines > main_scene::kMaxOptions) FUZZ_CHECK(!warnings.empty(), "dropped options go untold");

    // CR, LF and CRLF end a line alike.
    const auto lf = main_scene::parseQuestionReply(withLineFeeds(input));
    FUZZ_CHECK(lf.Question == parsed.Question && lf.Chooses == parsed.Chooses,
               "the kind of line break changes what is read");

    return !parsed.Question.empty() && !parsed.Chooses.empty() ? Outcome::Taken : Outcome::Refused;
}

}  // namespace kinesis::fuzz
