/*
 * Turns base64 key text, with or without PEM markers, into OpenSSL RSA keys and runs data through
 * them in blocks with PKCS#1 v1.5 padding. Both imports cut out the body, decode it and let
 * onlyRSA refuse other key types; a public key first loses its SPKI header, while a private key is
 * read as PKCS#8 or else PKCS#1. encryptData cuts the input into chunks that leave room for the
 * padding, and decryptData joins the chunks again, undoing the encrypting mode but not the signing
 * one. Failures come back as null or nullopt.
 */
#include "foundation/values/RSAUtil.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <string>

#include "foundation/values/QKDataHelper.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct CtxDeleter {
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_PKEY_CTX, CtxDeleter>;

// The body of a PEM block with the given label when both marker lines are
// there, else the whole text.
std::string_view pemBody(std::string_view text, std::string_view label, bool* found) {
  const std::string begin = "-----BEGIN " + std::string(label) + "-----";
  const std::string end = "-----END " + std::string(label) + "-----";
  *found = false;
  const size_t b = text.find(begin);
  if (b == std::string_view::npos) return text;
  const size_t start = b + begin.size();
  // The search starts after the opening marker, so a closing marker that stands earlier in the
  // text is not taken.
  const size_t e = text.find(end, start);
  if (e == std::string_view::npos) return text;
  *found = true;
  return text.substr(start, e - start);
}

Bytes decodeKeyText(std::string_view body) {
  std::string compact;
  compact.reserve(body.size());
  for (char c : body) {
    if (c != '\r' && c != '\n' && c != '\t' && c != ' ') compact.push_back(c);
  }
  return qk_dataWithBase64EncodedString(compact);
}

// Skips a DER length at `i`: one byte, or 0x8N followed by N bytes.
bool skipLength(const Bytes& der, size_t& i) {
  if (i >= der.size()) return false;
  const uint8_t first = der[i++];
  // For 82 01 22 the first byte adds 2, so three bytes are passed in all; a first byte up to 0x80
  // is passed alone.
  if (first > 0x80) i += first - 0x80u;
  return i <= der.size();
}

// Drops the errors a failed import or block leaves in the thread's OpenSSL
// error queue, so that they do not surface in an unrelated caller later.
class ErrorScope {
 public:
  // The mark leaves errors queued by earlier code in place; only those added within the scope are
  // popped.
  ErrorScope() { ERR_set_mark(); }
  ~ErrorScope() { ERR_pop_to_mark(); }
  ErrorScope(const ErrorScope&) = delete;
  ErrorScope& operator=(const ErrorScope&) = delete;
};

// Takes ownership of the pointer, so a key of another type, such as an EC key from a PKCS#8 block,
// is freed here. Null stays null.
RSAKeyRef onlyRSA(EVP_PKEY* key) {
  RSAKeyRef owned(key);
  if (owned && !EVP_PKEY_is_a(owned.get(), "RSA")) owned.reset();
  return owned;
}

}  // namespace

void RSAKeyRefDeleter::operator()(EVP_PKEY* key) const {
  EVP_PKEY_free(key);
}

std::optional<std::vector<uint8_t>> RSAUtil::stripPublicKeyHeader(
    const std::vector<uint8_t>& spki) {
  // SEQUENCE { AlgorithmIdentifier rsaEncryption NULL, BIT STRING { key } }
  static const uint8_t kRSAAlgorithm[15] = {0x30, 0x0d, 0x06, 0x09, 0x2a, 0x86, 0x48, 0x86,
                                            0xf7, 0x0d, 0x01, 0x01, 0x01, 0x05, 0x00};
  // For a 2048-bit key of 294 bytes with exponent 65537, i moves to 4 after the outer header, 19
  // after the algorithm, 23 after the BIT STRING length and 24 after its zero byte, which leaves
  // 270 bytes of PKCS#1 key.
  size_t i = 0;
  if (spki.empty() || spki[i++] != 0x30) return std::nullopt;
  if (!skipLength(spki, i)) return std::nullopt;
  // skipLength succeeds only with i at or below the size, so this subtraction cannot wrap.
  if (spki.size() - i < sizeof kRSAAlgorithm ||
      !std::equal(std::begin(kRSAAlgorithm), std::end(kRSAAlgorithm), spki.begin() + i)) {
    return std::nullopt;
  }
  i += sizeof kRSAAlgorithm;
  if (i >= spki.size() || spki[i++] != 0x03) return std::nullopt;
  if (!skipLength(spki, i)) return std::nullopt;
  if (i >= spki.size() || spki[i++] != 0x00) return std::nullopt;
  return Bytes(spki.begin() + static_cast<std::ptrdiff_t>(i), spki.end());
}

