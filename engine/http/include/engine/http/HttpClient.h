#pragma once

#include <memory>

#include "engine/async/AsyncScheduler.h"
#include "engine/scene/World.h"

namespace engine::http {

namespace detail {
struct Operation;
}

// Runs the world's HTTP exchanges. It is an engine system of the world, made
// on first use, and an I/O poller of the world's async scheduler: each frame's
// async phase moves the transfers on and completes finished requests there;
// an idle window loop sleeps in wait() until a socket has work. No thread.
class HttpClient final : public EngineSystem, public IoPoller {
public:
    explicit HttpClient(World& world);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The world's client, added to it when it has none yet.
    static HttpClient& of(World& world);

    void poll() override;
    bool busy() const override;
    void wait(int timeoutMs) override;

    std::size_t inFlight() const;

    // For HttpRequest.
    void start(const std::shared_ptr<detail::Operation>& op);
    void abort(detail::Operation& op);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    World& world_;
};

}  // namespace engine::http
