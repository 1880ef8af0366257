/*
 * Tests writing JSON text and the UTF-8 helpers used with it: layout, escaping, float formatting,
 * malformed bytes and cutting text by code points. The writer is driven by a sequence of calls in
 * which a key comes before each object member and every begin has its end, and take hands over the
 * text. Escaping and float formatting are also tested alone, through functions that append to a
 * string. One test feeds the writer's output to the parser to check that the two agree.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/json/JsonValue.h"
#include "engine/json/JsonWriter.h"
#include "engine/json/Utf8.h"

using namespace engine::json;

namespace {

// The surrounding quotes are part of what is appended, so the expected texts include them.
std::string escaped(std::string_view s) {
    std::string out;
    JsonWriter::appendEscaped(out, s);
    return out;
}

std::string floatText(float f) {
    std::string out;
    JsonWriter::appendFloat(out, f);
    return out;
}

}  // namespace

TEST(JsonWriter, IndentsMembersAndKeepsEmptyContainersOnTheirLine) {
    JsonWriter w;
    w.beginObject();
    w.key("a");
    w.number(std::int64_t{1});
    w.key("list");
    w.beginArray();
    w.string("x");
    w.beginObject();
    w.key("n");
    w.null();
    w.endObject();
    w.endArray();
    w.key("empty");
    // Nothing is written between this begin and its end, so no line break may appear and the pair
    // stays "{}".
    w.beginObject();
    w.endObject();
    w.key("none");
    w.beginArray();
    w.endArray();
    w.key("yes");
    w.boolean(true);
    w.endObject();
    EXPECT_EQ(w.take(),
              "{\n"
              "  \"a\": 1,\n"
              "  \"list\": [\n"
              "    \"x\",\n"
              "    {\n"
              "      \"n\": null\n"
              "    }\n"
              "  ],\n"
              "  \"empty\": {},\n"
              "  \"none\": [],\n"
              "  \"yes\": true\n"
              "}");
}

TEST(JsonWriter, EscapesQuotesBackslashControlsAndTheThreeSeparators) {
    // The string starting with a zero byte needs its length given, or it would end there. Literals
    // are split before a "b" because it is a hex digit and would be read as part of the escape.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nfeed\r\ttab\b\f", "\"line\\nfeed\\r\\ttab\\b\\f\""},
        {std::string("\x00\x01\x1f", 3), "\"\\u0000\\u0001\\u001f\""},
        {"\x7f/", "\"\x7f/\""},       // DEL and the solidus stay
        {"\xc2\x85", "\"\\u0085\""},  // NEL
        {"a\xe2\x80\xa8"
         "b\xe2\x80\xa9",
         "\"a\\u2028b\\u2029\""},
        {"\xe2\x80\xa7\xc2\x84", "\"\xe2\x80\xa7\xc2\x84\""},  // their neighbours stay
        {"请扮演一个魔法帽子，语气低平", "\"请扮演一个魔法帽子，语气低平\""},
        {"\xf0\x9f\x8e\xa9", "\"\xf0\x9f\x8e\xa9\""},  // four-byte sequence
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(escaped(in), out) << in;
}

TEST(JsonWriter, ReplacesMalformedUtf8WithTheReplacementCharacter) {
    const std::string r = "\xef\xbf\xbd";
    // A cut-off but so far valid sequence becomes one replacement, while bytes that cannot form a
    // sequence get one each. So \xe4\xbd gives one, but \xed\xa0\x80 gives three, because \xa0 may
    // not follow \xed.
    const std::pair<std::string, std::string> cases[] = {
        {"a\xff"
         "b",
         "\"a" + r + "b\""},
        {"\xc0\xaf", "\"" + r + r + "\""},  // overlong lead, then a lone continuation
        {"\xe4\xbd", "\"" + r + "\""},      // truncated three-byte sequence
        {"\xe4\xbd"
         "x",
         "\"" + r + "x\""},
        {"\xed\xa0\x80", "\"" + r + r + r + "\""},          // encoded surrogate
        {"\xf4\x90\x80\x80", "\"" + r + r + r + r + "\""},  // above U+10FFFF
        {"\x80", "\"" + r + "\""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(escaped(in), out);
}

TEST(Utf8, DecodingReplacesEachIllFormedSequenceOnce) {
    const std::string r = "\xEF\xBF\xBD";
    // The replacement counts match those of the writer, but the result has no quotes or escapes
    // added.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain 你好 \xF0\x9F\x8E\xA9", "plain 你好 \xF0\x9F\x8E\xA9"},  // unchanged
        {"\xE4\xBD", r},                                                 // cut off at the end
        {"a\xE4\xBD"
         "b",
         "a" + r + "b"},                      // cut off inside
        {"\x80\xBF", r + r},                  // stray continuation bytes
        {"\xC0\xAF", r + r},                  // overlong form
        {"\xED\xA0\x80", r + r + r},          // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(engine::json::decodeUtf8(in), out) << in;
}

TEST(JsonWriter, FloatsAreShortestAndAlwaysHaveADecimalPoint) {
    // The texts use as few digits as restore the same float. A form without a decimal point gets
    // ".0", also in front of an exponent, as in "1.0e-07".
    const std::pair<float, std::string> cases[] = {
        {0.6f, "0.6"},
        {1.0f, "1.0"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {0.95f, "0.95"},
        {100000.0f, "100000.0"},
        {1.5e-5f, "0.000015"},
        {1e-7f, "1.0e-07"},
        {3.4028235e38f, "3.4028235e+38"},
        {-2.5f, "-2.5"},
        {std::numeric_limits<float>::denorm_min(), "1.0e-45"},
    };
    for (const auto& [f, text] : cases) {
        EXPECT_EQ(floatText(f), text);
        float back = 0;
        // Reads the text back to show that its digits are enough. Since -0.0 equals 0.0 here, the
        // sign of zero is checked by the text comparison alone.
        std::from_chars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(back, f) << text;
    }
    // JSON has no notation for NaN or infinity, so both become null.
    EXPECT_EQ(floatText(std::nanf("")), "null");
    EXPECT_EQ(floatText(std::numeric_limits<float>::infinity()), "null");
}

TEST(JsonWriter, OutputReadsBackAsTheSameDocument) {
    JsonWriter w;
    w.beginArray();
    w.string("\xc2\x85\xe2\x80\xa8 \"q\" \\ \n 汉字");
    w.number(0.6f);
    w.number(std::int64_t{-42});
    w.beginArray();
    w.endArray();
    w.endArray();
    const engine::json::Value v = engine::json::parse(w.take());
    ASSERT_TRUE(v.isArray());
    ASSERT_EQ(v.items().size(), 4u);
    // The separators, quotes, backslash and newline went out as escapes and must come back as the
    // original bytes.
    EXPECT_EQ(v.items()[0].text(), "\xc2\x85\xe2\x80\xa8 \"q\" \\ \n 汉字");
    EXPECT_EQ(v.items()[1].text(), "0.6");
    EXPECT_EQ(v.items()[2].text(), "-42");
    EXPECT_TRUE(v.items()[3].isArray());
}

TEST(Utf8, PrefixesCountCodePointsAndNeverSplitASequence) {
    const std::string text = "a汉😀b";  // 1, 3, 4 and 1 bytes
    EXPECT_EQ(codePointCount(text), 4u);
    // The index is the number of code points asked for: 2 gives "a汉", which is 4 bytes. The last
    // entry asks for 5 of 4 and gets the whole text.
    const std::string_view expected[] = {"", "a", "a汉", "a汉😀", "a汉😀b", "a汉😀b"};
    for (std::size_t n = 0; n < std::size(expected); ++n)
        EXPECT_EQ(codePointPrefix(text, n), expected[n]) << n;

    // Text exactly at the limit is left alone. Past it, the note gives the full size in bytes, not
    // characters: 4 * 3 = 12.
    EXPECT_EQ(boundedForLog("short", 5), "short");
    EXPECT_EQ(boundedForLog("汉字汉字", 2), "汉字… (12 bytes in all)");
    // Without a limit given, 200 code points are kept, here one byte each.
    EXPECT_EQ(boundedForLog(std::string(1'000'000, 'x')).size(),
              200 + std::string("… (1000000 bytes in all)").size());
}

TEST(JsonValue, AParseErrorQuotesAtMostABoundedPartOfTheText) {
    std::string error;
    // The string is never closed, so the parse fails with a megabyte of text at hand. The message
    // must stay short and say that it was cut.
    EXPECT_FALSE(tryParse("[\"" + std::string(1'000'000, 'x'), &error).has_value());
    EXPECT_LT(error.size(), 400u);
    EXPECT_NE(error.find("bytes in all"), std::string::npos) << error;
}
