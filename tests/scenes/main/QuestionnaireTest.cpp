/*
 * Plays whole questionnaire rounds against a local HTTP test service and checks what they leave in
 * the hat's conversation, the answer records, the buttons, the log and the question budget. The
 * fixture's argument is that budget, and the first round starts without a call from the test. A
 * round shows a question and also fetches the next one, so most expected counts run one request
 * ahead of the question on screen. Tests wait on idle() before reading results, because the
 * replies arrive while frames run. Pushed faults are used up in request order, so they must be
 * queued before the wait that triggers those requests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/glm/GlmHandler.h"
#include "core/glm/GlmSettings.h"
#include "engine/core/Log.h"
#include "engine/input/RawInput.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiSystem.h"
#include "glmstandin/GlmStandIn.h"
#include "scenes/main/M_AIGenerateText.h"
#include "scenes/main/M_AIQA.h"
#include "scenes/main/M_GenerateButtons.h"
#include "scenes/main/M_InputSaveData.h"
#include "scenes/main/M_QAData.h"
#include "scenes/main/M_QuestionnaireSurvey.h"
#include "scenes/main/MainScene.h"

#include "MainSceneFixture.h"
#include "QuestionnaireTexts.h"

using namespace engine;
using namespace kinesis::main_scene;
using kinesis::glm::GlmHandler;

using namespace main_scene_test;

// With a budget of 3, round one asks for its own question and prefetches the next, and rounds two
// and three each show the waiting question and prefetch one more. That makes 2 + 1 + 1 = 4
// question requests, the last of them never shown. The third press then starts a round with
// nothing left in the budget, which sends the summary.
TEST(Questionnaire, BudgetOfThreeRunsToTheVerdictAndLaterRoundsSummarizeAgain) {
    MainSceneFixture f(3);
    std::vector<std::pair<std::string, std::string>> answered;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(f.idle());
        auto buttons = f.buttons();
        ASSERT_FALSE(buttons.empty()) << "round " << round;
        for (const auto& b : buttons) EXPECT_TRUE(b->interactable);
        const std::string option = buttons.back()->getComponentInChildren<ui::Label>()->text;
        // Question and option text are copied before the press, since the press itself starts the
        // next round, which replaces both on screen.
        answered.emplace_back(f.question(), option);
        EXPECT_FALSE(f.question().empty());
        buttons.back()->onClick.invoke();  // records, then starts the next round
    }
    ASSERT_TRUE(f.idle());
    EXPECT_EQ(f.requestsOfKind("question"), 4u);
    EXPECT_EQ(f.requestsOfKind("verdict"), 1u);
    // The summary round leaves no answer buttons behind.
    EXPECT_EQ(f.container->childCount(), 0);

    // The records: the question shown when each answer was pressed.
    ASSERT_EQ(f.records->QA_Data.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.records->QA_Data[i].Data_question, answered[i].first);
        EXPECT_EQ(f.records->QA_Data[i].Data_answer, answered[i].second);
    }

    // The conversation: persona, four request/reply pairs, summary and verdict.
    const auto& history = *f.hat->chatHistory;
    // 1 + 8 + 2 = 11 messages, which puts the summary at index 9 and the verdict at index 10.
    ASSERT_EQ(history.size(), 1u + 8u + 2u);
    EXPECT_EQ(history[0].role, "system");
    EXPECT_EQ(history[0].content, kPersonaText);
    // User messages sit at the odd indices 1, 3, 5 and 7, each followed by its reply.
    for (std::size_t i = 1; i <= 8; i += 2) {
        EXPECT_EQ(history[i].role, "user");
        EXPECT_EQ(history[i].content, kQuestionPromptText);
        EXPECT_EQ(history[i + 1].role, "assistant");
    }
    const std::string summary = *history[9].content;
    // rfind with position 0 can match only at the start, so a result of 0 means the summary begins
    // with the head text.
    EXPECT_EQ(summary.rfind(kSummaryHeadText, 0), 0u);
    EXPECT_NE(
        summary.find(kBeforeQuestionText + answered[1].first + kBeforeAnswerText + answered[1].second + "\n"),
        std::string::npos);
    EXPECT_TRUE(summary.ends_with(kSummaryTailText));
    const std::string verdict = *history[10].content;
    // The verdict is logged twice: when it arrives and by the summary.
    const auto info = f.log.texts(LogLevel::Info);
    EXPECT_EQ(std::count(info.begin(), info.end(), verdict), 2);
    EXPECT_EQ(std::count(info.begin(), info.end(), summary), 1);

    // Every later start of a round sends a new summary on the same conversation.
    f.qa->SetOneRound();
    ASSERT_TRUE(f.idle());
    EXPECT_EQ(f.requestsOfKind("verdict"), 2u);
    // The second summary and its verdict are appended to the 11 messages already there: 11 + 2 =
    // 13.
    EXPECT_EQ(f.hat->chatHistory->size(), 13u);
    EXPECT_EQ(f.budget->QuestionRemains, 0);
}

// The first round logs its own reply, the show-question line and the prefetched reply, in that
// order. A later round finds its question waiting, so it logs only the show-question line and the
// new prefetch.
TEST(Questionnaire, DebugLogOfTheFirstAndALaterRound) {
    MainSceneFixture f(2);
    ASSERT_TRUE(f.idle());
    // A reference to the live history, not a copy: after the press below it has grown by a prompt
    // at index 5 and a reply at index 6.
    const auto& h = *f.hat->chatHistory;
    ASSERT_EQ(h.size(), 5u);
    EXPECT_EQ(f.log.texts(LogLevel::Info),
              (std::vector<std::string>{*h[2].content, kShowQuestionText, *h[4].content}));
    // Clearing here lets the next comparison be exact, with no lines of the first round in it.
    f.log.clear();
    f.buttons().front()->onClick.invoke();
    ASSERT_TRUE(f.idle());
    EXPECT_EQ(f.log.texts(LogLevel::Info), (std::vector<std::string>{kShowQuestionText, *h[6].content}));
}

// With nothing to ask, the conversation is persona, summary and verdict, and the summary has no
// question and answer pairs between head and tail.
TEST(Questionnaire, BudgetOfZeroGoesStraightToTheSummaryWithHeadAndTail) {
    MainSceneFixture f(0);
    ASSERT_TRUE(f.idle());
    const auto& h = *f.hat->chatHistory;
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(*h[1].content, kSummaryHeadText + kSummaryTailText);
    EXPECT_EQ(f.requestsOfKind("question"), 0u);
}

TEST(Questionnaire, NoChoiceAtTheFirstQuestionShowsAnEmptyLabel) {
    MainSceneFixture f(2);
    // One fault covers one request, so only the first question is lost and the prefetch behind it
    // gets a usual reply.
    f.service.pushFault(glmstandin::Fault::of(glmstandin::Fault::Kind::EmptyChoices));
    ASSERT_TRUE(f.idle());
    EXPECT_EQ(f.question(), "");
    // The prefetch answered, so the next round shows a real question at once.
    EXPECT_EQ(f.container->childCount(), 0);
    f.qa->SetOneRound();
    ASSERT_TRUE(f.idle());
    EXPECT_FALSE(f.question().empty());
    EXPECT_GT(f.container->childCount(), 0);
}

TEST(Questionnaire, FailingPrefetchLeavesButtonsUnpressableAndALaterRoundWorks) {
    MainSceneFixture f(3);
    // The first question arrives; the prefetch gets an unreadable status-200 reply.
    f.service.pushFault(glmstandin::Fault::delay(0));
    // The zero delay above uses up the first request's place in the queue, so this fault meets the
    // second request, the prefetch.
    f.service.pushFault(glmstandin::Fault::of(glmstandin::Fault::Kind::InvalidJson));
    ASSERT_TRUE(f.idle());
    ASSERT_FALSE(f.buttons().empty());
    for (const auto& b : f.buttons()) EXPECT_FALSE(b->interactable);
    const auto errors = f.log.texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("questionnaire round", 0), 0u);
    EXPECT_EQ(f.service.requestCount(), 2u);  // no retry of an unreadable reply

    // The failed round has ended, so a new one may start. It has the question of the failed round
    // still waiting and needs only a prefetch that succeeds to open the buttons.
    f.qa->SetOneRound();
    ASSERT_TRUE(f.idle());
    ASSERT_FALSE(f.buttons().empty());
    for (const auto& b : f.buttons()) EXPECT_TRUE(b->interactable);
    // Both rounds took one from the budget, the failed one included: 3 - 2 = 1.
    EXPECT_EQ(f.budget->QuestionRemains, 1);
}

TEST(Questionnaire, AReplyWithThousandsOfOptionsMakesEightButtons) {
    std::string content = "[你最喜欢哪一种？]\n";
    for (int i = 0; i < 10'000; ++i) content += "(" + std::to_string(i) + ") 选项" + std::to_string(i) + "\n";
    const std::string body = R"({"choices":[{"index":0,"message":{"role":"assistant","content":")" + [&] {
        std::string escaped;
        // JSON strings may not hold a raw line break, so each becomes a backslash and an n.
        // Nothing else needs escaping, as the content has no quotes or backslashes, and copying
        // byte by byte keeps the UTF-8 characters whole.
        for (char c : content) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
        return escaped;
    }() + R"("}}]})";
    MainSceneFixture f(2);
    f.service.pushFault(glmstandin::Fault::raw(200, body));
    ASSERT_TRUE(f.idle());
    EXPECT_EQ(f.question(), "你最喜欢哪一种？");
    const auto options = f.options();
    ASSERT_EQ(options.size(), 8u);
    EXPECT_EQ(options.front(), " 选项0");
    EXPECT_EQ(options.back(), " 选项7");
    const auto warnings = f.log.texts(LogLevel::Warning);
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(),
                         "question reply: 9992 option line(s) past the first 8 dropped"),
              1);
}

TEST(Questionnaire, TypedAnswersAreRecordedEachTime) {
    MainSceneFixture f(3);
    ASSERT_TRUE(f.idle());
    auto save = f.w.findComponent<M_InputSaveData>();
    auto field = save->getComponent<ui::InputField>();
    field->setText("都不是");
    save->SaveData();
    // Saving does not empty the field, so the second call records the same pair again; equal
    // records are kept, not merged.
    save->SaveData();
    ASSERT_EQ(f.records->QA_Data.size(), 2u);
    EXPECT_EQ(f.records->QA_Data[0], f.records->QA_Data[1]);
    EXPECT_EQ(f.records->QA_Data[0].Data_question, f.question());
    EXPECT_EQ(f.records->QA_Data[0].Data_answer, "都不是");
    EXPECT_EQ(field->text(), "都不是");
}

TEST(Questionnaire, PointerClicksAndTypedAnswersDriveTheRounds) {
    MainSceneFixture f(4);
    RawInput& raw = RawInput::of(f.w);
    ui::UiSystem& ui = ui::UiSystem::of(f.w);
    // Layout runs first so that the element's screen position is current. Press and release go
    // into separate frames, so the interface sees the button down in one and up in the next.
    auto click = [&](const GameObject& element) {
        ui.layout();
        const Vec2 p = ui.localToScreen(element, {0, 0}).value();
        raw.post(raw::MouseMoveEvent{p});
        raw.post(raw::MouseButtonEvent{MouseButton::Left, true, p});
        f.w.frame(1.0f / 60.0f);
        raw.post(raw::MouseButtonEvent{MouseButton::Left, false, p});
        f.w.frame(1.0f / 60.0f);
    };

    ASSERT_TRUE(f.idle());
    f.w.runFrames(60);  // the fades end
    const std::string firstQuestion = f.question();
    auto buttons = f.buttons();
    // The test presses the second button, so one option would not be enough.
    ASSERT_GE(buttons.size(), 2u);
    const std::string chosen = buttons[1]->getComponentInChildren<ui::Label>()->text;
    click(buttons[1]->gameObject());
    ASSERT_EQ(f.records->QA_Data.size(), 1u);
    EXPECT_EQ(f.records->QA_Data[0], QuestionAndAnswerData(firstQuestion, chosen));

    // The next question was waiting, so its buttons are already shown, but
    // they take no click until the prefetch of the round after it is done.
    ASSERT_TRUE(f.qa->RoundRunning());
    ASSERT_GT(f.container->childCount(), 0);
    EXPECT_FALSE(f.container->child(0)->getComponent<ui::Button>()->interactable);
    click(*f.container->child(0));
    EXPECT_EQ(f.records->QA_Data.size(), 1u);

    // A typed answer: focus the field, type, press Enter.
    ASSERT_TRUE(f.w.runUntil([&] { return !f.qa->RoundRunning(); }, 5000));
    // Read before Enter is pressed, because Enter records the answer and starts a round that shows
    // another question. The wait above matters too: Enter records nothing while a round runs.
    const std::string secondQuestion = f.question();
    ObjectRef fieldObject = f.w.find("AnswerField");
    ASSERT_TRUE(fieldObject);
    click(*fieldObject);
    raw.post(raw::TextEvent{"我更喜欢安静地看书"});
    // This frame delivers the typed text to the field before Enter submits it.
    f.w.frame(1.0f / 60.0f);
    raw.post(raw::KeyEvent{Key::Enter, true});
    raw.post(raw::KeyEvent{Key::Enter, false});
    f.w.frame(1.0f / 60.0f);
    ASSERT_EQ(f.records->QA_Data.size(), 2u);
    EXPECT_EQ(f.records->QA_Data[1], QuestionAndAnswerData(secondQuestion, "我更喜欢安静地看书"));
    EXPECT_TRUE(f.qa->RoundRunning());

    // Enter again while that round runs records nothing more.
    click(*fieldObject);
    raw.post(raw::KeyEvent{Key::Enter, true});
    f.w.frame(1.0f / 60.0f);
    // Still the pressed option and the one typed answer.
    EXPECT_EQ(f.records->QA_Data.size(), 2u);
}
