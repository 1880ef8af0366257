/*
 * Runs coroutines from the frame loop. spawn wraps a task in a runner coroutine and starts it at
 * once; from then on pump drives what waits, with posted functions first, then due timers, then
 * pollers, and finally removes roots that are finished or abandoned. Destroying a runner frees the
 * task inside it, and a Delay destroyed that way cancels its own timer. Only posted_ is guarded by
 * a mutex, so calls other than post belong on the thread that pumps.
 */
#include "engine/async/AsyncScheduler.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Log.h"

namespace engine {

namespace {
// The newest scheduler is the current one; each remembers the one before it and puts it back when
// destroyed.
AsyncScheduler* g_current = nullptr;
}

// A spawned task: the runner coroutine that awaits it and reports its error.
struct AsyncScheduler::Root {
    // A plain handle that owns nothing: whoever takes a root out of roots_ must also destroy its
    // runner.
    std::coroutine_handle<> runner;
    std::string what;
    // Empty means there is no owner to outlive, so the task is never abandoned.
    std::function<bool()> alive;
    bool done = false;
};

struct RootRunner {
    struct promise_type {
        RootRunner get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // Starts suspended so that spawn can store the handle and list the root before any of the
        // task runs.
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Stays suspended at the end so that the frame still exists for the explicit destroy();
        // otherwise it would free itself and the handle would dangle.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    std::coroutine_handle<promise_type> handle;
};

namespace {

// The task is a by-value parameter and so lives in the runner's frame, which is why destroying the
// runner destroys it. finish is passed in because finishRoot is private and this is a free
// function.
RootRunner runRoot(Task<void> task, AsyncScheduler* scheduler, AsyncScheduler::Root* root,
                   void (*finish)(AsyncScheduler*, AsyncScheduler::Root*)) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        log::error(root->what.empty() ? std::string(e.what()) : root->what + ": " + e.what());
    } catch (...) {
        log::error(root->what.empty() ? std::string("unknown error") : root->what + ": unknown error");
    }
    // Only marks the root as done, since a coroutine cannot destroy its own frame while it is
    // still running.
    finish(scheduler, root);
}

}  // namespace

AsyncScheduler::AsyncScheduler(Clock clock) : clock_(std::move(clock)), previous_(g_current) {
    g_current = this;
}

AsyncScheduler::~AsyncScheduler() {
    // Done while the members still exist, because destroyed delays call cancelTimer on this
    // scheduler.
    cancelAll();
    if (g_current == this) g_current = previous_;
}

AsyncScheduler* AsyncScheduler::current() {
    return g_current;
}

AsyncScheduler& AsyncScheduler::require() {
    assert(g_current && "no async scheduler: create a World first");
    return *g_current;
}

std::uint64_t AsyncScheduler::addTimer(double dueMs, std::coroutine_handle<> h) {
    const std::uint64_t id = nextTimerId_++;
    timers_.push_back({dueMs, id, h});
    // The comparison is reversed to put the earliest timer on top; timers due at the same time
    // fire in the order they were added.
    std::push_heap(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due > b.due : a.id > b.id;
    });
    return id;
}

void AsyncScheduler::cancelTimer(std::uint64_t id) {
    // Ids start at 1, so 0 stands for no timer.
    if (id == 0) return;
    // Lazy removal: the entry is skipped when it reaches the top.
    cancelledIds_.push_back(id);
    ++cancelled_;
}

void AsyncScheduler::spawn(Task<void> task, std::string what, std::function<bool()> alive) {
    auto root = std::make_unique<Root>();
    Root* raw = root.get();
    raw->what = std::move(what);
    raw->alive = std::move(alive);
    RootRunner runner =
        runRoot(std::move(task), this, raw, [](AsyncScheduler* s, Root* r) { s->finishRoot(r); });
    raw->runner = runner.handle;
    // Listed before it runs, as the task may itself spawn others. raw stays valid when the vector
    // grows, because only the owning pointers move.
    roots_.push_back(std::move(root));
    // Runs synchronously up to its first suspension.
    raw->runner.resume();
    if (raw->done) {
        // Only this one: another root may be running further up the stack.
        auto it = std::find_if(roots_.begin(), roots_.end(), [raw](const auto& r) { return r.get() == raw; });
        if (it != roots_.end()) {
            std::unique_ptr<Root> finished = std::move(*it);
            roots_.erase(it);
            finished->runner.destroy();
        }
    }
}

void AsyncScheduler::finishRoot(Root* root) {
    root->done = true;
}

void AsyncScheduler::addPoller(IoPoller* poller) {
    if (std::find(pollers_.begin(), pollers_.end(), poller) == pollers_.end()) {
        pollers_.push_back(poller);
    }
}

void AsyncScheduler::removePoller(IoPoller* poller) {
    pollers_.erase(std::remove(pollers_.begin(), pollers_.end(), poller), pollers_.end());
}

