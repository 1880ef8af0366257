/*
 * Checks that captured log lines keep their level, text and order, and that random numbers respect
 * their bounds and seed. The random generator is shared state, so each test of it seeds first to
 * be independent of earlier draws.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

TEST(Log, CaptureKeepsLevelsAndUtf8TextInOrder) {
    engine::ScopedLogCapture capture(true);
    engine::log::info("你好");
    engine::log::warning("line one\n\rline two");
    engine::log::error("bad");
    const auto e = capture.entries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].level, engine::LogLevel::Info);
    EXPECT_EQ(e[0].text, "你好");
    EXPECT_EQ(e[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(e[1].text, "line one\n\rline two");
    EXPECT_EQ(capture.texts(engine::LogLevel::Error), std::vector<std::string>{"bad"});
}

TEST(Random, IntegersStayBelowTheExclusiveBoundAndCoverIt) {
    engine::random::seed(7);
    std::set<int> seen;
    // With 2000 draws over ten values a missing value is very unlikely, and the fixed seed makes
    // the outcome repeatable.
    for (int i = 0; i < 2000; ++i) {
        const int v = engine::random::range(0, 10);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 10);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 10u);
    // An empty range returns its lower bound.
    EXPECT_EQ(engine::random::range(5, 5), 5);
}

TEST(Random, FloatsIncludeBothBounds) {
    engine::random::seed(3);
    for (int i = 0; i < 10000; ++i) {
        // Float arguments select the overload that may return the upper bound itself.
        const float v = engine::random::range(0.3f, 1.0f);
        ASSERT_GE(v, 0.3f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_FLOAT_EQ(engine::random::range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameSequence) {
    engine::random::seed(42);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i) a.push_back(engine::random::range(0, 1000));
    // Seeding again rewinds the generator to the start of the same sequence.
    engine::random::seed(42);
    std::vector<int> b;
    for (int i = 0; i < 20; ++i) b.push_back(engine::random::range(0, 1000));
    EXPECT_EQ(a, b);
}
