#include "glmstandin/GlmStandIn.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "Replies.h"
#include "StandInCrypto.h"
#include "core/glm/GlmSettings.h"

namespace glmstandin {

// ---- faults ----

Fault Fault::withStatus(int status) {
    // The status is taken unchecked; the 100..599 range is enforced in parse() alone.
    Fault f;
    f.kind = Kind::Status;
    f.status = status;
    return f;
}

Fault Fault::delay(int ms) {
    Fault f;
    f.kind = Kind::Delay;
    f.delayMs = ms;
    return f;
}

Fault Fault::raw(int status, std::string body) {
    Fault f;
    f.kind = Kind::Raw;
    f.status = status;
    f.body = std::move(body);
    return f;
}

Fault Fault::of(Kind kind) {
    // The other fields keep their defaults, so of(Kind::Status) means a 500 and of(Kind::Delay)
    // waits 0 ms.
    Fault f;
    f.kind = kind;
    return f;
}

std::optional<Fault> Fault::parse(std::string_view text) {
    auto number = [](std::string_view s) -> std::optional<int> {
        // Seven digits at most keeps n at 9999999 or below, so the int cannot overflow:
        // "delay:10000000" is refused, not wrapped. Signs and spaces fail the digit test.
        if (s.empty() || s.size() > 7) return std::nullopt;
        int n = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        return n;
    };
    if (text.rfind("status:", 0) == 0) {
        const auto n = number(text.substr(7));
        // "status:204" passes; "status:99", "status:600" and "status:" do not.
        if (!n || *n < 100 || *n > 599) return std::nullopt;
        return withStatus(*n);
    }
    if (text.rfind("delay:", 0) == 0) {
        const auto n = number(text.substr(6));
        if (!n) return std::nullopt;
        return delay(*n);
    }
    // These must match the whole text. Kind::Raw has no spelling here because it needs a body; it
    // comes from raw().
    const std::pair<std::string_view, Kind> named[] = {
        {"1301", Kind::Code1301},
        {"empty-choices", Kind::EmptyChoices},
        {"missing-choices", Kind::MissingChoices},
        {"null-choices", Kind::NullChoices},
        {"null-choice", Kind::NullChoice},
        {"empty-body", Kind::EmptyBody},
        {"null", Kind::NullBody},
        {"invalid-json", Kind::InvalidJson},
        {"drop", Kind::Drop},
    };
    for (const auto& [name, kind] : named) {
        if (text == name) return of(kind);
    }
    return std::nullopt;
}

// ---- the server ----

namespace {

std::string errorBody(std::string_view code, std::string_view message) {
    return Json{{"error", {{"code", code}, {"message", message}}}}.dump();
}

std::int64_t nowMs() {
    using namespace std::chrono;
    // Wall-clock time, not a steady clock, because a token's expiry is an absolute moment chosen
    // by the client.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The server's handler keeps a reference to this object, so it must stay at one address and
// outlive the server thread; the unique_ptr and the join in stop() see to that.
struct GlmStandIn::Impl {
    StandInOptions options;
    std::string keyId;
    std::string secret;
    // Set only for HTTPS. Declared before server, so it is destroyed after it.
    std::unique_ptr<TestIdentity> identity;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    // Guards the members below. The options, key parts and port above are fixed before the server
    // thread starts, so workers read them unlocked.
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::deque<Fault> faults;
    std::optional<Fault> standing;
    std::deque<ReceivedRequest> received;
    // The sum of sizeOf() over received; it has to change with each push and pop or the byte bound
    // drifts.
    std::size_t receivedBytes = 0;
    std::size_t answered = 0;
    std::function<void(const std::string&)> log;
    std::uint64_t serial = 0;
    // Raised on entry to handle(), while answered is raised in record(). With one request held by
    // a delay after two finished, arrived is 3 and answered is 2.
    std::size_t arrived = 0;

    // Checks the token the way the service does: three base64url segments,
    // an HS256 header, a signature under the key's secret, the key id, and
    // an expiry still ahead.
    std::string tokenProblem(std::string token) const {
        // The prefix is optional and case-sensitive; a bare token is accepted too.
        if (token.rfind("Bearer ", 0) == 0) token.erase(0, 7);
        if (token.empty()) return "no token";
        // With no first dot b becomes npos as well, so one test covers zero and one dots, and the
        // second find rejects a third. For "aa.bb.cc", a is 2 and b is 5.
        const std::size_t a = token.find('.');
        const std::size_t b = a == std::string::npos ? a : token.find('.', a + 1);
        if (b == std::string::npos || token.find('.', b + 1) != std::string::npos)
            return "not three segments";
        const std::string_view t(token);
        const auto header = base64UrlDecode(t.substr(0, a));
        const auto payload = base64UrlDecode(t.substr(a + 1, b - a - 1));
        if (!header || !payload) return "a segment is not base64url";
        // Parsing without exceptions gives a discarded value on bad JSON, which is not an object
        // and so fails the next check.
        const Json h = Json::parse(*header, nullptr, false);
        // The null default makes a missing or non-string "alg" compare unequal instead of
        // throwing.
        if (!h.is_object() || h.value("alg", Json()) != "HS256") return "not an HS256 token";
        // The signed text is the first two segments with their dot, exactly as received. Checking
        // it first means the payload's claims are read only from a token that carries the right
        // signature.
        if (!hs256Matches(t.substr(0, b), t.substr(b + 1), secret)) return "bad signature";
        const Json p = Json::parse(*payload, nullptr, false);
        if (!p.is_object()) return "payload is not an object";
        if (p.value("api_key", Json()) != keyId) return "unknown key id";
        const auto exp = p.find("exp");
        if (exp == p.end() || !exp->is_number_integer()) return "no expiry";
        // Milliseconds on both sides, and an expiry equal to now is already too late. An expiry
        // given in seconds, about 1.7e9 against 1.7e12, reads as expired.
        if (exp->get<std::int64_t>() <= nowMs()) return "expired";
        // Only the presence and type of the timestamp count; it is not compared with the clock.
        if (!p.contains("timestamp") || !p["timestamp"].is_number_integer()) return "no timestamp";
        // An empty string means the token is accepted.
        return {};
    }

    std::optional<Fault> takeFault() {
        std::lock_guard lock(mutex);
        if (!faults.empty()) {
            Fault f = std::move(faults.front());
            faults.pop_front();
            return f;
        }
        // Copied, not consumed. With "delay:50" queued and a standing 500, the first request waits
        // and the following ones get 500.
        return standing;
    }

    // Waits without holding up stop().
    void sleepFor(int ms) {
        std::unique_lock lock(mutex);
        // The wait releases the mutex, so other requests go on. The predicate ignores spurious
        // wake-ups and returns at once if stop() has already run.
        wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
    }

    static std::size_t sizeOf(const ReceivedRequest& r) {
        return r.body.size() + r.authorization.size() + r.contentType.size() + r.kind.size();
    }

    // The last step for each request handled. The line goes to the log only, so it must not
    // contain the token.
    void record(ReceivedRequest r, const std::string& line) {
        std::function<void(const std::string&)> sink;
        {
            std::lock_guard lock(mutex);
            ++answered;
            // Measured before the move below empties r.
            receivedBytes += sizeOf(r);
            received.push_back(std::move(r));
            // Drops the oldest until both bounds hold. A request larger than keepBytes pushes out
            // everything, itself included, and keepRequests of 0 empties the record each time.
            while (!received.empty() &&
                   (received.size() > options.keepRequests || receivedBytes > options.keepBytes)) {
                receivedBytes -= sizeOf(received.front());
                received.pop_front();
            }
            // Copied here and called after the lock is released, so a log function may call
            // received() or setLog() without deadlock. Workers can therefore call it at the same
            // time.
            sink = log;
        }
        if (sink) sink(line);
    }

    std::uint64_t nextSerial() {
        std::lock_guard lock(mutex);
        // The first reply is "standin-1". Requests refused for their token take no number.
        return ++serial;
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex);
            ++arrived;
        }
        ReceivedRequest r;
        r.body = req.body;
        r.authorization = req.get_header_value("Authorization");
        r.contentType = req.get_header_value("Content-Type");

        const std::string problem = tokenProblem(r.authorization);
        if (!problem.empty()) {
            r.status = 401;
            r.kind = "rejected";
            res.status = 401;
            res.set_content(errorBody("1002", "Authorization Token非法，请确认Authorization Token正确传递。"),
                            "application/json");
            record(std::move(r), "401 token refused: " + problem);
            return;
        }
        r.authorized = true;

        const std::uint64_t serial = nextSerial();
        // Taken after the token check, so a 401 leaves the queue for the next accepted request. A
        // request with a bad body does use one up.
        const std::optional<Fault> fault = takeFault();
        // A delay only postpones: the request then takes the normal path, including its 400 check.
        if (fault && fault->kind == Fault::Kind::Delay) sleepFor(fault->delayMs);

        const Json request = Json::parse(req.body, nullptr, false);
        // Other faults answer whatever the body was, so request may be a discarded value here.
        if (fault && fault->kind != Fault::Kind::Delay) {
            answerWithFault(*fault, request, serial, r, res);
            return;
        }
        // The content type is compared whole, so one with a charset parameter gets 400. contains()
        // must come before the subscript, which is undefined on a const object without the key.
        if (r.contentType != "application/json" || !request.is_object() || !request.contains("messages") ||
            !request["messages"].is_array()) {
            r.status = 400;
            r.kind = "rejected";
            res.status = 400;
            res.set_content(errorBody("1214", "请求体不是有效的对话请求"), "application/json");
            record(std::move(r), "400 not a chat-completions request");
            return;
        }
        const Answer answer = answerFor(request);
        r.status = 200;
        r.kind = answer.kind;
        res.status = 200;
        res.set_content(replyBody(answer, serial).dump(), "application/json");
        record(std::move(r), "200 " + answer.kind);
    }

