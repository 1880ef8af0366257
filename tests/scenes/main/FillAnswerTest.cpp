#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/glm/GlmHandler.h"
#include "core/glm/GlmSettings.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Label.h"
#include "glmstandin/GlmStandIn.h"
#include "scenes/main/M_AIFillAnswer.h"

using namespace engine;
using kinesis::glm::GlmHandler;
using kinesis::main_scene::M_AIFillAnswer;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The arguments are dumped to text before they go into the reply, since a tool call carries them
// as a string holding JSON. The receiver therefore has to parse twice, first the reply and then
// this string.
std::string replyWithCall(const json& arguments) {
    json call = {{"id", "call_1"},
                 {"type", "function"},
                 {"function", {{"name", "input"}, {"arguments", arguments.dump()}}}};
    // nlohmann reads a braced list of string-led pairs as an object, so json::array states that
    // tool_calls is a list, even with one entry.
    json message = {{"role", "assistant"}, {"content", nullptr}, {"tool_calls", json::array({call})}};
    return json{
        {"id", "r"},
        {"choices", json::array({{{"index", 0}, {"finish_reason", "tool_calls"}, {"message", message}}})}}
        .dump();
}

// The same envelope without tool_calls, for the case where the model answers in words instead of
// calling the function.
std::string replyWithText(const std::string& text) {
    json message = {{"role", "assistant"}, {"content", text}};
    return json{{"id", "r"},
                {"choices", json::array({{{"index", 0}, {"finish_reason", "stop"}, {"message", message}}})}}
        .dump();
}

// Member order matters: fill is created through w and must follow it, and log and service come
// first so that they outlive the world.
struct FillFixture {
    ScopedLogCapture log{true};
    glmstandin::GlmStandIn service;
    World w;
    Ref<M_AIFillAnswer> fill = w.createObject("fill")->addComponent<M_AIFillAnswer>();

    // Runs after every member is built, so the service already has its url.
    FillFixture() { GlmHandler::Configure(service.url(), std::string(kinesis::glm::kStandInKey)); }
    // Runs before the members are destroyed, so the settings are cleared while the service still
    // exists.
    ~FillFixture() { GlmHandler::Configure({}, {}); }

    // Each caption starts as "old" plus its index, so a test can tell an untouched label from a
    // filled one. A captioned child is enough here; no Button component is added.
    std::vector<ObjectRef> buttons(int n) {
        std::vector<ObjectRef> out;
        for (int i = 0; i < n; ++i) {
            ObjectRef b = w.createObject("button" + std::to_string(i));
            ObjectRef caption = w.createObject("caption", b);
            caption->addComponent<ui::Label>()->text = "old" + std::to_string(i);
            out.push_back(b);
        }
        return out;
    }
    static std::string text(ObjectRef b) { return b->getComponentInChildren<ui::Label>()->text; }

    // Tells three endings apart: a result, an exception with its message in error, and a quiet
    // failure that leaves both empty. done is set in all three, so it alone says the coroutine
    // finished.
    struct Outcome {
        bool done = false;
        std::optional<std::vector<ObjectRef>> result;
        std::string error;
    };
    // Steps the world up to a limit, so a request that never ends shows as done being false
    // instead of hanging the test. The buttons are taken by value, which leaves the caller's list
    // intact for later comparison.
    Outcome run(std::vector<ObjectRef> buttons) {
        Outcome out;
        auto body = [](Ref<M_AIFillAnswer> f, std::vector<ObjectRef> b, Outcome* o) -> Task<void> {
            try {
                o->result = co_await f->FillAnswer("第一题选红色，第二题选蓝色，第三题选绿色", std::move(b));
            } catch (const std::exception& e) {
                // Keeps the message for the test and lets the body go on to set done, without
                // which run() would wait out its limit.
                o->error = e.what();
            }
            o->done = true;
        };
        async::spawn(body(fill, std::move(buttons), &out));
        w.runUntil([&] { return out.done; }, 5000);
        return out;
    }
    // Parsed keeping the order of the members as sent.
    ordered_json sentTool() const {
        // Reads the latest request, so call it only after a run has sent one.
        const auto r = service.received();
        return ordered_json::parse(r.back().body)["tools"][0]["function"];
    }
};

}  // namespace

TEST(FillAnswer, ThreeButtonsOfferThreeRequiredParametersAndTakeTheirArguments) {
    FillFixture f;
    f.service.pushFault(glmstandin::Fault::raw(
        200, replyWithCall({{"answer_0", "红"}, {"answer_1", "蓝"}, {"answer_2", "绿"}})));
    auto buttons = f.buttons(3);
    auto out = f.run(buttons);
    ASSERT_TRUE(out.done);
    ASSERT_TRUE(out.result);
    // The same objects in the same order, not copies.
    EXPECT_EQ(*out.result, buttons);
    EXPECT_EQ(FillFixture::text(buttons[0]), "红");
    EXPECT_EQ(FillFixture::text(buttons[2]), "绿");

    // ordered_json compares objects as sequences, so the check of the properties below also fixes
    // their order.
    const ordered_json fn = f.sentTool();
    EXPECT_EQ(fn["name"], "input");
    EXPECT_EQ(fn["description"], "根据用户输入 提取文本中的选项。");
    EXPECT_EQ(fn["parameters"]["required"], ordered_json::array({"answer_0", "answer_1", "answer_2"}));
    // The parameters as sent, in button order, each a described text.
    EXPECT_EQ(
        fn["parameters"]["properties"],
        ordered_json::parse(R"({"answer_0": {"type": "string", "description": "文本选项内容0", "enum": null},
                                      "answer_1": {"type": "string", "description": "文本选项内容1", "enum": null},
                                      "answer_2": {"type": "string", "description": "文本选项内容2", "enum": null}})"));
    // The request's messages: the one text, no persona.
    const json sent = json::parse(f.service.received().back().body);
    ASSERT_EQ(sent["messages"].size(), 1u);
    EXPECT_EQ(sent["messages"][0]["role"], "user");
}

