/*
 * Checks coroutines hosted by components. startRoutine runs the body at once up to its first
 * co_await, and later frames resume it when its wait is over. A RoutineHandle tests true while its
 * routine lives, and the host's deactivation or destruction ends it. The tests read their results
 * from the host's log, where frame numbers show when a routine resumed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"

#include "engine/scene/World.h"

using namespace engine;

namespace {

struct Host : Component {
    std::vector<std::string> log;

    // what is taken by value so that the coroutine keeps its own copy; a reference to the caller's
    // temporary would dangle after the first wait.
    Routine waitThenNote(float seconds, std::string what) {
        log.push_back(what + ":begin");
        co_await waitSeconds(seconds);
        log.push_back(what + ":end@" + std::to_string(world().time().frameCount));
    }
    Routine everyFrame(int n) {
        for (int i = 0; i < n; ++i) {
            // Frame numbers are logged before the wait, so a start outside any frame gives tick0
            // and n calls give n entries.
            log.push_back("tick" + std::to_string(world().time().frameCount));
            co_await nextFrame();
        }
    }
};

constexpr float kDt = 0.1f;

}  // namespace

TEST(Routine, RunsAtOnceToItsFirstWaitThenResumesOnGameTime) {
    World w;
    auto h = w.createObject("h")->addComponent<Host>();
    RoutineHandle r = h->startRoutine(h->waitThenNote(0.25f, "a"));
    EXPECT_EQ(h->log, (std::vector<std::string>{"a:begin"}));
    EXPECT_TRUE(r);
    w.frame(kDt);  // t = 0.1
    w.frame(kDt);  // t = 0.2
    EXPECT_EQ(h->log.size(), 1u);
    // The wait of 0.25 ends in the first frame whose time has reached it, which is the third at
    // 0.3.
    w.frame(kDt);  // t = 0.3
    EXPECT_EQ(h->log.back(), "a:end@3");
    EXPECT_FALSE(r);
}

TEST(Routine, WaitFollowsTheTimeScale) {
    World w;
    auto h = w.createObject("h")->addComponent<Host>();
    h->startRoutine(h->waitThenNote(0.15f, "a"));
    w.setTimeScale(0.0f);
    // These frames raise the frame count to 100 but add no game time. Two more at full scale pass
    // 0.15, hence the end at frame 102.
    for (int i = 0; i < 100; ++i) w.frame(kDt);
    EXPECT_EQ(h->log.size(), 1u);
    w.setTimeScale(1.0f);
    w.frame(kDt);
    w.frame(kDt);
    EXPECT_EQ(h->log.back(), "a:end@102");
}

TEST(Routine, NextFrameAndZeroWaitNeverResumeInTheSameFrame) {
    World w;
    auto h = w.createObject("h")->addComponent<Host>();
    h->startRoutine(h->everyFrame(3));
    h->startRoutine(h->waitThenNote(0.0f, "z"));
    w.frame(kDt);
    w.frame(kDt);
    w.frame(kDt);
    // Both bodies run to their first wait before any frame. A wait of zero still costs one frame,
    // and routines due together resume in the order they were started.
    EXPECT_EQ(h->log, (std::vector<std::string>{"tick0", "z:begin", "tick1", "z:end@1", "tick2"}));
}

TEST(Routine, StopByHandleAndSideBySide) {
    World w;
    auto h = w.createObject("h")->addComponent<Host>();
    RoutineHandle a = h->startRoutine(h->waitThenNote(0.2f, "a"));
    RoutineHandle b = h->startRoutine(h->waitThenNote(0.2f, "b"));
    // Stopping ends the routine at once, without a frame, and leaves the other one of the same
    // host running.
    h->stopRoutine(a);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    w.frame(kDt);
    w.frame(kDt);
    w.frame(kDt);
    EXPECT_EQ(h->log, (std::vector<std::string>{"a:begin", "b:begin", "b:end@2"}));
}

TEST(Routine, DeactivatingOrDestroyingTheHostEndsIt) {
    World w;
    ObjectRef o = w.createObject("h");
    auto h = o->addComponent<Host>();
    RoutineHandle a = h->startRoutine(h->waitThenNote(0.1f, "a"));
    // Deactivation clears the handle immediately, whereas the destruction below needs the frame to
    // finish.
    o->setActive(false);
    EXPECT_FALSE(a);
    o->setActive(true);
    RoutineHandle b = h->startRoutine(h->waitThenNote(0.5f, "b"));
    w.destroy(o);
    w.frame(kDt);
    EXPECT_FALSE(b);
    EXPECT_EQ(w.routines().runningCount(), 0u);
}

TEST(Routine, CreatedByOneComponentHostedByAnother) {
    struct Owner : Component {
        int steps = 0;
        Routine loop() {
            for (;;) {
                ++steps;
                co_await waitSeconds(0.1f);
            }
        }
    };
    World w;
    auto owner = w.createObject("owner")->addComponent<Owner>();
    ObjectRef hostObj = w.createObject("host");
    auto host = hostObj->addComponent<Host>();
    // The routine's life follows the component that started it, not the one whose method it runs.
    RoutineHandle r = host->startRoutine(owner->loop());
    w.frame(kDt);
    w.frame(kDt);
    // One step at the start and one in each of the two frames.
    EXPECT_EQ(owner->steps, 3);
    hostObj->setActive(false);
    w.frame(kDt);
    EXPECT_EQ(owner->steps, 3);
    EXPECT_FALSE(r);
}

TEST(Routine, StoppingItselfIsSafe) {
    struct Self : Component {
        RoutineHandle mine;
        int after = 0;
        Routine run() {
            co_await nextFrame();
            // Stopping from within does not cut the body short: it runs on to the next co_await
            // and is never resumed from there, so after reaches 1 and not 2.
            stopRoutine(mine);
            ++after;
            co_await nextFrame();
            ++after;
        }
    };
    World w;
    auto s = w.createObject("s")->addComponent<Self>();
    // The body is already waiting when startRoutine returns, so mine is set before run() goes on
    // to use it.
    s->mine = s->startRoutine(s->run());
    w.frame(kDt);
    w.frame(kDt);
    w.frame(kDt);
    EXPECT_EQ(s->after, 1);
}

// A routine started from onDisable or onDestroy while its host is being torn
// down would otherwise outlive the freed component.
TEST(Routine, StartedWhileTheHostIsDestroyedEndsWithIt) {
    struct Farewell : Component {
        int* ticks = nullptr;
        Routine count() {
            for (;;) {
                ++*ticks;
                co_await nextFrame();
            }
        }
        void onDisable() override { startRoutine(count()); }
        void onDestroy() override { startRoutine(count()); }
    };
    for (const bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object destroyed" : "component destroyed");
        World w;
        int ticks = 0;
        ObjectRef o = w.createObject("farewell");
        auto f = o->addComponent<Farewell>();
        // count() writes through this pointer as soon as it starts, so it must be set before the
        // teardown calls onDisable.
        f->ticks = &ticks;
        if (wholeObject) {
            w.destroy(o);
        } else {
            w.destroy(f);
        }
        w.frame(kDt);
        EXPECT_FALSE(f);
        EXPECT_EQ(w.routines().runningCount(), 0u);
        // Ticks made during the teardown are allowed; what counts is that later frames add none.
        const int before = ticks;
        w.frame(kDt);
        w.frame(kDt);
        EXPECT_EQ(ticks, before);
    }
}

TEST(Routine, AWaitThatIsNotANumberHoldsNoOtherRoutineBack) {
    engine::ScopedLogCapture log(true);
    World w;
    auto h = w.createObject("h")->addComponent<Host>();
    h->startRoutine(h->waitThenNote(std::nanf(""), "nan"));
    h->startRoutine(h->waitThenNote(0.15f, "b"));
    w.frame(kDt);
    w.frame(kDt);
    w.frame(kDt);
    // The wait that is not a number ends in the next frame with one warning, and b still ends on
    // time, at 0.2 for its 0.15.
    EXPECT_EQ(h->log, (std::vector<std::string>{"nan:begin", "b:begin", "nan:end@1", "b:end@2"}));
    EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), 1u);
}
