#pragma once

#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "engine/scene/World.h"
#include "scenes/main/QuestionANDAnswerString.h"

namespace kinesis::main_scene {

class M_AIGenerateText;
class M_GenerateButtons;
class M_QAData;
class M_QuestionnaireSurvey;

// The questionnaire driver on the button container: one round per call of
// SetOneRound, the next-question prefetch, and the summary with the verdict
// once the budget is spent.
class M_AIQA : public engine::Component {
public:
    // Scene value: the conversation owner on the hat label.
    engine::Ref<M_AIGenerateText> GenerateText;
    // Scene value: a first question to show without asking the service.
    QuestionANDAnswerString _data;
    std::string CurrentQuestion;  // kept for the scene; nothing reads it

    void onCreate() override;
    void onStart() override;

    // Starts one round; returns at the round's first wait. An error from the
    // chat client ends the round and goes to the debug log.
    void SetOneRound();

    // Whether a round (or summary) is under way. The answer buttons are only
    // pressable between rounds; other controls ask this before starting one.
    bool RoundRunning() const { return *running_ > 0; }

    // The reply parser (see ReplyParser.h).
    static QuestionANDAnswerString GetQuestionAndChooses(const std::string& GeneratedText);

private:
    engine::Task<void> Round();
    engine::Task<void> GenerateNewText(std::string input);
    engine::Task<void> SetQuestionAndChooses(QuestionANDAnswerString data);
    std::string SummarizeQuestionAndAnswer();
    engine::Task<void> GenerateSummarize(std::string input);

    engine::Ref<M_QuestionnaireSurvey> QuestionnaireSurvey;
    engine::Ref<M_GenerateButtons> GenerateButtons;
    engine::Ref<M_QAData> QAData;
    // Shared with the running rounds, which may outlive this component.
    std::shared_ptr<int> running_ = std::make_shared<int>(0);
};

}  // namespace kinesis::main_scene
