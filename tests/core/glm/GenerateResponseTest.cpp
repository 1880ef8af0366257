// GenerateGlmResponse end to end: real HTTP on loopback against the stand-in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "../../engine/http/RawServer.h"
#include "GlmHandlerTesting.h"
#include "core/glm/GlmSettings.h"
#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"
#include "engine/scene/World.h"
#include "glmstandin/GlmStandIn.h"

using namespace kinesis::glm;
using engine::LogLevel;
using glmstandin::Fault;
using glmstandin::GlmStandIn;

namespace {

// The tests compare whole warnings, so every character counts: this prefix is followed by the
// description of the failure, which is empty for a 201.
const std::string kRetryWarning = "GLM请求出错，三秒后重新尝试请求。\n\r";
const std::string k1301Warning = "GLM返回代码1301，代表生成了不良信息，重新生成中……";
// The same text as kQuestionPrompt in scenes/main/Prompts.h, repeated here. The first test relies
// on it to get back a bracketed question with lettered options.
const std::string kQuestionPrompt =
    "请给我出一道性格测试题，只要一道，不要多出。题目用中括号括起，选项用小括号括起。每个选项占一行";

// How one operation ended. Done with a reply is success, done with no reply and no error means it
// yielded none, and done with an error text means the await threw. While done is false the
// operation is still running or its frames were destroyed.
struct Outcome {
    bool done = false;
    std::optional<SendData> reply;
    std::string error;
};

// Awaits the operation and files the ending in out. Both parameters are taken by value, so they
// live in the coroutine's frame and outlast the call that made it. done is set last: a test that
// polls it does not see an ending half written.
engine::Task<void> capture(engine::Task<std::optional<SendData>> task, std::shared_ptr<Outcome> out) {
    try {
        std::optional<SendData> reply = co_await std::move(task);
        out->reply = std::move(reply);
    } catch (const std::exception& e) {
        out->error = e.what();
    }
    out->done = true;
}

// Shared rather than plain, because the operation holds the list across its attempts while a test
// may append to it or let go of it.
std::shared_ptr<GlmHandler::Conversation> conversation(std::initializer_list<SendData> messages) {
    return std::make_shared<GlmHandler::Conversation>(messages);
}

// A clock that moves on by a millisecond at each reading, from the real time,
// so that tokens of consecutive attempts always differ and are not expired.
std::int64_t g_clock = 0;
std::int64_t tickingClock() {
    return g_clock += 1;
}
// Call it before the first token is made: g_clock starts at 0, the epoch, and a token stamped
// there would long have expired.
void resetClock() {
    using namespace std::chrono;
    g_clock = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Drives each operation frame by frame. Retry waits follow the world's time through waitClock, so
// three seconds pass in about 180 frames of 1/60 s however long those really take.
class GlmGenerate : public ::testing::Test {
protected:
    void SetUp() override { GlmHandler::Configure(standIn.url(), std::string(kStandInKey)); }
    void TearDown() override {
        // Endpoint, key and limits are static state of GlmHandler, so what one test sets would
        // otherwise reach the next.
        GlmHandler::Configure({}, {});
        GlmHandlerTesting::setLimits({});
    }

    // Spawns the operation and hands back its outcome at once; later steps run inside world
    // frames, so a test must drive the world until done is set. The outcome is shared with the
    // coroutine, which may outlive the test's own copy.
    std::shared_ptr<Outcome> start(std::shared_ptr<const GlmHandler::Conversation> messages,
                                   std::optional<GlmHandler::ToolList> tools = std::nullopt) {
        auto out = std::make_shared<Outcome>();
        engine::async::spawn(
            capture(GlmHandler::GenerateGlmResponse(std::move(messages), 0.6f, std::move(tools)), out),
            "glm test");
        return out;
    }
    bool runUntil(const std::function<bool()>& pred, int frames = 20000) {
        return world.runUntil(pred, frames);
    }
    bool finish(const Outcome& out) {
        return runUntil([&] { return out.done; });
    }
    std::size_t warnings() const { return log.texts(LogLevel::Warning).size(); }
    double nowMs() const { return world.time().unscaledTime * 1000.0; }

    // Frames until pred holds, letting real time pass for the peer.
    bool runRealUntil(const std::function<bool()>& pred, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred() && std::chrono::steady_clock::now() < until) {
            // Waits a little for the network before each frame; without it the loop would spin
            // through frames faster than the peer can answer.
            world.async().waitForIo(5);
            world.frame(1.0f / 60.0f);
        }
        return pred();
    }

    engine::ScopedLogCapture log{true};
    GlmStandIn standIn;
    engine::World world;
    ScopedWorldWaitClock waitClock;  // declared after the world it reads
};

}  // namespace

