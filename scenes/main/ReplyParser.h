#pragma once

#include <string_view>

#include "scenes/main/QuestionANDAnswerString.h"

namespace kinesis::main_scene {

// Parses a question reply line by line: "[question]" sets the question (a
// later one wins), "(A) option" adds the text after the first ")" untrimmed
// (the whole line when it has no ")"), anything else is ignored. A line that
// starts with "[" and has no "]" is ignored too: it names no question.
QuestionANDAnswerString parseQuestionReply(std::string_view text);

}  // namespace kinesis::main_scene
