#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/glm/GlmSettings.h"
#include "engine/crypto/Crypto.h"
#include "engine/http/HttpRequest.h"
#include "engine/json/JsonValue.h"
#include "engine/scene/World.h"
#include "glmstandin/GlmStandIn.h"

using glmstandin::Fault;
using glmstandin::GlmStandIn;

namespace {

// Joined by a dot, these two form the key handed to the server. The id has 32 characters, the same
// length at which the tests below split kStandInKey.
const std::string kId = "0123456789abcdef0123456789abcdef";
const std::string kSecret = "Sg6Dq1Cl4Ng3Io3V";

// Uses the wall clock, because a token's exp is compared with the time of day, in milliseconds.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A token made here, apart from the client's own code.
std::string token(const std::string& id, const std::string& secret, std::int64_t exp) {
    using namespace engine::crypto;
    // A token is three base64url parts joined by dots: header, claims and signature.
    const std::string head = base64UrlEncode(R"({"alg":"HS256","sign_type":"SIGN"})");
    const std::string body = base64UrlEncode("{\"api_key\":\"" + id + "\",\"exp\":" + std::to_string(exp) +
                                             ", \"timestamp\":" + std::to_string(nowMs()) + "}");
    // The HMAC covers the encoded header and claims with their dot, so a different secret changes
    // the last part only.
    return head + "." + body + "." + base64UrlEncode(hmacSha256(secret, head + "." + body));
}

struct Reply {
    long status = 0;
    std::string body;
};

// Sends one request and runs a world of its own until the completion callback sets done or the
// limit is reached. An empty authorization leaves the header out altogether, which is how the
// tests send a request without a token.
Reply post(const std::string& url, const std::string& body, const std::string& authorization) {
    engine::World world;
    engine::http::HttpRequest r = engine::http::HttpRequest::post(url, body);
    r.setRequestHeader("Content-Type", "application/json");
    if (!authorization.empty()) r.setRequestHeader("Authorization", authorization);
    r.send();
    bool done = false;
    r.onCompleted([&] { done = true; });
    world.runUntil([&] { return done; }, 20000);
    return {r.responseCode(), r.responseText()};
}

// Both arguments are pasted in as they are, so they must already be valid JSON. By default tools
// is present as an explicit null.
std::string request(const std::string& messagesJson, const std::string& tools = "null") {
    return "{\"model\": \"glm-4-flash\", \"messages\": " + messagesJson +
           ", \"temperature\": 0.6, \"tools\": " + tools + "}";
}

// Expects a reply with at least one choice that has a message with content. The pointers are
// followed unchecked, so error replies and faulty bodies must be examined in another way.
std::string content(const Reply& r) {
    const engine::json::Value v = engine::json::parse(r.body);
    const engine::json::Value* m = v.find("choices")->items().at(0).find("message");
    return m->find("content")->text();
}

}  // namespace

TEST(GlmStandIn, ChecksTheTokenAsTheServiceDoes) {
    // Port 0 lets the system pick a free port, and url() then gives the address in use.
    GlmStandIn s({.key = kId + "." + kSecret, .port = 0, .https = false});
    const std::string body = request(R"([{"role": "user", "content": "你好"}])");
    const std::int64_t later = nowMs() + 3600000;
    // The order matters: entries 0 and 2 are looked up by index in the record below. Each refused
    // token differs from a good one in one respect, apart from the missing and the malformed one;
    // the last is signed correctly and fails by its time alone.
    const std::pair<std::string, long> cases[] = {
        {token(kId, kSecret, later), 200},
        {"Bearer " + token(kId, kSecret, later), 200},
        {"", 401},
        {"not.a-token", 401},
        {token(kId, "WrongSecret00000", later), 401},
        {token("ffffffffffffffffffffffffffffffff", kSecret, later), 401},
        {token(kId, kSecret, nowMs() - 1000), 401},  // expired
    };
    for (const auto& [auth, status] : cases) EXPECT_EQ(post(s.url(), body, auth).status, status) << auth;
    // Refused requests are recorded too, so there are as many records as cases.
    const auto received = s.received();
    ASSERT_EQ(received.size(), std::size(cases));
    EXPECT_TRUE(received[0].authorized);
    EXPECT_FALSE(received[2].authorized);
}

