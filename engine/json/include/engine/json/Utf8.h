#pragma once

#include <string>
#include <string_view>

namespace engine::json {

// Bytes read as UTF-8 text, the way a decoder reads them: each ill-formed
// sequence (its maximal ill-formed prefix) becomes one U+FFFD; well-formed
// text comes back unchanged.
std::string decodeUtf8(std::string_view bytes);

}  // namespace engine::json
