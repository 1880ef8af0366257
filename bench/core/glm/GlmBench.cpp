#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "GlmHandlerTesting.h"
#include "core/glm/GlmSettings.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "glmstandin/GlmStandIn.h"

using namespace kinesis::glm;

namespace {

// A questionnaire-like conversation: the persona, then question prompts and
// replies of a few lines of Chinese each.
GlmHandler::Conversation conversation(int count) {
    GlmHandler::Conversation c;
    c.emplace_back("system",
                   "请扮演一个霍格沃茨中老成而神秘的魔法帽子,"
                   "语言缓和，语气低平但风趣。它会自然地跟新学员对话、询问，为学员分配到适合的学院");
    for (int i = 1; i < count; ++i) {
        if (i % 2 == 1) {
            c.emplace_back("user",
                           "请给我出一道性格测试题，只要一道，不要多出。题目用中括号括起，选项用小括号括起。"
                           "每个选项占一行");
        } else {
            c.emplace_back(
                "assistant",
                "（帽子沉吟片刻）嗯……让我看看你的内心。\n[深夜里你听到走廊尽头传来奇怪的声音，你会？]\n"
                "(A) 拿起魔杖过去看个究竟\n(B) 叫上朋友一起去\n(C) 先查书弄清楚那可能是什么\n"
                "(D) 假装没听见，明天再说 \"第" +
                    std::to_string(i) + "轮\"");
        }
    }
    return c;
}

nlohmann::ordered_json asJson(const GlmHandler::Conversation& c) {
    nlohmann::ordered_json messages = nlohmann::ordered_json::array();
    for (const SendData& m : c) {
        messages.push_back({{"role", *m.role}, {"content", *m.content}, {"tool_calls", nullptr}});
    }
    return {{"model", "glm-4-flash"}, {"messages", messages}, {"temperature", 0.6f}, {"tools", nullptr}};
}

void BM_RequestBody_Writer(benchmark::State& state) {
    const auto c = conversation(200);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string body = GlmHandlerTesting::writeRequest(&c, 0.6f, nullptr);
        bytes = body.size();
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RequestBody_Writer);

// The same content already held as ordered_json: the dump alone.
void BM_RequestBody_NlohmannOrderedDump(benchmark::State& state) {
    const auto json = asJson(conversation(200));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string body = json.dump(2);
        bytes = body.size();
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RequestBody_NlohmannOrderedDump);

// Building the ordered_json from the records, then dumping: what the writer replaces.
void BM_RequestBody_NlohmannBuildAndDump(benchmark::State& state) {
    const auto c = conversation(200);
    for (auto _ : state) {
        std::string body = asJson(c).dump(2);
        benchmark::DoNotOptimize(body.data());
    }
}
BENCHMARK(BM_RequestBody_NlohmannBuildAndDump);

// ---- reading a reply ----

// A status-200 reply of about the given size: one message whose content is
// question-reply lines (the frame that reads it pays for all of it).
std::string replyOfSize(std::size_t bytes) {
    std::string content = "[深夜里你听到走廊尽头传来奇怪的声音，你会？]\\n";
    while (content.size() < bytes) content += "(A) 拿起魔杖过去看个究竟\\n";
    return R"({"id":"1","created":1700000000,"model":"glm-4-flash","choices":[{"index":0,"finish_reason":"stop",)"
           R"("message":{"role":"assistant","content":")" +
           content + R"("}}]})";
}

// The largest reply the HTTP client lets through: the worst a reply can cost
// the frame in which it arrives.
void BM_ReadReply(benchmark::State& state) {
    const std::string body = replyOfSize(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto message = GlmHandlerTesting::firstMessage(body);
        benchmark::DoNotOptimize(message);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ReadReply)->Arg(4 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// A reply nested to the reader's depth bound, and one far past it (refused).
void BM_ReadReply_Nested(benchmark::State& state) {
    const std::size_t depth = static_cast<std::size_t>(state.range(0));
    const std::string body =
        R"({"choices":[],"pad":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(GlmHandlerTesting::choiceCount(body));
        } catch (const GlmReplyError&) {
        }
    }
}
BENCHMARK(BM_ReadReply_Nested)->Arg(500)->Arg(500'000)->Unit(benchmark::kMicrosecond);

// ---- frame time while a request waits ----

struct Ticker : engine::Component {
    int ticks = 0;
    void onUpdate() override { benchmark::DoNotOptimize(++ticks); }
};

void populate(engine::World& w, int components) {
    for (int i = 0; i < components; ++i) w.createObject("o")->addComponent<Ticker>();
}

engine::Task<void> ask() {
    // Built before the await: g++ 12 rejects braced lists of literals inside one.
    auto messages = std::make_shared<const GlmHandler::Conversation>(1, SendData("user", "你好"));
    (void)co_await GlmHandler::GenerateGlmResponse(messages);
}

void BM_Frame_NoRequest(benchmark::State& state) {
    engine::World w;
    populate(w, static_cast<int>(state.range(0)));
    w.frame(1.0f / 60.0f);
    for (auto _ : state) w.frame(1.0f / 60.0f);
}
BENCHMARK(BM_Frame_NoRequest)->Arg(0)->Arg(1000);

// One request in flight that the stand-in holds for ten minutes.
void BM_Frame_OneRequestWaitingForTheReply(benchmark::State& state) {
    engine::ScopedLogCapture mute(true);
    glmstandin::GlmStandIn standIn;
    standIn.setStandingFault(glmstandin::Fault::delay(600000));
    GlmHandler::Configure(standIn.url(), std::string(kStandInKey));
    {
        engine::World w;
        populate(w, static_cast<int>(state.range(0)));
        engine::async::spawn(ask());
        // Let the connection and the send complete before measuring.
        w.runUntil([&] { return standIn.arrivedCount() > 0; }, 100000);
        for (int i = 0; i < 10; ++i) w.frame(1.0f / 60.0f);
        for (auto _ : state) w.frame(1.0f / 60.0f);
    }
    standIn.stop();
}
BENCHMARK(BM_Frame_OneRequestWaitingForTheReply)->Arg(0)->Arg(1000);

// One request in its 3000 ms wait after a failure (the wait is put on the
// world's clock, which does not move, so it never ends).
void BM_Frame_OneRequestInTheRetryWait(benchmark::State& state) {
    engine::ScopedLogCapture mute(true);
    glmstandin::GlmStandIn standIn;
    standIn.setStandingFault(glmstandin::Fault::withStatus(500));
    GlmHandler::Configure(standIn.url(), std::string(kStandInKey));
    engine::World w;
    ScopedWorldWaitClock waitClock;
    populate(w, static_cast<int>(state.range(0)));
    engine::async::spawn(ask());
    w.runUntil([&] { return !mute.texts(engine::LogLevel::Warning).empty(); }, 100000, 0.0f);
    for (auto _ : state) w.frame(0.0f);
}
BENCHMARK(BM_Frame_OneRequestInTheRetryWait)->Arg(0)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
