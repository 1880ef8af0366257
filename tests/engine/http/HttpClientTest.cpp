#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "RawServer.h"
#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpRequest.h"
#include "engine/scene/World.h"

using namespace engine;
using engine::http::HttpClient;
using engine::http::HttpRequest;

namespace {

std::string reply(const std::string& statusLine, const std::string& body) {
    return statusLine + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Runs frames until the request completes; false if it never does.
bool complete(World& w, HttpRequest& r, bool* calledBack = nullptr) {
    bool called = false;
    r.onCompleted([&called] { called = true; });
    const bool ok = w.runUntil([&] { return called; }, 5000);
    if (calledBack != nullptr) *calledBack = called;
    return ok;
}

}  // namespace

TEST(HttpClient, PostsTheRawBodyWithHeadersInOrderAndReadsTheReply) {
    RawServer server([](const std::string&) { return reply("HTTP/1.1 200 OK", "{\"ok\":true}"); });
    World w;
    // Large enough that a client would otherwise pause for "100-continue".
    const std::string body = "{\n  \"text\": \"汉字\"\n}" + std::string(4000, ' ');
    HttpRequest r = HttpRequest::post(server.url("/api/paas/v4/chat/completions"), body);
    r.setRequestHeader("Content-Type", "application/json");
    r.setRequestHeader("Authorization", "aaa.bbb.ccc");
    r.send();
    EXPECT_TRUE(r.isSent());
    EXPECT_FALSE(r.isDone());
    ASSERT_TRUE(complete(w, r));

    EXPECT_TRUE(r.hasResponse());
    EXPECT_EQ(r.responseCode(), 200);
    EXPECT_EQ(r.error(), "");
    EXPECT_EQ(r.responseText(), "{\"ok\":true}");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& raw = requests[0];
    EXPECT_EQ(raw.rfind("POST /api/paas/v4/chat/completions HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(raw.find("\r\nContent-Type: application/json\r\nAuthorization: aaa.bbb.ccc\r\n"),
              std::string::npos);
    EXPECT_EQ(raw.find("Expect:"), std::string::npos);
    EXPECT_EQ(raw.substr(raw.size() - body.size()), body);
}

TEST(HttpClient, StatusCodesAreReportedAndOnlyErrorStatusesCarryAnErrorText) {
    struct Case {
        std::string statusLine;
        long code;
        std::string error;
    };
    const Case cases[] = {
        {"HTTP/1.1 500 Internal Server Error", 500, "HTTP/1.1 500 Internal Server Error"},
        {"HTTP/1.1 401 Unauthorized", 401, "HTTP/1.1 401 Unauthorized"},
        {"HTTP/1.1 201 Created", 201, ""},
    };
    for (const Case& c : cases) {
        RawServer server([&](const std::string&) { return reply(c.statusLine, "{\"error\":{}}"); });
        World w;
        HttpRequest r = HttpRequest::post(server.url(), "x");
        r.send();
        ASSERT_TRUE(complete(w, r));
        EXPECT_TRUE(r.hasResponse());
        EXPECT_EQ(r.responseCode(), c.code);
        EXPECT_EQ(r.error(), c.error);
        EXPECT_EQ(r.responseText(), "{\"error\":{}}");
    }
}

TEST(HttpClient, TransportFailuresCarryTheTransportsDescription) {
    int closedPort = 0;
    {
        RawServer gone([](const std::string&) { return std::nullopt; });
        closedPort = gone.port();
    }
    RawServer dropping([](const std::string&) { return std::nullopt; });
    RawServer truncating([](const std::string&) {
        return std::optional<std::string>("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
    });
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(closedPort) + "/",  // nobody listens
        dropping.url(),                                          // closed without a reply
        truncating.url(),                                        // closed mid-reply
        "file:///etc/hostname",                                  // not a web address
    };
    World w;
    for (const std::string& url : urls) {
        HttpRequest r = HttpRequest::post(url, "x");
        r.send();
        ASSERT_TRUE(complete(w, r)) << url;
        EXPECT_FALSE(r.hasResponse()) << url;
        EXPECT_FALSE(r.error().empty()) << url;
    }
}

TEST(HttpClient, CompletionRunsInsideAFrameAndLateRegistrationRunsAtOnce) {
    RawServer server([](const std::string&) { return reply("HTTP/1.1 200 OK", "done"); });
    World w;
    HttpRequest r = HttpRequest::post(server.url(), "x");
    bool called = false;
    bool insideFrame = false;
    r.onCompleted([&] {
        called = true;
        insideFrame = w.inFrame();
    });
    r.send();
    EXPECT_FALSE(called);
    ASSERT_TRUE(w.runUntil([&] { return called; }, 5000));
    EXPECT_TRUE(insideFrame);

    int late = 0;
    r.onCompleted([&] { ++late; });
    EXPECT_EQ(late, 1);
    w.runFrames(3);
    EXPECT_EQ(late, 1);
}

TEST(HttpClient, DestroyingARequestInFlightAbortsItWithoutACallback) {
    RawServer server([](const std::string&) { return reply("HTTP/1.1 200 OK", "late"); });
    World w;
    bool called = false;
    {
        HttpRequest r = HttpRequest::post(server.url(), "x");
        r.onCompleted([&] { called = true; });
        r.send();
        EXPECT_TRUE(HttpClient::of(w).busy());
        EXPECT_EQ(HttpClient::of(w).inFlight(), 1u);
    }
    EXPECT_FALSE(HttpClient::of(w).busy());
    w.runFrames(30);
    EXPECT_FALSE(called);
}

TEST(HttpClient, AnAbandonedTaskReleasesItsRequest) {
    RawServer server([](const std::string&) { return reply("HTTP/1.1 200 OK", "x"); });
    World w;
    bool alive = true;
    bool resumed = false;
    auto body = [](std::string url, bool* resumedOut) -> Task<void> {
        HttpRequest r = HttpRequest::post(std::move(url), "x");
        r.send();
        struct Wait {
            HttpRequest* r;
            bool await_ready() { return r->isDone(); }
            void await_suspend(std::coroutine_handle<> h) {
                r->onCompleted([h] { h.resume(); });
            }
            void await_resume() {}
        };
        co_await Wait{&r};
        *resumedOut = true;
    };
    async::spawn(body(server.url(), &resumed), "fetch", [&alive] { return alive; });
    EXPECT_EQ(HttpClient::of(w).inFlight(), 1u);
    alive = false;
    w.frame(0.016f);
    EXPECT_EQ(HttpClient::of(w).inFlight(), 0u);
    w.runFrames(30);
    EXPECT_FALSE(resumed);
}

TEST(HttpClient, MalformedHeadersAreRefusedWithALogLine) {
    ScopedLogCapture log(true);
    RawServer server([](const std::string&) { return reply("HTTP/1.1 200 OK", ""); });
    World w;
    HttpRequest r = HttpRequest::post(server.url(), "x");
    r.setRequestHeader("X-Injected", "a\r\nEvil: yes");
    r.setRequestHeader("X-Fine", "ok");
    r.send();
    ASSERT_TRUE(complete(w, r));
    ASSERT_EQ(log.texts(LogLevel::Error).size(), 1u);
    const std::string raw = server.requests().at(0);
    EXPECT_EQ(raw.find("Evil"), std::string::npos);
    EXPECT_NE(raw.find("X-Fine: ok\r\n"), std::string::npos);
}

TEST(HttpClient, AWaitingRequestLetsAnIdleLoopSleepInsteadOfSpinning) {
    RawServer server([](const std::string&) { return reply("HTTP/1.1 200 OK", "x"); });
    World w;
    HttpRequest r = HttpRequest::post(server.url(), "x");
    r.send();
    EXPECT_TRUE(w.async().ioBusy());
    bool called = false;
    r.onCompleted([&] { called = true; });
    // The window loop's idle wait returns once the socket has work.
    for (int i = 0; i < 500 && !called; ++i) {
        w.async().idleWait(50);
        w.frame(0.016f);
    }
    EXPECT_TRUE(called);
    EXPECT_FALSE(w.async().ioBusy());
}
