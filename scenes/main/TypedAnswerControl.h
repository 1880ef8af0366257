#pragma once

#include "engine/scene/World.h"

namespace kinesis::main_scene {

class M_AIQA;
class M_InputSaveData;

// The typed-answer control of the main scene: records the typed text, then
// starts the next round, but only between rounds, as the answer buttons do.
class TypedAnswerControl : public engine::Component {
public:
    engine::Ref<M_InputSaveData> save;
    engine::Ref<M_AIQA> questionnaire;

    void Submit();
};

}  // namespace kinesis::main_scene
