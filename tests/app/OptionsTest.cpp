/*
 * Checks parseOptions on whole argument lists. Two tests parse valid lists and compare the fields
 * that were set, and the third feeds one fault at a time and expects exactly one error with its
 * full text.
 */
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
    // Options that were not given keep their defaults, here no screenshot, no software renderer
    // and 1280x720.
    EXPECT_FALSE(o.screenshot);
    EXPECT_FALSE(o.softwareRenderer);
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
}

TEST(Options, ParsesTheDisplayOptions) {
    const auto o =
        parseOptions({"--screenshot", "out.png", "--frames", "3", "--size", "640x360", "--software"});
    EXPECT_TRUE(o.errors.empty());
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_EQ(o.frames, 3);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_TRUE(o.softwareRenderer);
}

TEST(Options, ReportsBadValuesAndUnknownOptions) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Some rows lack the value, others have one of the wrong form or range: 8x8 is well formed but
    // below 16. In the row with a.png each option is valid alone and only the pair is refused.
    const Case cases[] = {
        {{"--frames"}, "--frames needs a frame count"},
        {{"--frames", "-3"}, "--frames needs a whole number of 0 or more, not \"-3\""},
        {{"--seed", "x"}, "--seed needs a whole number, not \"x\""},
        {{"--what"}, "unknown option \"--what\""},
        {{"--screenshot"}, "--screenshot needs a file name"},
        {{"--screenshot", "a.png", "--frames", "0"}, "--screenshot needs at least one frame"},
        {{"--size", "640"}, "--size needs WIDTHxHEIGHT between 16 and 8192, not \"640\""},
        {{"--size", "8x8"}, "--size needs WIDTHxHEIGHT between 16 and 8192, not \"8x8\""},
        {{"--size", "axb"}, "--size needs WIDTHxHEIGHT between 16 and 8192, not \"axb\""},
    };
    for (const auto& c : cases) {
        const auto o = parseOptions(c.args);
        // An ASSERT, because the next line indexes errors[0].
        ASSERT_EQ(o.errors.size(), 1u);
        EXPECT_EQ(o.errors[0], c.error);
    }
}
