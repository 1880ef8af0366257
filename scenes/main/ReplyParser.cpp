/*
 * Turns a reply's text into one question and its options in a single pass over the lines, working
 * on views and copying only what is kept. Options are capped as they are met, the question only
 * after the loop, since a later bracketed line may still replace it. Cuts and drops are merely
 * counted on the way, so that one warning can sum them up at the end.
 */
#include "scenes/main/ReplyParser.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/json/Utf8.h"

namespace kinesis::main_scene {

namespace {

// The text cut to at most max code points; counts a cut in *cuts.
std::string_view capped(std::string_view text, std::size_t max, std::size_t* cuts) {
    const std::string_view kept = engine::json::codePointPrefix(text, max);
    if (kept.size() != text.size()) ++*cuts;
    return kept;
}

}  // namespace

QuestionANDAnswerString parseQuestionReply(std::string_view text) {
    QuestionANDAnswerString out;
    std::size_t droppedOptions = 0;
    std::size_t cutOptions = 0;
    std::string_view question;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A line ends at LF, CR or CRLF; a break at the very end adds no line.
        std::size_t end = text.find_first_of("\r\n", pos);
        std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (end == std::string_view::npos) {
            pos = text.size();
        } else {
            pos = end + 1;
            // CR and LF together are one break: in "a\r\nb" pos goes to 2 and then to 3, the start
            // of b.
            if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        }
        if (line.empty()) continue;
        if (line.front() == '(') {
            if (out.Chooses.size() == kMaxOptions) {
                ++droppedOptions;
                continue;
            }
            const std::size_t close = line.find(')');
            const std::string_view option = close == std::string_view::npos ? line : line.substr(close + 1);
            out.Chooses.emplace_back(capped(option, kMaxOptionChars, &cutOptions));
        } else if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // "[Why?] x" has its "]" at 5, so the 4 characters from 1 on are kept. "[]" gives an
            // empty question and so clears an earlier one.
            if (close != std::string_view::npos) question = line.substr(1, close - 1);
        }
    }
    std::size_t cutQuestion = 0;
    out.Question = std::string(capped(question, kMaxQuestionChars, &cutQuestion));

    if (droppedOptions + cutOptions + cutQuestion > 0) {
        std::string what;
        auto add = [&what](const std::string& part) { what += (what.empty() ? "" : "; ") + part; };
        if (droppedOptions > 0)
            add(std::to_string(droppedOptions) + " option line(s) past the first " +
                std::to_string(kMaxOptions) + " dropped");
        if (cutOptions > 0)
            add(std::to_string(cutOptions) + " option(s) cut to " + std::to_string(kMaxOptionChars) +
                " characters");
        if (cutQuestion > 0) add("the question cut to " + std::to_string(kMaxQuestionChars) + " characters");
        engine::log::warning("question reply: " + what);
    }
    return out;
}

}  // namespace kinesis::main_scene
