/*
 * Writes JSON text straight into a string and repairs malformed UTF-8 on the way. Each value call
 * first goes through beforeValue, which adds the comma, line break and indent that its place calls
 * for; the levels_ stack and the afterKey_ flag tell it which. Inside an object each value must
 * follow a call to key, and each begin needs its matching end before take. String output and
 * decodeUtf8 share one sequence checker, so both replace bad bytes in the same way.
 */
#include "engine/json/JsonWriter.h"

#include "engine/json/Utf8.h"

#include <cassert>
#include <charconv>
#include <cmath>

namespace engine::json {

namespace {

// Length of the well-formed UTF-8 sequence at p, or 0 when it is malformed;
// then *bad is the length of its maximal ill-formed prefix (at least 1), the
// unit replaced by one U+FFFD.
std::size_t utf8Sequence(const unsigned char* p, std::size_t avail, std::size_t* bad) {
    // Reads p[0] unconditionally, so avail must be at least 1.
    const unsigned char c = p[0];
    std::size_t need = 0;
    // The range allowed for the second byte; some lead bytes narrow it below.
    unsigned char lo = 0x80, hi = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        // After 0xE0 a lower second byte would be an overlong form; after 0xED a higher one would
        // encode a surrogate.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        // The same for four bytes: 0xF0 excludes overlong forms, and 0xF4 excludes values above
        // U+10FFFF.
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        *bad = 1;
        return 0;
    }
    std::size_t i = 1;
    for (; i <= need; ++i) {
        // Text that ends in mid-sequence is malformed. For E2 80 at the end, i stops at 2, so both
        // bytes become one U+FFFD; for E2 28 it stops at 1, and 28 is read again as a character of
        // its own.
        if (i >= avail) break;
        const unsigned char b = p[i];
        const bool ok = i == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!ok) break;
    }
    if (i == need + 1) return need + 1;
    *bad = i;
    return 0;
}

const char kHex[] = "0123456789abcdef";

}  // namespace

std::string decodeUtf8(std::string_view bytes) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t run = 0;  // start of bytes not yet copied
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        std::size_t bad = 0;
        const std::size_t len = utf8Sequence(p + i, n - i, &bad);
        if (len != 0) {
            i += len;
            continue;
        }
        if (out.empty()) out.reserve(n + 8);
        out.append(bytes.data() + run, i - run);
        out += "\xEF\xBF\xBD";
        i += bad;
        run = i;
    }
    // Each replacement moves run past at least one byte, so zero means that nothing was replaced
    // and the input can be copied whole.
    if (run == 0) return std::string(bytes);
    out.append(bytes.data() + run, n - run);
    return out;
}

void JsonWriter::appendEscaped(std::string& out, std::string_view text) {
    out.push_back('"');
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t run = 0;  // start of bytes not yet copied
    std::size_t i = 0;
    // Copies the plain bytes gathered since run. It must be called before an escape is appended,
    // and run must then be set past the escaped input, or text would be lost or written twice.
    auto flush = [&](std::size_t end) { out.append(text.data() + run, end - run); };
    while (i < n) {
        const unsigned char c = p[i];
        if (c >= 0x20 && c < 0x80) {
            if (c == '"' || c == '\\') {
                flush(i);
                out.push_back('\\');
                out.push_back(static_cast<char>(c));
                run = ++i;
            } else {
                ++i;
            }
            continue;
        }
        if (c < 0x20) {
            flush(i);
            switch (c) {
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default: {
                    const char esc[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                    out.append(esc, sizeof esc);
                }
            }
            run = ++i;
            continue;
        }
        std::size_t bad = 0;
        const std::size_t len = utf8Sequence(p + i, n - i, &bad);
        if (len == 0) {
            flush(i);
            out += "\xEF\xBF\xBD";
            i += bad;
            run = i;
            continue;
        }
        // The three line and paragraph separators that some readers of
        // JSON text treat as line ends.
        if (len == 2 && c == 0xC2 && p[i + 1] == 0x85) {
            flush(i);
            out += "\\u0085";
            run = i += 2;
            continue;
        }
        if (len == 3 && c == 0xE2 && p[i + 1] == 0x80 && (p[i + 2] == 0xA8 || p[i + 2] == 0xA9)) {
            flush(i);
            out += p[i + 2] == 0xA8 ? "\\u2028" : "\\u2029";
            run = i += 3;
            continue;
        }
        i += len;
    }
    flush(n);
    out.push_back('"');
}

void JsonWriter::appendFloat(std::string& out, float value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Plain digits within the usual range, exponent form outside it; in both
    // the digits are the fewest that read back as the same float.
    const float magnitude = std::fabs(value);
    // Zero is excluded by name because it is below the lower limit but should read 0.0, not take
    // an exponent.
    const bool scientific = magnitude != 0.0f && (magnitude < 1e-5f || magnitude >= 1e15f);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      scientific ? std::chars_format::scientific : std::chars_format::fixed);
    assert(result.ec == std::errc());
    const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (scientific) {
        // The point belongs in the mantissa, so the text is split at the exponent: 1e20 comes as
        // "1e+20" and is written as "1.0e+20".
        const std::size_t e = digits.find('e');
        const std::string_view mantissa = digits.substr(0, e);
        out += mantissa;
        if (mantissa.find('.') == std::string_view::npos) out += ".0";
        out += digits.substr(e);
    } else {
        out += digits;
        // Keeps whole floats distinct from integers: 3 is written as "3.0".
        if (digits.find('.') == std::string_view::npos) out += ".0";
    }
}

