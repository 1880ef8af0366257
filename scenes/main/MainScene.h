#pragma once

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

}  // namespace kinesis::main_scene
