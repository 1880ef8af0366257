// The only place that talks to libcurl.
#include "engine/http/HttpClient.h"

#include <curl/curl.h>

#include <arpa/inet.h>
#include <poll.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/http/HttpRequest.h"

namespace engine::http {

namespace detail {

// The state of one exchange, shared by the HttpRequest that shows it and the client that runs it.
// While the transfer runs, curl holds raw pointers to this object and to its body, so it must stay
// at one address and its body must not change.
struct Operation {
    std::string method;
    std::string url;
    std::string body;
    std::string caFile;
    std::vector<std::string> headers;  // "Name: value"
    HttpRequest::Limits limits;

    HttpClient* client = nullptr;  // set while the transfer runs
    CURL* easy = nullptr;
    CURLU* address = nullptr;  // the parsed URL, the one checked and the one used
    curl_slist* headerList = nullptr;
    bool overLimit = false;  // the body outgrew limits.maxResponseBytes

    bool sent = false;
    bool done = false;
    bool hasResponse = false;
    long status = 0;
    std::string statusLine;
    std::string error;
    std::string response;
    std::function<void()> callback;

    // The easy handle goes first because it still refers to the header list and the parsed URL. A
    // handle that was added to the multi handle must be removed from it before this. Nulling each
    // pointer makes a second call harmless.
    void releaseHandles() {
        if (easy != nullptr) curl_easy_cleanup(easy);
        easy = nullptr;
        if (headerList != nullptr) curl_slist_free_all(headerList);
        headerList = nullptr;
        if (address != nullptr) curl_url_cleanup(address);
        address = nullptr;
    }
};

}  // namespace detail

using detail::Operation;

namespace {

void globalInit() {
    // Clients may be made more than once in a process, but curl's global setup is run a single
    // time, before the first multi handle exists.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returning less than given aborts the transfer: a body that is not
// announced can still not grow past the limit.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* op = static_cast<Operation*>(user);
    const std::size_t n = size * count;
    // Compares with the room left instead of adding, so a huge chunk cannot overflow the sum. The
    // subtraction cannot wrap, since data is appended only after this test: with a limit of 10 and
    // 8 bytes held, a chunk of 3 exceeds the 2 left and is refused whole.
    if (n > op->limits.maxResponseBytes - op->response.size()) {
        op->overLimit = true;
        return 0;
    }
    op->response.append(data, n);
    return n;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* op = static_cast<Operation*>(user);
    std::string_view line(data, size * count);
    // Each status line (after an interim 1xx reply too) replaces the last.
    if (line.substr(0, 5) == "HTTP/") {
        // The text later becomes the error message of a failed reply, so the line ending and the
        // blank left by an empty reason phrase are cut: "HTTP/2 404 \r\n" becomes "HTTP/2 404".
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        op->statusLine = std::string(line);
    }
    // Curl takes a count other than the one it passed as an error and ends the transfer, so lines
    // that are ignored are reported as consumed too.
    return size * count;
}

bool hasLineBreak(const std::string& s) {
    return s.find_first_of("\r\n") != std::string::npos;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// 127.0.0.0/8, ::1 or localhost (which libcurl always takes to be this machine).
bool isLoopbackHost(std::string_view host) {
    if (equalsIgnoreCase(host, "localhost")) return true;
    // Curl hands out an IPv6 host in its brackets, which inet_pton does not accept.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string text(host);
    in_addr v4{};
    if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

// Parses the address into op.address; an error text when it must not be used.
std::string checkAddress(Operation& op) {
    // The handle stays in op whether the check passes or not, and the caller must call
    // releaseHandles() in either case once it is done with it.
    op.address = curl_url();
    if (op.address == nullptr) return "could not create an HTTP transfer";
    // With no flags given, curl refuses an address that has no scheme instead of guessing one, so
    // the scheme test below works on what was really written.
    if (curl_url_set(op.address, CURLUPART_URL, op.url.c_str(), 0) != CURLUE_OK) {
        return "the address is not a valid URL";
    }
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(op.address, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(op.address, CURLUPART_HOST, &host, 0);
    const bool plain = scheme != nullptr && equalsIgnoreCase(scheme, "http");
    const bool local = host != nullptr && isLoopbackHost(host);
    curl_free(scheme);
    curl_free(host);
    // Headers may carry credentials: in the clear only on this machine.
    if (plain && !local) return "plain HTTP is refused for a host that is not this machine; use HTTPS";
    return {};
}

}  // namespace

// ---- the client ----

// Event-driven: curl names the sockets it waits on and when it next needs a
// timeout; a frame with nothing to do costs one zero-timeout poll() of those
// sockets and a clock read, and calls into curl only when one is ready.
struct HttpClient::Impl {
    using Clock = std::chrono::steady_clock;

    CURLM* multi = nullptr;
    // These references keep each operation alive while curl holds raw pointers to it. An operation
    // is in here exactly while its client field is set, apart from the moments of changing both.
    std::vector<std::shared_ptr<Operation>> live;
    std::vector<pollfd> sockets;           // what curl waits for
    std::optional<Clock::time_point> due;  // curl's next timeout

    // Curl calls this from inside its own functions whenever its interest in a socket changes. The
    // list keeps one entry per descriptor, so a repeated call changes the events of the existing
    // entry.
    static int onSocket(CURL*, curl_socket_t s, int what, void* user, void*) {
        auto* self = static_cast<Impl*>(user);
        auto it = std::find_if(self->sockets.begin(), self->sockets.end(),
                               [s](const pollfd& p) { return p.fd == s; });
        if (what == CURL_POLL_REMOVE) {
            if (it != self->sockets.end()) self->sockets.erase(it);
            return 0;
        }
        short events = 0;
        if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= POLLIN;
        if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= POLLOUT;
        if (it == self->sockets.end()) {
            self->sockets.push_back({s, events, 0});
        } else {
            it->events = events;
        }
        return 0;
    }

    // Curl has one timer for the whole multi handle, so a new value replaces the old one and a
    // negative value cancels it. The deadline is just noted here; drive() acts on it later, as
    // curl must not be called back from within its callback.
    static int onTimer(CURLM*, long timeoutMs, void* user) {
        auto* self = static_cast<Impl*>(user);
        if (timeoutMs < 0) {
            self->due.reset();
        } else {
            self->due = Clock::now() + std::chrono::milliseconds(timeoutMs);
        }
        return 0;
    }

    // Milliseconds until curl's timeout, capped at limit; 0 when it is due.
    int untilDue(int limit) const {
        if (!due) return limit;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*due - Clock::now()).count();
        // With a limit of 100, a deadline 250 ms away gives 100, one 40 ms away gives 40 and one
        // already 5 ms past gives 0.
        return static_cast<int>(std::clamp<long long>(left, 0, limit));
    }

    // Lets curl act on ready sockets and on its timeout.
    void drive(int waitMs) {
        // Polls a copy, because curl_multi_socket_action can call onSocket, which adds to or
        // erases from sockets and would invalidate the loop below.
        std::vector<pollfd> ready = sockets;
        const int timeout = untilDue(waitMs);
        int running = 0;
        if (!ready.empty()) {
            if (::poll(ready.data(), ready.size(), timeout) > 0) {
                for (const pollfd& p : ready) {
                    if (p.revents == 0) continue;
                    int mask = 0;
                    if (p.revents & POLLIN) mask |= CURL_CSELECT_IN;
                    if (p.revents & POLLOUT) mask |= CURL_CSELECT_OUT;
                    // An error or hang-up is passed on as readable too, so that curl reads from
                    // the socket and finds out the cause or the last data itself.
                    if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
                        mask |= CURL_CSELECT_ERR | CURL_CSELECT_IN;
                    curl_multi_socket_action(multi, p.fd, mask, &running);
                }
            }
        } else if (timeout > 0) {
            // Curl can have a transfer running without a socket to watch, for instance while a
            // name is being resolved. Sleeping until its timer keeps an idle caller from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
        }
        // The clock is read again since the poll above may have used up the time. The deadline is
        // cleared before the call because curl may set the next one through onTimer during it, and
        // a later reset would lose that.
        if (due && Clock::now() >= *due) {
            due.reset();
            curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
        }
    }

    void finish(Operation& op, CURLcode result) {
        long code = 0;
        curl_easy_getinfo(op.easy, CURLINFO_RESPONSE_CODE, &code);
        // Kept for failures as well: a transfer that breaks after its status line has a status but
        // no response.
        op.status = code;
        // An announced length over the limit is refused by curl itself, while a body cut off by
        // onBody surfaces as a write error. overLimit tells that case from other write errors.
        if (result == CURLE_FILESIZE_EXCEEDED || (result == CURLE_WRITE_ERROR && op.overLimit)) {
            op.error = "the reply body is larger than the limit of " +
                       std::to_string(op.limits.maxResponseBytes) + " bytes";
            // The swap gives the partial body's memory back at once, which clear() need not do.
            std::string().swap(op.response);
        } else if (result == CURLE_OK) {
            // A 404 is still a whole reply: hasResponse is true, the body is kept and error holds
            // the status line, or "HTTP 404" when none was recorded.
            op.hasResponse = true;
            if (code >= 400)
                op.error = op.statusLine.empty() ? "HTTP " + std::to_string(code) : op.statusLine;
        } else {
            // The generic description: the detailed one can name the host,
            // and the endpoint is a setting that is kept out of logs.
            op.error = curl_easy_strerror(result);
        }
        // The handle has to leave the multi handle before it is freed. Clearing client afterwards
        // tells the request's destructor that there is nothing left to abort.
        curl_multi_remove_handle(multi, op.easy);
        op.releaseHandles();
        op.client = nullptr;
        op.done = true;
    }

    // This may release the last reference, so a caller that still needs op afterwards must hold
    // one of its own, as poll() does.
    void drop(Operation& op) {
        live.erase(std::remove_if(live.begin(), live.end(),
                                  [&](const std::shared_ptr<Operation>& p) { return p.get() == &op; }),
                   live.end());
    }
};

HttpClient::HttpClient(World& world) : impl_(std::make_unique<Impl>()), world_(world) {
    globalInit();
    impl_->multi = curl_multi_init();
    assert(impl_->multi != nullptr);
    curl_multi_setopt(impl_->multi, CURLMOPT_SOCKETFUNCTION, &Impl::onSocket);
    // The callbacks get the Impl, whose heap address stays the same for the client's lifetime.
    curl_multi_setopt(impl_->multi, CURLMOPT_SOCKETDATA, impl_.get());
    curl_multi_setopt(impl_->multi, CURLMOPT_TIMERFUNCTION, &Impl::onTimer);
    curl_multi_setopt(impl_->multi, CURLMOPT_TIMERDATA, impl_.get());
    // Registered last, when the multi handle is ready to be polled.
    world_.async().addPoller(this);
}

HttpClient::~HttpClient() {
    // Leaves the scheduler first so that it keeps no pointer to a dying client. Requests may
    // outlive the client: with client cleared and done set, they read as finished and their
    // destructors do not call back into it. The easy handles must be gone before the multi handle
    // is cleaned up.
    world_.async().removePoller(this);
    for (const auto& op : impl_->live) {
        curl_multi_remove_handle(impl_->multi, op->easy);
        op->releaseHandles();
        op->client = nullptr;
        op->done = true;
        op->error = "the HTTP client shut down";
        op->callback = nullptr;  // nothing resumes during teardown
    }
    impl_->live.clear();
    curl_multi_cleanup(impl_->multi);
}

HttpClient& HttpClient::of(World& world) {
    if (HttpClient* client = world.system<HttpClient>()) return *client;
    return *world.addSystem(std::make_unique<HttpClient>(world));
}

std::size_t HttpClient::inFlight() const {
    return impl_->live.size();
}

bool HttpClient::busy() const {
    return !impl_->live.empty();
}

void HttpClient::wait(int timeoutMs) {
    // Without transfers there is nothing to wait for, so this returns at once instead of sleeping
    // out the timeout. Transfers that end during the wait stay in curl's message queue until
    // poll() collects them, so no callback runs from here.
    if (impl_->live.empty()) return;
    // Sleeps in poll() on curl's sockets until one is ready or curl's own
    // timeout comes; the transfer moves on here too.
    impl_->drive(std::max(timeoutMs, 0));
}

void HttpClient::start(const std::shared_ptr<Operation>& op) {
    // A refusal completes the operation on the spot: it never enters live, client stays null, and
    // an onCompleted() made after send() runs its callback immediately.
    if (std::string refused = checkAddress(*op); !refused.empty()) {
        op->releaseHandles();
        op->done = true;
        op->error = std::move(refused);
        return;
    }
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        op->releaseHandles();
        op->done = true;
        op->error = "could not create an HTTP transfer";
        return;
    }
    op->easy = easy;
    // Hands over the parsed handle that passed the check, not the text, so no second parse can
    // read the host differently. It must last as long as the easy handle.
    curl_easy_setopt(easy, CURLOPT_CURLU, op->address);
    // Lets poll() get from a finished easy handle back to its operation.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, op.get());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only the web: a setting must not be able to make this read local files.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // A connection of its own: a kept-alive one that the peer drops would be
    // re-sent by libcurl at once, unseen, with the same headers.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    const HttpRequest::Limits& limits = op->limits;
    // This acts on a length curl knows of; onBody enforces the same limit on the bytes that
    // actually arrive.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxResponseBytes));
    // Works together with the next option: less than 1 byte per second for stallSeconds ends the
    // transfer.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, limits.totalSeconds);
    // An extra authority file; the system's directory of authorities stays in use.
    if (!op->caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, op->caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, op.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, op.get());

    for (const std::string& h : op->headers) op->headerList = curl_slist_append(op->headerList, h.c_str());
    // No "Expect: 100-continue" pause before larger bodies.
    op->headerList = curl_slist_append(op->headerList, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, op->headerList);

    if (op->method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Curl keeps this pointer without copying the body, which is why the body is fixed after
        // send(). The explicit size lets it contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, op->body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(op->body.size()));
    } else if (op->method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
        // Replaces just the method word; with a body, curl still sends it the way it sends a POST,
        // so a PUT carries its data.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, op->method.c_str());
        if (!op->body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, op->body.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(op->body.size()));
        }
    }

