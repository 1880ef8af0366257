#pragma once

#include <cstdint>

#include "engine/scene/World.h"

namespace kinesis::main_scene {

// The question budget of the questionnaire.
class M_QuestionnaireSurvey : public engine::Component {
public:
    // Scene value: the number of questions still to be shown.
    std::int32_t QuestionRemains = 0;

    // Takes one question from the budget; false (budget unchanged) when it is spent.
    bool CheckQuestionRemains();
};

}  // namespace kinesis::main_scene
