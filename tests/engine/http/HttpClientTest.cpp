/*
 * Drives HTTP requests from a World's frame loop against small local servers and checks the
 * status, body, error text and timing that a request reports. A request is built, given headers or
 * limits, sent, and then frames run until its completion callback fires; only then is the reply
 * read. Where the wire format matters, the bytes that the server received are inspected. Servers
 * are declared before the World, so they outlive it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "RawServer.h"
#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpRequest.h"
#include "engine/scene/World.h"

using namespace engine;
using engine::http::HttpClient;
using engine::http::HttpRequest;

namespace {

// Content-Length counts bytes, not characters, and is taken from the body so that the two always
// agree.
std::string reply(const std::string& statusLine, const std::string& body) {
    return statusLine + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Runs frames until the request completes; false if it never does.
bool complete(World& w, HttpRequest& r, bool* calledBack = nullptr) {
    bool called = false;
    // If the request has already finished, the callback runs right here and the wait below ends at
    // once.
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
    // send only starts the transfer; the request finishes while frames run.
    EXPECT_FALSE(r.isDone());
    ASSERT_TRUE(complete(w, r));

    EXPECT_TRUE(r.hasResponse());
    EXPECT_EQ(r.responseCode(), 200);
    EXPECT_EQ(r.error(), "");
    EXPECT_EQ(r.responseText(), "{\"ok\":true}");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& raw = requests[0];
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(raw.rfind("POST /api/paas/v4/chat/completions HTTP/1.1\r\n", 0), 0u);
    // One search string spanning both headers checks their order and that nothing stands between
    // them.
    EXPECT_NE(raw.find("\r\nContent-Type: application/json\r\nAuthorization: aaa.bbb.ccc\r\n"),
              std::string::npos);
    EXPECT_EQ(raw.find("Expect:"), std::string::npos);
    // The body has to be the very end of the request, byte for byte, with no re-encoding of the
    // line breaks or the Chinese text.
    EXPECT_EQ(raw.substr(raw.size() - body.size()), body);
}

TEST(HttpClient, StatusCodesAreReportedAndOnlyErrorStatusesCarryAnErrorText) {
    struct Case {
        std::string statusLine;
        long code;
        std::string error;
    };
    // An error status still counts as a response: its body stays readable and its status line,
    // unchanged, becomes the error text. A success status other than 200 leaves the error empty.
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
        // This server exists only to obtain a port number. It is destroyed at the end of the
        // block, so nothing listens on that port when the first URL is tried.
        RawServer gone([](const std::string&) { return std::nullopt; });
        closedPort = gone.port();
    }
    RawServer dropping([](const std::string&) { return std::nullopt; });
    RawServer truncating([](const std::string&) {
        // Promises 100 bytes and delivers 5.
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
        // The truncated reply did bring a 200 status line, yet an incomplete body means no
        // response at all.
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
    // Registered before send, so the callback can record whether a frame was in progress when it
    // ran.
    r.onCompleted([&] {
        called = true;
        insideFrame = w.inFrame();
    });
    r.send();
    EXPECT_FALSE(called);
    ASSERT_TRUE(w.runUntil([&] { return called; }, 5000));
    EXPECT_TRUE(insideFrame);

    int late = 0;
    // The request is already complete, so the callback runs inside this call. The frames that
    // follow show that it is not queued to run a second time.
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
        // The end of this block destroys the request while it is still in flight, which must
        // remove it from the World's client at once, without a frame being run.
        HttpRequest r = HttpRequest::post(server.url(), "x");
        r.onCompleted([&] { called = true; });
        r.send();
        EXPECT_TRUE(HttpClient::of(w).busy());
        EXPECT_EQ(HttpClient::of(w).inFlight(), 1u);
    }
    EXPECT_FALSE(HttpClient::of(w).busy());
    // Gives the reply time to arrive, so a transfer that had survived would have fired the
    // callback.
    w.runFrames(30);
    EXPECT_FALSE(called);
}

TEST(HttpClient, AnAbandonedTaskReleasesItsRequest) {
    RawServer server([](const std::string&) { return reply("HTTP/1.1 200 OK", "x"); });
    World w;
    bool alive = true;
    bool resumed = false;
    // The URL is taken by value and so lives in the coroutine frame, as does the request.
    // Destroying the frame therefore destroys the request, and that aborts the transfer.
    auto body = [](std::string url, bool* resumedOut) -> Task<void> {
        HttpRequest r = HttpRequest::post(std::move(url), "x");
        r.send();
        // A hand-written awaiter. It does not suspend if the request is already done; otherwise
        // the completion callback resumes the coroutine. The handle is valid only as long as the
        // coroutine frame, which is why a destroyed request must not call back.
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
    // The task's predicate reads this flag by reference; the next frame finds it false and drops
    // the task.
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
    // The line break inside the value would begin a header of its own on the wire. The whole
    // header is left out and logged once, while the request itself still goes ahead with its other
    // header.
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
    // True from send until completion; this is how a loop knows that it has network work to wait
    // for.
    EXPECT_TRUE(w.async().ioBusy());
    bool called = false;
    r.onCompleted([&] { called = true; });
    // The window loop's idle wait returns once the socket has work.
    for (int i = 0; i < 500 && !called; ++i) {
        // The wait alone does not finish the request, because completion callbacks run inside a
        // frame.
        w.async().idleWait(50);
        w.frame(0.016f);
    }
    EXPECT_TRUE(called);
    EXPECT_FALSE(w.async().ioBusy());
}

TEST(HttpClient, AReplyBodyPastTheLimitFailsTheRequestWhetherAnnouncedOrStreamed) {
    // 5 MiB, which is above the default limit of 4 MiB checked below.
    const std::string big(5u << 20, 'x');
    // This reply states its length in the head, so its size is known before the body arrives. The
    // streamed one has no Content-Length and ends when the connection closes, so its size shows
    // only as bytes come in.
    RawServer announced([&](const std::string&) { return reply("HTTP/1.1 200 OK", big); });
    RawServer streamed([&](const std::string&) {
        return std::optional<std::string>("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big);
    });
    RawServer exact([&](const std::string&) {
        return std::optional<std::string>("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" +
                                          std::string(1000, 'y'));
    });
    struct Case {
        std::string url;
        std::size_t limit;
        bool fits;
    };
    const std::size_t kDefault = HttpRequest::Limits{}.maxResponseBytes;
    // The last two cases pin the boundary: a body of 1000 bytes passes a limit of 1000 and fails
    // one of 999.
    const Case cases[] = {
        {announced.url(), kDefault, false}, {streamed.url(), kDefault, false}, {announced.url(), 4096, false},
        {streamed.url(), 4096, false},      {exact.url(), 1000, true},         {exact.url(), 999, false},
    };
    EXPECT_EQ(kDefault, 4u << 20);
    World w;
    for (const Case& c : cases) {
        HttpRequest r = HttpRequest::post(c.url, "x");
        // The limits not named here keep their defaults.
        r.setLimits({.maxResponseBytes = c.limit});
        r.send();
        ASSERT_TRUE(complete(w, r)) << c.url;
        EXPECT_EQ(r.hasResponse(), c.fits) << c.url << " " << c.limit;
        if (c.fits) {
            EXPECT_EQ(r.responseText().size(), 1000u);
        } else {
            EXPECT_EQ(r.error(),
                      "the reply body is larger than the limit of " + std::to_string(c.limit) + " bytes");
            // Bytes received before the limit was hit are not handed out.
            EXPECT_TRUE(r.responseText().empty());
        }
    }
}

TEST(HttpClient, EveryRequestHasItsOwnConnectionSoADroppedOneIsNotSilentlyResent) {
    // Answers with the connection kept open, then drops any further request
    // on it unanswered: a client that reuses the connection and re-sends by
    // itself shows up as a request that arrives twice.
    RawServer* self = nullptr;
    // The handler has to ask its own server about the connection, but the server does not exist
    // yet when the lambda is made. It therefore captures the pointer by reference, and the pointer
    // is filled in before the first request is sent.
    RawServer server(
        [&self](const std::string&) -> std::optional<std::string> {
            if (self->earlierOnConnection() > 0) return std::nullopt;
            return std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        },
        true);
    self = &server;
    World w;
    for (int i = 0; i < 3; ++i) {
        HttpRequest r = HttpRequest::post(server.url(), "request " + std::to_string(i));
        r.send();
        ASSERT_TRUE(complete(w, r));
        EXPECT_TRUE(r.hasResponse()) << i;
        EXPECT_EQ(r.responseText(), "ok");
    }
    EXPECT_EQ(server.requests().size(), 3u);
    // A reused connection would repeat a number, and a request sent twice would make the list
    // longer than three.
    EXPECT_EQ(server.connectionOfEach(), (std::vector<int>{0, 1, 2}));
}

TEST(HttpClient, APeerThatStallsOrTricklesFailsTheRequestAtItsTimeLimit) {
    // Silent after reading the request; a head and then nothing (the speed
    // is averaged over a few seconds, so this one takes longer); and a byte
    // every 100 ms, which never stalls but never ends.
    RawServer* self[3] = {};
    // Builds a handler that writes to the socket itself. The prefix and flag are copied because
    // they outlast this call; the array is captured by reference because its pointers are set only
    // after the servers exist.
    auto hold = [&self](int which, std::string prefix, bool trickle) {
        return [&self, which, prefix, trickle](int socket, const std::string&) {
            ::send(socket, prefix.data(), prefix.size(), MSG_NOSIGNAL);
            // Holds the connection open until the server shuts down, so the client is the side
            // that has to give up.
            while (!self[which]->stopping()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                // A failed send means that the client has gone. MSG_NOSIGNAL turns that into a
                // return value instead of a signal that would end the process.
                if (trickle && ::send(socket, "x", 1, MSG_NOSIGNAL) < 0) return;
            }
        };
    };
    RawServer silent(hold(0, "", false));
    RawServer head(hold(1, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nabc", false));
    RawServer trickling(hold(2, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", true));
    self[0] = &silent;
    self[1] = &head;
    self[2] = &trickling;
    struct Case {
        RawServer* server;
        HttpRequest::Limits limits;
    };
    // At ten bytes a second the trickling body would need 10,000 seconds. Its stall limit is set
    // far out of reach, so only the total limit can end it.
    const Case cases[] = {
        {&silent, {.stallSeconds = 1}},
        {&head, {.stallSeconds = 1}},
        {&trickling, {.stallSeconds = 60, .totalSeconds = 1}},
    };
    World w;
    for (const Case& c : cases) {
        HttpRequest r = HttpRequest::post(c.server->url(), "x");
        r.setLimits(c.limits);
        r.send();
        const auto started = std::chrono::steady_clock::now();
        bool called = false;
        r.onCompleted([&called] { called = true; });
        // Measured on the real clock, since the limits are in real seconds. The 15-second guard
        // keeps a broken limit from hanging the test.
        while (!called && std::chrono::steady_clock::now() - started < std::chrono::seconds(15)) {
            w.async().idleWait(50);
            w.frame(0.016f);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ASSERT_TRUE(called);
        EXPECT_FALSE(r.hasResponse());
        EXPECT_EQ(r.error(), "Timeout was reached");
        // Slightly under one second, because the clock is started after send.
        EXPECT_GE(seconds, 0.9);
        EXPECT_LT(seconds, 9.0);
    }
}

TEST(HttpClient, PlainHttpIsRefusedUnlessTheHostIsThisMachine) {
    RawServer server([](const std::string&) { return reply("HTTP/1.1 200 OK", "local"); });
    const std::string port = std::to_string(server.port());
    const std::string refusal = "plain HTTP is refused for a host that is not this machine; use HTTPS";
    World w;
    for (const std::string& url : std::vector<std::string>{
             "http://10.1.2.3:" + port + "/", "http://example.invalid/", "HTTP://service.example.invalid/api",
             "http://127.0.0.1.example.com/", "http://127.0.0.1@192.0.2.1/", "http://[::ffff:127.0.0.1]/"}) {
        HttpRequest r = HttpRequest::post(url, "x");
        r.send();
        EXPECT_TRUE(r.isDone()) << url;  // refused before any connection
        EXPECT_EQ(r.error(), refusal) << url;
    }
    EXPECT_TRUE(server.requests().empty());
    // Host names are compared without regard to case, and a port, path or query does not affect
    // the decision.
    for (const std::string& url :
         std::vector<std::string>{"http://127.0.0.1:" + port + "/", "http://localhost:" + port + "/",
                                  "http://LocalHost:" + port + "/", "http://127.0.0.1:" + port + "/x?y"}) {
        HttpRequest r = HttpRequest::post(url, "x");
        r.send();
        ASSERT_TRUE(complete(w, r)) << url;
        EXPECT_EQ(r.responseText(), "local") << url;
    }
    // Other loopback forms are let through (nobody listens there).
    for (const std::string url : {"http://[::1]:1/", "http://127.9.9.9:1/"}) {
        HttpRequest r = HttpRequest::post(url, "x");
        r.send();
        ASSERT_TRUE(complete(w, r)) << url;
        EXPECT_FALSE(r.hasResponse());
        // They fail too, but with another error text, which shows that a connection was attempted.
        EXPECT_NE(r.error(), refusal) << url;
    }
}

TEST(HttpClient, AConnectionThatIsNeverAcceptedFailsAtTheConnectLimit) {
    // A listener that accepts nothing, its queue filled: further connection
    // requests go unanswered.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero, so the system picks a free one; getsockname below reads it back into
    // addr.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // A backlog of 0 makes the queue as short as the system allows, so the few sockets below can
    // fill it.
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, because a connect that finds the queue full would otherwise hang the test
        // here.
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(s);
    }
    // Lets the connections above settle into the queue before the request tries to join them.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    World w;
    HttpRequest r = HttpRequest::post("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/", "x");
    // Only the connect limit is shortened, so a failure after about one second points to it.
    r.setLimits({.connectSeconds = 1});
    r.send();
    const auto started = std::chrono::steady_clock::now();
    bool called = false;
    r.onCompleted([&called] { called = true; });
    while (!called && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
        w.async().idleWait(50);
        w.frame(0.016f);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The sockets are closed before the assertions, since a failing ASSERT leaves the function and
    // would skip the cleanup.
    for (int s : fillers) ::close(s);
    ::close(listener);
    ASSERT_TRUE(called);
    EXPECT_FALSE(r.hasResponse());
    EXPECT_EQ(r.error(), "Timeout was reached");
    EXPECT_GE(seconds, 0.9);
    EXPECT_LT(seconds, 5.0);
}
