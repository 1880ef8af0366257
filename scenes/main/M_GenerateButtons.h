#pragma once

#include <vector>

#include "engine/async/Task.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "scenes/main/QuestionANDAnswerString.h"

namespace kinesis::main_scene {

// The answer-button container: clones one button per option from the
// template, fades them in one after another, makes them pressable and
// removes them again.
class M_GenerateButtons : public engine::Component {
public:
    // Scene values: the template button (its whole object is cloned) and the
    // pause that follows the start of each fade-in, in seconds.
    engine::Ref<engine::ui::Button> ModelButton;
    float Duration = 0.3f;

    // Completes after the pause that follows the last button.
    engine::Task<void> SetAnswerButton(QuestionANDAnswerString data);
    engine::Task<void> ShowButtons(std::vector<engine::ObjectRef> buttons);
    // Destroys every child; they go at the end of the frame.
    void CleanButton();
    // Makes every child's button pressable.
    void OpenButton();

    static constexpr float kRowStep = 150.0f;
    static constexpr float kFadeSeconds = 0.5f;
};

}  // namespace kinesis::main_scene
