// Tokens are checked independently of the code under test: the segments are
// decoded here and the signature recomputed with OpenSSL directly.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>
#include <vector>

#include "GlmHandlerTesting.h"
#include "core/glm/GlmSettings.h"

using namespace kinesis::glm;

namespace {

const std::string kKeyId = "0123456789abcdef0123456789abcdef";
const std::string kSecret = "Sg6Dq1Cl4Ng3Io3V";

// Splits at full stops and keeps empty pieces, so two stops give three segments. After the last
// stop `dot` is npos, and `dot - start` is then at least as long as what remains, which substr
// cuts at the end of the string.
std::vector<std::string> segments(const std::string& token) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = token.find('.', start);
        out.push_back(token.substr(start, dot - start));
        if (dot == std::string::npos) return out;
        start = dot + 1;
    }
}

// Turns URL-safe Base64 back into the plain alphabet, restores the padding and decodes.
// EVP_DecodeBlock counts padded places as output bytes, so the tail is trimmed by the unpadded
// length: the 46-character header is padded to 48, decodes to 36 bytes and loses 2, leaving 34.
std::string decodeUrl(const std::string& s) {
    std::string b = s;
    for (char& c : b) c = c == '-' ? '+' : c == '_' ? '/' : c;
    while (b.size() % 4 != 0) b += '=';
    std::string out(b.size() / 4 * 3, '\0');
    const int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()));
    out.resize(static_cast<std::size_t>(n) - (s.size() % 4 == 2 ? 2 : s.size() % 4 == 3 ? 1 : 0));
    return out;
}

std::string expectedSignature(const std::string& secret, const std::string& input) {
    unsigned char mac[32];
    unsigned int len = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(input.data()), input.size(), mac, &len);
    // 32 bytes encode to 44 characters, the last one '='. EVP_EncodeBlock also writes a closing
    // zero, which falls on the string's own terminator.
    std::string b(44, '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b.data()), mac, 32);
    for (char& c : b) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!b.empty() && b.back() == '=') b.pop_back();
    return b;
}

// The key goes into settings shared through GlmHandler, so the destructor puts empty ones back and
// the next test or loop pass does not inherit it.
struct KeyScope {
    explicit KeyScope(const std::string& key) { GlmHandler::Configure("http://127.0.0.1:9/", key); }
    ~KeyScope() { GlmHandler::Configure({}, {}); }
};

}  // namespace

TEST(GlmToken, SegmentsDecodeToTheFixedHeaderThePayloadAndAValidSignature) {
    KeyScope key(kKeyId + "." + kSecret);
    const std::string token = GlmHandlerTesting::generateJwtToken(kKeyId, 1700003600123, 1700000000123);
    const auto parts = segments(token);
    ASSERT_EQ(parts.size(), 3u);

    EXPECT_EQ(parts[0].size(), 46u);
    EXPECT_EQ(decodeUrl(parts[0]), R"({"alg":"HS256","sign_type":"SIGN"})");

    const std::string payload = decodeUrl(parts[1]);
    EXPECT_EQ(
        payload,
        R"({"api_key":"0123456789abcdef0123456789abcdef","exp":1700003600123, "timestamp":1700000000123})");
    // 93 is a multiple of 3, so the payload fills 124 characters exactly and has no padding to
    // drop.
    EXPECT_EQ(payload.size(), 93u);
    EXPECT_EQ(parts[1].size(), 124u);

    EXPECT_EQ(parts[2].size(), 43u);
    EXPECT_EQ(parts[2].find_first_of("+/="), std::string::npos);
    EXPECT_EQ(parts[2], expectedSignature(kSecret, parts[0] + "." + parts[1]));
}

TEST(GlmToken, TokensOfDifferentMillisecondsDifferInPayloadAndSignatureOnly) {
    KeyScope key(kKeyId + "." + kSecret);
    const auto a = segments(GlmHandlerTesting::generateJwtToken(kKeyId, 1700003600000, 1700000000000));
    const auto b = segments(GlmHandlerTesting::generateJwtToken(kKeyId, 1700003600001, 1700000000001));
    // The header carries no time and stays equal; the signature covers the payload, so a changed
    // digit there changes it too.
    EXPECT_EQ(a[0], b[0]);
    EXPECT_NE(a[1], b[1]);
    EXPECT_NE(a[2], b[2]);
}

namespace {
std::int64_t g_now = 0;
// Each reading is 7 ms later than the last, which makes the order of the readings visible in the
// token.
std::int64_t steppingClock() {
    return g_now += 7;
}
}  // namespace

TEST(GlmToken, GetTokenReadsTheClockTwiceExpiryFirst) {
    KeyScope key(kKeyId + "." + kSecret);
    g_now = 1700000000000;
    ScopedClock clock(steppingClock);
    const auto parts = segments(GlmHandlerTesting::getToken());
    // First reading 1700000000007 plus an hour; second reading 1700000000014.
    EXPECT_EQ(
        decodeUrl(parts[1]),
        R"({"api_key":"0123456789abcdef0123456789abcdef","exp":1700003600007, "timestamp":1700000000014})");
    EXPECT_EQ(parts[2], expectedSignature(kSecret, parts[0] + "." + parts[1]));
}

TEST(GlmToken, KeyPiecesFollowTheSplitAtFullStops) {
    struct Case {
        std::string key, id, secret;
    };
    const Case cases[] = {
        {kKeyId + "." + kSecret, kKeyId, kSecret},
        {"." + kSecret, "", kSecret},                          // empty key id: still a token
        {kKeyId + "." + kSecret + ".extra", kKeyId, kSecret},  // later pieces ignored
        {kKeyId + ".", kKeyId, ""},
    };
    for (const Case& c : cases) {
        KeyScope key(c.key);
        EXPECT_EQ(GlmHandlerTesting::apiKey(), c.id);
        EXPECT_EQ(GlmHandlerTesting::secretKey(), c.secret);
        const auto parts = segments(GlmHandlerTesting::getToken());
        ASSERT_EQ(parts.size(), 3u);
        // rfind from position 0 can only match at the front, so this is a prefix test that leaves
        // the clock's values open.
        EXPECT_EQ(decodeUrl(parts[1]).rfind("{\"api_key\":\"" + c.id + "\",\"exp\":", 0), 0u);
        EXPECT_EQ(parts[2], expectedSignature(c.secret, parts[0] + "." + parts[1]));
    }
}

TEST(GlmToken, AKeyWithoutAFullStopMakesNoToken) {
    KeyScope key(kKeyId + kSecret);
    // This line is what fails if nothing is thrown; the try block below would then simply pass,
    // and is there to read the message.
    EXPECT_THROW(GlmHandlerTesting::getToken(), GlmKeyError);
    try {
        GlmHandlerTesting::getToken();
    } catch (const GlmKeyError& e) {
        EXPECT_EQ(std::string(e.what()).find(kSecret), std::string::npos);  // the key stays out of messages
    }
}

TEST(GlmToken, TheStandInKeyHasTheServiceKeyForm) {
    const std::string key(kStandInKey);
    // 32 hex digits, a full stop and 16 letters or digits make 49. A different length ends the
    // test before the indexing below.
    ASSERT_EQ(key.size(), 49u);
    EXPECT_EQ(key[32], '.');
    for (std::size_t i = 0; i < 32; ++i) EXPECT_TRUE(std::isxdigit(key[i]) && !std::isupper(key[i]));
    for (std::size_t i = 33; i < 49; ++i) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(key[i])));
}