    // Fills in r and moves it into record(), so the caller must not use it afterwards.
    void answerWithFault(const Fault& fault, const Json& request, std::uint64_t serial, ReceivedRequest& r,
                         httplib::Response& res) {
        using K = Fault::Kind;
        int status = 200;
        std::string body;
        // A reply with everything but its choices. The creation time is fixed here, whereas
        // replyBody() reads the clock.
        const Json head = {
            {"id", "standin-" + std::to_string(serial)}, {"created", 1700000000}, {"model", "glm-4-flash"}};
        switch (fault.kind) {
            case K::Status:
                status = fault.status;
                if (status >= 200 && status < 300) {
                    // A body that is not an object becomes {}, which answerFor() treats as an
                    // empty user message, so the reply is still well formed.
                    const Json safe = request.is_object() ? request : Json::object();
                    body = replyBody(answerFor(safe), serial).dump();
                } else {
                    body = errorBody(std::to_string(status), "stand-in fault");
                }
                break;
            case K::Code1301:
                status = 400;
                body = errorBody(
                    "1301",
                    "系统检测到输入或生成内容可能包含不安全或敏感内容，请您避免输入易产生敏感内容的提示语，"
                    "感谢您的配合。");
                break;
            case K::EmptyChoices: {
                Json j = head;
                j["choices"] = Json::array();
                body = j.dump();
                break;
            }
            case K::MissingChoices:
                body = head.dump();
                break;
            case K::NullChoices: {
                Json j = head;
                j["choices"] = nullptr;
                body = j.dump();
                break;
            }
            case K::NullChoice: {
                Json j = head;
                j["choices"] = Json::array({nullptr});
                body = j.dump();
                break;
            }
            case K::EmptyBody:
                break;
            case K::NullBody:
                body = "null";
                break;
            case K::InvalidJson:
                body = "{\"choices\": [{\"message\": ";
                break;
            case K::Raw:
                status = fault.status;
                body = fault.body;
                break;
            case K::Drop:
                // r.status stays 0, which marks a dropped connection in the record.
                r.kind = "fault";
                // Headers promise a body that never comes.
                res.status = 200;
                // Returning false makes httplib give up the write: the client sees a
                // Content-Length of 64, then a closed connection.
                res.set_content_provider(64, "application/json",
                                         [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
                record(std::move(r), "dropped the connection");
                return;
            // handle() deals with delays itself and does not pass them here.
            case K::Delay:
                break;
        }
        r.status = status;
        r.kind = "fault";
        res.status = status;
        res.set_content(body, "application/json");
        record(std::move(r), std::to_string(status) + " fault");
    }
};

// The checks that throw all come before the thread starts. The destructor does not run for a
// failed constructor, and destroying a joinable std::thread would terminate the program.
GlmStandIn::GlmStandIn(StandInOptions options) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.options = std::move(options);
    if (d.options.key.empty()) d.options.key = std::string(kinesis::glm::kStandInKey);
    const std::size_t dot = d.options.key.find('.');
    if (dot == std::string::npos) throw std::runtime_error("stand-in key must be <key id>.<secret>");
    d.keyId = d.options.key.substr(0, dot);
    const std::size_t end = d.options.key.find('.', dot + 1);
    // The secret ends at a second dot, if there is one: "id.sec.extra" gives "id" and "sec".
    d.secret = d.options.key.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);

