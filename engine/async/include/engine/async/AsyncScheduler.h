#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/async/Task.h"

namespace engine {

// Something outside the game code that completes operations (an HTTP client,
// say). The frame loop polls it once per frame; completions resume their
// awaiting tasks from inside poll(), on the main thread.
class IoPoller {
public:
    virtual ~IoPoller() = default;
    virtual void poll() = 0;
    // True while operations are in flight.
    virtual bool busy() const = 0;
    // Blocks for at most timeoutMs or until there is work for poll().
    virtual void wait(int timeoutMs) = 0;
};

// Timers on the engine's unscaled clock, root tasks nobody awaits, pollers and
// a queue of work posted from other threads. Owned by the world; the running
// one is reachable through current().
class AsyncScheduler {
public:
    using Clock = std::function<double()>;  // milliseconds

    explicit AsyncScheduler(Clock clock);
    ~AsyncScheduler();
    AsyncScheduler(const AsyncScheduler&) = delete;
    AsyncScheduler& operator=(const AsyncScheduler&) = delete;

    static AsyncScheduler* current();
    static AsyncScheduler& require();

    double nowMs() const { return clock_(); }

    // Timers. The id stays unique for the scheduler's life.
    std::uint64_t addTimer(double dueMs, std::coroutine_handle<> h);
    void cancelTimer(std::uint64_t id);

    // Starts a task that nobody awaits. Its error goes to the debug log at
    // error level, prefixed by what. When owner() is given and turns false,
    // the task is abandoned: its coroutine frames are destroyed while suspended.
    void spawn(Task<void> task, std::string what = {}, std::function<bool()> alive = {});

    void addPoller(IoPoller* poller);
    void removePoller(IoPoller* poller);

    // Thread-safe: fn runs on the main thread in the next pump().
    void post(std::function<void()> fn);

    // One pass of the async phase: posted work, due timers, pollers.
    void pump();
    // Abandons spawned tasks whose owner has gone.
    void collectAbandoned();
    // Waits (without spinning) until a timer is due, a poller has work, or
    // timeoutMs has passed.
    void idleWait(double timeoutMs);
    // Waits up to timeoutMs on a busy poller's I/O; returns at once when none is busy.
    void waitForIo(int timeoutMs);
    bool ioBusy() const;
    // Destroys every spawned task; used at shutdown.
    void cancelAll();

    bool hasPendingWork() const;
    struct Root;  // a spawned task (internal)
    std::size_t spawnedCount() const { return roots_.size(); }
    std::size_t timerCount() const { return timers_.size() - cancelled_; }

private:
    struct Timer {
        double due;
        std::uint64_t id;
        std::coroutine_handle<> handle;
    };
    friend struct RootRunner;

    void finishRoot(Root* root);

    Clock clock_;
    std::vector<Timer> timers_;  // min-heap on (due, id)
    std::vector<std::uint64_t> cancelledIds_;
    std::size_t cancelled_ = 0;
    std::uint64_t nextTimerId_ = 1;
    std::vector<std::unique_ptr<Root>> roots_;
    std::vector<IoPoller*> pollers_;
    mutable std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    AsyncScheduler* previous_ = nullptr;
};

namespace async {

// Awaitable delay in milliseconds of the engine's unscaled clock (real time in
// a window, simulated frame time in a headless run). The time scale has no
// effect. Destroying the waiting coroutine cancels the timer.
class Delay {
public:
    explicit Delay(double ms) : ms_(ms) {}
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;
    ~Delay();
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() noexcept { timer_ = 0; }

private:
    double ms_;
    std::uint64_t timer_ = 0;
    AsyncScheduler* scheduler_ = nullptr;
};

inline Delay delay(double ms) {
    return Delay(ms);
}

inline void spawn(Task<void> task, std::string what = {}, std::function<bool()> alive = {}) {
    AsyncScheduler::require().spawn(std::move(task), std::move(what), std::move(alive));
}

}  // namespace async

}  // namespace engine
