#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::json {

// Bytes read as UTF-8 text, the way a decoder reads them: each ill-formed
// sequence (its maximal ill-formed prefix) becomes one U+FFFD; well-formed
// text comes back unchanged.
std::string decodeUtf8(std::string_view bytes);

// The number of code points in UTF-8 text (its lead bytes).
std::size_t codePointCount(std::string_view utf8);
// The longest start of the text that holds at most maxCodePoints code
// points; a multi-byte sequence is never split.
std::string_view codePointPrefix(std::string_view utf8, std::size_t maxCodePoints);
// For a log line: the text itself when it holds at most maxCodePoints code
// points, otherwise its start followed by "…" and its full length in bytes.
std::string boundedForLog(std::string_view utf8, std::size_t maxCodePoints = 200);

}  // namespace engine::json