void AsyncScheduler::post(std::function<void()> fn) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
}

void AsyncScheduler::pump() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(postMutex_);
        // Taken out under the lock but run without it, so a function may call post itself; what it
        // posts waits for the next pump.
        work.swap(posted_);
    }
    for (auto& fn : work) fn();

    // Only timers that existed when the pass began fire in it, so a zero delay
    // in a loop yields to the next frame instead of spinning here.
    const std::uint64_t limit = nextTimerId_;
    const double now = nowMs();
    auto later = [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due > b.due : a.id > b.id; };
    std::vector<Timer> deferred;
    while (!timers_.empty() && timers_.front().due <= now) {
        std::pop_heap(timers_.begin(), timers_.end(), later);
        Timer t = timers_.back();
        // Removed before the resume below, because the resumed coroutine may add timers and
        // rearrange the heap.
        timers_.pop_back();
        auto c = std::find(cancelledIds_.begin(), cancelledIds_.end(), t.id);
        if (c != cancelledIds_.end()) {
            cancelledIds_.erase(c);
            --cancelled_;
            continue;
        }
        // If limit is 8, a zero delay started by a timer fired here gets id 8 or higher. It is set
        // aside until the loop ends, since back in the heap it would come up again at once.
        if (t.id >= limit) {
            deferred.push_back(t);
            continue;
        }
        t.handle.resume();
    }
    for (const Timer& t : deferred) {
        timers_.push_back(t);
        std::push_heap(timers_.begin(), timers_.end(), later);
    }

    // By index, since a poll can resume tasks that add pollers, which would invalidate iterators.
    for (std::size_t i = 0; i < pollers_.size(); ++i) pollers_[i]->poll();
    collectAbandoned();
}

// Roots that finished after their first suspension are also freed here, not just those whose owner
// has gone.
void AsyncScheduler::collectAbandoned() {
    for (std::size_t i = 0; i < roots_.size();) {
        Root& r = *roots_[i];
        const bool abandon = !r.done && r.alive && !r.alive();
        if (r.done || abandon) {
            auto runner = r.runner;
            std::unique_ptr<Root> keep = std::move(roots_[i]);
            roots_.erase(roots_.begin() + static_cast<std::ptrdiff_t>(i));
            // Destroying the suspended runner destroys the task it awaits and,
            // through it, every awaiter, which unregisters its timer or request.
            runner.destroy();
            // i stays put because the next root has moved into this slot.
            continue;
        }
        ++i;
    }
}

// Suspended tasks do not count by themselves, only the posted work, live timers and busy pollers
// that could resume them.
bool AsyncScheduler::hasPendingWork() const {
    {
        std::lock_guard lock(postMutex_);
        if (!posted_.empty()) return true;
    }
    if (timers_.size() > cancelled_) return true;
    return std::any_of(pollers_.begin(), pollers_.end(), [](IoPoller* p) { return p->busy(); });
}

void AsyncScheduler::idleWait(double timeoutMs) {
    {
        std::lock_guard lock(postMutex_);
        if (!posted_.empty()) return;
    }
    double wait = timeoutMs;
    // With the clock at 1000, a first timer due at 1004 and a timeout of 16, this waits 4 ms. A
    // cancelled timer still on top only shortens the wait.
    if (!timers_.empty()) wait = std::min(wait, timers_.front().due - nowMs());
    if (wait <= 0.0) return;
    for (IoPoller* p : pollers_) {
        if (p->busy()) {
            // Blocking in the poller instead of sleeping lets finished I/O end the wait early.
            p->wait(static_cast<int>(wait));
            return;
        }
    }
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
}

bool AsyncScheduler::ioBusy() const {
    return std::any_of(pollers_.begin(), pollers_.end(), [](IoPoller* p) { return p->busy(); });
}

void AsyncScheduler::waitForIo(int timeoutMs) {
    for (IoPoller* p : pollers_) {
        if (p->busy()) {
            p->wait(timeoutMs);
            return;
        }
    }
}

void AsyncScheduler::cancelAll() {
    // Newest first, and checked again each time round, so roots added during the destruction go
    // too.
    while (!roots_.empty()) {
        std::unique_ptr<Root> r = std::move(roots_.back());
        roots_.pop_back();
        r->runner.destroy();
    }
}

namespace async {

Delay::~Delay() {
    // timer_ is 0 when the delay was never awaited or has already fired, and then there is nothing
    // to cancel.
    if (timer_ != 0 && scheduler_ != nullptr) scheduler_->cancelTimer(timer_);
}

// The time counts from the await, not from the call to delay(). The scheduler is kept so that a
// cancel reaches the one that holds the timer.
void Delay::await_suspend(std::coroutine_handle<> h) {
    scheduler_ = &AsyncScheduler::require();
    timer_ = scheduler_->addTimer(scheduler_->nowMs() + ms_, h);
}

}  // namespace async

}  // namespace engine
