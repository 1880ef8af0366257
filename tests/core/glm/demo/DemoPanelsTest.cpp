#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/glm/GlmHandler.h"
#include "core/glm/GlmSettings.h"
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
using nlohmann::ordered_json;

namespace {

// Compared whole with the first message sent, so it has to match the component's text character
// for character.
const std::string kPersona =
    "请扮演一个霍格沃茨中老成而神秘的魔法帽子,"
    "语言缓和，语气低平但风趣。它会自然地跟新学员对话、询问，为学员分配到适合的学院";

// Members are destroyed in reverse order, so the World and its components go before the service
// they talk to, and the log capture goes last. Each fixture has its own service, which is why
// request counts begin at zero in each test and loop pass.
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
    // `requests` is the total since the fixture was built, not the number of new ones: a second
    // exchange passes 2. The results of the waits are dropped, so a timeout shows up in the checks
    // that follow.
    void settle(std::size_t requests) {
        w.runUntil([&] { return service.requestCount() >= requests; }, 5000);
        w.runFrames(30);  // the reply reaches the panel
        // A delayed reply can take longer than the 30 frames, so this waits for the spawned work
        // itself to end.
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
    EXPECT_EQ(sent["messages"][0]["content"], kPersona);
    EXPECT_EQ(sent["messages"][1]["content"], "你好，帽子先生");
    // Persona, line and reply. The second request below carries these three and the new line,
    // hence its 4 messages.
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

glmstandin::Fault textReply(const std::string& text) {
    return glmstandin::Fault::raw(200, reply({{"role", "assistant"}, {"content", text}}));
}

// The function object goes in as given, so a test can leave out the arguments or make them
// something other than an object.
glmstandin::Fault callReply(const json& function) {
    json call = {{"id", "c"}, {"type", "function"}, {"function", function}};
    return glmstandin::Fault::raw(200, reply({{"role", "assistant"}, {"tool_calls", json::array({call})}}));
}

// The arguments travel as a string of JSON inside the JSON, so they are dumped here before `reply`
// dumps the whole body.
glmstandin::Fault callReplyWith(const json& arguments) {
    return callReply({{"name", "question"}, {"arguments", arguments.dump()}});
}

// The request whose last message carries the text.
json sentWithLast(const glmstandin::GlmStandIn& service, const std::string& text) {
    // Searching by text keeps the tests independent of the order in which the service recorded
    // overlapping requests.
    for (const auto& r : service.received()) {
        json body = json::parse(r.body);
        if (body["messages"].back()["content"] == text) return body;
    }
    // No match gives a null value, which cannot pass the callers' message counts.
    return {};
}

struct ChatPanel {
    Ref<GlmConversation> chat;
    ChatPanel(PanelFixture& f, const std::string& shown) {
        World::BuildScope scope(f.w);
        chat = f.w.createObject("chat")->addComponent<GlmConversation>();
        chat->glmText = f.newLabel(shown);
        chat->playerInputField = f.newField("");
    }
    void send(const std::string& line) {
        chat->playerInputField->setText(line);
        chat->SendPlayerResponse();
    }
    // Plain pairs can be compared in one go and printed by the test framework; "?" marks a missing
    // role or content.
    std::vector<std::pair<std::string, std::string>> history() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (const SendData& m : *chat->chatHistory)
            out.emplace_back(m.role.value_or("?"), m.content.value_or("?"));
        return out;
    }
};

}  // namespace