TEST(GlmStandIn, AnswersQuestionsVerdictsAndChatInTheGamesFormat) {
    GlmStandIn s;
    // Characters 0 to 31 are the id, 32 is the separator, and the secret starts at 33.
    const std::string auth = token(std::string(kinesis::glm::kStandInKey.substr(0, 32)),
                                   std::string(kinesis::glm::kStandInKey.substr(33)), nowMs() + 60000);
    // Asks for a single personality question, its title in square brackets and each option in
    // round brackets on a line of its own. The counting below relies on that format.
    const std::string prompt =
        "请给我出一道性格测试题，只要一道，不要多出。题目用中括号括起，选项用小括号括起。每个选项占一行";

    const std::string first =
        content(post(s.url(), request(R"([{"role": "user", "content": ")" + prompt + "\"}]"), auth));
    int questionLines = 0, optionLines = 0;
    std::size_t start = 0;
    while (start <= first.size()) {
        // Without a further newline find returns npos, and min clamps it to the size, so the last
        // line counts as well. For "[Q]\n(a)", 7 characters long, the ends are 3 and 7; start then
        // becomes 8 and the loop stops.
        const std::size_t end = std::min(first.find('\n', start), first.size());
        const std::string line = first.substr(start, end - start);
        if (!line.empty() && line[0] == '[' && line.find(']') != std::string::npos) ++questionLines;
        if (!line.empty() && line[0] == '(' && line.find(')') != std::string::npos) ++optionLines;
        start = end + 1;
    }
    EXPECT_EQ(questionLines, 1);
    EXPECT_EQ(optionLines, 4);

    // Carries the whole conversation: the prompt, an answer, and the prompt again.
    const std::string second = content(post(
        s.url(),
        request(R"([{"role": "user", "content": ")" + prompt + R"("}, {"role": "assistant", "content": "x"},
                    {"role": "user", "content": ")" +
                prompt + "\"}]"),
        auth));
    EXPECT_NE(first, second);  // the next question is another one

    // The \n in the raw string stays a backslash and an n, so it reaches the server as a JSON
    // escape. The message asks which of four houses suits the person and why, and the answer must
    // hold the words for house and reason.
    const std::string verdict = content(post(
        s.url(),
        request(
            R"([{"role": "user", "content": "问题是：A答案是：B\n请根据以上信息判断这个人适合霍格沃茨四大学院中的哪一个，并给出理由。"}])"),
        auth));
    EXPECT_NE(verdict.find("学院"), std::string::npos);
    EXPECT_NE(verdict.find("理由"), std::string::npos);

    // An ordinary chat message has to come back inside the answer.
    EXPECT_NE(content(post(s.url(), request(R"([{"role": "user", "content": "今天天气如何"}])"), auth))
                  .find("今天天气如何"),
              std::string::npos);
}

TEST(GlmStandIn, OfferedToolsAreCalledWithEveryParameterNamed) {
    GlmStandIn s;
    const std::string auth = token(std::string(kinesis::glm::kStandInKey.substr(0, 32)),
                                   std::string(kinesis::glm::kStandInKey.substr(33)), nowMs() + 60000);
    // answer_1 stands before answer_0 on purpose, so that the order offered can be told from a
    // sorted one.
    const std::string tools = R"([{"function": {"name": "input", "parameters": {"properties": {
        "answer_1": {"type": "string"}, "answer_0": {"type": "string"}, "answer_2": {"type": "string"}},
        "required": [], "type": "object"}}, "type": "function"}])";
    // Two sentences for three parameters: each sentence fills one with its full stop kept, and the
    // parameter left over gets an empty text.
    const Reply r = post(s.url(), request(R"([{"role": "user", "content": "猫。狗。"}])", tools), auth);
    ASSERT_EQ(r.status, 200);
    const engine::json::Value v = engine::json::parse(r.body);
    const engine::json::Value& call =
        v.find("choices")->items().at(0).find("message")->find("tool_calls")->items().at(0);
    EXPECT_EQ(call.find("function")->find("name")->text(), "input");
    // The arguments are JSON text inside a JSON string, so they are parsed a second time.
    const engine::json::Value args = engine::json::parse(call.find("function")->find("arguments")->text());
    ASSERT_EQ(args.members().size(), 3u);
    EXPECT_EQ(args.members()[0].first, "answer_1");  // in the order offered
    EXPECT_EQ(args.members()[0].second.text(), "猫。");
    EXPECT_EQ(args.members()[1].second.text(), "狗。");
    EXPECT_EQ(args.members()[2].second.text(), "");
}

TEST(GlmStandIn, FaultsApplyInOrderThenTheStandingOne) {
    GlmStandIn s;
    const std::string auth = token(std::string(kinesis::glm::kStandInKey.substr(0, 32)),
                                   std::string(kinesis::glm::kStandInKey.substr(33)), nowMs() + 60000);
    const std::string body = request(R"([{"role": "user", "content": "你好"}])");
    // Each queued fault serves one request, in the order pushed: first 500, then 400 with code
    // 1301. With the queue empty the standing fault answers, here 200 with an empty body, until
    // nullopt clears it.
    s.pushFault(*Fault::parse("status:500"));
    s.pushFault(*Fault::parse("1301"));
    s.setStandingFault(*Fault::parse("empty-body"));
    const Reply a = post(s.url(), body, auth);
    EXPECT_EQ(a.status, 500);
    const Reply b = post(s.url(), body, auth);
    EXPECT_EQ(b.status, 400);
    EXPECT_EQ(engine::json::parse(b.body).find("error")->find("code")->text(), "1301");
    const Reply c = post(s.url(), body, auth);
    EXPECT_EQ(c.status, 200);
    EXPECT_EQ(c.body, "");
    s.setStandingFault(std::nullopt);
    EXPECT_EQ(post(s.url(), body, auth).status, 200);
}

