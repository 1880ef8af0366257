#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine::http {

namespace detail {
struct Operation;
}

// One HTTP exchange, run by the world's HttpClient without blocking a frame.
//
// Fill it in, send() it, then learn of its completion through onCompleted;
// the callback runs on the main thread, in the frame loop's async phase.
// Destroying the request (or moving another over it) aborts the exchange and
// drops the callback, so a request can live in a coroutine frame that may be
// destroyed while it waits. TLS peers are always verified; plain HTTP is
// refused unless the host is on this machine (a loopback address).
//
// Every request opens its own connection and closes it afterwards, so a peer
// that drops a connection is seen as a failure of that request, never
// silently retried with the same headers.
class HttpRequest {
public:
    // What one exchange may cost before it fails as a transport failure.
    struct Limits {
        std::size_t maxResponseBytes = std::size_t{4} << 20;  // the reply body, announced or streamed
        long stallSeconds = 60;                               // no byte received or sent for this long
        long connectSeconds = 30;                             // connection and TLS handshake
        long totalSeconds = 300;  // the whole exchange, against a peer that trickles
    };

    HttpRequest(std::string method, std::string url);
    static HttpRequest post(std::string url, std::string body);

    HttpRequest(HttpRequest&&) noexcept;
    HttpRequest& operator=(HttpRequest&&) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    // Headers go out in the order they were set. A name or value holding a
    // line break is refused with an error in the log.
    void setRequestHeader(std::string name, std::string value);
    // Sent as it is, with no encoding.
    void setBody(std::string body);
    // A PEM file of extra certificate authorities, trusted besides the system's.
    void setCaFile(std::string path);

    void setLimits(const Limits& limits);

    // Starts the exchange on the current world's client; once per request.
    void send();

    bool isSent() const;
    bool isDone() const;
    // A whole reply arrived, whatever its status; false after a transport failure.
    bool hasResponse() const;
    // The reply's status code; 0 when no status line arrived.
    long responseCode() const;
    // What went wrong: the transport's generic description of its failure
    // (it names no host; a reply over the size limit and a refused plain-HTTP
    // address have their own), or the status line of a 4xx or 5xx reply;
    // empty otherwise.
    const std::string& error() const;
    // The reply body, as received.
    const std::string& responseText() const;

    // Called once on completion; at once, from inside this call, when the
    // exchange has already completed. A later registration replaces an
    // earlier one that has not run yet.
    void onCompleted(std::function<void()> callback);

private:
    std::shared_ptr<detail::Operation> op_;
};

// Why send() would refuse this address (not a URL, or plain HTTP to a host
// that is not this machine); empty when it would be used. Names no part of it.
std::string addressProblem(const std::string& url);

}  // namespace engine::http
