#include "foundation/util/QKUtil.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>

#include "foundation/values/QKStringDigest.h"

namespace {

constexpr uint64_t kBlockSize = uint64_t{4} << 20;
constexpr size_t kReadSize = size_t{64} << 10;

const EVP_MD* sha256Digest() {
  static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return md;
}

std::string lowerHex(const unsigned char* bytes, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out(size * 2, '0');
  for (size_t i = 0; i < size; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 0x0f];
  }
  return out;
}

class File {
 public:
  explicit File(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  int fd() const { return fd_; }

  // Fills `size` bytes unless the file ends first or a read fails.
  bool readFully(unsigned char* buffer, size_t size) {
    while (size > 0) {
      const ssize_t got = ::read(fd_, buffer, size);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      buffer += got;
      size -= static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
};

struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

bool sameVersion(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

std::string QKUtil::createFileHash(const std::string& path) {
  return doCreateFileHash(path);
}

std::string QKUtil::doCreateFileHash(const std::string& path) {
  static std::recursive_mutex hashLock;
  std::lock_guard<std::recursive_mutex> hold(hashLock);
  const std::vector<std::string> blocks = getHash256(path);
  if (blocks.empty()) return "";
  std::string joined;
  joined.reserve(blocks.size() * 65);
  for (const std::string& block : blocks) {
    if (!joined.empty()) joined.push_back(',');
    joined += block;
  }
  return qk_toMD5(joined).value_or("");
}

std::vector<std::string> QKUtil::getHash256(const std::string& path) {
  // Checked before opening so that a FIFO or device never blocks the open.
  struct stat before;
  if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size <= 0) {
    return {};
  }
  File file(path);
  struct stat opened;
  if (file.fd() < 0 || ::fstat(file.fd(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
      opened.st_size <= 0) {
    return {};
  }
  ::posix_fadvise(file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);

  const EVP_MD* md = sha256Digest();
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
  if (md == nullptr || !ctx) return {};
  const auto size = static_cast<uint64_t>(opened.st_size);
  const uint64_t blockCount = size / kBlockSize + (size % kBlockSize != 0 ? 1 : 0);
  const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kReadSize]);
  unsigned char digest[EVP_MAX_MD_SIZE];

  std::vector<std::string> hashes;
  hashes.reserve(blockCount);
  for (uint64_t i = 0; i < blockCount; ++i) {
    if (EVP_DigestInit_ex2(ctx.get(), md, nullptr) != 1) return {};
    uint64_t left = std::min(kBlockSize, size - i * kBlockSize);
    while (left > 0) {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(left, kReadSize));
      // A file that ends early or fails to read has no sound hash.
      if (!file.readFully(buffer.get(), want)) return {};
      if (EVP_DigestUpdate(ctx.get(), buffer.get(), want) != 1) return {};
      left -= want;
    }
    unsigned int digestSize = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &digestSize) != 1) return {};
    hashes.push_back(lowerHex(digest, digestSize));
  }

  // Written to while it was read: the hash would describe no version of it.
  struct stat after;
  if (::fstat(file.fd(), &after) != 0 || !sameVersion(opened, after)) return {};
  return hashes;
}

std::string QKUtil::sha256(const std::vector<uint8_t>& data) {
  const EVP_MD* md = sha256Digest();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestSize = 0;
  if (md == nullptr ||
      EVP_Digest(data.data(), data.size(), digest, &digestSize, md, nullptr) != 1) {
    return "";
  }
  return lowerHex(digest, digestSize);
}