    // Adding does no network work yet. Curl asks for a timeout through onTimer, and the next
    // drive() starts the connection. The operation joins live only after success, so a failure
    // leaves nothing to undo there.
    const CURLMcode rc = curl_multi_add_handle(impl_->multi, easy);
    if (rc != CURLM_OK) {
        op->releaseHandles();
        op->done = true;
        op->error = curl_multi_strerror(rc);
        return;
    }
    op->client = this;
    impl_->live.push_back(op);
}

void HttpClient::abort(Operation& op) {
    if (op.easy != nullptr) curl_multi_remove_handle(impl_->multi, op.easy);
    op.releaseHandles();
    op.client = nullptr;
    impl_->drop(op);
}

void HttpClient::poll() {
    if (impl_->live.empty()) return;
    impl_->drive(0);

    // Collect first, then call back: a callback may start or destroy requests.
    std::vector<std::shared_ptr<Operation>> finished;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Operation* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        // Copied out now, because finish() removes the handle from the multi handle and the
        // message is not valid after that.
        const CURLcode result = msg->data.result;
        auto it = std::find_if(impl_->live.begin(), impl_->live.end(),
                               [&](const std::shared_ptr<Operation>& p) { return p.get() == raw; });
        if (it == impl_->live.end()) continue;
        // A reference of its own keeps the operation alive once drop() has taken it out of live,
        // and through the callbacks even if its request is destroyed.
        std::shared_ptr<Operation> op = *it;
        impl_->finish(*op, result);
        impl_->drop(*op);
        finished.push_back(std::move(op));
    }
    for (const auto& op : finished) {
        // A request destroyed by an earlier callback has cleared its own.
        std::function<void()> callback = std::move(op->callback);
        // A moved-from std::function has no defined content, so it is emptied explicitly. The
        // callback runs from the local copy and may therefore destroy its own request.
        op->callback = nullptr;
        if (callback) callback();
    }
}

