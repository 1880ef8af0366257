/*
 * Checks HMAC-SHA256 and both base64 alphabets against published vectors, and the decoders against
 * malformed text. MACs are raw bytes, so a local helper turns them into hex for comparison. The
 * decoders return an optional that is empty when the input is refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Crypto.h"

using namespace engine::crypto;

namespace {

std::string hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Reading each byte as unsigned keeps c >> 4 within 0 to 15; a negative char would index
    // before the table. Byte 0xb0 gives "b0".
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

}  // namespace

// RFC 4231 test cases 1, 2, 6 and 7 (a key longer than the block is hashed first).
TEST(Crypto, HmacSha256MatchesRfc4231) {
    struct Case {
        std::string key, message, mac;
    };
    // The 20-byte and 4-byte keys fit the 64-byte block of SHA-256, while the 131-byte keys take
    // the path that hashes the key first.
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {std::string(131, '\xaa'),
         "This is a test using a larger than block-size key and a larger than block-size data. The key "
         "needs to be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const Case& c : cases) EXPECT_EQ(hex(hmacSha256(c.key, c.message)), c.mac) << c.message;
}

TEST(Crypto, HmacWithAnEmptyKeyIsTheEmptyKeyMac) {
    // Known value of HMAC-SHA256 with an empty key over an empty message.
    EXPECT_EQ(hex(hmacSha256("", "")), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

// RFC 4648, section 10.
TEST(Crypto, Base64MatchesRfc4648Vectors) {
    // The lengths 0 to 6 cover each remainder modulo 3: one byte left over needs two padding
    // signs, two bytes need one, none needs none.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64Encode(plain), encoded);
        EXPECT_EQ(base64Decode(encoded), plain);
    }
}

TEST(Crypto, Base64UrlSwapsTheAlphabetAndDropsPadding) {
    // The 24 bits split into the values 62, 63, 62, 63, the two places where the alphabets differ.
    const std::string bytes = "\xfb\xff\xbf";  // standard form "+/+/"
    EXPECT_EQ(base64Encode(bytes), "+/+/");
    EXPECT_EQ(base64UrlEncode(bytes), "-_-_");
    EXPECT_EQ(base64UrlEncode("fo"), "Zm8");
    EXPECT_EQ(base64UrlEncode("f"), "Zg");
    EXPECT_EQ(base64UrlDecode("Zm8"), "fo");
    EXPECT_EQ(base64UrlDecode("-_-_"), bytes);
}

TEST(Crypto, DecodersRejectMalformedText) {
    // In turn: six bits are too few for a byte, a character outside the alphabet, padding cut
    // short, padding after a single character, leftover bits that are not zero (h ends in 0001
    // where g ends in 0000), and the standard alphabet.
    for (const char* bad : {"Z", "Zm9v!", "Zg=", "Z===", "Zh==", "+/+/"}) {
        EXPECT_FALSE(base64UrlDecode(bad).has_value()) << bad;
    }
    EXPECT_FALSE(base64Decode("-_-_").has_value());
    // Four characters already form a full group, so no padding may follow.
    EXPECT_FALSE(base64Decode("Zm9v=").has_value());
}
