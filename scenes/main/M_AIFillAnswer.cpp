/*
 * Sends the text as a one-message conversation, along with a function tool that has one string
 * property per button, then copies the returned arguments into the button labels. The property
 * names tie the two loops together, so both must build them alike. A reply without function calls
 * yields none, while a call that cannot be matched to the buttons throws.
 */
#include "scenes/main/M_AIFillAnswer.h"

#include <memory>
#include <stdexcept>

#include "core/glm/GlmHandler.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"

namespace kinesis::main_scene {

namespace {
constexpr const char* kToolName = "input";
constexpr const char* kToolDescription = "根据用户输入 提取文本中的选项。";
constexpr const char* kOptionDescription = "文本选项内容";
constexpr const char* kFailureLog = "提取选项信息失败";
}  // namespace

// Both parameters are taken by value, so they live in the coroutine's own frame across the wait
// for the reply.
engine::Task<std::optional<std::vector<engine::ObjectRef>>> M_AIFillAnswer::FillAnswer(
    std::string TextNeedToDeal, std::vector<engine::ObjectRef> Buttons) {
    glm::GlmHandler::Conversation conversation;
    conversation.emplace_back("user", std::move(TextNeedToDeal));

    auto tool = std::make_shared<glm::GlmFunctionTool>(kToolName, kToolDescription);
    for (std::size_t j = 0; j < Buttons.size(); ++j) {
        const std::string index = std::to_string(j);
        // Two buttons give the properties answer_0 and answer_1, whose descriptions end in the
        // same number.
        tool->AddProperty("answer_" + index, "string", kOptionDescription + index, true, std::nullopt);
    }
    glm::GlmHandler::ToolList tools{tool};

    std::optional<glm::SendData> reply =
        co_await glm::GlmHandler::GenerateGlmResponse(std::move(conversation), 0.6f, std::move(tools));
    if (!reply || !reply->tool_calls) {
        engine::log::info(kFailureLog);
        co_return std::nullopt;
    }
    if (reply->tool_calls->empty())
        throw std::runtime_error("FillAnswer: the reply's list of function calls is empty");
    // Missing arguments fail at the first button that needs one: with no
    // buttons, any call yields the (empty) array.
    const auto arguments = reply->tool_calls->front().arguments_dict();
    for (std::size_t j = 0; j < Buttons.size(); ++j) {
        if (!arguments) throw std::runtime_error("FillAnswer: the function call carries no arguments");
        const std::string name = "answer_" + std::to_string(j);
        const engine::ObjectRef& button = Buttons[j];
        engine::Ref<engine::ui::Label> label =
            button ? button->getComponentInChildren<engine::ui::Label>() : engine::Ref<engine::ui::Label>{};
        if (!label)
            throw std::runtime_error("FillAnswer: button " + std::to_string(j) + " has no text label");
        // A null pointer means the argument is absent and throws; an argument that is present
        // without a value passes and blanks the label.
        const std::optional<std::string>* value = arguments->find(name);
        if (value == nullptr)
            throw std::runtime_error("FillAnswer: the function call has no argument " + name);
        label->text = value->value_or("");
    }
    co_return Buttons;
}

}  // namespace kinesis::main_scene