// Each block has its own fixture, gone before the next one sets the shared GlmHandler settings
// that its destructor clears.
TEST(FillAnswer, ElevenButtonsEndWithAnswer10AndNoButtonsSendNoParameters) {
    {
        FillFixture f;
        json args;
        // Plain json sorts its keys, so the reply lists answer_10 right after answer_1. Taking the
        // arguments by position would put "9" on the last button; taking them by name gives it
        // "10".
        for (int i = 0; i < 11; ++i) args["answer_" + std::to_string(i)] = std::to_string(i);
        f.service.pushFault(glmstandin::Fault::raw(200, replyWithCall(args)));
        auto buttons = f.buttons(11);
        auto out = f.run(buttons);
        ASSERT_TRUE(out.result);
        // Button order, not the order of the names as text (answer_10 after answer_9).
        std::vector<std::string> names, required;
        // Copied out of the temporary that sentTool returns, so the loop over items() walks an
        // object that is still alive.
        const ordered_json parameters = f.sentTool()["parameters"];
        for (const auto& [name, _] : parameters["properties"].items()) names.push_back(name);
        for (const auto& name : parameters["required"]) required.push_back(name);
        std::vector<std::string> expected;
        for (int i = 0; i < 11; ++i) expected.push_back("answer_" + std::to_string(i));
        EXPECT_EQ(names, expected);
        EXPECT_EQ(required, expected);
        EXPECT_EQ(FillFixture::text(buttons[10]), "10");
    }
    {
        FillFixture f;
        f.service.pushFault(glmstandin::Fault::raw(200, replyWithCall(json::object())));
        auto out = f.run({});
        ASSERT_TRUE(out.result);
        // An empty list is a success here, unlike the missing result of a failed run.
        EXPECT_TRUE(out.result->empty());
        EXPECT_TRUE(f.sentTool()["parameters"]["required"].empty());
    }
    {
        // A call without arguments is no fault when no button needs one.
        FillFixture f;
        // Has no arguments member at all, where the block above sends an empty object. The reply
        // also lacks ids and a finish reason, and must be accepted without them.
        json call = {{"type", "function"}, {"function", {{"name", "input"}}}};
        json message = {{"role", "assistant"}, {"tool_calls", json::array({call})}};
        f.service.pushFault(
            glmstandin::Fault::raw(200, json{{"choices", json::array({{{"message", message}}})}}.dump()));
        auto out = f.run({});
        EXPECT_EQ(out.error, "");
        ASSERT_TRUE(out.result);
        EXPECT_TRUE(out.result->empty());
        // With a button, the same reply ends with an error there.
        f.service.pushFault(
            glmstandin::Fault::raw(200, json{{"choices", json::array({{{"message", message}}})}}.dump()));
        auto buttons = f.buttons(1);
        auto failed = f.run(buttons);
        EXPECT_FALSE(failed.result);
        EXPECT_NE(failed.error.find("no arguments"), std::string::npos);
        // The error comes before any caption is written.
        EXPECT_EQ(FillFixture::text(buttons[0]), "old0");
    }
}

TEST(FillAnswer, PlainTextReplyLogsTheFailureAndLeavesLabels) {
    FillFixture f;
    f.service.pushFault(glmstandin::Fault::raw(200, replyWithText("我找不到选项。")));
    auto buttons = f.buttons(2);
    auto out = f.run(buttons);
    ASSERT_TRUE(out.done);
    EXPECT_FALSE(out.result);
    // Compares the whole list, so this must be the only Info entry since the fixture was made.
    EXPECT_EQ(f.log.texts(LogLevel::Info), std::vector<std::string>{"提取选项信息失败"});
    EXPECT_EQ(FillFixture::text(buttons[0]), "old0");
}

// Captions are written one by one as their arguments are found, with no rollback: answer_0 is
// already on its button when answer_1 turns out to be missing.
TEST(FillAnswer, MissingArgumentEndsWithAnErrorAfterTheEarlierButtons) {
    FillFixture f;
    f.service.pushFault(glmstandin::Fault::raw(200, replyWithCall({{"answer_0", "甲"}})));
    auto buttons = f.buttons(2);
    auto out = f.run(buttons);
    ASSERT_TRUE(out.done);
    EXPECT_FALSE(out.result);
    // The error names the parameter that was missing.
    EXPECT_NE(out.error.find("answer_1"), std::string::npos);
    EXPECT_EQ(FillFixture::text(buttons[0]), "甲");
    EXPECT_EQ(FillFixture::text(buttons[1]), "old1");
}
