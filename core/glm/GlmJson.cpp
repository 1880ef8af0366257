// The request body writer and the reply reader of GlmHandler.
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "core/glm/GlmHandler.h"
#include "engine/core/Log.h"
#include "engine/json/JsonValue.h"
#include "engine/json/JsonWriter.h"
#include "engine/json/Utf8.h"

namespace kinesis::glm {

namespace {

using engine::json::JsonWriter;
using engine::json::Value;

// ---- writing ----
//
// A record writes its fields in declaration order, then its read-only
// properties; nothing is left out, and none is written as null.

void writeText(JsonWriter& w, const std::optional<std::string>& text) {
    if (text) {
        // An empty text is written as "", which stays distinct from an absent one.
        w.string(*text);
    } else {
        w.null();
    }
}

void writeTexts(JsonWriter& w, const std::vector<std::string>& texts) {
    w.beginArray();
    for (const std::string& t : texts) w.string(t);
    w.endArray();
}

void writeProperty(JsonWriter& w, const GlmFunctionProperty& p) {
    w.beginObject();
    w.key("type");
    writeText(w, p.type);
    w.key("description");
    writeText(w, p.description);
    w.key("enum");
    // An absent list becomes null, while a present but empty one becomes [].
    if (p.Enum) {
        writeTexts(w, *p.Enum);
    } else {
        w.null();
    }
    w.endObject();
}

void writeFunction(JsonWriter& w, const GlmFunction& f) {
    w.beginObject();
    w.key("name");
    writeText(w, f.name);
    w.key("description");
    writeText(w, f.description);
    w.key("parameters");
    w.beginObject();
    w.key("properties");
    w.beginObject();
    for (const auto& [name, property] : f.parameters.properties) {
        w.key(name);
        writeProperty(w, property);
    }
    w.endObject();
    w.key("required");
    writeTexts(w, f.parameters.required);
    w.key("type");
    w.string(f.parameters.type());
    w.endObject();
    w.key("arguments");
    writeText(w, f.arguments);
    w.endObject();
}

void writeFunctionTool(JsonWriter& w, const GlmFunctionTool& tool) {
    w.beginObject();
    w.key("function");
    writeFunction(w, tool.function);
    w.key("type");
    writeText(w, tool.type());
    w.key("arguments_dict");
    // Stays empty when arguments_dict throws. The key is already written by then, so the code
    // below must still write a value, and an empty optional makes that value null.
    std::optional<OrderedMap<std::optional<std::string>>> arguments;
    try {
        arguments = tool.arguments_dict();
    } catch (const engine::json::ParseError& e) {
        // A call echoed back from a reply with arguments that do not read as
        // a map: the call still goes out, with its raw arguments text.
        engine::log::warning(std::string("GLM request: a function call's arguments are written as null: ") +
                             e.what());
    }
    if (arguments) {
        w.beginObject();
        for (const auto& [name, value] : *arguments) {
            w.key(name);
            writeText(w, value);
        }
        w.endObject();
    } else {
        w.null();
    }
    w.endObject();
}

// A tool is written as what it is, with no marker of its kind.
void writeTool(JsonWriter& w, const GlmTool* tool) {
    // This test has to come first: a dynamic_cast of a null pointer also gives null, and the last
    // branch would then call type() through it.
    if (tool == nullptr) {
        w.null();
    } else if (const auto* function = dynamic_cast<const GlmFunctionTool*>(tool)) {
        // The function tool is tried before the general form, which writes the type alone and
        // would drop the function.
        writeFunctionTool(w, *function);
    } else {
        w.beginObject();
        w.key("type");
        writeText(w, tool->type());
        w.endObject();
    }
}

void writeMessage(JsonWriter& w, const SendData& m) {
    w.beginObject();
    w.key("role");
    writeText(w, m.role);
    w.key("content");
    writeText(w, m.content);
    w.key("tool_calls");
    // A message with an empty list of calls is written with [], one without a list with null.
    if (m.tool_calls) {
        w.beginArray();
        for (const GlmFunctionTool& call : *m.tool_calls) writeFunctionTool(w, call);
        w.endArray();
    } else {
        w.null();
    }
    w.endObject();
}

std::size_t estimateSize(const std::vector<SendData>* messages) {
    // Only a size to reserve, not a limit. A message with role "user" and 800 bytes of content
    // counts 80 + 4 + 800 + 100 = 984, so alone it gives 1240. Tool calls and the tool list are
    // not counted.
    std::size_t bytes = 256;
    if (messages != nullptr) {
        for (const SendData& m : *messages) {
            bytes += 80 + (m.role ? m.role->size() : 0) +
                     (m.content ? m.content->size() + m.content->size() / 8 : 0);
        }
    }
    return bytes;
}

// ---- reading ----
//
// Members are matched to a record's fields by name, exact case first and
// otherwise ignoring case; members the record lacks are skipped; a later
// member for the same field wins.

[[noreturn]] void unreadable(const std::string& why) {
    // Since this does not return, the readers can end in a call to it without returning a value.
    // The exception passes through all of them and out of ReadResponse.
    throw GlmReplyError("GLM reply could not be read: " + why);
}

// The result is the position in the list of names, and the switches of the callers use it as their
// case number, so a list and its cases must be changed together. Against role, content,
// tool_calls, the member "Content" fails the exact pass and gives 1 in the second; an unknown
// member gives -1 and lands in default.
int fieldOf(std::string_view member, std::initializer_list<std::string_view> fields) {
    int i = 0;
    for (std::string_view f : fields) {
        if (f == member) return i;
        ++i;
    }
    i = 0;
    for (std::string_view f : fields) {
        if (engine::json::equalsIgnoreCase(f, member)) return i;
        ++i;
    }
    return -1;
}

// Text fields take strings and numbers (as the number's text).
std::optional<std::string> readText(const Value& v, std::string_view where) {
    // Null means the text is absent. A boolean, a list or an object makes the whole reply
    // unreadable.
    if (v.isNull()) return std::nullopt;
    if (v.isString() || v.isNumber()) return v.text();
    unreadable(std::string(where) + " is " + engine::json::toString(v.kind()) + ", not text");
}

std::int32_t readInt32(const Value& v, std::string_view where) {
    if (v.isNumber()) {
        const std::string& t = v.text();
        std::int64_t n = 0;
        // Parsed as 64 bits first, so that the range test can see values beyond 32 bits:
        // 3000000000 parses but exceeds 2147483647 and is refused. The test of end refuses text
        // with a remainder, such as 3.5, where parsing stops at the point. Null is refused too,
        // unlike in text fields.
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
        if (ec == std::errc() && end == t.data() + t.size() &&
            n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(n);
        }
    }
    unreadable(std::string(where) + " is not a 32-bit integer");
}

const std::vector<Value>* readList(const Value& v, std::string_view where) {
    // Null gives a null pointer and leaves its meaning to the caller: readTexts takes it as an
    // empty list, a message as no tool calls, and ReadResponse as an error. Otherwise the pointer
    // leads into v and is valid only as long as v is.
    if (v.isNull()) return nullptr;
    if (!v.isArray())
        unreadable(std::string(where) + " is " + engine::json::toString(v.kind()) + ", not a list");
    return &v.items();
}

void requireObject(const Value& v, std::string_view where) {
    // Null is refused as well, so callers that accept null must test for it before calling this.
    if (!v.isObject())
        unreadable(std::string(where) + " is " + engine::json::toString(v.kind()) + ", not an object");
}

std::vector<std::string> readTexts(const Value& v, std::string_view where) {
    std::vector<std::string> out;
    if (const auto* items = readList(v, where)) {
        for (const Value& item : *items) {
            auto t = readText(item, where);
            // A null entry becomes an empty string rather than being dropped, so the other entries
            // keep their positions.
            out.push_back(t ? *t : std::string());
        }
    }
    return out;
}

GlmFunctionProperty readProperty(const Value& v) {
    // Starts with all three fields absent; a null property is returned in that state.
    GlmFunctionProperty p(std::nullopt, std::nullopt, std::nullopt);
    if (v.isNull()) return p;
    requireObject(v, "a parameter");
    for (const auto& [name, value] : v.members()) {
        switch (fieldOf(name, {"type", "description", "enum"})) {
            case 0:
                p.type = readText(value, "a parameter's type");
                break;
            case 1:
                p.description = readText(value, "a parameter's description");
                break;
            case 2:
                // Null has to be told apart here, because readTexts would turn it into an empty
                // list. The reset also clears a list set by an earlier enum member.
                if (value.isNull()) {
                    p.Enum.reset();
                } else {
                    p.Enum = readTexts(value, "a parameter's enum");
                }
                break;
            default:
                break;
        }
    }
    return p;
}

GlmFunctionParameters readParameters(const Value& v) {
    GlmFunctionParameters p;
    if (v.isNull()) return p;
    requireObject(v, "parameters");
    for (const auto& [name, value] : v.members()) {
        switch (fieldOf(name, {"properties", "required"})) {
            case 0:
                // Emptied before the null test, so a repeated properties member replaces the
                // earlier one instead of merging with it, and a null one leaves no properties.
                p.properties = {};
                if (!value.isNull()) {
                    requireObject(value, "properties");
                    for (const auto& [pname, pvalue] : value.members()) {
                        // Within one object, a repeated parameter name ends with its last value.
                        p.properties.insertOrAssign(pname, readProperty(pvalue));
                    }
                }
                break;
            case 1:
                p.required = readTexts(value, "required");
                break;
            default:  // "type" is fixed
                break;
        }
    }
    return p;
}

GlmFunction readFunction(const Value& v) {
    requireObject(v, "a function call's function");
    // Gathered in locals first, because the members may come in any order while the constructor
    // below needs name and description together.
    std::optional<std::string> name, description, arguments;
    std::optional<GlmFunctionParameters> parameters;
    for (const auto& [member, value] : v.members()) {
        switch (fieldOf(member, {"name", "description", "parameters", "arguments"})) {
            case 0:
                name = readText(value, "a function's name");
                break;
            case 1:
                description = readText(value, "a function's description");
                break;
            case 2:
                parameters = readParameters(value);
                break;
            case 3:
                arguments = readText(value, "a function's arguments");
                break;
            default:
                break;
        }
    }
    GlmFunction f(std::move(name), std::move(description));
    // Without a parameters member the function keeps those its constructor gave it. A null member
    // does set the optional, so it puts in a default GlmFunctionParameters instead.
    if (parameters) f.parameters = std::move(*parameters);
    f.arguments = std::move(arguments);
    return f;
}

// A call is made as a tool with no name and no description, whose function
// is then replaced by the one read; its own "type" is not kept.
GlmFunctionTool readToolCall(const Value& v) {
    requireObject(v, "a tool call");
    GlmFunctionTool tool(std::nullopt, std::nullopt);
    for (const auto& [member, value] : v.members()) {
        // A null function is passed over, so it does not undo one read earlier. A call without any
        // keeps the function that the constructor made.
        if (fieldOf(member, {"function"}) == 0 && !value.isNull()) tool.function = readFunction(value);
    }
    return tool;
}

SendData readMessage(const Value& v) {
    requireObject(v, "a message");
    SendData m;
    for (const auto& [member, value] : v.members()) {
        switch (fieldOf(member, {"role", "content", "tool_calls"})) {
            case 0:
                m.role = readText(value, "a message's role");
                break;
            case 1:
                m.content = readText(value, "a message's content");
                break;
            case 2:
                // An empty list still sets tool_calls, to a list with no entries; null clears it.
                // The difference shows when the message is sent back, as [] or null.
                if (const auto* calls = readList(value, "tool_calls")) {
                    std::vector<GlmFunctionTool> out;
                    for (const Value& call : *calls) {
                        if (call.isNull()) {
                            engine::log::warning("GLM reply: a null entry of tool_calls was skipped");
                            continue;
                        }
                        out.push_back(readToolCall(call));
                    }
                    m.tool_calls = std::move(out);
                } else {
                    m.tool_calls.reset();
                }
                break;
            default:
                break;
        }
    }
    return m;
}

}  // namespace

std::string GlmHandler::WriteRequest(const RequestData& data) {
    JsonWriter w;
    w.reserve(estimateSize(data.messages));
    w.beginObject();
    w.key("model");
    w.string(data.model);
    w.key("messages");
    if (data.messages != nullptr) {
        w.beginArray();
        for (const SendData& m : *data.messages) writeMessage(w, m);
        w.endArray();
    } else {
        w.null();
    }
    w.key("temperature");
    w.number(data.temperature);
    w.key("tools");
    if (data.tools != nullptr) {
        w.beginArray();
        // A null entry in the list is passed on as a null pointer, which writeTool writes as null,
        // so no entry is lost.
        for (const auto& tool : *data.tools) writeTool(w, tool.get());
        w.endArray();
    } else {
        w.null();
    }
    w.endObject();
    return w.take();
}

GlmHandler::ResponseData GlmHandler::ReadResponse(std::string_view body) {
    // Read as UTF-8 text: a stray or cut-off byte is a U+FFFD, not a fault.
    std::string error;
    std::optional<Value> root = engine::json::tryParse(engine::json::decodeUtf8(body), &error);
    // Ends in an exception rather than an empty result, so the caller can tell a broken reply from
    // one that has no choices.
    if (!root) unreadable("the body is not JSON (" + error + ")");
    requireObject(*root, "the body");

    ResponseData r;
    for (const auto& [member, value] : root->members()) {
        switch (fieldOf(member, {"id", "created", "model", "choices"})) {
            case 0:
                // GenerateGlmResponse uses only the first choice's message, but the other fields
                // are checked as well: an id of true is enough to make the reply unreadable.
                r.id = readText(value, "id");
                break;
            case 1:
                r.created = readText(value, "created");
                break;
            case 2:
                r.model = readText(value, "model");
                break;
            case 3: {
                const auto* items = readList(value, "choices");
                // A null list is an error, whereas a missing member or an empty list leaves
                // choices empty, which GenerateGlmResponse logs and answers with none.
                if (items == nullptr) unreadable("choices is null");
                // A second choices member replaces the first, so the entries of the earlier one
                // must go.
                r.choices.clear();
                for (const Value& item : *items) {
                    if (item.isNull()) {
                        // A null choice is kept as an empty entry, so the choices after it do not
                        // move up and a null first one can be noticed below.
                        r.choices.emplace_back();
                        continue;
                    }
                    requireObject(item, "a choice");
                    // Members that do not appear leave index 0, no finish reason and no message; a
                    // choice without a message is accepted.
                    ResponseChoice c;
                    for (const auto& [cm, cv] : item.members()) {
                        switch (fieldOf(cm, {"index", "finish_reason", "message"})) {
                            case 0:
                                c.index = readInt32(cv, "a choice's index");
                                break;
                            case 1:
                                c.finish_reason = readText(cv, "a choice's finish_reason");
                                break;
                            case 2:
                                if (cv.isNull()) {
                                    c.message.reset();
                                } else {
                                    c.message = readMessage(cv);
                                }
                                break;
                            default:
                                break;
                        }
                    }
                    r.choices.push_back(std::move(c));
                }
                break;
            }
            default:
                break;
        }
    }
    // GenerateGlmResponse reads through the first entry without a test of its own and relies on
    // this one. Null choices further back are let through.
    if (!r.choices.empty() && !r.choices.front()) unreadable("the first choice is null");
    return r;
}

// The service names its result code in the error object of the body that
// comes with a failed reply: {"error": {"code": "1301", "message": ...}}.
// The code may be text or a number; names match as in any reply.
bool GlmHandler::Reports1301(std::string_view body) {
    // A body that is not JSON, or not an object, is no error here but answers false, so the caller
    // treats it as an ordinary failure and waits before the next attempt.
    const std::optional<Value> root = engine::json::tryParse(engine::json::decodeUtf8(body));
    if (!root || !root->isObject()) return false;
    const Value* error = nullptr;
    for (const auto& [member, value] : root->members()) {
        // The loop runs on after a match, so the last error member counts. The pointer leads into
        // root, which must stay alive until the code has been compared.
        if (fieldOf(member, {"error"}) == 0) error = &value;
    }
    if (error == nullptr || !error->isObject()) return false;
    const Value* code = nullptr;
    for (const auto& [member, value] : error->members()) {
        if (fieldOf(member, {"code"}) == 0) code = &value;
    }
    // The kind is tested before the text is read. The comparison is exact: 1301 and "1301" match,
    // while "1301 " with a trailing space does not.
    return code != nullptr && (code->isString() || code->isNumber()) && code->text() == "1301";
}

}  // namespace kinesis::glm
