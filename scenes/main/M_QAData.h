#pragma once

#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "scenes/main/QuestionAndAnswerData.h"

namespace kinesis::main_scene {

// The answer records of the questionnaire, in the order they were made.
class M_QAData : public engine::Component {
public:
    std::vector<QuestionAndAnswerData> QA_Data;

    // Records the pair as it stands: nothing is trimmed, merged or tested.
    void AddQAData(std::string question, std::string answer);
};

}  // namespace kinesis::main_scene
