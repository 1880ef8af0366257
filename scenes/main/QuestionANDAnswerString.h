#pragma once

#include <string>
#include <vector>

namespace kinesis::main_scene {

// One question with its options, as parsed from a reply of the service.
// An empty question means that no question is waiting.
struct QuestionANDAnswerString {
    std::string Question;
    std::vector<std::string> Chooses;

    QuestionANDAnswerString() = default;
    QuestionANDAnswerString(std::string question, std::vector<std::string> chooses)
        : Question(std::move(question)), Chooses(std::move(chooses)) {}
    bool operator==(const QuestionANDAnswerString&) const = default;
};

}  // namespace kinesis::main_scene