    if (d.options.https) {
        d.identity = std::make_unique<TestIdentity>();
        auto ssl = std::make_unique<httplib::SSLServer>(static_cast<X509*>(d.identity->certificate()),
                                                        static_cast<EVP_PKEY*>(d.identity->privateKey()));
        if (!ssl->is_valid()) throw std::runtime_error("stand-in: TLS set-up failed");
        d.server = std::move(ssl);
    } else {
        d.server = std::make_unique<httplib::Server>();
    }
    // httplib takes ownership of the pool. Four requests held by delays occupy it, and a fifth is
    // not counted as arrived until one of them ends.
    d.server->new_task_queue = [] { return new httplib::ThreadPool(4); };
    // The default also sets SO_REUSEPORT, which lets a second server share a
    // port that is taken; a taken port must be an error.
    d.server->set_socket_options([](socket_t sock) {
        // Lets a restarted server bind while old connections on the port are still in TIME_WAIT.
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // One request per connection: no idle connection holds up stop().
    d.server->set_keep_alive_max_count(1);
    // httplib refuses a larger body before handle() runs, so it appears in neither the counters
    // nor the log.
    d.server->set_payload_max_length(kMaxRequestBytes);
    d.server->Post(std::string(kinesis::glm::kChatCompletionsPath),
                   [&d](const httplib::Request& req, httplib::Response& res) { d.handle(req, res); });

    if (d.options.port == 0) {
        d.port = d.server->bind_to_any_port("127.0.0.1");
        if (d.port <= 0) throw std::runtime_error("stand-in: no free port on 127.0.0.1");
    } else {
        if (!d.server->bind_to_port("127.0.0.1", d.options.port)) {
            throw std::runtime_error("stand-in: cannot listen on 127.0.0.1:" +
                                     std::to_string(d.options.port));
        }
        d.port = d.options.port;
    }
    // The socket listens already; connections queue until the loop accepts them.
    d.thread = std::thread([&d] { d.server->listen_after_bind(); });
    // The server's stop() only takes effect once its loop runs.
    while (!d.server->is_running()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

GlmStandIn::~GlmStandIn() {
    stop();
}

void GlmStandIn::stop() {
    Impl& d = *impl_;
    {
        // Set under the mutex so that a worker between testing the predicate and going to sleep
        // cannot miss the notification.
        std::lock_guard lock(d.mutex);
        d.stopping = true;
    }
    d.wake.notify_all();
    // False after the first call, so the destructor can follow an explicit stop().
    if (d.thread.joinable()) {
        d.server->stop();
        d.thread.join();
    }
}

int GlmStandIn::port() const {
    return impl_->port;
}

std::string GlmStandIn::url() const {
    return std::string(impl_->options.https ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(impl_->port) + std::string(kinesis::glm::kChatCompletionsPath);
}

const std::string& GlmStandIn::caPem() const {
    // Gives plain HTTP something to return a reference to.
    static const std::string kNone;
    return impl_->identity ? impl_->identity->caPem() : kNone;
}

void GlmStandIn::writeCaFile(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << caPem();
    // A failed open also leaves the stream in a failed state, so this one check covers it.
    if (!out) throw std::runtime_error("stand-in: cannot write " + path);
}

void GlmStandIn::pushFault(Fault fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults.push_back(std::move(fault));
}

void GlmStandIn::setStandingFault(std::optional<Fault> fault) {
    std::lock_guard lock(impl_->mutex);
    impl_->standing = std::move(fault);
}

std::vector<ReceivedRequest> GlmStandIn::received() const {
    std::lock_guard lock(impl_->mutex);
    return {impl_->received.begin(), impl_->received.end()};
}

std::size_t GlmStandIn::requestCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->answered;
}

std::size_t GlmStandIn::arrivedCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->arrived;
}

void GlmStandIn::setLog(std::function<void(const std::string&)> log) {
    std::lock_guard lock(impl_->mutex);
    // A request already in record() may still call the previous function once after this returns.
    impl_->log = std::move(log);
}

}  // namespace glmstandin