RSAKeyRef RSAUtil::seckeyWithPublicKey(std::string_view key) {
  ErrorScope errors;
  bool found = false;
  const Bytes spki = decodeKeyText(pemBody(key, "PUBLIC KEY", &found));
  const auto pkcs1 = stripPublicKeyHeader(spki);
  // A bare PKCS#1 public key ends here too, as it lacks the header that is stripped.
  if (!pkcs1 || pkcs1->empty()) return nullptr;
  const unsigned char* p = pkcs1->data();
  return onlyRSA(d2i_PublicKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(pkcs1->size())));
}

RSAKeyRef RSAUtil::seckeyWithPrivateKey(std::string_view key) {
  ErrorScope errors;
  bool found = false;
  std::string_view body = pemBody(key, "RSA PRIVATE KEY", &found);
  // The label only selects the body; the decoded bytes decide between PKCS#8 and PKCS#1 below.
  // With neither label, body is the whole text.
  if (!found) body = pemBody(key, "PRIVATE KEY", &found);
  const Bytes der = decodeKeyText(body);
  if (der.empty()) return nullptr;

  // A PKCS#8 PrivateKeyInfo carries the PKCS#1 key; anything else is taken
  // as PKCS#1 itself.
  const unsigned char* p = der.data();
  if (PKCS8_PRIV_KEY_INFO* info =
          d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, static_cast<long>(der.size()))) {
    // The key does not depend on info, which can be freed at once. If no key comes out, the result
    // is null and PKCS#1 is not tried.
    EVP_PKEY* pkey = EVP_PKCS82PKEY(info);
    PKCS8_PRIV_KEY_INFO_free(info);
    return onlyRSA(pkey);
  }
  p = der.data();
  return onlyRSA(d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(der.size())));
}

std::optional<std::vector<uint8_t>> RSAUtil::encryptData(const std::vector<uint8_t>& data,
                                                         RSAKeyRef key,
                                                         bool isSign) {
  ErrorScope errors;
  if (!key) return std::nullopt;
  if (data.empty()) return Bytes{};
  const int blockSize = EVP_PKEY_get_size(key.get());
  // The padding takes at least 11 bytes of each block, so a smaller size would leave chunk at zero
  // or below and break the division.
  if (blockSize <= 11) return std::nullopt;
  CtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  if (!ctx) return std::nullopt;
  // No digest is set, so signing pads the chunk as it stands and adds no hash identifier.
  const int init = isSign ? EVP_PKEY_sign_init(ctx.get()) : EVP_PKEY_encrypt_init(ctx.get());
  if (init != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
    return std::nullopt;
  }

  const size_t chunk = static_cast<size_t>(blockSize) - 11;
  // Rounded up: with a 256-byte block, chunk is 245, so 300 bytes make 2 blocks, of 245 and 55
  // bytes, and 512 bytes of output.
  const size_t blocks = (data.size() + chunk - 1) / chunk;
  Bytes out(blocks * static_cast<size_t>(blockSize));
  size_t written = 0;
  for (size_t offset = 0; offset < data.size(); offset += chunk) {
    const size_t length = std::min(chunk, data.size() - offset);
    // Goes in as the room left and comes back as the bytes written.
    size_t outLength = out.size() - written;
    const int ok = isSign ? EVP_PKEY_sign(ctx.get(), out.data() + written, &outLength,
                                          data.data() + offset, length)
                          : EVP_PKEY_encrypt(ctx.get(), out.data() + written, &outLength,
                                             data.data() + offset, length);
    if (ok != 1) return std::nullopt;
    written += outLength;
  }
  out.resize(written);
  return out;
}

std::optional<std::vector<uint8_t>> RSAUtil::decryptData(const std::vector<uint8_t>& data,
                                                         RSAKeyRef key) {
  ErrorScope errors;
  if (!key) return std::nullopt;
  if (data.empty()) return Bytes{};
  const int size = EVP_PKEY_get_size(key.get());
  if (size <= 11) return std::nullopt;
  const auto blockSize = static_cast<size_t>(size);
  if (data.size() % blockSize != 0) return std::nullopt;
  CtxPtr ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  // PKCS#1 v1.5 with its padding check, so that a wrong key or a damaged
  // block fails instead of yielding bytes.
  if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1) {
    return std::nullopt;
  }

  Bytes out(data.size());
  size_t written = 0;
  for (size_t offset = 0; offset < data.size(); offset += blockSize) {
    // Each block yields at least 11 bytes less than it takes in, so a whole block of room is
    // always left. For 512 bytes, 267 remain after a first chunk of 245; a second of 55 makes 300,
    // and the resize drops the rest.
    size_t outLength = out.size() - written;
    if (EVP_PKEY_decrypt(ctx.get(), out.data() + written, &outLength, data.data() + offset,
                         blockSize) != 1) {
      return std::nullopt;
    }
    written += outLength;
  }
  out.resize(written);
  return out;
}
