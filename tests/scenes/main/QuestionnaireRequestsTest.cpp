// What the questionnaire sends, read from the request bodies that reach the
// stand-in service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/InputField.h"
#include "scenes/main/M_InputSaveData.h"

#include "MainSceneFixture.h"
#include "QuestionnaireTexts.h"

using namespace main_scene_test;
using namespace engine;
using namespace kinesis::main_scene;
using nlohmann::json;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string summaryOf(const Pairs& pairs) {
    std::string text = kSummaryHeadText;
    for (const auto& [q, a] : pairs) text += kBeforeQuestionText + q + kBeforeAnswerText + a + "\n";
    return text + kSummaryTailText;
}

// The messages of every request the service received, in order of arrival.
std::vector<json> sentMessages(const glmstandin::GlmStandIn& service) {
    std::vector<json> out;
    for (const auto& r : service.received()) out.push_back(json::parse(r.body).at("messages"));
    return out;
}

// A status-200 reply whose message carries the text.
glmstandin::Fault replyWithText(const std::string& text) {
    json message = {{"role", "assistant"}, {"content", text}};
    return glmstandin::Fault::raw(
        200, json{{"id", "r"},
                  {"choices", json::array({{{"index", 0}, {"finish_reason", "stop"}, {"message", message}}})}}
                 .dump());
}

// The question between the brackets of a reply's question line.
std::string bracketed(const std::string& reply) {
    const std::size_t open = reply.find('[');
    const std::size_t close = reply.find(']', open);
    return open == std::string::npos || close == std::string::npos ? ""
                                                                   : reply.substr(open + 1, close - open - 1);
}

}  // namespace

TEST(QuestionnaireRequests, TextsAsSentThroughTwoRoundsAndTwoSummaries) {
    MainSceneFixture f(2);
    Pairs answered;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(f.idle());
        auto buttons = f.buttons();
        ASSERT_GE(buttons.size(), 2u) << "round " << round;
        answered.emplace_back(f.question(), f.options()[static_cast<std::size_t>(round)]);
        buttons[static_cast<std::size_t>(round)]->onClick.invoke();
    }
    ASSERT_TRUE(f.idle());

    // Three question requests, then the summary; each carries the whole conversation.
    std::vector<json> sent = sentMessages(f.service);
    ASSERT_EQ(sent.size(), 4u);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        ASSERT_EQ(sent[i].size(), 2 * i + 2) << "request " << i;
        EXPECT_EQ(sent[i][0], (json{{"role", "system"}, {"content", kPersonaText}, {"tool_calls", nullptr}}));
        for (std::size_t m = 1; m + 1 < sent[i].size(); m += 2) {
            EXPECT_EQ(sent[i][m]["role"], "user");
            EXPECT_EQ(sent[i][m]["content"], kQuestionPromptText) << "request " << i << " message " << m;
            EXPECT_EQ(sent[i][m + 1]["role"], "assistant");
        }
    }
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(sent[i].back()["content"], kQuestionPromptText);
    EXPECT_EQ(sent[3].back(),
              (json{{"role", "user"}, {"content", summaryOf(answered)}, {"tool_calls", nullptr}}));
    const auto info = f.log.texts(LogLevel::Info);
    EXPECT_EQ(std::count(info.begin(), info.end(), kShowQuestionText), 2);
    EXPECT_EQ(std::count(info.begin(), info.end(), summaryOf(answered)), 1);

    // A typed answer after the summary, then another start: a second summary
    // with every pair so far, on the same conversation.
    auto save = f.w.findComponent<M_InputSaveData>();
    save->getComponent<ui::InputField>()->setText("还想再说一句");
    save->SaveData();
    answered.emplace_back(f.question(), "还想再说一句");
    f.qa->SetOneRound();
    ASSERT_TRUE(f.idle());
    sent = sentMessages(f.service);
    ASSERT_EQ(sent.size(), 5u);
    ASSERT_EQ(sent[4].size(), 10u);
    EXPECT_EQ(sent[4][7]["content"], sent[3][7]["content"]);  // the first summary stays
    EXPECT_EQ(sent[4][8]["role"], "assistant");               // with its verdict
    EXPECT_EQ(sent[4].back(),
              (json{{"role", "user"}, {"content", summaryOf(answered)}, {"tool_calls", nullptr}}));
    EXPECT_EQ(f.budget->QuestionRemains, 0);
}

