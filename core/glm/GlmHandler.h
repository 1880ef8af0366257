#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/glm/GlmTool/GlmFunctionTool.h"
#include "core/glm/GlmTool/GlmTool.h"
#include "core/glm/SendData.h"
#include "engine/async/Task.h"
#include "engine/http/HttpRequest.h"

namespace kinesis::glm {

// A status-200 reply that cannot be read as a chat-completions reply.
class GlmReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The API key cannot be split into a key id and a secret.
class GlmKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The client of the GLM chat-completions service.
class GlmHandler {
public:
    GlmHandler() = delete;

    using Conversation = std::vector<SendData>;
    using ToolList = std::vector<std::shared_ptr<const GlmTool>>;

    // Sends the conversation, oldest message first, and yields the first
    // choice's message of the reply (none when it carries none).
    //
    // The list stays the caller's: the client only reads it, afresh for every
    // attempt, so a message the caller appends while a failed attempt waits
    // goes out with the next one. Holding it by shared_ptr keeps it alive for
    // the whole operation even if the caller goes away.
    //
    // The temperature is sent clamped to 0..1. A failed exchange (including
    // no reply at all: a dropped connection, a body over the HTTP client's
    // size limit, or a peer that stops making progress) is logged and
    // retried after 3000 ms of real time, in a window and headless alike, for
    // as long as the game runs (none once it has stopped). The service's code
    // 1301 is retried at once, but a run of k1301RunBeforeWait of them in a
    // row is followed by the same wait, so that no reply can drive a tight
    // request loop. Every attempt is a new request with a new token. A
    // status-200 reply without choices logs a warning and yields none.
    // Errors, raised at the await: GlmReplyError for an unreadable status-200
    // reply, GlmKeyError when the key has no full stop (before anything is
    // sent).
    static engine::Task<std::optional<SendData>> GenerateGlmResponse(
        std::shared_ptr<const Conversation> chatHistory, float temperature = 0.6f,
        std::optional<ToolList> toolList = std::nullopt);
    // For a fresh conversation that only this call uses.
    static engine::Task<std::optional<SendData>> GenerateGlmResponse(
        Conversation chatHistory, float temperature = 0.6f, std::optional<ToolList> toolList = std::nullopt);

    // An example tool that looks up a flight number. Nothing calls it.
    static GlmFunctionTool GetDummyFunctionTool();

    // The two settings (and an extra certificate-authority file, empty for
    // none), fixed at start-up before the first request. See GlmSettings.h.
    static void Configure(std::string url, std::string key, std::string caFile = {});

    static constexpr double kRetryDelayMs = 3000.0;
    static constexpr int k1301RunBeforeWait = 3;
    // A reply body goes to the log as at most this many characters.
    static constexpr std::size_t kLoggedBodyChars = 200;

private:
    friend struct GlmHandlerTesting;

    struct RequestData {
        std::string model;
        const Conversation* messages = nullptr;  // the caller's list itself
        float temperature = 0.0f;
        const ToolList* tools = nullptr;  // none when null
    };
    struct ResponseChoice {
        std::int32_t index = 0;
        std::optional<std::string> finish_reason;
        std::optional<SendData> message;
    };
    struct ResponseData {
        std::optional<std::string> id;
        std::optional<std::string> created;
        std::optional<std::string> model;
        std::vector<std::optional<ResponseChoice>> choices;
    };

    // Step one of an attempt: the record to write, temperature clamped.
    static RequestData BuildRequest(const Conversation* messages, float temperature, const ToolList* tools);

    static inline std::string _url;
    static inline std::string _key;
    static inline std::string _caFile;

    // The request body: indented JSON, byte for byte as the service expects.
    static std::string WriteRequest(const RequestData& data);
    // Throws GlmReplyError when the text is not a reply of the expected form.
    static ResponseData ReadResponse(std::string_view body);
    // Whether a failed reply carries the service's result code 1301.
    static bool Reports1301(std::string_view body);

    // The key id and the secret: the first and second pieces of the key split
    // at every full stop, worked out anew on each read.
    static std::string _apiKey();
    static std::string _secretKey();

    static std::string GetToken();
    static std::string GenerateJwtToken(std::string_view apiKeyId, std::int64_t expirationMilliseconds,
                                        std::int64_t timestampMilliseconds);
    static std::string Base64UrlEncode(std::string_view input);
    static std::string HMACsha256(std::string_view apiSecretIsKey, std::string_view buider);

    // Milliseconds since the Unix epoch; replaceable by tests.
    static std::int64_t NowMilliseconds();
    static inline std::int64_t (*clock_)() = nullptr;

    // The wait after a failure, kRetryDelayMs on the wait clock: real time,
    // unless a test puts it on a clock of its own (the world's simulated one).
    static engine::Task<void> WaitBeforeRetry();
    static double WaitClockMs();
    static inline double (*waitClock_)() = nullptr;
    // What one attempt may cost; tests shorten the time limits.
    static inline engine::http::HttpRequest::Limits limits_{};
};

}  // namespace kinesis::glm
