// The JSON reader: every reply body, failed reply, function-call arguments
// and the action asset go through it.
#include <algorithm>
#include <string>

#include "FuzzSupport.h"
#include "engine/json/JsonValue.h"
#include "engine/json/JsonWriter.h"
#include "engine/json/Utf8.h"

namespace kinesis::fuzz {

namespace {

using engine::json::Value;

// Compact JSON of a tree: strings through the writer's escaping, numbers as
// the text they were read with.
void write(const Value& v, std::string& out) {
    switch (v.kind()) {
        case Value::Kind::Null:
            out += "null";
            break;
        case Value::Kind::Bool:
            out += v.boolean() ? "true" : "false";
            break;
        case Value::Kind::Number:
            out += v.text();
            break;
        case Value::Kind::String:
            engine::json::JsonWriter::appendEscaped(out, v.text());
            break;
        case Value::Kind::Array: {
            out += '[';
            const char* sep = "";
            for (const Value& item : v.items()) {
                out += sep;
                write(item, out);
                sep = ",";
            }
            out += ']';
            break;
        }
        case Value::Kind::Object: {
            out += '{';
            const char* sep = "";
            for (const auto& [name, value] : v.members()) {
                out += sep;
                engine::json::JsonWriter::appendEscaped(out, name);
                out += ':';
                write(value, out);
                sep = ",";
            }
            out += '}';
            break;
        }
    }
}

bool wellFormed(const std::string& text) {
    return engine::json::decodeUtf8(text) == text;
}

// Same tree; checks on the way that every text the reader hands out is
// well-formed UTF-8 and every number text is one.
bool same(const Value& a, const Value& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case Value::Kind::Null:
            return true;
        case Value::Kind::Bool:
            return a.boolean() == b.boolean();
        case Value::Kind::Number:
            FUZZ_CHECK(!a.text().empty(), "a number without text");
            return a.text() == b.text();
        case Value::Kind::String:
            FUZZ_CHECK(wellFormed(a.text()), "a string that is not UTF-8");
            return a.text() == b.text();
        case Value::Kind::Array:
            if (a.items().size() != b.items().size()) return false;
            for (std::size_t i = 0; i < a.items().size(); ++i) {
                if (!same(a.items()[i], b.items()[i])) return false;
            }
            return true;
        case Value::Kind::Object:
            if (a.members().size() != b.members().size()) return false;
            for (std::size_t i = 0; i < a.members().size(); ++i) {
                const auto& [an, av] = a.members()[i];
                const auto& [bn, bv] = b.members()[i];
                FUZZ_CHECK(wellFormed(an), "a member name that is not UTF-8");
                if (an != bn || !same(av, bv)) return false;
                // find() yields the last member of a name.
                FUZZ_CHECK(a.find(an) != nullptr, "find() misses a member");
            }
            return true;
    }
    return false;
}

// Levels of containers, the root's included.
std::size_t depth(const Value& v) {
    std::size_t deepest = 0;
    for (const Value& item : v.items()) deepest = std::max(deepest, depth(item));
    for (const auto& member : v.members()) deepest = std::max(deepest, depth(member.second));
    return v.isArray() || v.isObject() ? deepest + 1 : 0;
}

}  // namespace

Outcome readOne(std::string_view input) {
    std::string error;
    const std::optional<Value> v = engine::json::tryParse(input, &error);
    bool threw = false;
    try {
        (void)engine::json::parse(input);
    } catch (const engine::json::ParseError& e) {
        threw = true;
        FUZZ_CHECK(*e.what() != '\0', "a parse error without a reason");
    }
    FUZZ_CHECK(threw == !v.has_value(), "parse and tryParse disagree");
    if (!v) {
        FUZZ_CHECK(!error.empty(), "a refusal without a reason");
        return Outcome::Refused;
    }

    FUZZ_CHECK(depth(*v) <= engine::json::kMaxDepth, "a tree deeper than the bound");

    // What was read writes back as JSON that reads as the same tree.
    std::string text;
    write(*v, text);
    std::string again;
    const std::optional<Value> reread = engine::json::tryParse(text, &again);
    FUZZ_CHECK(reread.has_value(), "written back, it does not read: " + again);
    FUZZ_CHECK(same(*v, *reread), "written back, it reads as another tree: " + text.substr(0, 200));
    return Outcome::Taken;
}

}  // namespace kinesis::fuzz
