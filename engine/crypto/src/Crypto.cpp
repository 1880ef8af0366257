/*
 * Computes HMAC-SHA256 tags through OpenSSL and turns raw bytes into Base64 text and back, in the
 * standard and the URL alphabet. Encoding goes through OpenSSL, and the URL form is rewritten from
 * the standard one; decoding is done by one strict decoder that both public variants share.
 * Malformed text yields nullopt, while a failed HMAC throws. No state is kept between calls.
 */
#include "engine/crypto/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cassert>
#include <stdexcept>

namespace engine::crypto {

std::string hmacSha256(std::string_view key, std::string_view message) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int outLength = 0;
    // A null key pointer makes OpenSSL reuse a previous key; an empty key
    // must still be an empty key.
    static const unsigned char kNoKey = 0;
    const void* keyData = key.empty() ? &kNoKey : static_cast<const void*>(key.data());
    // The one-shot form keeps its context on its own stack and cleanses it.
    const unsigned char* result =
        HMAC(EVP_sha256(), keyData, static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), out, &outLength);
    if (result == nullptr || outLength != 32) throw std::runtime_error("HMAC-SHA256 failed");
    std::string mac(reinterpret_cast<const char*>(out), outLength);
    OPENSSL_cleanse(out, sizeof out);
    return mac;
}

std::string base64Encode(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return out;
    // EVP_EncodeBlock also writes a zero byte after the text. It lands on the string's own
    // terminator, so the size holds the text alone: 4 input bytes give 4 * (6 / 3) = 8 characters.
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    assert(written == static_cast<int>(out.size()));
    (void)written;
    return out;
}

std::string base64UrlEncode(std::string_view bytes) {
    std::string out = base64Encode(bytes);
    for (char& c : out) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    while (!out.empty() && out.back() == '=') out.pop_back();
    return out;
}

namespace {

int sextet(char c, bool url) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == (url ? '-' : '+')) return 62;
    if (c == (url ? '_' : '/')) return 63;
    return -1;
}

std::optional<std::string> decode(std::string_view text, bool url) {
    // Padding is optional, but when present it must complete the last quantum.
    std::size_t end = text.size();
    std::size_t pads = 0;
    while (end > 0 && text[end - 1] == '=') {
        --end;
        ++pads;
    }
    if (pads > 2 || (pads > 0 && text.size() % 4 != 0)) return std::nullopt;
    // One character left over carries 6 bits, too few for a byte. Two left over give one byte,
    // three give two.
    if (end % 4 == 1) return std::nullopt;
    std::string out;
    out.reserve(end / 4 * 3 + 2);
    // The low `bits` bits are those not yet written out; older ones shift away harmlessly. "QQ" is
    // 16, 16: after 12 bits the byte 0x41 goes out and four zero bits remain. "QR" leaves 0001 and
    // is refused.
    unsigned buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const int v = sextet(text[i], url);
        if (v < 0) return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFFu));
        }
    }
    // Leftover bits of a non-canonical encoding must be zero.
    if (bits > 0 && (buffer & ((1u << bits) - 1u)) != 0) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> base64Decode(std::string_view text) {
    return decode(text, false);
}

std::optional<std::string> base64UrlDecode(std::string_view text) {
    return decode(text, true);
}

}  // namespace engine::crypto
