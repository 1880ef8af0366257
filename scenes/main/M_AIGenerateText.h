#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/glm/SendData.h"
#include "engine/async/Task.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"

namespace kinesis::main_scene {

// On the hat label: owns the scene's one conversation with the service.
class M_AIGenerateText : public engine::Component {
public:
    using Conversation = std::vector<glm::SendData>;

    // The conversation of the whole scene. The client reads this very list
    // (shared, so an answer that arrives after the scene has gone is harmless).
    std::shared_ptr<Conversation> chatHistory = std::make_shared<Conversation>();

    void onCreate() override;

    // Adds the user message, sends the conversation and, when a message comes
    // back, adds it, logs its text and yields it; none when none comes back.
    engine::Task<std::optional<std::string>> SendPlayerResponseByString(std::string input);

    static constexpr float kTemperature = 0.6f;

private:
    engine::Ref<engine::ui::Label> Txt_Hat;
};

}  // namespace kinesis::main_scene
