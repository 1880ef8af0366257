/*
 * Makes up the assistant's side of a chat without any model. answerFor() chooses a tool call, a
 * quiz question, a verdict or small talk from the tools and the last user message, and replyBody()
 * wraps that answer in the reply form. Nothing is remembered between calls: the position in the
 * quiz is counted from the conversation sent with each request, so the same request gets the same
 * answer.
 */
#include "Replies.h"

#include <chrono>
#include <string_view>
#include <vector>

namespace glmstandin {

namespace {

// The four options match the fixed A to D loop in answerFor().
struct Question {
    const char* text;
    const char* options[4];
};

// Order matters: the first prompt in a conversation gets the first entry, and so on round the
// list.
const Question kQuestions[] = {
    {"当你走进一间陌生的教室，你最先会做什么？",
     {"找一个靠窗的位置安静坐下", "主动和身边的同学打招呼", "先看看黑板上写了什么",
      "观察谁是这里最有分量的人"}},
    {"朋友遇到麻烦向你求助，而你正忙着自己的事，你会怎么做？",
     {"立刻放下手头的事去帮忙", "先把自己的事做完再去帮他", "给他出个主意，让他自己解决",
      "先想想帮这个忙对我有什么好处"}},
    {"如果可以得到一件魔法物品，你会选择哪一件？",
     {"一件能让人隐身的斗篷", "一支永远写不完的羽毛笔", "一枚能实现一个愿望的戒指",
      "一副能和动物说话的耳环"}},
    {"深夜里你听到走廊尽头传来奇怪的声音，你会？",
     {"拿起魔杖过去看个究竟", "叫上朋友一起去", "先查书弄清楚那可能是什么", "假装没听见，明天再说"}},
    {"你最希望别人怎样评价你？", {"勇敢", "可靠", "聪明", "有野心"}},
};

struct House {
    const char* name;
    const char* reason;
};

// The verdict is an index into this list, so reordering or adding entries changes which message
// gets which result.
const House kHouses[] = {
    {"格兰芬多", "你的回答里处处透着勇气，遇到未知的事情你总是先迈出那一步。"},
    {"赫奇帕奇", "你看重朋友与承诺，踏实、忠诚，又肯为别人付出。"},
    {"拉文克劳", "你总想先弄明白事情的道理，好奇心和智慧是你最亮的光。"},
    {"斯莱特林", "你清楚自己想要什么，也懂得为目标细细谋划。"},
};

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string lastUserText(const Json& request) {
    const auto messages = request.find("messages");
    if (messages == request.end() || !messages->is_array()) return {};
    // Searches from the newest message back and stops at the first from the user. If its content
    // is not a string the result is empty; an older message is not used instead.
    for (auto it = messages->rbegin(); it != messages->rend(); ++it) {
        if (it->is_object() && it->value("role", Json()) == "user") {
            const auto content = it->find("content");
            return content != it->end() && content->is_string() ? content->get<std::string>() : std::string();
        }
    }
    return {};
}

int countQuestionPrompts(const Json& request) {
    int n = 0;
    // The current prompt is among those counted, so the first one gives 1. Called only once
    // lastUserText() has found text, which means messages is an array.
    for (const Json& m : request.value("messages", Json::array())) {
        if (!m.is_object() || m.value("role", Json()) != "user") continue;
        const auto content = m.find("content");
        if (content != m.end() && content->is_string() && contains(content->get<std::string>(), "性格测试题"))
            ++n;
    }
    return n;
}

std::uint32_t fnv1a(std::string_view text) {
    // FNV-1a in 32 bits, chosen over std::hash in effect for results that are the same on each
    // platform and run. Unsigned wrap-around is part of the algorithm, and unsigned char keeps
    // UTF-8 bytes in 0..255.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

std::string trimmed(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    // Drop a leading list number such as "1." "2、" "(3)".
    std::size_t i = 0;
    while (i < s.size() && (s[i] >= '0' && s[i] <= '9')) ++i;
    // "12. abc" has i = 2 and loses three characters and then the space. Digits without such a
    // mark, as in "2024年", stay.
    if (i > 0 && i < s.size() && (s[i] == '.' || s[i] == ')')) {
        s.remove_prefix(i + 1);
    } else if (i > 0 && s.substr(i, 3) == "、") {
        // This mark is three bytes long in UTF-8.
        s.remove_prefix(i + 3);
    }
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    return std::string(s);
}

// Pieces of the text: its lines, and within a line its sentences, each
// ending with its own question mark or full stop.
std::vector<std::string> pieces(const std::string& text) {
    // The ASCII full stop is left out, so "1. " is not split from its item. Comparing at each byte
    // is sound because a UTF-8 lead byte does not occur inside another character.
    static const std::string_view kEnds[] = {"？", "?", "。", "！", "!", "；", ";", "\n"};
    std::vector<std::string> out;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t endLength = 0;
        for (std::string_view e : kEnds) {
            if (text.compare(i, e.size(), e) == 0) {
                endLength = e.size();
                break;
            }
        }
        if (endLength == 0) {
            ++i;
            continue;
        }
        // A newline ends a piece without belonging to it. "1. 你好？\n勇敢" gives "你好？" and "勇敢"; the
        // empty piece between the mark and the newline is skipped.
        const bool keep = text[i] != '\n';
        std::string piece = trimmed(std::string_view(text).substr(start, i - start + (keep ? endLength : 0)));
        if (!piece.empty()) out.push_back(std::move(piece));
        i += endLength;
        start = i;
    }
    // Text after the last end mark still counts as a piece.
    std::string rest = trimmed(std::string_view(text).substr(start));
    if (!rest.empty()) out.push_back(std::move(rest));
    return out;
}

Answer toolCall(const Json& tool, const std::string& userText) {
    // A malformed tool does not throw: the name becomes null and the arguments stay {}.
    const Json function = tool.is_object() ? tool.value("function", Json::object()) : Json::object();
    const Json name = function.is_object() ? function.value("name", Json()) : Json();
    Json arguments = Json::object();
    const std::vector<std::string> found = pieces(userText);
    std::size_t next = 0;
    if (function.is_object() && function.contains("parameters") && function["parameters"].is_object()) {
        const Json properties = function["parameters"].value("properties", Json::object());
        if (properties.is_object()) {
            for (const auto& [parameter, _] : properties.items()) {
                // Pieces are dealt out one per parameter, as strings whatever type the schema asks
                // for. With three parameters and two pieces the last gets an empty string; surplus
                // pieces are ignored.
                arguments[parameter] = next < found.size() ? found[next++] : std::string();
            }
        }
    }
    // The arguments travel as a string holding JSON, as in the chat-completions format, hence the
    // dump() inside the object.
    Json call = {{"id", "call_standin_1"},
                 {"index", 0},
                 {"type", "function"},
                 {"function", {{"name", name}, {"arguments", arguments.dump()}}}};
    Json message = {{"role", "assistant"}, {"content", nullptr}, {"tool_calls", Json::array({call})}};
    return {message, "tool_calls", "tool_call"};
}

Json textMessage(std::string content) {
    return {{"role", "assistant"}, {"content", std::move(content)}};
}

}  // namespace

// The request must be a JSON object. The order of the tests decides between overlapping cases.
Answer answerFor(const Json& request) {
    const std::string user = lastUserText(request);
    const auto tools = request.find("tools");
    // Tools win over whatever the message says, and only the first one is called.
    if (tools != request.end() && tools->is_array() && !tools->empty()) return toolCall(tools->front(), user);

    if (contains(user, "性格测试题")) {
        const int asked = countQuestionPrompts(request);
        // The first prompt gives index 0, the fifth 4, and the sixth starts again at 0. The test
        // for zero keeps -1 from being cast to a huge index.
        const Question& q =
            kQuestions[static_cast<std::size_t>(asked > 0 ? asked - 1 : 0) % std::size(kQuestions)];
        std::string text = "（帽子沉吟片刻）嗯……让我看看你的内心。\n";
        text += "[";
        text += q.text;
        text += "]";
        const char letters[] = {'A', 'B', 'C', 'D'};
        for (std::size_t i = 0; i < 4; ++i) {
            text += "\n(";
            text += letters[i];
            text += ") ";
            text += q.options[i];
        }
        return {textMessage(std::move(text)), "stop", "question"};
    }
    if (contains(user, "学院") && (contains(user, "判断") || contains(user, "理由"))) {
        // The whole message is hashed, so any change in its wording may change the result.
        const House& h = kHouses[fnv1a(user) % std::size(kHouses)];
        std::string text = "嗯……我已经看得很清楚了。你最适合的是——";
        text += h.name;
        text += "学院！\n理由：";
        text += h.reason;
        return {textMessage(std::move(text)), "stop", "verdict"};
    }
    // Spaces alone, or a bare list number such as "3.", also count as saying nothing.
    if (trimmed(user).empty())
        return {textMessage("（帽子打了个哈欠）你什么都没说呀，孩子。"), "stop", "chat"};
    return {
        textMessage("（帽子压低了声音）你说“" + user + "”……有意思，真有意思。再多告诉我一些你自己的事吧。"),
        "stop", "chat"};
}

Json replyBody(const Answer& answer, std::uint64_t serial) {
    using namespace std::chrono;
    const auto created = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    // Numbered like the fault replies, so ids from both come from one sequence.
    const std::string id = "standin-" + std::to_string(serial);
    return {
        {"id", id},
        {"created", created},
        {"model", "glm-4-flash"},
        {"choices",
         Json::array({{{"index", 0}, {"finish_reason", answer.finishReason}, {"message", answer.message}}})},
        {"request_id", id},
        {"usage", {{"prompt_tokens", 0}, {"completion_tokens", 0}, {"total_tokens", 0}}}};
}

}  // namespace glmstandin
