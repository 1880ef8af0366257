/*
 * Checks HS256 token signatures and builds a short-lived TLS identity in memory, both with
 * OpenSSL. The signature check recomputes the MAC and compares it with the decoded text, so a
 * malformed signature and a wrong one both end as false. The identity is built once, in the
 * constructor: two P-256 keys, then a self-signed authority, then a server certificate signed by
 * it, and last the authority's PEM text. Failed steps that go through check throw, so no
 * half-built identity reaches a caller.
 */
#include "StandInCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace glmstandin {

std::optional<std::string> base64UrlDecode(std::string_view text) {
    // Four characters carry three bytes, and a remainder of two or three carries one or two more.
    // A remainder of one holds only 6 bits, less than a byte, so no encoder produces it.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') {
            v = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            v = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            v = c - '0' + 52;
        } else if (c == '-') {
            v = 62;
        } else if (c == '_') {
            v = 63;
        } else {
            return std::nullopt;  // padding, the standard alphabet's + and / included
        }
        // Old bits may shift out of the top of the unsigned buffer harmlessly, since at most 12
        // are pending at once. For "TQ", 19 then 16 give 1232 with 12 bits; shifting right by 4
        // yields 77, "M", and the 4 leftover bits are dropped.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

bool hs256Matches(std::string_view input, std::string_view signature, std::string_view secret) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    static const unsigned char kEmpty = 0;
    // An empty string_view may have a null data(), so an empty secret is passed as a real address
    // with length zero.
    if (HMAC(EVP_sha256(), secret.empty() ? &kEmpty : static_cast<const void*>(secret.data()),
             static_cast<int>(secret.size()), reinterpret_cast<const unsigned char*>(input.data()),
             input.size(), mac, &length) == nullptr) {
        return false;
    }
    const std::optional<std::string> given = base64UrlDecode(signature);
    // The size test must come before the comparison, which reads length bytes from both sides.
    // CRYPTO_memcmp takes the same time wherever the first difference lies.
    return given && given->size() == length && CRYPTO_memcmp(given->data(), mac, length) == 0;
}

// ---- the test identity ----

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    // X509_add_ext stores a copy, so the extension made here is still freed below; -1 appends it
    // at the end.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A null issuer makes the certificate self-signed, and issuerKey must then be the private half of
// subjectKey.
Cert makeCertificate(EVP_PKEY* subjectKey, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                     bool ca) {
    Cert cert(X509_new());
    check(cert != nullptr, "allocation");
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the serial within eight bytes when encoded as a positive integer.
    serial[0] &= 0x7F;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Starting an hour in the past tolerates a peer whose clock runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
    X509_set_pubkey(cert.get(), subjectKey);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Kinesis tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    X509* signer = issuer != nullptr ? issuer : cert.get();
    // For a self-signed certificate this copies its own subject, so the name entries must already
    // be in place.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    // The identifier is a hash of the public key, which must be set by now. It also precedes the
    // authority identifier, which copies it from the signer, here possibly the same certificate.
    addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (ca) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        // Clients match an address against IP entries and a host name against DNS entries, so both
        // forms are listed.
        addExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // The signature covers everything set above, so any later change would invalidate it.
    check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "signing");
    return cert;
}

}  // namespace

struct TestIdentity::Impl {
    Key caKey;
    Cert ca;
    Key key;
    Cert cert;
};

TestIdentity::TestIdentity() : impl_(std::make_unique<Impl>()) {
    impl_->caKey.reset(EVP_EC_gen("P-256"));
    impl_->key.reset(EVP_EC_gen("P-256"));
    check(impl_->caKey && impl_->key, "key generation");
    impl_->ca =
        makeCertificate(impl_->caKey.get(), "Kinesis stand-in test CA", nullptr, impl_->caKey.get(), true);
    impl_->cert = makeCertificate(impl_->key.get(), "127.0.0.1", impl_->ca.get(), impl_->caKey.get(), false);

    BIO* bio = BIO_new(BIO_s_mem());
    check(bio != nullptr && PEM_write_bio_X509(bio, impl_->ca.get()) == 1, "PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // data points into the BIO's own buffer, so the text is copied before the BIO is freed.
    caPem_.assign(data, static_cast<std::size_t>(size));
    BIO_free(bio);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
TestIdentity::~TestIdentity() = default;

// The pointer is borrowed: it stays owned by this object and is valid only while the object lives.
// The same holds for privateKey.
void* TestIdentity::certificate() const {
    return impl_->cert.get();
}

void* TestIdentity::privateKey() const {
    return impl_->key.get();
}

}  // namespace glmstandin
