/*
 * Carries a conversation to the chat service over HTTP and repeats the exchange until a status-200
 * reply, a thrown error or the engine's stop ends it. Each attempt builds a record of borrowed
 * pointers, writes it as JSON, signs a fresh token from the configured key, then sends and awaits
 * the request. The outcome picks the path: a 200 reply is read and returned, a code-1301 reply may
 * repeat at once, and other failures wait first. Address, key and certificate file are static
 * state shared by all calls, so they must be set before the first request.
 */
#include "core/glm/GlmHandler.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/glm/ExtensionMethods.h"
#include "engine/async/AsyncScheduler.h"
#include "engine/core/Log.h"
#include "engine/crypto/Crypto.h"
#include "engine/http/HttpRequest.h"
#include "engine/json/Utf8.h"
#include "engine/scene/World.h"

namespace kinesis::glm {

namespace {

constexpr std::int64_t kOneHourMs = 3'600'000;

// "a.b.c" gives a, b, c; "abc" gives one piece; "" gives one empty piece.
std::vector<std::string_view> splitAtFullStops(std::string_view key) {
    // The pieces are views into the caller's text, so that text must outlive them. A piece is
    // pushed before the loop can return, so the list is never empty and _apiKey can take element 0
    // unchecked.
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = key.find('.', start);
        pieces.push_back(
            key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return pieces;
        // After a closing full stop, start equals the length, which substr accepts: "a." gives "a"
        // and one empty piece.
        start = dot + 1;
    }
}

float clampTemperature(float t) {
    // NaN stays NaN and is written as null.
    if (t < 0.0f) return 0.0f;
    if (t > 1.0f) return 1.0f;
    // Both comparisons are false for NaN, so it leaves here together with the values from 0 to 1.
    return t;
}

}  // namespace

void GlmHandler::Configure(std::string url, std::string key, std::string caFile) {
    _url = std::move(url);
    _key = std::move(key);
    _caFile = std::move(caFile);
}

// ---- token ----

std::int64_t GlmHandler::NowMilliseconds() {
    if (clock_ != nullptr) return clock_();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string GlmHandler::_apiKey() {
    return std::string(splitAtFullStops(_key)[0]);
}

std::string GlmHandler::_secretKey() {
    const auto pieces = splitAtFullStops(_key);
    if (pieces.size() < 2) {
        throw GlmKeyError(
            "the GLM API key has no full stop, so it has no signing secret and no token can be made");
    }
    // Pieces after the second are ignored: the key "a.b.c" signs with "b".
    return std::string(pieces[1]);
}

std::string GlmHandler::GetToken() {
    // The token lasts one hour: a clock at 1,000 gives an expiration of 3,601,000.
    const std::int64_t expiration = NowMilliseconds() + kOneHourMs;
    const std::int64_t timestamp = NowMilliseconds();
    return GenerateJwtToken(_apiKey(), expiration, timestamp);
}

std::string GlmHandler::GenerateJwtToken(std::string_view apiKeyId, std::int64_t expirationMilliseconds,
                                         std::int64_t timestampMilliseconds) {
    const std::string header = Base64UrlEncode(R"({"alg":"HS256","sign_type":"SIGN"})");
    std::string payloadText = "{\"api_key\":\"";
    payloadText += apiKeyId;
    payloadText += "\",\"exp\":";
    payloadText += std::to_string(expirationMilliseconds);
    payloadText += ", \"timestamp\":";
    payloadText += std::to_string(timestampMilliseconds);
    payloadText += '}';
    const std::string payload = Base64UrlEncode(payloadText);
    // The signature covers the encoded header and payload joined by a full stop. The same string
    // is sent, so the signed and the sent text cannot differ.
    const std::string signingInput = header + "." + payload;
    const std::string signature = HMACsha256(_secretKey(), signingInput);
    return signingInput + "." + signature;
}

std::string GlmHandler::Base64UrlEncode(std::string_view input) {
    return engine::crypto::base64UrlEncode(input);
}

std::string GlmHandler::HMACsha256(std::string_view apiSecretIsKey, std::string_view buider) {
    std::string mac = engine::crypto::hmacSha256(apiSecretIsKey, buider);
    std::string encoded = engine::crypto::base64UrlEncode(mac);
    std::fill(mac.begin(), mac.end(), '\0');
    return encoded;
}

// ---- the request loop ----

GlmHandler::RequestData GlmHandler::BuildRequest(const Conversation* messages, float temperature,
                                                 const ToolList* tools) {
    RequestData data;
    data.model = "glm-4-flash";
    data.messages = messages;
    data.temperature = clampTemperature(temperature);
    data.tools = tools;
    return data;
}

engine::Task<std::optional<SendData>> GlmHandler::GenerateGlmResponse(Conversation chatHistory,
                                                                      float temperature,
                                                                      std::optional<ToolList> toolList) {
    // The list moves into shared ownership, and the other overload's coroutine holds that pointer
    // until it ends.
    return GenerateGlmResponse(std::make_shared<const Conversation>(std::move(chatHistory)), temperature,
                               std::move(toolList));
}

engine::Task<std::optional<SendData>> GlmHandler::GenerateGlmResponse(
    std::shared_ptr<const Conversation> chatHistory, float temperature, std::optional<ToolList> toolList) {
    int run1301 = 0;  // code-1301 replies in a row
    while (true) {
        // Both pointers lead to parameters kept in the coroutine's frame. WriteRequest turns them
        // into text before the await, so messages appended later miss this attempt.
        const RequestData data =
            BuildRequest(chatHistory.get(), temperature, toolList ? &*toolList : nullptr);
        engine::http::HttpRequest request = engine::http::HttpRequest::post(_url, WriteRequest(data));
        request.setRequestHeader("Content-Type", "application/json");
        // The token is made before send, so a GlmKeyError leaves the loop with nothing sent.
        request.setRequestHeader("Authorization", GetToken());
        if (!_caFile.empty()) request.setCaFile(_caFile);
        request.setLimits(limits_);
        request.send();
        co_await ExtensionMethods::GetAwaiter(request);

        if (request.hasResponse() && request.responseCode() == 200) {
            // An unreadable reply throws out of the loop here and is not retried.
            ResponseData response = ReadResponse(request.responseText());
            if (response.choices.empty()) {
                engine::log::warning("GLM回复为空！\n" +
                                     engine::json::boundedForLog(request.responseText(), kLoggedBodyChars));
                co_return std::nullopt;
            }
            // ReadResponse refuses a null first choice, so front() holds a value. Its message may
            // still be absent, which yields none.
            co_return std::move(response.choices.front()->message);
        }
        if (request.hasResponse() && Reports1301(request.responseText())) {
            engine::log::warning("GLM返回代码1301，代表生成了不良信息，重新生成中……");
            // The first and second 1301 in a row count 1 and 2 and retry at once; the third
            // reaches 3 and falls through to the wait.
            if (++run1301 < k1301RunBeforeWait) continue;
        } else {
            engine::log::warning("GLM请求出错，三秒后重新尝试请求。\n\r" + request.error());
        }
        run1301 = 0;
        co_await WaitBeforeRetry();
        // Tested after the wait, so an engine that stopped meanwhile gets no further attempt.
        if (!engine::isRunning()) co_return std::nullopt;
    }
}

double GlmHandler::WaitClockMs() {
    if (waitClock_ != nullptr) return waitClock_();
    using namespace std::chrono;
    // A steady clock, since a change of the system time must not stretch or cut the wait.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

engine::Task<void> GlmHandler::WaitBeforeRetry() {
    // Engine delays run on the unscaled clock, which a headless run steps
    // faster than real time: wait in short delays until the wait clock says
    // the time is up. A slow frame overshoots by at most one step.
    constexpr double kStepMs = 250.0;
    const double start = WaitClockMs();
    while (true) {
        // Measured from the start each time, so errors of single delays do not add up: after 2900
        // ms, 100 are left and the last delay is 100, not 250.
        const double left = kRetryDelayMs - (WaitClockMs() - start);
        if (left <= 0.0) co_return;
        co_await engine::async::delay(std::min(left, kStepMs));
    }
}

// ---- the example tool ----

GlmFunctionTool GlmHandler::GetDummyFunctionTool() {
    GlmFunctionTool tool("get_flight_number", "根据始发地、目的地和日期，查询对应日期的航班号");
    tool.AddProperty("departure", "string", "出发地");
    tool.AddProperty("destination", "string", "目的地");
    tool.AddProperty("date", "string", "日期");
    return tool;
}

}  // namespace kinesis::glm
