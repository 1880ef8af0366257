/*
 * Builds trees of JSON values from text and takes them apart again. Parsing runs the nlohmann SAX
 * reader, whose events drive a builder that keeps the open containers on a stack and attaches each
 * finished value to the one on top. The outermost value becomes the root, which tryParse hands
 * out; parse wraps it and turns a failure into an exception. Nesting is limited while parsing, and
 * destruction works from a list, so neither relies on deep recursion.
 */
#include "engine/json/JsonValue.h"

#include <nlohmann/json.hpp>

#include "engine/json/Utf8.h"

namespace engine::json {

Value Value::makeBool(bool b) {
    Value v;
    v.kind_ = Kind::Bool;
    v.bool_ = b;
    return v;
}

Value Value::makeNumber(std::string text) {
    Value v;
    v.kind_ = Kind::Number;
    v.text_ = std::move(text);
    return v;
}

Value Value::makeString(std::string text) {
    Value v;
    v.kind_ = Kind::String;
    v.text_ = std::move(text);
    return v;
}

Value Value::makeArray(std::vector<Value> items) {
    Value v;
    v.kind_ = Kind::Array;
    v.items_ = std::move(items);
    return v;
}

Value Value::makeObject(std::vector<Member> members) {
    Value v;
    v.kind_ = Kind::Object;
    v.members_ = std::move(members);
    return v;
}

Value::~Value() {
    // Leaves take this quick way out. It also ends the destructors of moved-from children, whose
    // vectors are empty.
    if (items_.empty() && members_.empty()) return;
    // Children with children of their own are moved to the list, emptied in
    // turn and dropped once childless, so each destructor frame is shallow.
    std::vector<Value> pending;
    auto detach = [&pending](Value& v) {
        for (Value& item : v.items_) {
            // Only children that hold something are worth saving; the others stay behind and are
            // destroyed by the clear calls without going deeper.
            if (!item.items_.empty() || !item.members_.empty()) pending.push_back(std::move(item));
        }
        for (Member& m : v.members_) {
            if (!m.second.items_.empty() || !m.second.members_.empty())
                pending.push_back(std::move(m.second));
        }
        v.items_.clear();
        v.members_.clear();
    };
    detach(*this);
    while (!pending.empty()) {
        // Taken off the list before detach, which may push to pending and so move its storage.
        Value v = std::move(pending.back());
        pending.pop_back();
        detach(v);
    }
}

const Value* Value::find(std::string_view name) const {
    // Searches from the back so that the last duplicate wins: for {"a":1,"a":2} the result for "a"
    // is 2.
    for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
        if (it->first == name) return &it->second;
    }
    return nullptr;
}

const char* toString(Value::Kind kind) {
    switch (kind) {
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Bool:
            return "a truth value";
        case Value::Kind::Number:
            return "a number";
        case Value::Kind::String:
            return "a string";
        case Value::Kind::Array:
            return "an array";
        case Value::Kind::Object:
            return "an object";
    }
    return "?";
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

namespace {

// Builds a Value tree from the reader's events, keeping numbers as text.
class Builder final : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return add(Value()); }
    bool boolean(bool val) override { return add(Value::makeBool(val)); }
    // Integers that fit 64 bits arrive as numbers and are put back into decimal text. Larger ones
    // reach number_float, where the source text is kept, so no digits are lost.
    bool number_integer(number_integer_t val) override { return add(Value::makeNumber(std::to_string(val))); }
    bool number_unsigned(number_unsigned_t val) override {
        return add(Value::makeNumber(std::to_string(val)));
    }
    bool number_float(number_float_t, const string_t& s) override { return add(Value::makeNumber(s)); }
    bool string(string_t& val) override { return add(Value::makeString(std::move(val))); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override {
        if (tooDeep()) return false;
        // The pending name moves into the frame, because names read inside this container will
        // overwrite key_.
        stack_.push_back({Value::makeObject({}), std::move(key_)});
        return true;
    }
    bool key(string_t& val) override {
        key_ = std::move(val);
        return true;
    }
    bool end_object() override { return pop(); }
    bool start_array(std::size_t) override {
        if (tooDeep()) return false;
        stack_.push_back({Value::makeArray({}), std::move(key_)});
        return true;
    }
    bool end_array() override { return pop(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        // The reader quotes the last token, which may be a whole body.
        error_ = boundedForLog(ex.what(), 300);
        return false;
    }

    Value root;
    std::string error_;

private:
    struct Frame {
        Value value;
        std::string key;  // where the finished container goes in its parent
    };

    bool tooDeep() {
        // Checked before the push: with 512 containers open the next one is refused. Returning
        // false from a handler stops the reader.
        if (stack_.size() < kMaxDepth) return false;
        error_ = "containers nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return true;
    }

    // Places a finished value: as the root when nothing is open, under the pending name in an
    // object, or at the end of an array.
    bool add(Value v) {
        if (stack_.empty()) {
            root = std::move(v);
        } else if (stack_.back().value.isObject()) {
            stack_.back().value.members().emplace_back(std::move(key_), std::move(v));
        } else {
            stack_.back().value.items().push_back(std::move(v));
        }
        return true;
    }

    bool pop() {
        // The frame must leave the stack before add, so that the container lands in its parent and
        // not in itself. In {"a":[1]} the name "a" waits in the array's frame, 1 is added to the
        // array, and then "a" is restored for adding the array to the object.
        Frame f = std::move(stack_.back());
        stack_.pop_back();
        key_ = std::move(f.key);
        return add(std::move(f.value));
    }

    std::vector<Frame> stack_;
    std::string key_;
};

}  // namespace

std::optional<Value> tryParse(std::string_view text, std::string* error) {
    Builder builder;
    const char* begin = text.data();
    // The reader is strict by default, so text left over after the first value counts as a
    // failure.
    const bool ok = nlohmann::json::sax_parse(begin, begin + text.size(), &builder);
    if (!ok) {
        // The general message covers a stop for which the builder recorded no reason. On success
        // *error is left untouched.
        if (error != nullptr) *error = builder.error_.empty() ? "invalid JSON" : builder.error_;
        return std::nullopt;
    }
    return std::move(builder.root);
}

Value parse(std::string_view text) {
    std::string error;
    std::optional<Value> v = tryParse(text, &error);
    if (!v) throw ParseError(error);
    return std::move(*v);
}

}  // namespace engine::json