TEST_F(GlmGenerate, SendsTheConversationWithAFreshTokenAndYieldsTheReplyMessage) {
    auto messages = conversation({SendData("system", "帽子"), SendData("user", kQuestionPrompt)});
    auto out = start(messages);
    ASSERT_TRUE(finish(*out));
    EXPECT_EQ(out->error, "");
    ASSERT_TRUE(out->reply.has_value());
    EXPECT_EQ(out->reply->role, "assistant");
    // parseQuestionReply recognises a question by a "[" at the front of a line and an option by a
    // "(", so both must follow a line break.
    EXPECT_NE(out->reply->content->find("\n["), std::string::npos);
    EXPECT_NE(out->reply->content->find("\n(A) "), std::string::npos);

    const auto received = standIn.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].authorized);
    EXPECT_EQ(received[0].contentType, "application/json");
    EXPECT_EQ(received[0].body, GlmHandlerTesting::writeRequest(messages.get(), 0.6f, nullptr));
    EXPECT_EQ(messages->size(), 2u);  // the reply is the caller's to append
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(GlmGenerate, AFailureWarnsWaitsThreeSecondsAndRetriesWithANewToken) {
    resetClock();
    ScopedClock clock(tickingClock);
    standIn.pushFault(Fault::withStatus(500));
    auto out = start(conversation({SendData("user", "你好")}));

    ASSERT_TRUE(runUntil([&] { return warnings() == 1; }));
    EXPECT_EQ(log.texts(LogLevel::Warning)[0], kRetryWarning + "HTTP/1.1 500 Internal Server Error");
    const double warnedAt = nowMs();
    // 50 ms, or three frames, short of the full 3000 ms, so that frame rounding cannot let the
    // retry slip in before the count is read.
    ASSERT_TRUE(runUntil([&] { return nowMs() >= warnedAt + 2950; }));
    EXPECT_EQ(standIn.requestCount(), 1u);  // still waiting

    ASSERT_TRUE(finish(*out));
    ASSERT_TRUE(out->reply.has_value());
    const auto received = standIn.received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_TRUE(received[1].authorized);
    EXPECT_NE(received[0].authorization, received[1].authorization);
    EXPECT_EQ(received[0].body, received[1].body);
    EXPECT_EQ(warnings(), 1u);
}

TEST_F(GlmGenerate, EveryOtherStatusAndATransportFailureTakeTheRetryPath) {
    struct Case {
        Fault fault;
        std::string description;
    };
    const Case cases[] = {
        {Fault::withStatus(201), ""},  // only 200 is success; a 201 has nothing to describe
        {Fault::withStatus(404), "HTTP/1.1 404 Not Found"},
        {Fault::raw(503, "not json"), "HTTP/1.1 503 Service Unavailable"},
        {Fault::of(Fault::Kind::Drop), "Transferred a partial file"},
    };
    for (const Case& c : cases) {
        log.clear();
        standIn.pushFault(c.fault);
        const std::size_t before = standIn.requestCount();
        auto out = start(conversation({SendData("user", "你好")}));
        ASSERT_TRUE(finish(*out));
        ASSERT_TRUE(out->reply.has_value());
        EXPECT_EQ(standIn.requestCount(), before + 2);
        EXPECT_EQ(log.texts(LogLevel::Warning), std::vector<std::string>{kRetryWarning + c.description});
    }
}

