#pragma once

#include <coroutine>
#include <cstdint>
#include <utility>

#include "engine/scene/Handle.h"

namespace engine {

class RoutineScheduler;

// What a routine waits for between two of its steps.
struct WaitSeconds {
    float seconds;  // game time: follows the time scale
};
struct WaitNextFrame {};

inline WaitSeconds waitSeconds(float seconds) {
    return {seconds};
}
inline WaitNextFrame nextFrame() {
    return {};
}

// A timed routine: a coroutine that a component starts on its object with
// startRoutine(). It runs at once up to its first wait, then resumes after a
// number of seconds of game time (co_await waitSeconds(s)) or after one frame
// (co_await nextFrame()). A routine that has not been started does nothing;
// destroying it frees it.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        enum class Wait : std::uint8_t { None, Seconds, Frame };
        Wait wait = Wait::None;
        float seconds = 0.0f;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        std::suspend_always await_transform(WaitSeconds w) noexcept {
            wait = Wait::Seconds;
            seconds = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitNextFrame) noexcept {
            wait = Wait::Frame;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Names a started routine; reads as empty once the routine has ended or been stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(RoutineScheduler* scheduler, SlotId id) : scheduler_(scheduler), id_(id) {}

    bool running() const;
    explicit operator bool() const { return running(); }
    SlotId id() const { return id_; }
    RoutineScheduler* scheduler() const { return scheduler_; }
    void reset() {
        scheduler_ = nullptr;
        id_ = {};
    }
    bool operator==(const RoutineHandle&) const = default;

private:
    RoutineScheduler* scheduler_ = nullptr;
    SlotId id_;
};

}  // namespace engine
