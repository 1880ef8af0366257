#pragma once

#include <cstddef>
#include <string_view>

#include "scenes/main/QuestionANDAnswerString.h"

namespace kinesis::main_scene {

// What the screen has room for: a reply may hold any number of lines.
inline constexpr std::size_t kMaxOptions = 8;
inline constexpr std::size_t kMaxOptionChars = 80;     // code points
inline constexpr std::size_t kMaxQuestionChars = 400;  // code points

// Parses a question reply line by line: "[question]" sets the question (a
// later one wins), "(A) option" adds the text after the first ")" untrimmed
// (the whole line when it has no ")"), anything else is ignored. A line that
// starts with "[" and has no "]" is ignored too: it names no question.
//
// Option lines past the first kMaxOptions are dropped, and an option or the
// question longer than its limit is cut there (never inside a character);
// one warning says what was dropped and cut.
QuestionANDAnswerString parseQuestionReply(std::string_view text);

}  // namespace kinesis::main_scene