TEST_F(GlmGenerate, Code1301IsRetriedAtOnce) {
    standIn.pushFault(Fault::of(Fault::Kind::Code1301));
    standIn.pushFault(Fault::of(Fault::Kind::Code1301));
    auto out = start(conversation({SendData("user", "你好")}));
    // Stops right after the first 1301. A retry that waited would show here as a pending timer;
    // the two queued faults and the success then add up to three requests.
    ASSERT_TRUE(runUntil([&] { return warnings() == 1; }));
    EXPECT_EQ(world.async().timerCount(), 0u);  // no wait before the next attempt
    ASSERT_TRUE(finish(*out));
    ASSERT_TRUE(out->reply.has_value());
    EXPECT_EQ(standIn.requestCount(), 3u);
    EXPECT_EQ(log.texts(LogLevel::Warning), (std::vector<std::string>{k1301Warning, k1301Warning}));
}

// An empty or absent list of choices is a readable answer with nothing in it, so the operation
// ends without a retry or an error, unlike the unreadable bodies of the next test.
TEST_F(GlmGenerate, NoChoicesWarnsWithTheBodyAndYieldsNone) {
    const std::string bodies[] = {R"({"id":"1","choices":[]})", R"({"id":"2","created":1700000000})"};
    for (const std::string& body : bodies) {
        log.clear();
        standIn.pushFault(Fault::raw(200, body));
        auto out = start(conversation({SendData("user", "你好")}));
        ASSERT_TRUE(finish(*out));
        EXPECT_EQ(out->error, "");
        EXPECT_FALSE(out->reply.has_value());
        EXPECT_EQ(log.texts(LogLevel::Warning), std::vector<std::string>{"GLM回复为空！\n" + body});
    }
    standIn.pushFault(Fault::of(Fault::Kind::EmptyChoices));
    standIn.pushFault(Fault::of(Fault::Kind::MissingChoices));
    for (int i = 0; i < 2; ++i) {
        auto out = start(conversation({SendData("user", "你好")}));
        ASSERT_TRUE(finish(*out));
        EXPECT_FALSE(out->reply.has_value());
    }
}

