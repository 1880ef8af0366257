/*
 * Opens GlmHandler's private steps to tests: building and writing a request, reading a reply,
 * making a token, and setting the static clocks and limits. The wrappers hold no state of their
 * own, so a test sees the handler's own results and exceptions. The clocks are shared by the whole
 * process, so the two scoped structs install one and put null back on destruction, which keeps one
 * test's clock out of the next.
 */
#pragma once

// Test access to GlmHandler's private operations.
#include <cstdint>
#include <string>

#include "core/glm/GlmHandler.h"
#include "engine/async/AsyncScheduler.h"

namespace kinesis::glm {

struct GlmHandlerTesting {
    static std::string writeRequest(const GlmHandler::Conversation* messages, float temperature,
                                    const GlmHandler::ToolList* tools) {
        return GlmHandler::WriteRequest(GlmHandler::BuildRequest(messages, temperature, tools));
    }
    // An empty result means either no choice at all or a first choice without a message;
    // choiceCount tells the two apart.
    static std::optional<SendData> firstMessage(std::string_view body) {
        auto r = GlmHandler::ReadResponse(body);
        if (r.choices.empty()) return std::nullopt;
        return r.choices.front()->message;
    }
    static std::size_t choiceCount(std::string_view body) {
        return GlmHandler::ReadResponse(body).choices.size();
    }
    static std::optional<std::string> created(std::string_view body) {
        return GlmHandler::ReadResponse(body).created;
    }
    static int firstIndex(std::string_view body) {
        return GlmHandler::ReadResponse(body).choices.front()->index;
    }
    static bool reports1301(std::string_view body) { return GlmHandler::Reports1301(body); }

    static std::string getToken() { return GlmHandler::GetToken(); }
    static std::string generateJwtToken(std::string_view id, std::int64_t exp, std::int64_t ts) {
        return GlmHandler::GenerateJwtToken(id, exp, ts);
    }
    static std::string apiKey() { return GlmHandler::_apiKey(); }
    static std::string secretKey() { return GlmHandler::_secretKey(); }
    static void setClock(std::int64_t (*clock)()) { GlmHandler::clock_ = clock; }
    static void setWaitClock(double (*clock)()) { GlmHandler::waitClock_ = clock; }
    static void setLimits(const engine::http::HttpRequest::Limits& limits) { GlmHandler::limits_ = limits; }
};

// Puts the wait after a failure on the running world's clock (simulated
// frame time in a headless test) until the test ends.
struct ScopedWorldWaitClock {
    ScopedWorldWaitClock() {
        // The lambda captures nothing, so it converts to a plain function pointer. It looks up the
        // scheduler at each reading, so one must exist then.
        GlmHandlerTesting::setWaitClock([] { return engine::AsyncScheduler::require().nowMs(); });
    }
    ~ScopedWorldWaitClock() { GlmHandlerTesting::setWaitClock(nullptr); }
};

// Restores the real clock when a test ends.
struct ScopedClock {
    explicit ScopedClock(std::int64_t (*clock)()) { GlmHandlerTesting::setClock(clock); }
    ~ScopedClock() { GlmHandlerTesting::setClock(nullptr); }
};

}  // namespace kinesis::glm
