#pragma once

#include "engine/scene/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

namespace kinesis::main_scene {

class M_QAData;

// On a text input field: records the typed text as the answer to the
// question label's text. The field keeps its text and no round starts here.
class M_InputSaveData : public engine::Component {
public:
    engine::Ref<engine::ui::Label> QuestionText;
    engine::Ref<M_QAData> QAData;

    void onCreate() override;
    void SaveData();

private:
    engine::Ref<engine::ui::InputField> InputText;
};

}  // namespace kinesis::main_scene
