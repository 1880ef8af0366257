#include "scenes/main/ReplyParser.h"

namespace kinesis::main_scene {

QuestionANDAnswerString parseQuestionReply(std::string_view text) {
    QuestionANDAnswerString out;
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
            if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        }
        if (line.empty()) continue;
        if (line.front() == '(') {
            const std::size_t close = line.find(')');
            out.Chooses.emplace_back(close == std::string_view::npos ? line : line.substr(close + 1));
        } else if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close != std::string_view::npos) out.Question = std::string(line.substr(1, close - 1));
        }
    }
    return out;
}

}  // namespace kinesis::main_scene