// ---- the request ----

HttpRequest::HttpRequest(std::string method, std::string url) : op_(std::make_shared<Operation>()) {
    op_->method = std::move(method);
    op_->url = std::move(url);
}

HttpRequest HttpRequest::post(std::string url, std::string body) {
    HttpRequest r("POST", std::move(url));
    r.op_->body = std::move(body);
    return r;
}

// The source is left without an operation: its destructor does nothing and its state getters
// report false or 0, but its setters, error() and responseText() must not be used.
HttpRequest::HttpRequest(HttpRequest&& o) noexcept = default;

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
    if (this != &o) {
        // Takes over the current exchange and aborts it at the end of this block, when this
        // request already holds the new one.
        HttpRequest old(std::move(*this));
        op_ = std::move(o.op_);
    }
    return *this;
}

HttpRequest::~HttpRequest() {
    if (!op_) return;
    // Cleared even when the transfer is over, since poll() may still hold the operation in its
    // finished list and would call it. A non-null client means that it is still running and must
    // be stopped.
    op_->callback = nullptr;
    if (op_->client != nullptr) op_->client->abort(*op_);
}

void HttpRequest::setRequestHeader(std::string name, std::string value) {
    assert(!op_->sent && "headers are set before send()");
    // A line break would start a further header line, and a colon in the name would move the point
    // where the name ends.
    if (name.empty() || hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string::npos) {
        // A name with a line break is logged as "?" to keep the entry on one line. The value is
        // never logged, as it may be a credential.
        log::error("HTTP request header \"" + (hasLineBreak(name) ? std::string("?") : name) +
                   "\" refused: its name or value is malformed");
        return;
    }
    op_->headers.push_back(std::move(name) + ": " + std::move(value));
}

