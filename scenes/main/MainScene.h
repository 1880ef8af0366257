#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Build.h"

namespace engine {
class World;
}

namespace kinesis::main_scene {

// Scene values of the questionnaire.
inline constexpr int kQuestionBudget = 5;
inline constexpr float kButtonPause = 0.35f;

// The main scene: the hat and its label, the answer-button container with the
// questionnaire, the template button and the typed-answer field.
void buildScene(engine::World& world);

// Where the scene's parts sit on a canvas of this size (in its units).
struct Arrangement {
    engine::ui::Placement hat, question, answers, field, send;
};
Arrangement arrange(engine::Vec2 canvasSize);

}  // namespace kinesis::main_scene
