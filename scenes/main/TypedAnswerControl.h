#pragma once

#include "engine/scene/World.h"

namespace engine::ui {
class Button;
class InputField;
}  // namespace engine::ui

namespace kinesis::main_scene {

class M_AIQA;
class M_InputSaveData;

// The typed-answer control of the main scene: records the typed text, then
// starts the next round, but only between rounds, as the answer buttons do.
// While a round runs, its field and button show as not pressable.
class TypedAnswerControl : public engine::Component {
public:
    engine::Ref<M_InputSaveData> save;
    engine::Ref<M_AIQA> questionnaire;
    engine::Ref<engine::ui::InputField> field;
    engine::Ref<engine::ui::Button> button;

    void Submit();
    // After the frame's async work, so that a round that ended shows at once.
    void onLateUpdate() override;
};

}  // namespace kinesis::main_scene