void HttpRequest::setBody(std::string body) {
    assert(!op_->sent);
    op_->body = std::move(body);
}

std::string addressProblem(const std::string& url) {
    // Runs the same check as start() on a throwaway operation, so both give the same verdict;
    // nothing is sent.
    Operation op;
    op.url = url;
    std::string problem = checkAddress(op);
    op.releaseHandles();
    return problem;
}

void HttpRequest::setLimits(const Limits& limits) {
    assert(!op_->sent);
    op_->limits = limits;
}

void HttpRequest::setCaFile(std::string path) {
    assert(!op_->sent);
    op_->caFile = std::move(path);
}

void HttpRequest::send() {
    assert(op_ && !op_->sent && "a request is sent once");
    World* world = World::current();
    assert(world != nullptr && "sending an HTTP request needs a world");
    op_->sent = true;
    // Reached when asserts are compiled out: the request then ends as a failure instead of using a
    // null world.
    if (world == nullptr) {
        op_->done = true;
        op_->error = "no world runs HTTP requests";
        return;
    }
    HttpClient::of(*world).start(op_);
}

bool HttpRequest::isSent() const {
    return op_ && op_->sent;
}
bool HttpRequest::isDone() const {
    return op_ && op_->done;
}
bool HttpRequest::hasResponse() const {
    return op_ && op_->hasResponse;
}
long HttpRequest::responseCode() const {
    return op_ ? op_->status : 0;
}
const std::string& HttpRequest::error() const {
    // Unlike the getters above, this one and responseText() return references into the operation,
    // so the request must not be moved from and must outlive their use.
    return op_->error;
}
const std::string& HttpRequest::responseText() const {
    return op_->response;
}

void HttpRequest::onCompleted(std::function<void()> callback) {
    // An exchange can be over before a callback is registered, as after a refused address, and
    // waiting for poll() would then never call it. Completion happens on this same thread, so it
    // cannot slip in between the test and the store.
    if (op_->done) {
        if (callback) callback();
        return;
    }
    op_->callback = std::move(callback);
}

}  // namespace engine::http
