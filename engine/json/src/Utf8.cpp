/*
 * Counts and cuts UTF-8 text by code points instead of bytes. Every byte that is not a
 * continuation byte counts as one code point, and malformed input is not rejected.
 */
#include "engine/json/Utf8.h"

namespace engine::json {

namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::size_t codePointCount(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) count += isContinuation(c) ? 0 : 1;
    return count;
}

std::string_view codePointPrefix(std::string_view utf8, std::size_t maxCodePoints) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (isContinuation(utf8[i])) continue;
        // Tested at a lead byte, so no sequence is split: "aéb" with a limit of 2 is cut at byte
        // 3.
        if (count == maxCodePoints) return utf8.substr(0, i);
        ++count;
    }
    return utf8;
}

std::string boundedForLog(std::string_view utf8, std::size_t maxCodePoints) {
    const std::string_view head = codePointPrefix(utf8, maxCodePoints);
    if (head.size() == utf8.size()) return std::string(utf8);
    return std::string(head) + "… (" + std::to_string(utf8.size()) + " bytes in all)";
}

}  // namespace engine::json
