#pragma once

#include <string>

namespace kinesis::main_scene {

// One recorded answer with the question it answered.
struct QuestionAndAnswerData {
    std::string Data_question;
    std::string Data_answer;

    QuestionAndAnswerData() = default;
    QuestionAndAnswerData(std::string question, std::string answer)
        : Data_question(std::move(question)), Data_answer(std::move(answer)) {}
    bool operator==(const QuestionAndAnswerData&) const = default;
};

}  // namespace kinesis::main_scene
