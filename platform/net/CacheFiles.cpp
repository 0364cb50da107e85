/*
 * Does the file work of a disk cache: a key is hashed to a file name, joined to the folder, and
 * the result is written or removed. Writing and removing both go through cacheFilePath, so they
 * agree on where an entry lives.
 */
#include "platform/net/CacheFiles.h"

#include <filesystem>
#include <system_error>

#include <openssl/evp.h>

#include "platform/foundation/AtomicFile.h"

namespace platform {

namespace fs = std::filesystem;

bool isPlainCacheName(const std::string& name) {
  // The explicit length 2 keeps the NUL in the search set; a plain literal would end before it.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

std::string cacheFileNameForKey(const std::string& key) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0xF];
  }
  return out;
}

std::string cacheFilePath(const std::string& folder, const std::string& key) {
  return (fs::path(folder) / cacheFileNameForKey(key)).string();
}

bool writeCacheFile(const std::string& folder,
                    const std::string& key,
                    const uint8_t* data,
                    size_t size) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return false;
  return writeFileAtomically(cacheFilePath(folder, key), data, size);
}

void removeCacheFile(const std::string& folder, const std::string& key) {
  std::error_code ignored;
  // The overload with an error code doesn't throw on a file system error; the outcome is dropped
  // on purpose.
  fs::remove(cacheFilePath(folder, key), ignored);
}

void removeCacheFolder(const std::string& folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace platform
