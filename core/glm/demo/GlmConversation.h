#pragma once

#include <memory>
#include <vector>

#include "core/glm/SendData.h"
#include "engine/async/Task.h"
#include "engine/scene/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"

namespace kinesis::glm {

// A free chat with the hat persona: the typed line goes out with the whole
// conversation and the answer shows in the label.
class GlmConversation : public engine::Component {
public:
    using Conversation = std::vector<SendData>;

    // Scene values.
    engine::Ref<engine::ui::Label> glmText;
    engine::Ref<engine::ui::InputField> playerInputField;
    std::shared_ptr<Conversation> chatHistory = std::make_shared<Conversation>();

    // Puts the persona at the head of the conversation.
    void onStart() override;
    // Bound to the panel's send control.
    void SendPlayerResponse();

private:
    engine::Task<void> Exchange(std::string text);
};

}  // namespace kinesis::glm
