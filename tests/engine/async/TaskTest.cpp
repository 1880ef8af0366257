/*
 * Steps coroutine tasks through a World frame by frame and checks when their bodies advance, where
 * their exceptions surface and when they are dropped. A test that spawns a task makes its World
 * first, then runs frames and reads results through pointers to locals that the coroutine writes.
 * Time is handed in as fixed steps, so delays count simulated milliseconds.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

Task<int> answerAfter(double ms, int value) {
    co_await async::delay(ms);
    co_return value;
}

Task<int> failAfter(double ms) {
    co_await async::delay(ms);
    throw std::runtime_error("boom");
    co_return 0;
}

// The second delay starts only once the first result is in, so the sum lands after 200 ms, not
// 100.
Task<void> sumInto(int* out) {
    const int a = co_await answerAfter(100, 2);
    const int b = co_await answerAfter(100, 3);
    *out = a + b;
}

}  // namespace

TEST(Task, AwaitedResultsArriveOnTheUnscaledClock) {
    World w;
    w.setTimeScale(0.0f);  // delays ignore the time scale
    int result = 0;
    async::spawn(sumInto(&result), "sum");
    w.runFrames(15, 0.01f);  // 150 ms: the first delay is over, the second is not
    EXPECT_EQ(result, 0);
    w.runFrames(10, 0.01f);  // 250 ms
    EXPECT_EQ(result, 5);
    EXPECT_EQ(w.async().spawnedCount(), 0u);
}

TEST(Task, ErrorIsRaisedWhereTheCallerAwaits) {
    World w;
    std::string caught;
    // The pointer is a parameter and not a capture: parameters are kept in the coroutine frame,
    // while captures live in the lambda object.
    auto body = [](std::string* out) -> Task<void> {
        try {
            co_await failAfter(10);
        } catch (const std::exception& e) {
            *out = e.what();
        }
    };
    async::spawn(body(&caught));
    w.runFrames(3, 0.01f);
    EXPECT_EQ(caught, "boom");
}

TEST(Task, UnawaitedErrorIsLoggedAtErrorLevel) {
    ScopedLogCapture log(true);
    World w;
    auto body = []() -> Task<void> { co_await failAfter(0); };
    async::spawn(body(), "round");
    w.runFrames(2, 0.01f);
    // The name given to spawn becomes the prefix of the logged message.
    EXPECT_EQ(log.texts(LogLevel::Error), (std::vector<std::string>{"round: boom"}));
}

TEST(Task, SpawnRunsSynchronouslyUntilTheFirstAwait) {
    World w;
    int stage = 0;
    auto body = [](int* s) -> Task<void> {
        *s = 1;
        co_await async::delay(5);
        *s = 2;
    };
    async::spawn(body(&stage));
    EXPECT_EQ(stage, 1);
    w.runFrames(1, 0.01f);
    EXPECT_EQ(stage, 2);
}

TEST(Task, AbandonedWhenItsOwnerGoesAndItsTimerIsCancelled) {
    World w;
    ObjectRef owner = w.createObject("owner");
    int stage = 0;
    auto body = [](int* s) -> Task<void> {
        co_await async::delay(1000);
        *s = 1;
    };
    // The predicate holds its own ObjectRef, which tests false once the object is destroyed; the
    // next frame then drops the task.
    async::spawn(body(&stage), "owned", [owner] { return static_cast<bool>(owner); });
    EXPECT_EQ(w.async().timerCount(), 1u);
    w.destroy(owner);
    w.frame(0.01f);
    EXPECT_EQ(w.async().spawnedCount(), 0u);
    // 2000 ms, twice the delay, so a surviving timer would have set stage.
    w.runFrames(200, 0.01f);
    EXPECT_EQ(stage, 0);
}

TEST(Task, ZeroDelayInALoopYieldsToTheNextFrame) {
    World w;
    int spins = 0;
    auto body = [](int* n) -> Task<void> {
        for (;;) {
            ++*n;
            co_await async::delay(0);
        }
    };
    async::spawn(body(&spins));
    w.runFrames(3, 0.01f);
    // One pass inside spawn, then one in each of the three frames.
    EXPECT_EQ(spins, 4);
}

TEST(Task, IsRunningTurnsFalseOnQuit) {
    World w;
    EXPECT_TRUE(isRunning());
    w.quit();
    EXPECT_FALSE(isRunning());
}

TEST(Task, PostedWorkRunsOnTheMainThreadInTheFrame) {
    World w;
    int hits = 0;
    std::thread t([&] { w.async().post([&] { ++hits; }); });
    t.join();
    EXPECT_EQ(hits, 0);
    w.frame(0.01f);
    EXPECT_EQ(hits, 1);
}
