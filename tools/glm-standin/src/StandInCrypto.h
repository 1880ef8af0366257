#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The stand-in's own cryptography: it checks tokens without the game's code,
// so that a fault there shows up as a rejected token.
namespace glmstandin {

std::optional<std::string> base64UrlDecode(std::string_view text);
// Whether signature is the unpadded base64url HMAC-SHA256 of input under secret.
bool hs256Matches(std::string_view input, std::string_view signature, std::string_view secret);

// A throwaway certificate authority and a server certificate it signed for
// 127.0.0.1 and localhost, made in memory when the stand-in starts.
class TestIdentity {
public:
    TestIdentity();
    ~TestIdentity();
    TestIdentity(const TestIdentity&) = delete;
    TestIdentity& operator=(const TestIdentity&) = delete;

    const std::string& caPem() const { return caPem_; }
    void* certificate() const;  // X509*
    void* privateKey() const;   // EVP_PKEY*

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string caPem_;
};

}  // namespace glmstandin