TEST_F(GlmGenerate, AnUnreadableSuccessIsAnErrorAtTheAwaitWithNoRetryAndNoLog) {
    using K = Fault::Kind;
    // Each kind is a 200 whose body cannot be turned into a reply. A null list of choices counts
    // as unreadable, whereas an empty or absent one merely yields none.
    for (K kind : {K::EmptyBody, K::NullBody, K::InvalidJson, K::NullChoices, K::NullChoice}) {
        standIn.pushFault(Fault::of(kind));
        const std::size_t before = standIn.requestCount();
        auto out = start(conversation({SendData("user", "你好")}));
        ASSERT_TRUE(finish(*out));
        EXPECT_NE(out->error.find("GLM reply could not be read"), std::string::npos);
        EXPECT_FALSE(out->reply.has_value());
        // 400 frames at 60 Hz are about 6.7 s, over twice the wait; a retry would have made the
        // count before + 2.
        world.runFrames(400);  // more than the retry wait
        EXPECT_EQ(standIn.requestCount(), before + 1);
    }
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(GlmGenerate, ADeeplyNestedReplyIsUnreadableAndADeeplyNestedFailureIsRetried) {
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    // The choices come first and are complete, so only the nesting after them can spoil the body:
    // 200,000 levels against a limit of 512.
    standIn.pushFault(Fault::raw(200, R"({"choices":[{"message":{"content":"x"}}],"z":)" + deep + "}"));
    auto out = start(conversation({SendData("user", "你好")}));
    ASSERT_TRUE(finish(*out));
    EXPECT_NE(out->error.find("GLM reply could not be read"), std::string::npos);
    EXPECT_NE(out->error.find("nested deeper than 512 levels"), std::string::npos);
    EXPECT_TRUE(log.texts().empty());

    // The 1301 check reads a failure's body with the same reader.
    standIn.pushFault(Fault::raw(400, R"({"error":{"code":"1301","deep":)" + deep + "}}"));
    const std::size_t before = standIn.requestCount();
    auto retried = start(conversation({SendData("user", "你好")}));
    ASSERT_TRUE(finish(*retried));
    ASSERT_TRUE(retried->reply.has_value());
    EXPECT_EQ(standIn.requestCount(), before + 2);
    // The body does carry code 1301, but it cannot be read at this depth, so the attempt counts as
    // an ordinary failure: the general warning, then the retry after the wait.
    EXPECT_EQ(log.texts(LogLevel::Warning),
              std::vector<std::string>{kRetryWarning + "HTTP/1.1 400 Bad Request"});
}

TEST_F(GlmGenerate, AKeyWithoutAFullStopFailsBeforeSending) {
    GlmHandler::Configure(standIn.url(), "5374616e64496e4b65794e6f74536563LoopbackStandIn1");
    auto out = start(conversation({SendData("user", "你好")}));
    ASSERT_TRUE(finish(*out));
    // The token cannot be made from such a key, and that surfaces as an exception at the await,
    // not as a failure to retry.
    EXPECT_NE(out->error.find("no full stop"), std::string::npos);
    world.runFrames(30);
    EXPECT_EQ(standIn.requestCount(), 0u);
}

TEST_F(GlmGenerate, QuittingDuringTheWaitYieldsNoneAndSendsNothingMore) {
    standIn.pushFault(Fault::withStatus(500));
    auto out = start(conversation({SendData("user", "你好")}));
    ASSERT_TRUE(runUntil([&] { return warnings() == 1; }));
    // Quits inside the three-second wait. The operation must then end by itself, with neither
    // reply nor error, and the 400 frames afterwards, well past the wait, must bring no second
    // request.
    world.quit();
    for (int i = 0; i < 400 && !out->done; ++i) world.frame(1.0f / 60.0f);
    ASSERT_TRUE(out->done);
    EXPECT_FALSE(out->reply.has_value());
    EXPECT_EQ(out->error, "");
    for (int i = 0; i < 400; ++i) world.frame(1.0f / 60.0f);
    EXPECT_EQ(standIn.requestCount(), 1u);
}

TEST_F(GlmGenerate, AMessageAppendedDuringTheWaitGoesOutWithTheNextAttempt) {
    standIn.pushFault(Fault::withStatus(500));
    auto messages = conversation({SendData("system", "帽子"), SendData("user", "第一句")});
    auto out = start(messages);
    ASSERT_TRUE(runUntil([&] { return warnings() == 1; }));
    // Reaches the second attempt because the operation shares this list and writes the body anew
    // for each attempt.
    messages->push_back(SendData("user", "等待时追加的一句"));
    ASSERT_TRUE(finish(*out));
    ASSERT_TRUE(out->reply.has_value());

    const auto received = standIn.received();
    ASSERT_EQ(received.size(), 2u);
    const GlmHandler::Conversation firstTwo{SendData("system", "帽子"), SendData("user", "第一句")};
    EXPECT_EQ(received[0].body, GlmHandlerTesting::writeRequest(&firstTwo, 0.6f, nullptr));
    EXPECT_EQ(received[1].body, GlmHandlerTesting::writeRequest(messages.get(), 0.6f, nullptr));
    ASSERT_EQ(messages->size(), 3u);  // exactly what the caller put there
    EXPECT_EQ(messages->at(2).content, "等待时追加的一句");
}

TEST_F(GlmGenerate, TheOperationOutlivesItsCallersListAndAnAbandonedOneStops) {
    auto messages = conversation({SendData("user", "你好")});
    standIn.pushFault(Fault::withStatus(500));
    auto out = start(messages);
    messages.reset();  // the caller is gone; the operation still holds the list
    ASSERT_TRUE(finish(*out));
    EXPECT_TRUE(out->reply.has_value());

    // A caller whose owner goes away mid-request: its frames are destroyed
    // with the request, and nothing more is sent.
    standIn.setStandingFault(Fault::delay(300));
    bool alive = true;
    auto abandoned = std::make_shared<Outcome>();
    const std::size_t before = standIn.requestCount();
    // The last argument tells whether the owner is still there. Once it returns false, the next
    // frame destroys the coroutine, so capture is not resumed and done stays false.
    engine::async::spawn(
        capture(GlmHandler::GenerateGlmResponse(conversation({SendData("user", "x")})), abandoned),
        "abandoned", [&alive] { return alive; });
    EXPECT_EQ(engine::http::HttpClient::of(world).inFlight(), 1u);
    alive = false;
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(engine::http::HttpClient::of(world).inFlight(), 0u);  // its request went with it
    world.runFrames(400);
    EXPECT_FALSE(abandoned->done);
    EXPECT_LE(standIn.requestCount(), before + 1);
}

TEST_F(GlmGenerate, ARejectedKeyIsRetriedEveryThreeSecondsUntilTheGameStops) {
    resetClock();
    ScopedClock clock(tickingClock);
    GlmHandler::Configure(standIn.url(), "5374616e64496e4b65794e6f74536563.WrongSecret00000");
    auto out = start(conversation({SendData("user", "你好")}));
    ASSERT_TRUE(runUntil([&] { return warnings() == 3; }));
    for (const auto& w : log.texts(LogLevel::Warning))
        EXPECT_EQ(w, kRetryWarning + "HTTP/1.1 401 Unauthorized");
    const auto received = standIn.received();
    ASSERT_GE(received.size(), 3u);
    EXPECT_NE(received[0].authorization, received[1].authorization);
    EXPECT_NE(received[1].authorization, received[2].authorization);
    EXPECT_FALSE(out->done);
    world.quit();
    for (int i = 0; i < 400 && !out->done; ++i) world.frame(1.0f / 60.0f);
    EXPECT_TRUE(out->done);
}

TEST_F(GlmGenerate, NoNetworkRetriesUntilTheServiceReturns) {
    const int port = standIn.port();
    standIn.stop();
    GlmHandler::Configure(standIn.url(), std::string(kStandInKey));
    auto out = start(conversation({SendData("user", "你好")}));
    ASSERT_TRUE(runUntil([&] { return warnings() == 2; }));
    for (const auto& w : log.texts(LogLevel::Warning))
        EXPECT_EQ(w, kRetryWarning + "Couldn't connect to server");

    GlmStandIn back({.key = {}, .port = port, .https = false});
    ASSERT_TRUE(finish(*out));
    ASSERT_TRUE(out->reply.has_value());
    EXPECT_EQ(back.requestCount(), 1u);
}

TEST_F(GlmGenerate, AFunctionToolIsOfferedAndTheCallComesBack) {
    auto tool = std::make_shared<GlmFunctionTool>("question", "根据用户输入 分别提取其中每一道测试题内容。");
    tool->AddProperty("answer_one", "string", "第一道测试题");
    tool->AddProperty("answer_two", "string", "第二道测试题");
    auto out =
        start(conversation({SendData("user", "1. 你喜欢猫吗？\n2. 你怕黑吗？")}), GlmHandler::ToolList{tool});
    ASSERT_TRUE(finish(*out));
    ASSERT_TRUE(out->reply && out->reply->tool_calls && !out->reply->tool_calls->empty());
    const auto args = out->reply->tool_calls->front().arguments_dict();
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ(args->size(), 2u);
    EXPECT_EQ(args->at("answer_one"), "你喜欢猫吗？");
    EXPECT_EQ(args->at("answer_two"), "你怕黑吗？");
    EXPECT_NE(standIn.received().at(0).body.find("\"name\": \"question\""), std::string::npos);
}

TEST_F(GlmGenerate, SeveralOperationsRunAtOnce) {
    standIn.setStandingFault(Fault::delay(50));
    auto a = start(conversation({SendData("user", "甲")}));
    auto b = start(conversation({SendData("user", "乙")}));
    ASSERT_TRUE(runUntil([&] { return a->done && b->done; }));
    EXPECT_NE(a->reply->content->find("甲"), std::string::npos);
    EXPECT_NE(b->reply->content->find("乙"), std::string::npos);
}

TEST(GlmGenerateHttps, VerifiesTheServiceAgainstTheConfiguredAuthority) {
    engine::ScopedLogCapture log(true);
    GlmStandIn secure({.key = {}, .port = 0, .https = true});
    // mkstemp writes the name over the X's, hence an array and not a pointer to a literal. It also
    // creates the file, which is closed at once and filled by name.
    char name[] = "/tmp/kinesis-test-ca-XXXXXX";
    ::close(::mkstemp(name));
    secure.writeCaFile(name);

    engine::World world;
    GlmHandler::Configure(secure.url(), std::string(kStandInKey), name);
    auto out = std::make_shared<Outcome>();
    engine::async::spawn(
        capture(GlmHandler::GenerateGlmResponse(GlmHandler::Conversation{SendData("user", "你好")}), out));
    ASSERT_TRUE(world.runUntil([&] { return out->done; }, 20000));
    ASSERT_TRUE(out->reply.has_value());
    EXPECT_TRUE(log.texts().empty());

    // Without the authority the peer is not trusted.
    GlmHandler::Configure(secure.url(), std::string(kStandInKey));
    auto untrusted = std::make_shared<Outcome>();
    engine::async::spawn(capture(
        GlmHandler::GenerateGlmResponse(GlmHandler::Conversation{SendData("user", "你好")}), untrusted));
    // Waits for the warning and not for done, as a peer whose certificate stays untrusted is
    // retried again and again.
    ASSERT_TRUE(world.runUntil([&] { return !log.texts(LogLevel::Warning).empty(); }, 20000));
    EXPECT_EQ(log.texts(LogLevel::Warning)[0],
              kRetryWarning + "SSL peer certificate or SSH remote key was not OK");
    // Still the one request from the first half: the TLS handshake fails before any HTTP is sent.
    EXPECT_EQ(secure.requestCount(), 1u);
    GlmHandler::Configure({}, {});
    std::remove(name);
}

namespace {

// A wait clock that moves only when the test moves it.
double g_waitClockMs = 0.0;
double testWaitClock() {
    return g_waitClockMs;
}

}  // namespace

TEST_F(GlmGenerate, TheWaitAfterAFailureIsMeasuredOnTheWaitClockNotInFrames) {
    // Replaces the fixture's clock, so world time no longer counts towards the wait. The failure
    // starts the wait at 1000 ms: at 3999 ms the retry is 1 ms too early, at 4000 ms it is due.
    GlmHandlerTesting::setWaitClock(testWaitClock);
    g_waitClockMs = 1000.0;
    standIn.pushFault(Fault::withStatus(500));
    auto out = start(conversation({SendData("user", "你好")}));
    ASSERT_TRUE(runUntil([&] { return warnings() == 1; }));
    world.runFrames(1200);  // 20 s of frames
    EXPECT_EQ(standIn.arrivedCount(), 1u);
    g_waitClockMs += 2999.0;
    world.runFrames(60);
    EXPECT_EQ(standIn.arrivedCount(), 1u);
    g_waitClockMs += 1.0;
    ASSERT_TRUE(finish(*out));
    EXPECT_TRUE(out->reply.has_value());
    EXPECT_EQ(standIn.requestCount(), 2u);
}

TEST_F(GlmGenerate, ByDefaultTheWaitIsThreeSecondsOfRealTimeHoweverFastFramesRun) {
    // With no clock set the wait falls back to real time, so this test really takes three seconds.
    GlmHandlerTesting::setWaitClock(nullptr);
    standIn.pushFault(Fault::withStatus(500));
    auto out = start(conversation({SendData("user", "你好")}));
    ASSERT_TRUE(runRealUntil([&] { return warnings() == 1; }, 5.0));
    const auto warned = std::chrono::steady_clock::now();
    std::size_t frames = 0;
    while (!out->done && std::chrono::steady_clock::now() - warned < std::chrono::seconds(8)) {
        world.frame(1.0f / 60.0f);  // headless pace: as fast as the machine goes
        ++frames;
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - warned).count();
    ASSERT_TRUE(out->done);
    EXPECT_TRUE(out->reply.has_value());
    EXPECT_GE(waited, 3.0);
    EXPECT_LT(waited, 5.0);
    // At 60 Hz three seconds are 180 frames. More than that shows that frames did not shorten the
    // wait.
    EXPECT_GT(frames, 180u);  // far more than 3 s of 60 Hz frames went by
    EXPECT_EQ(standIn.requestCount(), 2u);
}

TEST_F(GlmGenerate, ARunOf1301sIsRetriedAtOnceThreeTimesThenWaits) {
    standIn.setStandingFault(Fault::of(Fault::Kind::Code1301));
    auto out = start(conversation({SendData("user", "你好")}));
    // Three requests and a pending timer: the first and the second 1301 are followed by a new
    // attempt at once, the third by the wait. Each logs its own warning and the wait adds none.
    ASSERT_TRUE(runUntil([&] { return standIn.requestCount() == 3 && world.async().timerCount() == 1; }));
    const double waitFrom = nowMs();
    EXPECT_EQ(log.texts(LogLevel::Warning), std::vector<std::string>(3, k1301Warning));
    ASSERT_TRUE(runUntil([&] { return standIn.requestCount() == 4; }));
    EXPECT_GE(nowMs() - waitFrom, 2990.0);
    // The wait starts the count afresh: requests 4 to 6 form a new run of three, then the next
    // wait begins.
    ASSERT_TRUE(runUntil([&] { return standIn.requestCount() == 6 && world.async().timerCount() == 1; }));
    EXPECT_EQ(standIn.requestCount(), 6u);  // three more, then the next wait

    standIn.setStandingFault(std::nullopt);
    ASSERT_TRUE(finish(*out));
    EXPECT_TRUE(out->reply.has_value());
    EXPECT_EQ(standIn.requestCount(), 7u);
    EXPECT_EQ(warnings(), 6u);
    const auto received = standIn.received();
    for (std::size_t i = 1; i < received.size(); ++i)
        EXPECT_NE(received[i].authorization, received[i - 1].authorization);
}

TEST_F(GlmGenerate, AReplyOverTheSizeLimitIsNoReplyAndALoggedBodyIsCut) {
    // 5 MiB of padding is 5,242,880 bytes, past the limit of 4,194,304. Read in full, the empty
    // choices would have yielded none; over the limit, the attempt is a failure like a dropped
    // connection, and the retry succeeds.
    standIn.pushFault(Fault::raw(200, R"({"choices":[],"pad":")" + std::string(5u << 20, 'x') + "\"}"));
    auto out = start(conversation({SendData("user", "你好")}));
    ASSERT_TRUE(finish(*out));
    EXPECT_TRUE(out->reply.has_value());
    EXPECT_EQ(standIn.requestCount(), 2u);
    EXPECT_EQ(
        log.texts(LogLevel::Warning),
        std::vector<std::string>{kRetryWarning + "the reply body is larger than the limit of 4194304 bytes"});

    // Under the limit, but far too long to log whole.
    log.clear();
    // 21 bytes before the padding and 2 after it make 1,048,599 in all. The log keeps the first
    // 200, which are those 21 and 179 of the x's, and then names the full size.
    const std::string body = R"({"choices":[],"pad":")" + std::string(1u << 20, 'x') + "\"}";
    standIn.pushFault(Fault::raw(200, body));
    auto empty = start(conversation({SendData("user", "你好")}));
    ASSERT_TRUE(finish(*empty));
    EXPECT_FALSE(empty->reply.has_value());
    EXPECT_EQ(log.texts(LogLevel::Warning),
              std::vector<std::string>{"GLM回复为空！\n" + body.substr(0, 200) + "… (" +
                                       std::to_string(body.size()) + " bytes in all)"});
}

