#pragma once

// Key and certificate making for the reference server (OpenSSL).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace qktest::refcrypto {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

// Lower-case hex digits of the bytes, two a byte.
std::string hexOf(const unsigned char* bytes, unsigned length);

Key makeECKey();
Key makeRSAKey(unsigned bits);

// Signed by `issuerKey` under `issuer` (itself when none). `hosts` become
// subject alternative names (IP addresses or DNS names).
Certificate makeCertificate(EVP_PKEY* key,
                            const std::string& commonName,
                            bool authority,
                            X509* issuer,
                            EVP_PKEY* issuerKey,
                            const std::vector<std::string>& hosts);

bool writePEM(const std::filesystem::path& file, X509* certificate);
bool writePEM(const std::filesystem::path& file, EVP_PKEY* key);
bool writePKCS12(const std::filesystem::path& file,
                 EVP_PKEY* key,
                 X509* certificate,
                 const std::string& passphrase);

std::string publicKeyPEM(EVP_PKEY* key);
// PKCS#1 v1.5 decryption of Base64 text made of whole key-size blocks.
std::optional<std::string> decryptBase64(EVP_PKEY* key, const std::string& base64);

}  // namespace qktest::refcrypto
