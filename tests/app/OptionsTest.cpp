#include <gtest/gtest.h>

#include "Options.h"

using kinesis::parseOptions;

TEST(Options, ParsesEveryOption) {
    const auto o =
        parseOptions({"--headless", "--frames", "12", "--seed", "99", "--scene", "buttons", "--list-scenes"});
    EXPECT_TRUE(o.errors.empty());
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.listScenes);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.seed, 99u);
    EXPECT_EQ(o.scene, "buttons");
}

TEST(Options, ReportsBadValuesAndUnknownOptions) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--frames"}, "--frames needs a frame count"},
        {{"--frames", "-3"}, "--frames needs a whole number of 0 or more, not \"-3\""},
        {{"--seed", "x"}, "--seed needs a whole number, not \"x\""},
        {{"--what"}, "unknown option \"--what\""},
    };
    for (const auto& c : cases) {
        const auto o = parseOptions(c.args);
        ASSERT_EQ(o.errors.size(), 1u);
        EXPECT_EQ(o.errors[0], c.error);
    }
}
