#pragma once

#include "engine/scene/World.h"
#include "engine/ui/Label.h"

namespace kinesis::main_scene {

// On the answer-button template and so on every clone: records the button's
// own label text as the answer to the question label's text.
class M_ButtonSaveData : public engine::Component {
public:
    // The hat label, which shows the current question. Clones keep it.
    engine::Ref<engine::ui::Label> QuestionText;

    void onCreate() override;
    void SaveData();

private:
    engine::Ref<engine::ui::Label> Text;
};

}  // namespace kinesis::main_scene