TEST_F(GlmGenerate, AnAttemptWithoutProgressIsNoReplyAtAll) {
    // The overall limit, the quicker to test; the no-progress one ends the
    // attempt the same way (see the HTTP client's tests).
    GlmHandlerTesting::setLimits({.totalSeconds = 1});
    // Three seconds of delay against a limit of one: the first attempt times out. The fault is
    // then used up, so the second gets its answer.
    standIn.pushFault(Fault::delay(3000));
    auto out = start(conversation({SendData("user", "你好")}));
    ASSERT_TRUE(runRealUntil([&] { return out->done; }, 10.0));
    EXPECT_TRUE(out->reply.has_value());
    EXPECT_EQ(log.texts(LogLevel::Warning), std::vector<std::string>{kRetryWarning + "Timeout was reached"});
    EXPECT_EQ(standIn.arrivedCount(), 2u);
}

TEST_F(GlmGenerate, APlainHttpEndpointOffThisMachineNeverSendsTheToken) {
    // An address from a range reserved for documentation. The refusal comes before any connection,
    // yet takes the ordinary retry path, so the operation runs on until the world quits.
    GlmHandler::Configure("http://192.0.2.1:9" + std::string(kChatCompletionsPath), std::string(kStandInKey));
    auto out = start(conversation({SendData("user", "你好")}));
    ASSERT_TRUE(runUntil([&] { return warnings() == 2; }));
    for (const auto& w : log.texts(LogLevel::Warning))
        EXPECT_EQ(w, kRetryWarning + "plain HTTP is refused for a host that is not this machine; use HTTPS");
    EXPECT_EQ(engine::http::HttpClient::of(world).inFlight(), 0u);
    world.quit();
    ASSERT_TRUE(runUntil([&] { return out->done; }));
}

