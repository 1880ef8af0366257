#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A stand-in for the GLM chat-completions service, on the loopback
// interface, for tests and for playing without an account. It serves
// POST /api/paas/v4/chat/completions over HTTP or HTTPS, checks the
// Authorization token as the service does (401 otherwise), answers in the
// service's reply form, and can be told to misbehave. A request body larger
// than kMaxRequestBytes is refused unread (413).
namespace glmstandin {

inline constexpr std::size_t kMaxRequestBytes = std::size_t{8} << 20;

// A misbehaviour for one request (or for every request, as the standing fault).
struct Fault {
    enum class Kind {
        Status,          // this status; 2xx with a normal reply body, others with an error body
        Code1301,        // status 400 with the service's error code "1301"
        EmptyChoices,    // 200 with "choices": []
        MissingChoices,  // 200 with no "choices" member
        NullChoices,     // 200 with "choices": null
        NullChoice,      // 200 with "choices": [null]
        EmptyBody,       // 200 with an empty body
        NullBody,        // 200 with the body "null"
        InvalidJson,     // 200 with a body cut off mid-value
        Delay,           // the normal reply after delayMs
        Drop,            // the connection closes in the middle of the reply
        Raw,             // status and body exactly as given
    };
    Kind kind = Kind::Status;
    int status = 500;
    int delayMs = 0;
    std::string body;

    // "status:N", "1301", "empty-choices", "missing-choices", "null-choices",
    // "null-choice", "empty-body", "null", "invalid-json", "delay:MS", "drop".
    static std::optional<Fault> parse(std::string_view text);
    static Fault withStatus(int status);
    static Fault delay(int ms);
    static Fault raw(int status, std::string body);
    static Fault of(Kind kind);
};

struct ReceivedRequest {
    std::string body;
    std::string authorization;
    std::string contentType;
    bool authorized = false;
    int status = 0;    // what the stand-in answered; 0 for a dropped connection
    std::string kind;  // "question", "verdict", "tool_call", "chat", "fault" or "rejected"
};

struct StandInOptions {
    std::string key;  // "<key id>.<secret>"; empty for the game's stand-in key
    int port = 0;     // 0 for any free port
    bool https = false;
    // The record of received(): the latest requests, as many as fit both
    // bounds; older ones are forgotten (requestCount() still counts them).
    // 0 keeps none.
    std::size_t keepRequests = 256;
    std::size_t keepBytes = std::size_t{32} << 20;  // bodies and headers kept
};

class GlmStandIn {
public:
    // Listens before returning; throws std::runtime_error when it cannot.
    explicit GlmStandIn(StandInOptions options = {});
    ~GlmStandIn();
    GlmStandIn(const GlmStandIn&) = delete;
    GlmStandIn& operator=(const GlmStandIn&) = delete;

    int port() const;
    // The full chat-completions address.
    std::string url() const;
    // Over HTTPS, the authority that signed the server's certificate (PEM).
    const std::string& caPem() const;
    // Writes caPem() to a file for clients; throws when it cannot.
    void writeCaFile(const std::string& path) const;

    // The next request without a fault of its own takes the first queued one.
    void pushFault(Fault fault);
    // Applies to every request when no queued fault is left; none to clear.
    void setStandingFault(std::optional<Fault> fault);

    // The latest requests answered (a delayed one once its answer goes),
    // oldest first, within the bounds of StandInOptions.
    std::vector<ReceivedRequest> received() const;
    // Requests answered so far, kept in the record or not.
    std::size_t requestCount() const;
    // Requests that have arrived, answered or still held by a delay.
    std::size_t arrivedCount() const;

    // One line per request, called on a server thread; never holds a token.
    void setLog(std::function<void(const std::string&)> log);

    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace glmstandin
