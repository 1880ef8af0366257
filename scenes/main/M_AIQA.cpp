/*
 * Runs the questionnaire as one coroutine per round. onStart puts the persona message into the
 * shared chat history before it starts the first round. A round shows the question held in _data,
 * asks the service for the next one while the answers are on screen, and only then makes the
 * buttons pressable. Once no questions remain, a round sends the recorded pairs for a verdict
 * instead.
 */
#include "scenes/main/M_AIQA.h"

#include "engine/async/AsyncScheduler.h"
#include "engine/core/Log.h"
#include "engine/ui/Label.h"
#include "scenes/main/M_AIGenerateText.h"
#include "scenes/main/M_GenerateButtons.h"
#include "scenes/main/M_QAData.h"
#include "scenes/main/M_QuestionnaireSurvey.h"
#include "scenes/main/Prompts.h"
#include "scenes/main/ReplyParser.h"

namespace kinesis::main_scene {

void M_AIQA::onCreate() {
    GenerateButtons = getComponent<M_GenerateButtons>();
    QuestionnaireSurvey = getComponent<M_QuestionnaireSurvey>();
    QAData = getComponent<M_QAData>();
}

void M_AIQA::onStart() {
    if (!GenerateText) {
        engine::log::error("M_AIQA: GenerateText is not set; the questionnaire cannot start");
        return;
    }
    GenerateText->chatHistory->emplace_back("system", std::string(kHatPersona));
    SetOneRound();
}

void M_AIQA::SetOneRound() {
    // The round is dropped, not resumed, once this component is gone.
    engine::async::spawn(Round(), "questionnaire round",
                         [self = ref<M_AIQA>()] { return static_cast<bool>(self); });
}

engine::Task<void> M_AIQA::Round() {
    // Counts the round in its constructor and out in its destructor, so an early co_return or an
    // error still lowers the count. It holds its own shared_ptr because the destructor may run
    // after the component is gone.
    struct Running {
        std::shared_ptr<int> count;
        explicit Running(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
        ~Running() { --*count; }
    } running(running_);
    if (!QuestionnaireSurvey || !GenerateButtons || !GenerateText) {
        engine::log::error(
            "M_AIQA: the container lacks M_QuestionnaireSurvey or M_GenerateButtons, or GenerateText is not "
            "set");
        co_return;
    }
    if (!QuestionnaireSurvey->CheckQuestionRemains()) {
        GenerateButtons->CleanButton();
        co_await GenerateSummarize(SummarizeQuestionAndAnswer());
        co_return;
    }
    const std::string input(kQuestionPrompt);
    GenerateButtons->CleanButton();
    // Later rounds normally find the prefetched question here; the request is made when _data has
    // no question, as on a first round without a preset one.
    if (_data.Question.empty()) co_await GenerateNewText(input);
    co_await SetQuestionAndChooses(_data);
    // The prefetch: the next round's question is asked for now.
    co_await GenerateNewText(input);
    // Opened after the prefetch has ended, so a press that starts the next round does not overlap
    // it. The reference is tested again because several waits lie between here and the first
    // check.
    if (GenerateButtons) GenerateButtons->OpenButton();
}

engine::Task<void> M_AIQA::GenerateNewText(std::string input) {
    if (!GenerateText) co_return;
    std::optional<std::string> text = co_await GenerateText->SendPlayerResponseByString(std::move(input));
    if (text) _data = GetQuestionAndChooses(*text);
}

engine::Task<void> M_AIQA::SetQuestionAndChooses(QuestionANDAnswerString data) {
    engine::log::info(kShowQuestionLog);
    if (GenerateText) {
        if (auto label = GenerateText->getComponent<engine::ui::Label>()) {
            label->text = data.Question;
        } else {
            engine::log::warning("M_AIQA: the hat has no text label to show the question");
        }
    }
    // Moved only now, after the label has copied the question out of data.
    if (GenerateButtons) co_await GenerateButtons->SetAnswerButton(std::move(data));
}

QuestionANDAnswerString M_AIQA::GetQuestionAndChooses(const std::string& GeneratedText) {
    return parseQuestionReply(GeneratedText);
}

std::string M_AIQA::SummarizeQuestionAndAnswer() {
    std::string text(kSummaryHead);
    if (QAData) {
        // Two pairs give head, question 1, answer 1, question 2, answer 2, tail, with the fixed
        // phrases around them; without records only head and tail remain.
        for (const QuestionAndAnswerData& pair : QAData->QA_Data) {
            text += kSummaryBeforeQuestion;
            text += pair.Data_question;
            text += kSummaryBeforeAnswer;
            text += pair.Data_answer;
            text += kSummaryAfterAnswer;
        }
    }
    text += kSummaryTail;
    engine::log::info(text);
    return text;
}

engine::Task<void> M_AIQA::GenerateSummarize(std::string input) {
    if (!GenerateText) co_return;
    std::optional<std::string> verdict = co_await GenerateText->SendPlayerResponseByString(std::move(input));
    if (verdict) engine::log::info(*verdict);
}

}  // namespace kinesis::main_scene
