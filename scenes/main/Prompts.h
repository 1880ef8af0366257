#pragma once

#include <string_view>

#include "core/glm/HatPersona.h"

namespace kinesis::main_scene {

// The questionnaire's texts, sent and logged exactly as they stand.
// The hat persona, the conversation's system message.
inline constexpr std::string_view kHatPersona = glm::kHatPersona;
// Asks for one personality question.
inline constexpr std::string_view kQuestionPrompt =
    "请给我出一道性格测试题，只要一道，不要多出。题目用中括号括起，选项用小括号括起。每个选项占一行";
// Opens the summary prompt.
inline constexpr std::string_view kSummaryHead = "下面是本次问卷中的每个问题和用户给出的相应答案： \n";
// Before each recorded question.
inline constexpr std::string_view kSummaryBeforeQuestion = "问题是：";
// Before each recorded answer.
inline constexpr std::string_view kSummaryBeforeAnswer = "答案是：";
// After each recorded answer.
inline constexpr std::string_view kSummaryAfterAnswer = "\n";
// Closes the summary prompt; asks for the house and the reasons.
inline constexpr std::string_view kSummaryTail =
    "请根据以上信息判断这个人适合霍格沃茨四大学院中的哪一个，并给出理由。";
// Logged each time a question is shown.
inline constexpr std::string_view kShowQuestionLog = "显示问题";

}  // namespace kinesis::main_scene
