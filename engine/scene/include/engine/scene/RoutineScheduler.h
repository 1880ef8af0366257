#pragma once

#include <cstdint>
#include <queue>
#include <vector>

#include "engine/scene/Routine.h"

namespace engine {

// Runs timed routines. Routines waiting on seconds sit in a heap ordered by
// their wake time, so a frame touches only the routines that are due.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait. The handle is empty if it ended there.
    RoutineHandle start(Routine routine, SlotId host, double gameTime, std::uint64_t frame);
    void stop(SlotId id);
    bool running(SlotId id) const;

    // Resumes every routine whose wait is over, in the frame given.
    void resume(double gameTime, std::uint64_t frame);

    void stopAll();
    std::size_t runningCount() const { return running_; }

private:
    struct Slot {
        Routine::Handle handle;
        SlotId host;
        std::uint32_t generation = 1;
        bool live = false;
        bool executing = false;
        bool stopRequested = false;
    };
    struct Wake {
        double time;
        std::uint64_t frame;  // the frame in which the wait began
        std::uint64_t order;
        SlotId id;
    };
    struct WakeLater {
        bool operator()(const Wake& a, const Wake& b) const {
            return a.time != b.time ? a.time > b.time : a.order > b.order;
        }
    };

    Slot* slot(SlotId id);
    const Slot* slot(SlotId id) const;
    void step(SlotId id, double gameTime, std::uint64_t frame);
    void schedule(SlotId id, double gameTime, std::uint64_t frame);
    void release(SlotId id);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::priority_queue<Wake, std::vector<Wake>, WakeLater> timed_;
    std::vector<Wake> nextFrame_;
    std::uint64_t order_ = 0;
    std::size_t running_ = 0;
};

}  // namespace engine