TEST(QuestionnaireRequests, BudgetOfZeroSendsHeadAndTailOnly) {
    MainSceneFixture f(0);
    ASSERT_TRUE(f.idle());
    const std::vector<json> sent = sentMessages(f.service);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 2u);
    EXPECT_EQ(sent[0][1]["content"], kSummaryHeadText + kSummaryTailText);
}

// Nothing usable comes back for the prefetch: the conversation keeps that
// request's user message alone, the waiting question stays, and the next
// round shows the same question and options again without asking first.
TEST(QuestionnaireRequests, PrefetchWithoutAReplyShowsTheSameQuestionNextRound) {
    const struct {
        const char* name;
        glmstandin::Fault::Kind fault;
        bool pressable;  // an error ends the round before the buttons open
        std::size_t errors;
    } cases[] = {
        {"no choice", glmstandin::Fault::Kind::EmptyChoices, true, 0},
        {"unreadable reply", glmstandin::Fault::Kind::InvalidJson, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainSceneFixture f(3);
        f.service.pushFault(glmstandin::Fault::delay(0));  // the first question arrives
        f.service.pushFault(glmstandin::Fault::of(c.fault));
        ASSERT_TRUE(f.idle());
        const std::string question = f.question();
        const std::vector<std::string> options = f.options();
        ASSERT_FALSE(question.empty());
        ASSERT_FALSE(options.empty());
        for (const auto& b : f.buttons()) EXPECT_EQ(b->interactable, c.pressable);
        EXPECT_EQ(f.log.texts(LogLevel::Error).size(), c.errors);
        const auto& history = *f.hat->chatHistory;
        ASSERT_EQ(history.size(), 4u);
        EXPECT_EQ(history.back().role, "user");
        EXPECT_EQ(history.back().content, kQuestionPromptText);

        f.qa->SetOneRound();
        ASSERT_TRUE(f.idle());
        EXPECT_EQ(f.question(), question);
        EXPECT_EQ(f.options(), options);
        for (const auto& b : f.buttons()) EXPECT_TRUE(b->interactable);
        // One request in the second round, the prefetch, after the kept user message.
        const std::vector<json> sent = sentMessages(f.service);
        ASSERT_EQ(sent.size(), 3u);
        ASSERT_EQ(sent[2].size(), 5u);
        EXPECT_EQ(sent[2][3],
                  (json{{"role", "user"}, {"content", kQuestionPromptText}, {"tool_calls", nullptr}}));
        EXPECT_EQ(sent[2][4], sent[2][3]);
        EXPECT_EQ(f.budget->QuestionRemains, 1);
    }
}

// Replies with options and no question line: the buttons show under an
// empty hat label, and the next round asks for a question before showing.
TEST(QuestionnaireRequests, OptionsOnlyReplyShowsButtonsAndTheNextRoundAsksFirst) {
    MainSceneFixture f(3);
    f.service.pushFault(replyWithText("(A) 红色\n(B) 蓝色"));
    f.service.pushFault(replyWithText("(A) 白天\n(B) 夜晚\n(C) 黄昏"));
    ASSERT_TRUE(f.idle());
    EXPECT_EQ(f.question(), "");
    EXPECT_EQ(f.options(), (std::vector<std::string>{" 红色", " 蓝色"}));
    ASSERT_EQ(f.buttons().size(), 2u);
    EXPECT_TRUE(f.buttons()[1]->interactable);
    f.buttons()[1]->onClick.invoke();
    ASSERT_EQ(f.records->QA_Data.size(), 1u);
    EXPECT_EQ(f.records->QA_Data[0], QuestionAndAnswerData("", " 蓝色"));

    ASSERT_TRUE(f.idle());
    // Round two asked at once (request 3) and showed that reply; its prefetch is request 4.
    ASSERT_EQ(f.service.requestCount(), 4u);
    const auto& history = *f.hat->chatHistory;
    ASSERT_EQ(history.size(), 9u);
    const std::string asked = bracketed(history[6].content.value_or(""));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(f.question(), asked);
    EXPECT_EQ(f.options().size(), 4u);
    EXPECT_EQ(f.budget->QuestionRemains, 1);
}