// The service fails the exchange: the line stays in the conversation and
// goes out again with the next one; the label keeps its text.
TEST(ChatPanel, FailedExchangeKeepsTheLineAndTheLabel) {
    // Both replies leave the chat as it was but differ in the log: a reply without a choice logs
    // no error, one that cannot be parsed logs one.
    const struct {
        const char* name;
        glmstandin::Fault::Kind fault;
        std::size_t errors;
    } cases[] = {
        {"no choice", glmstandin::Fault::Kind::EmptyChoices, 0},
        {"unreadable reply", glmstandin::Fault::Kind::InvalidJson, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        ChatPanel p(f, "上一次的回答");
        f.w.runFrames(1);
        f.service.pushFault(glmstandin::Fault::of(c.fault));
        p.send("第一句");
        f.settle(1);
        EXPECT_EQ(p.chat->glmText->text, "上一次的回答");
        EXPECT_EQ(p.history(), (std::vector<std::pair<std::string, std::string>>{{"system", kPersona},
                                                                                 {"user", "第一句"}}));
        EXPECT_EQ(f.log.texts(LogLevel::Error).size(), c.errors);

        p.send("第二句");
        f.settle(2);
        const json sent = sentWithLast(f.service, "第二句");
        // Persona and both lines: with no reply in between, two user messages stand next to each
        // other. The answer then brings the history to 4.
        ASSERT_EQ(sent["messages"].size(), 3u);
        EXPECT_EQ(sent["messages"][1]["content"], "第一句");
        ASSERT_EQ(p.chat->chatHistory->size(), 4u);
        EXPECT_EQ(p.chat->glmText->text, p.history().back().second);
        EXPECT_NE(p.chat->glmText->text, "上一次的回答");
    }
}

// A second line sent before the first reply: it goes out after the first
// line, and the label ends on whichever reply arrives last.
TEST(ChatPanel, TwoQuickSendsShareTheConversationAndTheLastReplyShows) {
    PanelFixture f;
    ChatPanel p(f, "");
    f.w.runFrames(1);
    f.service.pushFault(glmstandin::Fault::delay(400));  // the first line's reply comes last
    f.service.pushFault(textReply("先到的回答"));
    p.send("第一句");
    // Queued replies go to requests as they arrive. Without this wait the second request could
    // arrive first and take the delayed reply.
    ASSERT_TRUE(f.w.runUntil([&] { return f.service.arrivedCount() == 1; }, 5000));
    p.send("第二句");
    f.settle(2);
    ASSERT_EQ(f.service.requestCount(), 2u);

    const json second = sentWithLast(f.service, "第二句");
    // No reply had come by the second send, so it carries only the persona and the two lines.
    ASSERT_EQ(second["messages"].size(), 3u);
    EXPECT_EQ(second["messages"][0]["content"], kPersona);
    EXPECT_EQ(second["messages"][1]["content"], "第一句");
    const auto history = p.history();
    // Replies are appended as they arrive, not next to their own line: persona, two lines, quick
    // reply, delayed reply.
    ASSERT_EQ(history.size(), 5u);
    EXPECT_EQ(history[2], (std::pair<std::string, std::string>{"user", "第二句"}));
    EXPECT_EQ(history[3], (std::pair<std::string, std::string>{"assistant", "先到的回答"}));
    EXPECT_EQ(history[4].first, "assistant");
    EXPECT_NE(history[4].second.find("第一句"), std::string::npos);  // the stand-in quotes the line
    EXPECT_EQ(p.chat->glmText->text, history[4].second);
}

namespace {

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
    std::vector<std::string> labels() const {
        return {call->_weaponNameText->text, call->_weaponDescriptionText->text, call->_weaponPriceText->text,
                call->_damageTypeText->text};
    }
};

}  // namespace

TEST(QuestionPanel, RequestCarriesTheOneTextAndTheQuestionTool) {
    PanelFixture f;
    QuestionPanel p(f);
    p.call->CreateAvatar();
    EXPECT_EQ(p.call->_playerInputField->text(), "");
    f.settle(1);
    // ordered_json keeps the keys as received and compares them in that order, so these checks
    // also fix the key order and the explicit nulls of the request.
    const ordered_json sent = ordered_json::parse(f.service.received().at(0).body);
    EXPECT_EQ(sent["messages"],
              ordered_json::parse(R"([{"role": "user", "content": "1. 你喜欢猫吗？ 2. 你怕黑吗？",
                                                          "tool_calls": null}])"));
    // Compared as a double: a float 0.6 widened on the way would be sent as about 0.60000002 and
    // fail here.
    EXPECT_EQ(sent["temperature"], 0.6);
    EXPECT_EQ(sent["tools"], ordered_json::parse(R"([{
        "function": {
            "name": "question",
            "description": "根据用户输入 分别提取其中每一道测试题内容。",
            "parameters": {
                "properties": {
                    "answer_one": {"type": "string", "description": "第一道测试题", "enum": null},
                    "answer_two": {"type": "string", "description": "第二道测试题", "enum": null}
                },
                "required": ["answer_one", "answer_two"],
                "type": "object"
            },
            "arguments": null
        },
        "type": "function",
        "arguments_dict": null
    }])"));
}

