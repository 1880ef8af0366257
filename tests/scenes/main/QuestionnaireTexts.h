#pragma once

#include <string>

// The questionnaire's fixed texts, written out here rather than taken from the
// code, so that a changed character in the code's texts fails a test.
namespace main_scene_test {

inline const std::string kPersonaText =
    "请扮演一个霍格沃茨中老成而神秘的魔法帽子,"
    "语言缓和，语气低平但风趣。它会自然地跟新学员对话、询问，为学员分配到适合的学院";
inline const std::string kQuestionPromptText =
    "请给我出一道性格测试题，只要一道，不要多出。题目用中括号括起，选项用小括号括起。每个选项占一行";
inline const std::string kSummaryHeadText = "下面是本次问卷中的每个问题和用户给出的相应答案： \n";
inline const std::string kBeforeQuestionText = "问题是：";
inline const std::string kBeforeAnswerText = "答案是：";
inline const std::string kSummaryTailText =
    "请根据以上信息判断这个人适合霍格沃茨四大学院中的哪一个，并给出理由。";
inline const std::string kShowQuestionText = "显示问题";

}  // namespace main_scene_test
