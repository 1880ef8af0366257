#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::json {

// Writes indented JSON text straight into a string, in the order of the calls.
//
// Layout: each member and each element on its own line, indented by the
// nesting depth; ": " between a name and its value; an empty object or array
// stays "{}" or "[]" on its member's line; no line break after the last
// closing bracket. Strings escape the quotation mark, the backslash, the
// control characters and U+0085, U+2028, U+2029; every other character is
// written as it is, and malformed UTF-8 becomes U+FFFD. Floats are written as
// the shortest text that reads back as the same float, with a decimal point.
class JsonWriter {
public:
    explicit JsonWriter(int indentWidth = 2);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // Inside an object: the name of the next value.
    void key(std::string_view name);

    void null();
    void boolean(bool value);
    void number(float value);  // non-finite values are written as null
    void number(std::int64_t value);
    void string(std::string_view value);

    const std::string& text() const { return out_; }
    std::string take();
    void reserve(std::size_t bytes) { out_.reserve(bytes); }

    // The pieces, for writers of their own.
    static void appendEscaped(std::string& out, std::string_view text);
    static void appendFloat(std::string& out, float value);

private:
    void beforeValue();
    void newline(std::size_t depth);
    void close(char bracket);

    struct Level {
        bool object;
        bool empty;
    };
    std::string out_;
    std::vector<Level> levels_;
    int indentWidth_;
    bool afterKey_ = false;
};

}  // namespace engine::json
