#include "scenes/main/TypedAnswerControl.h"

#include "engine/core/Log.h"
#include "scenes/main/M_AIQA.h"
#include "scenes/main/M_InputSaveData.h"

namespace kinesis::main_scene {

void TypedAnswerControl::Submit() {
    if (!save || !questionnaire) {
        engine::log::warning("TypedAnswerControl: the input recorder or the questionnaire is not set");
        return;
    }
    if (questionnaire->RoundRunning()) {
        engine::log::info("Typed answer ignored: the next question is still on its way");
        return;
    }
    save->SaveData();
    questionnaire->SetOneRound();
}

}  // namespace kinesis::main_scene
