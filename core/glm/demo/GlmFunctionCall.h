#pragma once

#include <string>

#include "engine/async/Task.h"
#include "engine/scene/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

namespace kinesis::glm {

// Asks the service to pull two test questions out of the typed text through
// the function tool "question", and shows them in two labels.
class GlmFunctionCall : public engine::Component {
public:
    // Scene values.
    engine::Ref<engine::ui::InputField> _playerInputField;
    engine::Ref<engine::ui::Label> _weaponNameText;
    engine::Ref<engine::ui::Label> _weaponDescriptionText;
    engine::Ref<engine::ui::Label> _weaponPriceText;
    engine::Ref<engine::ui::Label> _damageTypeText;

    // Bound to the panel's control.
    void CreateAvatar();

private:
    engine::Task<void> Extract(std::string text);
};

}  // namespace kinesis::glm
