/*
 * Takes the pair to record from two labels at the moment of the call: the question from
 * QuestionText, the answer from the label found through this object at creation.
 */
#include "scenes/main/M_ButtonSaveData.h"

#include "engine/core/Log.h"
#include "scenes/main/M_QAData.h"

namespace kinesis::main_scene {

void M_ButtonSaveData::onCreate() {
    // Only the reference is kept; SaveData reads the text itself, so an option written into the
    // label later is what gets recorded.
    Text = getComponentInChildren<engine::ui::Label>();
}

void M_ButtonSaveData::SaveData() {
    if (!Text || !QuestionText) {
        engine::log::warning(
            "M_ButtonSaveData: the button's label or the question label is missing; nothing recorded");
        return;
    }
    const std::string answer = Text->text;
    const std::string question = QuestionText->text;
    // Searched anew on every call: the clone's container holds the records.
    engine::Ref<M_QAData> records = getComponentInParent<M_QAData>();
    if (!records) {
        engine::log::warning("M_ButtonSaveData: no M_QAData on the button or above it; nothing recorded");
        return;
    }
    records->AddQAData(question, answer);
}

}  // namespace kinesis::main_scene
