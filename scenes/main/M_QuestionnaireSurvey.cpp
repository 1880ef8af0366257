/*
 * Spends QuestionRemains one by one and refuses at zero or below.
 */
#include "scenes/main/M_QuestionnaireSurvey.h"

namespace kinesis::main_scene {

bool M_QuestionnaireSurvey::CheckQuestionRemains() {
    if (QuestionRemains > 0) {
        --QuestionRemains;
        return true;
    }
    return false;
}

}  // namespace kinesis::main_scene
