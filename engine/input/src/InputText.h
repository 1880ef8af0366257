/*
 * Small ASCII text helpers that work on string views and keep no state. Letter case is folded byte
 * by byte for A to Z alone, so bytes of multi-byte characters compare exactly. The views handed
 * back by splitting and trimming point into the caller's text, which must outlive them.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::input_text {

inline char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Glob match where '*' stands for any run of characters; letter case is ignored.
inline bool globMatch(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the latest star and lets it match nothing at first; a later mismatch
            // returns here. Only the latest star needs retrying, so no recursion is needed.
            star = p++;
            mark = t;
        } else if (p < pattern.size() && lower(pattern[p]) == lower(text[t])) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            // Makes the star take one more character and retries. With "*ab" on "aab", 'b' fails
            // against the second 'a', so the star takes the first 'a' and "ab" then matches.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// Splits on sep, dropping empty items (";Gamepad" is the one group "Gamepad").
inline std::vector<std::string_view> splitNonEmpty(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // The bound includes text.size() so that a separator at the very end leads to one last, empty
    // item, which is dropped.
    while (start <= text.size()) {
        const std::size_t end = text.find(sep, start);
        const std::string_view item =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!item.empty()) out.push_back(item);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

inline std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace engine::input_text
