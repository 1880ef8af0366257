/*
 * Runs one exchange per sent line: SendPlayerResponse empties the field and spawns Exchange, which
 * appends the line to the history, awaits the service, then stores and shows the reply. The
 * persona leads the history only if onStart runs before the first line.
 */
#include "core/glm/demo/GlmConversation.h"

#include "core/glm/GlmHandler.h"
#include "core/glm/HatPersona.h"
#include "engine/async/AsyncScheduler.h"
#include "engine/core/Log.h"

namespace kinesis::glm {

void GlmConversation::onStart() {
    chatHistory->emplace_back("system", std::string(kHatPersona));
}

void GlmConversation::SendPlayerResponse() {
    std::string text;
    if (playerInputField) {
        text = playerInputField->text();
        playerInputField->setText("");
    } else {
        engine::log::warning("GlmConversation: no input field is set; an empty line is sent");
    }
    // The predicate reports whether this component still exists, which matters because Exchange
    // uses glmText after its wait.
    engine::async::spawn(Exchange(std::move(text)), "chat panel",
                         [self = ref<GlmConversation>()] { return static_cast<bool>(self); });
}

engine::Task<void> GlmConversation::Exchange(std::string text) {
    // This local share keeps the history alive across the wait.
    std::shared_ptr<Conversation> history = chatHistory;
    // The line stays in the history even without a reply, so the next request carries it too.
    history->emplace_back("user", std::move(text));
    std::optional<SendData> reply =
        co_await GlmHandler::GenerateGlmResponse(std::shared_ptr<const Conversation>(history), 0.6f);
    if (!reply) {
        engine::log::warning(
            "GlmConversation: the service sent no reply; the conversation waits for the next line");
        co_return;
    }
    history->push_back(*reply);
    if (glmText) glmText->text = reply->content.value_or("");
}

}  // namespace kinesis::glm
