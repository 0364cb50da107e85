/*
 * Hashes a key and spells the digest out as hex text, two characters per byte.
 */
#include "platform/net/CacheFileName.h"

#include <openssl/evp.h>

namespace platform {

std::string cacheFileNameForKey(const std::string& key) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // The high half goes first, so the byte 0xAF becomes "af".
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0xF];
  }
  return out;
}

}  // namespace platform
