#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/glm/GlmHandler.h"
#include "core/glm/GlmSettings.h"
#include "core/glm/HatPersona.h"
#include "core/glm/demo/GlmConversation.h"
#include "core/glm/demo/GlmFunctionCall.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "glmstandin/GlmStandIn.h"

using namespace engine;
using namespace kinesis::glm;
using nlohmann::json;

namespace {

struct PanelFixture {
    ScopedLogCapture log{true};
    glmstandin::GlmStandIn service;
    World w;
    PanelFixture() { GlmHandler::Configure(service.url(), std::string(kStandInKey)); }
    ~PanelFixture() { GlmHandler::Configure({}, {}); }

    Ref<ui::Label> newLabel(const std::string& text) {
        auto l = w.createObject("label")->addComponent<ui::Label>();
        l->text = text;
        return l;
    }
    Ref<ui::InputField> newField(const std::string& text) {
        auto f = w.createObject("field")->addComponent<ui::InputField>();
        f->setText(text);
        return f;
    }
    void settle(std::size_t requests) {
        w.runUntil([&] { return service.requestCount() >= requests; }, 5000);
        w.runFrames(30);  // the reply reaches the panel
        w.runUntil([&] { return w.async().spawnedCount() == 0; }, 5000);
    }
};

}  // namespace

TEST(ChatPanel, FirstExchangeCarriesPersonaAndLineAndKeepsTheReply) {
    PanelFixture f;
    Ref<GlmConversation> chat;
    {
        World::BuildScope scope(f.w);
        chat = f.w.createObject("chat")->addComponent<GlmConversation>();
        chat->glmText = f.newLabel("");
        chat->playerInputField = f.newField("你好，帽子先生");
    }
    f.w.runFrames(1);  // the persona goes in before the first frame
    chat->SendPlayerResponse();
    EXPECT_EQ(chat->playerInputField->text(), "");
    f.settle(1);
    const json sent = json::parse(f.service.received().at(0).body);
    ASSERT_EQ(sent["messages"].size(), 2u);
    EXPECT_EQ(sent["messages"][0]["role"], "system");
    EXPECT_EQ(sent["messages"][0]["content"], std::string(kHatPersona));
    EXPECT_EQ(sent["messages"][1]["content"], "你好，帽子先生");
    ASSERT_EQ(chat->chatHistory->size(), 3u);
    EXPECT_EQ(chat->glmText->text, chat->chatHistory->back().content.value_or("?"));
    EXPECT_FALSE(chat->glmText->text.empty());

    // An empty field still sends a line, with empty content.
    chat->SendPlayerResponse();
    f.settle(2);
    const json second = json::parse(f.service.received().at(1).body);
    EXPECT_EQ(second["messages"].size(), 4u);
    EXPECT_EQ(second["messages"][3]["content"], "");
}

namespace {

std::string reply(const json& message) {
    return json{{"id", "r"},
                {"choices", json::array({{{"index", 0}, {"finish_reason", "stop"}, {"message", message}}})}}
        .dump();
}

struct QuestionPanel {
    Ref<GlmFunctionCall> call;
    explicit QuestionPanel(PanelFixture& f) {
        call = f.w.createObject("call")->addComponent<GlmFunctionCall>();
        call->_playerInputField = f.newField("1. 你喜欢猫吗？ 2. 你怕黑吗？");
        call->_weaponNameText = f.newLabel("name");
        call->_weaponDescriptionText = f.newLabel("description");
        call->_weaponPriceText = f.newLabel("price");
        call->_damageTypeText = f.newLabel("damage");
    }
};

}  // namespace

TEST(QuestionPanel, FunctionCallFillsTheTwoQuestionLabelsOnly) {
    PanelFixture f;
    QuestionPanel p(f);
    json args = {{"answer_one", "你喜欢猫吗？"}, {"answer_two", "你怕黑吗？"}};
    json call = {
        {"id", "c"}, {"type", "function"}, {"function", {{"name", "question"}, {"arguments", args.dump()}}}};
    f.service.pushFault(
        glmstandin::Fault::raw(200, reply({{"role", "assistant"}, {"tool_calls", json::array({call})}})));
    p.call->CreateAvatar();
    f.settle(1);
    EXPECT_EQ(p.call->_weaponNameText->text, "你喜欢猫吗？");
    EXPECT_EQ(p.call->_weaponDescriptionText->text, "你怕黑吗？");
    EXPECT_EQ(p.call->_weaponPriceText->text, "price");
    EXPECT_EQ(p.call->_damageTypeText->text, "damage");
    const json fn = json::parse(f.service.received().at(0).body)["tools"][0]["function"];
    EXPECT_EQ(fn["name"], "question");
    EXPECT_EQ(fn["parameters"]["required"], json::array({"answer_one", "answer_two"}));
    EXPECT_EQ(fn["parameters"]["properties"]["answer_two"]["description"], "第二道测试题");
}

TEST(QuestionPanel, PlainTextReplyEmptiesAllFourLabelsAndLogsIt) {
    PanelFixture f;
    QuestionPanel p(f);
    f.service.pushFault(
        glmstandin::Fault::raw(200, reply({{"role", "assistant"}, {"content", "没有找到题目"}})));
    p.call->CreateAvatar();
    f.settle(1);
    for (const auto& l : {p.call->_weaponNameText, p.call->_weaponDescriptionText, p.call->_weaponPriceText,
                          p.call->_damageTypeText}) {
        EXPECT_EQ(l->text, "");
    }
    EXPECT_EQ(f.log.texts(LogLevel::Info), std::vector<std::string>{"没有找到题目"});
}
