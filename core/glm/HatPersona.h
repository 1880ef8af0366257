#pragma once

#include <string_view>

namespace kinesis::glm {

// The magic hat's persona: the system message of the questionnaire's and the
// chat panel's conversations, sent exactly as it stands.
inline constexpr std::string_view kHatPersona =
    "请扮演一个霍格沃茨中老成而神秘的魔法帽子,"
    "语言缓和，语气低平但风趣。它会自然地跟新学员对话、询问，为学员分配到适合的学院";

}  // namespace kinesis::glm
