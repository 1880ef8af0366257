/*
 * Passes the question label's text and the input field's current text to QAData as one pair, and
 * records nothing unless all three references are set.
 */
#include "scenes/main/M_InputSaveData.h"

#include "engine/core/Log.h"
#include "scenes/main/M_QAData.h"

namespace kinesis::main_scene {

void M_InputSaveData::onCreate() {
    InputText = getComponent<engine::ui::InputField>();
}

void M_InputSaveData::SaveData() {
    if (!InputText || !QuestionText || !QAData) {
        engine::log::warning(
            "M_InputSaveData: the input field, the question label or M_QAData is missing; nothing recorded");
        return;
    }
    QAData->AddQAData(QuestionText->text, InputText->text());
}

}  // namespace kinesis::main_scene