TEST_F(GlmGenerate, EveryAttemptIsItsOwnConnectionSoADroppedKeptAliveOneIsNotResentUnseen) {
    // A peer that keeps connections open and drops a second request on one.
    RawServer* self = nullptr;
    const std::string body = R"({"choices":[{"index":0,"message":{"role":"assistant","content":"好"}}]})";
    RawServer server(
        [&](const std::string&) -> std::optional<std::string> {
            // nullopt drops the connection without an answer. A client that reused a connection
            // would run into this on its second request.
            if (self->earlierOnConnection() > 0) return std::nullopt;
            return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        },
        true);
    // The handler reads self, which can only be set once the server exists; no request comes
    // before the loop below.
    self = &server;
    GlmHandler::Configure(server.url(std::string(kChatCompletionsPath)), std::string(kStandInKey));
    for (int i = 0; i < 3; ++i) {
        auto out = start(conversation({SendData("user", "你好")}));
        ASSERT_TRUE(runRealUntil([&] { return out->done; }, 5.0));
        ASSERT_TRUE(out->reply.has_value());
        EXPECT_EQ(out->reply->content, "好");
    }
    EXPECT_TRUE(log.texts().empty());
    // Three requests on three connections; a reused one would repeat its number, and an unseen
    // resend would add an entry.
    EXPECT_EQ(server.connectionOfEach(), (std::vector<int>{0, 1, 2}));
}
