/*
 * Tests parsing JSON text into a tree of values: member order and lookup, number text, nesting,
 * rejection of bad input and the freeing of deep trees. Two ways in are checked side by side:
 * tryParse returns an empty optional and fills an error string, while parse throws ParseError. The
 * nesting limit is tested from both sides, since it bounds the depth of a parsed tree but not of
 * one built by hand.
 */
#include <gtest/gtest.h>

#include "engine/json/JsonValue.h"

using namespace engine::json;

TEST(JsonValue, KeepsMembersInOrderWithDuplicatesAndFindsTheLast) {
    const Value v = parse(R"({"b": 1, "a": "x", "b": 2})");
    ASSERT_TRUE(v.isObject());
    // The duplicate is kept as a member of its own. Lookup by name takes the last one, hence the
    // text 2 for b, and it is case-sensitive.
    ASSERT_EQ(v.members().size(), 3u);
    EXPECT_EQ(v.members()[0].first, "b");
    EXPECT_EQ(v.members()[1].first, "a");
    ASSERT_NE(v.find("b"), nullptr);
    EXPECT_EQ(v.find("b")->text(), "2");
    EXPECT_EQ(v.find("B"), nullptr);
}

TEST(JsonValue, NumbersKeepTheirTextAndKinds) {
    const Value v = parse(R"([1700000000, -3, 18446744073709551615, 1.50, 2e3, true, false, null, "s", {}])");
    const auto& items = v.items();
    ASSERT_EQ(items.size(), 10u);
    // Numbers are kept as written, not converted. That is how 18446744073709551615, too large for
    // a signed 64-bit integer, and the final zero of 1.50 survive.
    EXPECT_EQ(items[0].text(), "1700000000");
    EXPECT_EQ(items[1].text(), "-3");
    EXPECT_EQ(items[2].text(), "18446744073709551615");
    EXPECT_EQ(items[3].text(), "1.50");
    EXPECT_EQ(items[4].text(), "2e3");
    EXPECT_TRUE(items[5].isBool() && items[5].boolean());
    EXPECT_TRUE(items[6].isBool() && !items[6].boolean());
    EXPECT_TRUE(items[7].isNull());
    EXPECT_TRUE(items[8].isString());
    EXPECT_TRUE(items[9].isObject() && items[9].members().empty());
}

TEST(JsonValue, NestedContainersLandUnderTheirKeys) {
    const Value v = parse(R"({"choices": [{"message": {"role": "assistant", "content": "你好"}}], "z": []})");
    const Value* choices = v.find("choices");
    ASSERT_TRUE(choices && choices->isArray() && choices->items().size() == 1);
    const Value* message = choices->items()[0].find("message");
    ASSERT_TRUE(message && message->isObject());
    EXPECT_EQ(message->find("content")->text(), "你好");
    EXPECT_TRUE(v.find("z")->isArray());
}

TEST(JsonValue, RejectsAnythingButOneValidDocument) {
    // Covers empty and blank text, unfinished containers, a trailing comma, a cut-off literal, a
    // second document after the first, single quotes and a byte that is not valid UTF-8.
    for (const char* bad : {"", " ", "{", "{\"a\":}", "[1,]", "nul", "{} {}", "'x'", "\"\xff\""}) {
        std::string error;
        EXPECT_FALSE(tryParse(bad, &error).has_value()) << bad;
        EXPECT_FALSE(error.empty());
        EXPECT_THROW(parse(bad), ParseError) << bad;
    }
    EXPECT_TRUE(parse("null").isNull());
}

TEST(JsonValue, CaseInsensitiveComparisonFoldsAsciiOnly) {
    EXPECT_TRUE(equalsIgnoreCase("Choices", "cHOICES"));
    EXPECT_FALSE(equalsIgnoreCase("choice", "choices"));
    // These are a small and a capital e with an acute accent. They differ only in case, yet stay
    // unequal because they lie outside ASCII.
    EXPECT_FALSE(equalsIgnoreCase("\xc3\xa9", "\xc3\x89"));
}

namespace {

// A depth of 2 gives "[[]]".
std::string nested(std::size_t depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

}  // namespace

TEST(JsonValue, NestingIsReadUpToTheLimitAndRefusedPastIt) {
    // Exactly kMaxDepth levels pass, for arrays and objects alike. The number inside the innermost
    // object does not count as a level.
    EXPECT_TRUE(tryParse(nested(kMaxDepth)).has_value());
    std::string objects;
    for (std::size_t i = 0; i < kMaxDepth; ++i) objects += "{\"a\":";
    objects += "1" + std::string(kMaxDepth, '}');
    EXPECT_TRUE(tryParse(objects).has_value());

    // Just past the limit, and a megabyte-deep text that would otherwise
    // build a tree half a million levels deep.
    for (const std::string& text : {nested(kMaxDepth + 1), "{\"a\":" + nested(kMaxDepth) + "}",
                                    nested(500'000), std::string(1'000'000, '[')}) {
        // Arrays and objects share one limit: an object around kMaxDepth arrays is one level too
        // many. The last text is never closed, yet the error is about depth, so the limit has to
        // act on the way down and not at the end.
        std::string error;
        EXPECT_FALSE(tryParse(text, &error).has_value());
        EXPECT_NE(error.find("nested deeper than 512 levels"), std::string::npos) << error;
        EXPECT_THROW(parse(text), ParseError);
    }
}

TEST(JsonValue, ATreeOfAnyDepthIsFreedWithoutExhaustingTheStack) {
    // Built by hand, past what any parse yields: 400,000 levels, which a
    // recursive teardown cannot free without overflowing the stack.
    Value chain;
    for (int i = 0; i < 200'000; ++i) {
        std::vector<Value::Member> members;
        // Each round adds two levels, an object around the old chain and an array around that, so
        // 200,000 rounds give 400,000. Moving keeps the growing tree from being copied each time.
        members.emplace_back("a", std::move(chain));
        std::vector<Value> items;
        items.push_back(Value::makeObject(std::move(members)));
        chain = Value::makeArray(std::move(items));
    }
    ASSERT_TRUE(chain.isArray());
    chain = Value();  // frees the old chain through move assignment
    EXPECT_TRUE(chain.isNull());

    // The outer array plus kMaxDepth - 1 inner ones reaches the limit exactly.
    Value wide = parse("[" + nested(kMaxDepth - 1) + ",[1,[2,[3]]],{\"x\":[{}]}]");
    ASSERT_EQ(wide.items().size(), 3u);
    Value copy = wide;  // copies stay whole and independent
    wide = Value();
    // Item 1 is [1,[2,[3]]], its item 1 is [2,[3]], and the first item of that is 2. It is read
    // after the source was reset, so the copy cannot share its nodes.
    EXPECT_EQ(copy.items()[1].items()[1].items()[0].text(), "2");
}
