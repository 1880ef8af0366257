/*
 * Sends the typed text as a conversation of one message, together with a tool that has two
 * required parameters, and sorts the outcome into three cases. A missing reply or an incomplete
 * call leaves the labels alone, a complete call fills two of them, and an answer in plain text
 * clears all four. No history is kept between requests.
 */
#include "core/glm/demo/GlmFunctionCall.h"

#include <memory>

#include "core/glm/GlmHandler.h"
#include "engine/async/AsyncScheduler.h"
#include "engine/core/Log.h"

namespace kinesis::glm {

namespace {

void setText(const engine::Ref<engine::ui::Label>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

void GlmFunctionCall::CreateAvatar() {
    std::string text;
    if (_playerInputField) {
        text = _playerInputField->text();
        _playerInputField->setText("");
    } else {
        engine::log::warning("GlmFunctionCall: no input field is set; an empty text is sent");
    }
    engine::async::spawn(Extract(std::move(text)), "question extraction panel",
                         [self = ref<GlmFunctionCall>()] { return static_cast<bool>(self); });
}

engine::Task<void> GlmFunctionCall::Extract(std::string text) {
    GlmHandler::Conversation conversation;
    conversation.emplace_back("user", std::move(text));
    auto tool = std::make_shared<GlmFunctionTool>("question", "根据用户输入 分别提取其中每一道测试题内容。");
    // These two names must match the ones looked up in the reply below.
    tool->AddProperty("answer_one", "string", "第一道测试题", true, std::nullopt);
    tool->AddProperty("answer_two", "string", "第二道测试题", true, std::nullopt);
    GlmHandler::ToolList tools{tool};

    std::optional<SendData> reply =
        co_await GlmHandler::GenerateGlmResponse(std::move(conversation), 0.6f, std::move(tools));
    if (!reply) {
        engine::log::warning("GlmFunctionCall: the service sent no reply; the labels keep their texts");
        co_return;
    }
    if (reply->tool_calls) {
        // An empty call list counts as a call without arguments, so it ends in the warning below
        // and not in the plain text case.
        const auto arguments =
            reply->tool_calls->empty() ? std::nullopt : reply->tool_calls->front().arguments_dict();
        const auto* one = arguments ? arguments->find("answer_one") : nullptr;
        const auto* two = arguments ? arguments->find("answer_two") : nullptr;
        // Both are checked before either label changes, so a new question never stands beside an
        // old one. A JSON null passes this test and shows as empty text.
        if (one == nullptr || two == nullptr) {
            engine::log::warning(
                "GlmFunctionCall: the function call lacks answer_one or answer_two; the labels keep their "
                "texts");
            co_return;
        }
        setText(_weaponNameText, one->value_or(""));
        setText(_weaponDescriptionText, two->value_or(""));
        co_return;
    }
    // The service answered in words instead of calling the tool; its text goes only to the log.
    setText(_damageTypeText, "");
    setText(_weaponPriceText, "");
    setText(_weaponDescriptionText, "");
    setText(_weaponNameText, "");
    engine::log::info(reply->content.value_or(""));
}

}  // namespace kinesis::glm
