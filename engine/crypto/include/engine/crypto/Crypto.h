#pragma once

#include <optional>
#include <string>
#include <string_view>

// Message authentication and Base64 over byte strings. A std::string here is
// a sequence of bytes (UTF-8 text is passed as its bytes).
namespace engine::crypto {

// HMAC-SHA256 (RFC 2104) of message under key: 32 raw bytes. The key schedule
// held by the computation is wiped before returning.
std::string hmacSha256(std::string_view key, std::string_view message);

// Base64 with the standard alphabet and "=" padding (RFC 4648, section 4).
std::string base64Encode(std::string_view bytes);
// Base64url without padding (RFC 4648, section 5, trailing "=" removed).
std::string base64UrlEncode(std::string_view bytes);

// Decoders accept padded or unpadded input; none for anything malformed.
std::optional<std::string> base64Decode(std::string_view text);
std::optional<std::string> base64UrlDecode(std::string_view text);

}  // namespace engine::crypto