JsonWriter::JsonWriter(int indentWidth) : indentWidth_(indentWidth) {}

std::string JsonWriter::take() {
    assert(levels_.empty() && "unclosed object or array");
    std::string out = std::move(out_);
    // A moved-from string has no specified content, so it is cleared to let the writer start on a
    // new text.
    out_.clear();
    return out;
}

void JsonWriter::newline(std::size_t depth) {
    out_.push_back('\n');
    out_.append(depth * static_cast<std::size_t>(indentWidth_), ' ');
}

void JsonWriter::beforeValue() {
    // The key has already written the comma and the indent, so its value follows on the same line.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // A value at the top level has nothing before it and gets no line break.
    if (levels_.empty()) return;
    Level& level = levels_.back();
    assert(!level.object && "a value inside an object needs a key first");
    if (!level.empty) out_.push_back(',');
    level.empty = false;
    newline(levels_.size());
}

// Takes over the separator work for the member: comma unless it is the first, then a new line. The
// flag set at the end lets exactly one value follow.
void JsonWriter::key(std::string_view name) {
    assert(!levels_.empty() && levels_.back().object && !afterKey_);
    Level& level = levels_.back();
    if (!level.empty) out_.push_back(',');
    level.empty = false;
    newline(levels_.size());
    appendEscaped(out_, name);
    out_ += ": ";
    afterKey_ = true;
}

void JsonWriter::beginObject() {
    beforeValue();
    out_.push_back('{');
    // Pushed after beforeValue, which has to see the enclosing level, not the new one.
    levels_.push_back({true, true});
}

void JsonWriter::beginArray() {
    beforeValue();
    out_.push_back('[');
    levels_.push_back({false, true});
}

void JsonWriter::close(char bracket) {
    const bool empty = levels_.back().empty;
    // Popped before the line break so that the bracket lines up with the parent's depth: at indent
    // 2, members of the outermost object get two spaces and its closing brace none. An empty
    // container skips the break and stays "{}" or "[]".
    levels_.pop_back();
    if (!empty) newline(levels_.size());
    out_.push_back(bracket);
}

void JsonWriter::endObject() {
    // A name still waiting for its value must not be closed over, hence the check of afterKey_.
    assert(!levels_.empty() && levels_.back().object && !afterKey_);
    close('}');
}

void JsonWriter::endArray() {
    assert(!levels_.empty() && !levels_.back().object);
    close(']');
}

void JsonWriter::null() {
    beforeValue();
    out_ += "null";
}

void JsonWriter::boolean(bool value) {
    beforeValue();
    out_ += value ? "true" : "false";
}

void JsonWriter::number(float value) {
    beforeValue();
    appendFloat(out_, value);
}

void JsonWriter::number(std::int64_t value) {
    beforeValue();
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion can't run
    // out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
}

void JsonWriter::string(std::string_view value) {
    beforeValue();
    appendEscaped(out_, value);
}

}  // namespace engine::json
