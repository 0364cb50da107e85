#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The library's key type, declared as its own header does, so that users of
// this header need not read the library's headers.
typedef struct evp_pkey_st EVP_PKEY;

struct RSAKeyRefDeleter {
  void operator()(EVP_PKEY* key) const;
};
// An imported RSA key. Each import makes its own key object, owned by the
// caller; nothing is shared between imports, so concurrent imports of
// different keys cannot see each other's key.
using RSAKeyRef = std::unique_ptr<EVP_PKEY, RSAKeyRefDeleter>;

// RSA with keys given as text, behind the byte-buffer operations of
// QKDataHelper.h. Class operations only; callable from any thread.
class RSAUtil {
 public:
  RSAUtil() = delete;

  // A public key from PEM ("PUBLIC KEY") or bare Base64 of a
  // SubjectPublicKeyInfo; line breaks, tabs and spaces are ignored. Null when
  // it does not import.
  static RSAKeyRef seckeyWithPublicKey(std::string_view key);
  // A private key from PEM ("RSA PRIVATE KEY", else "PRIVATE KEY") or bare
  // Base64 of a PKCS#1 RSAPrivateKey or a PKCS#8 PrivateKeyInfo. Null when it
  // does not import.
  static RSAKeyRef seckeyWithPrivateKey(std::string_view key);
  // The PKCS#1 RSAPublicKey inside a DER SubjectPublicKeyInfo whose algorithm
  // is rsaEncryption; nullopt for anything else.
  static std::optional<std::vector<uint8_t>> stripPublicKeyHeader(const std::vector<uint8_t>& spki);

  // PKCS#1 v1.5 in chunks of (block size - 11) bytes, one block per chunk;
  // with isSign the chunks are signed raw with the private key instead of
  // encrypted. Empty input gives empty data; a failing chunk or a null key
  // gives nullopt. Takes ownership of the key.
  static std::optional<std::vector<uint8_t>> encryptData(const std::vector<uint8_t>& data,
                                                         RSAKeyRef key,
                                                         bool isSign);
  // PKCS#1 v1.5 decryption block by block, with the padding checked. Input
  // that is not whole blocks, a block that fails its padding check or a null
  // key gives nullopt. Takes ownership of the key.
  static std::optional<std::vector<uint8_t>> decryptData(const std::vector<uint8_t>& data,
                                                         RSAKeyRef key);
};
