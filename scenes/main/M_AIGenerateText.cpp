#include "scenes/main/M_AIGenerateText.h"

#include "core/glm/GlmHandler.h"
#include "engine/core/Log.h"

namespace kinesis::main_scene {

void M_AIGenerateText::onCreate() {
    Txt_Hat = getComponent<engine::ui::Label>();
}

engine::Task<std::optional<std::string>> M_AIGenerateText::SendPlayerResponseByString(std::string input) {
    // Only the shared list is touched after the wait, never this component.
    std::shared_ptr<Conversation> history = chatHistory;
    history->emplace_back("user", std::move(input));
    std::optional<glm::SendData> reply = co_await glm::GlmHandler::GenerateGlmResponse(
        std::shared_ptr<const Conversation>(history), kTemperature);
    if (!reply) co_return std::nullopt;
    history->push_back(*reply);
    if (!reply->content) co_return std::nullopt;  // a reply of function calls only carries no text
    engine::log::info(*reply->content);
    co_return reply->content;
}

}  // namespace kinesis::main_scene
