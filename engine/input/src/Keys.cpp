/*
 * Converts between key codes and their text names through one table indexed by the numeric value
 * of the key. Code to name is a direct lookup, while name to code is a linear search that ignores
 * case. Both directions treat slot 0 as the nameless key None.
 */
#include "engine/input/Keys.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

// The order must match the enumerators of Key, since the position is the code: "a" sits at 1 and
// is returned for the key whose value is 1. A name inserted in the wrong place shifts the ones
// after it.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kNames = {
    "",
    "a",
    "b",
    "c",
    "d",
    "e",
    "f",
    "g",
    "h",
    "i",
    "j",
    "k",
    "l",
    "m",
    "n",
    "o",
    "p",
    "q",
    "r",
    "s",
    "t",
    "u",
    "v",
    "w",
    "x",
    "y",
    "z",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "space",
    "enter",
    "escape",
    "tab",
    "backspace",
    "delete",
    "insert",
    "home",
    "end",
    "pageUp",
    "pageDown",
    "upArrow",
    "downArrow",
    "leftArrow",
    "rightArrow",
    "leftShift",
    "rightShift",
    "leftCtrl",
    "rightCtrl",
    "leftAlt",
    "rightAlt",
    "leftMeta",
    "rightMeta",
    "capsLock",
    "backquote",
    "minus",
    "equals",
    "leftBracket",
    "rightBracket",
    "backslash",
    "semicolon",
    "quote",
    "comma",
    "period",
    "slash",
    "f1",
    "f2",
    "f3",
    "f4",
    "f5",
    "f6",
    "f7",
    "f8",
    "f9",
    "f10",
    "f11",
    "f12",
    "numpad0",
    "numpad1",
    "numpad2",
    "numpad3",
    "numpad4",
    "numpad5",
    "numpad6",
    "numpad7",
    "numpad8",
    "numpad9",
    "numpadEnter",
    "numpadPlus",
    "numpadMinus",
    "numpadMultiply",
    "numpadDivide",
    "numpadPeriod",
};

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A value outside the table, such as Key::Count, gives an empty name, the same as Key::None.
std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

Key keyFromName(std::string_view name) {
    if (name.empty()) return Key::None;
    // Starts at 1 because slot 0 holds the empty name. An unknown name falls through to Key::None,
    // so callers can't tell it from an empty one.
    for (std::size_t i = 1; i < kNames.size(); ++i) {
        if (equalsIgnoreCase(kNames[i], name)) return static_cast<Key>(i);
    }
    return Key::None;
}

}  // namespace engine
