/*
 * Lets a typed answer through only between rounds; onLateUpdate mirrors the same test onto the
 * field and the button, but Submit does not rely on it.
 */
#include "scenes/main/TypedAnswerControl.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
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
    // Recorded first, while the label still shows the question being answered; the next round
    // replaces it.
    save->SaveData();
    questionnaire->SetOneRound();
}

void TypedAnswerControl::onLateUpdate() {
    const bool open = questionnaire && !questionnaire->RoundRunning();
    if (auto* f = field.get()) f->interactable = open;
    if (auto* b = button.get()) b->interactable = open;
}

}  // namespace kinesis::main_scene
