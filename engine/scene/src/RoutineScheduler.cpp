/*
 * Runs coroutines on behalf of host components. Each sits in a slot checked by generation, runs to
 * its first suspension inside start(), and is then queued for the next frame or in a heap by wake
 * time. resume() steps those that are due, and step() then queues the routine again or releases
 * its slot. Stopping doesn't search the queues: an entry whose generation no longer matches is
 * passed over when its turn comes.
 */
#include "engine/scene/RoutineScheduler.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() noexcept {
    // Rethrows the exception in flight to sort it by type. It is logged and goes no further, so a
    // failing routine doesn't unwind into the code that resumed it.
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("timed routine failed: ") + e.what());
    } catch (...) {
        log::error("timed routine failed");
    }
}

RoutineScheduler::~RoutineScheduler() {
    stopAll();
}

RoutineScheduler::Slot* RoutineScheduler::slot(SlotId id) {
    if (id.index >= slots_.size()) return nullptr;
    Slot& s = slots_[id.index];
    return (s.live && s.generation == id.generation) ? &s : nullptr;
}

const RoutineScheduler::Slot* RoutineScheduler::slot(SlotId id) const {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return (s.live && s.generation == id.generation) ? &s : nullptr;
}

bool RoutineScheduler::running(SlotId id) const {
    const Slot* s = slot(id);
    return s != nullptr && !s->stopRequested;
}

RoutineHandle RoutineScheduler::start(Routine routine, SlotId host, double gameTime, std::uint64_t frame) {
    if (!routine.valid()) return {};
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.handle = routine.release();
    s.host = host;
    s.live = true;
    s.executing = false;
    s.stopRequested = false;
    ++running_;
    const SlotId id{index, s.generation};
    // The routine may finish or stop itself here, before a handle exists; its slot is then already
    // released and the caller gets an empty handle.
    step(id, gameTime, frame);
    if (!slot(id)) return {};
    return RoutineHandle(this, id);
}

void RoutineScheduler::step(SlotId id, double gameTime, std::uint64_t frame) {
    Slot* s = slot(id);
    if (s == nullptr) return;
    Routine::Handle h = s->handle;
    // Cleared so that schedule() doesn't read the previous wait again; a suspension that sets none
    // counts as a wait for the next frame.
    h.promise().wait = Routine::promise_type::Wait::None;
    // While this is set, stop() only leaves a request, because a coroutine must not be destroyed
    // while it is running.
    s->executing = true;
    h.resume();
    // The slot vector may have grown while the routine ran.
    s = &slots_[id.index];
    s->executing = false;
    if (s->stopRequested || h.done()) {
        release(id);
        return;
    }
    schedule(id, gameTime, frame);
}

void RoutineScheduler::schedule(SlotId id, double gameTime, std::uint64_t frame) {
    Slot& s = slots_[id.index];
    const auto& p = s.handle.promise();
    if (p.wait == Routine::promise_type::Wait::Seconds) {
        double seconds = static_cast<double>(p.seconds);
        // A wait that is not a number would sit at the head of the heap for
        // ever and hold back every routine behind it.
        if (std::isnan(seconds)) {
            log::warning("a timed routine asked to wait a time that is not a number; it waits none");
            seconds = 0.0;
        }
        // The frame is stored as well, so that resume() can hold a wait of 0 seconds back until a
        // later frame.
        timed_.push({gameTime + seconds, frame, order_++, id});
    } else {
        nextFrame_.push_back({gameTime, frame, order_++, id});
    }
}

void RoutineScheduler::release(SlotId id) {
    Slot& s = slots_[id.index];
    if (!s.live || s.generation != id.generation) return;
    Routine::Handle h = s.handle;
    s.handle = {};
    s.live = false;
    s.stopRequested = false;
    // Makes outstanding handles and queued wakes stale; when the counter overflows, 0 is skipped.
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
    --running_;
    // Done last, when the slot is already in order, since destructors of the routine's locals may
    // call back into the scheduler.
    if (h) h.destroy();
}

void RoutineScheduler::stop(SlotId id) {
    Slot* s = slot(id);
    if (s == nullptr) return;
    if (s->executing) {
        // Stopped from inside itself: freed when it next suspends.
        s->stopRequested = true;
        return;
    }
    release(id);
}

void RoutineScheduler::resume(double gameTime, std::uint64_t frame) {
    // Routines that asked for the next frame in an earlier frame.
    std::vector<Wake> frameWaits;
    // Swapped out, so that a routine asking for the next frame again lands in the fresh list and
    // isn't stepped twice in this pass.
    frameWaits.swap(nextFrame_);
    for (const Wake& w : frameWaits) {
        if (w.frame >= frame) {
            nextFrame_.push_back(w);
            continue;
        }
        step(w.id, gameTime, frame);
    }
    // Routines whose time has come; a wait never ends in the frame it began.
    std::vector<Wake> sameFrame;
    while (!timed_.empty() && timed_.top().time <= gameTime) {
        Wake w = timed_.top();
        timed_.pop();
        if (!slot(w.id)) continue;  // stopped meanwhile
        if (w.frame >= frame) {
            // Pushed back only after the loop; at once, it would return to the top of the heap and
            // the loop would not end.
            sameFrame.push_back(w);
            continue;
        }
        step(w.id, gameTime, frame);
    }
    for (const Wake& w : sameFrame) timed_.push(w);
}

void RoutineScheduler::stopAll() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].live) release({i, slots_[i].generation});
    }
    nextFrame_.clear();
    timed_ = {};
}

bool RoutineHandle::running() const {
    return scheduler_ != nullptr && scheduler_->running(id_);
}

}  // namespace engine