// What each kind of reply leaves in the four labels (name, description,
// price, damage), which start as "name", "description", "price", "damage".
TEST(QuestionPanel, LabelsAfterEachKindOfReply) {
    const std::vector<std::string> unchanged{"name", "description", "price", "damage"};
    // A call is all or nothing: both answers are written together, and a call lacking answer_two
    // leaves even the name label alone. Plain text empties all four labels and goes to the Info
    // log instead. Missing arguments log no error, while arguments of the wrong shape log one.
    const struct {
        const char* name;
        glmstandin::Fault reply;
        std::vector<std::string> labels;
        std::vector<std::string> info;
        std::size_t errors;
    } cases[] = {
        {"function call",
         callReplyWith({{"answer_one", "你喜欢猫吗？"}, {"answer_two", "你怕黑吗？"}}),
         {"你喜欢猫吗？", "你怕黑吗？", "price", "damage"},
         {},
         0},
        {"plain text", textReply("没有找到题目"), {"", "", "", ""}, {"没有找到题目"}, 0},
        {"no choice", glmstandin::Fault::of(glmstandin::Fault::Kind::EmptyChoices), unchanged, {}, 0},
        {"unreadable reply", glmstandin::Fault::of(glmstandin::Fault::Kind::InvalidJson), unchanged, {}, 1},
        {"call lacking answer_two", callReplyWith({{"answer_one", "你喜欢猫吗？"}}), unchanged, {}, 0},
        {"call without arguments", callReply({{"name", "question"}}), unchanged, {}, 0},
        {"arguments not an object",
         callReply({{"name", "question"}, {"arguments", "[1, 2]"}}),
         unchanged,
         {},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelFixture f;
        QuestionPanel p(f);
        f.service.pushFault(c.reply);
        p.call->CreateAvatar();
        f.settle(1);
        EXPECT_EQ(p.labels(), c.labels);
        EXPECT_EQ(f.log.texts(LogLevel::Info), c.info);
        EXPECT_EQ(f.log.texts(LogLevel::Error).size(), c.errors);
    }
}

// Independent exchanges: the labels show the reply that arrived last.
TEST(QuestionPanel, TwoQuickPressesEndOnTheLastReply) {
    PanelFixture f;
    QuestionPanel p(f);
    f.service.pushFault(glmstandin::Fault::delay(400));  // the stand-in splits the text into the two
    f.service.pushFault(callReplyWith({{"answer_one", "先到一"}, {"answer_two", "先到二"}}));
    p.call->_playerInputField->setText("你喜欢猫吗？你怕黑吗？");
    p.call->CreateAvatar();
    ASSERT_TRUE(f.w.runUntil([&] { return f.service.arrivedCount() == 1; }, 5000));
    p.call->_playerInputField->setText("第二段文字");
    p.call->CreateAvatar();
    f.settle(2);
    ASSERT_EQ(f.service.requestCount(), 2u);
    // One message: unlike the chat, this panel sends no earlier text along.
    EXPECT_EQ(sentWithLast(f.service, "第二段文字")["messages"].size(), 1u);
    // The second text's answers were shown first and then overwritten by the delayed reply, whose
    // two halves come from the first text.
    EXPECT_EQ(p.labels(), (std::vector<std::string>{"你喜欢猫吗？", "你怕黑吗？", "price", "damage"}));
}
