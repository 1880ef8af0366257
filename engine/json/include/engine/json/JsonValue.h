#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::json {

class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A parsed JSON value. Numbers keep the text they were written with, so a
// reader can take a number as text without reformatting it. Objects keep
// their members in document order, duplicates included.
class Value {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, Value>;

    Value() = default;
    Value(const Value&) = default;
    Value(Value&&) noexcept = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) noexcept = default;
    // Frees nested containers from a work list, not by recursion, so that no
    // tree, however deep, can exhaust the stack.
    ~Value();
    static Value makeBool(bool b);
    static Value makeNumber(std::string text);
    static Value makeString(std::string text);
    static Value makeArray(std::vector<Value> items);
    static Value makeObject(std::vector<Member> members);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isNumber() const { return kind_ == Kind::Number; }
    bool isString() const { return kind_ == Kind::String; }
    bool isArray() const { return kind_ == Kind::Array; }
    bool isObject() const { return kind_ == Kind::Object; }

    bool boolean() const { return bool_; }
    // A string's text, or a number's text as written.
    const std::string& text() const { return text_; }
    const std::vector<Value>& items() const { return items_; }
    const std::vector<Member>& members() const { return members_; }
    std::vector<Value>& items() { return items_; }
    std::vector<Member>& members() { return members_; }

    // The last member of that exact name, or null.
    const Value* find(std::string_view name) const;

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    std::string text_;
    std::vector<Value> items_;
    std::vector<Member> members_;
};

const char* toString(Value::Kind kind);

// Containers nested deeper than this are refused: no outside text needs
// more, and the readers that walk a tree recurse.
inline constexpr std::size_t kMaxDepth = 512;

// Parses one JSON document (RFC 8259, UTF-8). Throws ParseError with the
// position and reason when the text is not exactly one valid value, or when
// it nests containers deeper than kMaxDepth.
Value parse(std::string_view text);
// The same without the throw: none on failure, the reason in *error.
std::optional<Value> tryParse(std::string_view text, std::string* error = nullptr);

// ASCII case-insensitive equality, the way member names are matched when no
// exact match exists.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace engine::json