TEST(GlmStandIn, FaultSpecs) {
    using K = Fault::Kind;
    const std::pair<const char*, K> good[] = {
        {"status:201", K::Status},
        {"1301", K::Code1301},
        {"empty-choices", K::EmptyChoices},
        {"missing-choices", K::MissingChoices},
        {"null-choices", K::NullChoices},
        {"null-choice", K::NullChoice},
        {"empty-body", K::EmptyBody},
        {"null", K::NullBody},
        {"invalid-json", K::InvalidJson},
        {"delay:250", K::Delay},
        {"drop", K::Drop},
    };
    for (const auto& [text, kind] : good) {
        const auto f = Fault::parse(text);
        ASSERT_TRUE(f.has_value()) << text;
        EXPECT_EQ(f->kind, kind) << text;
    }
    // The number after the colon lands in the field that belongs to the kind.
    EXPECT_EQ(Fault::parse("status:201")->status, 201);
    EXPECT_EQ(Fault::parse("delay:250")->delayMs, 250);
    // Refused are an empty text, a missing number, a status of two digits, a number that is not
    // one, a negative delay and an unknown word.
    for (const char* bad : {"", "status:", "status:99", "status:abc", "delay:-1", "crash"}) {
        EXPECT_FALSE(Fault::parse(bad).has_value()) << bad;
    }
}

TEST(GlmStandIn, APortInUseIsAnError) {
    GlmStandIn first;
    // first still holds its port here, so the second server cannot bind it and the constructor has
    // to throw.
    EXPECT_THROW(GlmStandIn({.key = {}, .port = first.port(), .https = false}), std::runtime_error);
}

TEST(GlmStandIn, TheProgramPrintsItsPortAndServesUntilTerminated) {
    // Made before the fork, so that parent and child share it. The child turns its write end into
    // standard output, through which the program reports its port.
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // Only the child enters here. execl returns only on failure, and _exit then ends the child
    // without running the rest of the test a second time.
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(GLM_STANDIN_EXE, GLM_STANDIN_EXE, "--port", "0", "--key", (kId + "." + kSecret).c_str(),
                "--fault", "status:503", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its write end, so read meets the end of the pipe if the child dies
    // instead of waiting forever.
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    // If the program printed nothing, stoi throws and the test fails here.
    const int port = std::stoi(line);
    ASSERT_GT(port, 0);

    const std::string url = kinesis::glm::standInUrl(port);
    const std::string body = request(R"([{"role": "user", "content": "你好"}])");
    // The fault given on the command line serves one request, so the same request succeeds the
    // second time.
    EXPECT_EQ(post(url, body, token(kId, kSecret, nowMs() + 60000)).status, 503);
    EXPECT_EQ(post(url, body, token(kId, kSecret, nowMs() + 60000)).status, 200);

    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A normal exit with 0, not death by the signal, shows that the program handles SIGTERM and
    // shuts down by itself.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(GlmStandIn, KeepsABoundedRecordOfTheLatestRequests) {
    // Ten requests with room for four leave bodies 6 to 9, oldest first, while requestCount still
    // counts all ten. They are refused with 401 and recorded all the same.
    GlmStandIn byCount({.key = {}, .port = 0, .https = false, .keepRequests = 4});
    for (int i = 0; i < 10; ++i) EXPECT_EQ(post(byCount.url(), "body " + std::to_string(i), "").status, 401);
    EXPECT_EQ(byCount.requestCount(), 10u);
    const auto kept = byCount.received();
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept.front().body, "body 6");
    EXPECT_EQ(kept.back().body, "body 9");

    // The limit is 1,048,576 bytes: three bodies of 300,000 fit, a fourth would make 1,200,000.
    // Each body repeats its own letter, a to e, so the last one kept must start with e.
    GlmStandIn byBytes({.key = {}, .port = 0, .https = false, .keepBytes = 1u << 20});
    for (int i = 0; i < 5; ++i) post(byBytes.url(), std::string(300'000, 'a' + i), "not.a-token");
    EXPECT_EQ(byBytes.requestCount(), 5u);
    const auto latest = byBytes.received();
    ASSERT_EQ(latest.size(), 3u);
    EXPECT_EQ(latest.back().body[0], 'e');

    // With no room for records, requests are still counted.
    GlmStandIn none({.key = {}, .port = 0, .https = false, .keepRequests = 0});
    post(none.url(), "x", "");
    EXPECT_EQ(none.requestCount(), 1u);
    EXPECT_TRUE(none.received().empty());

    // A body past the stand-in's bound is refused unread and not recorded.
    EXPECT_EQ(post(byCount.url(), std::string(glmstandin::kMaxRequestBytes + 1, ' '), "").status, 413);
    // The oversized request does not raise the count either.
    EXPECT_EQ(byCount.requestCount(), 10u);
}
