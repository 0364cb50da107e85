#include "foundation/util/QKBlockHasher.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "foundation/values/QKStringDigest.h"

namespace {

constexpr size_t kReadSize = size_t{64} << 10;
constexpr unsigned kMostThreads = 8;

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

struct MdCtxDeleter {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

bool sameVersion(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Fills `size` bytes from `offset` unless the file ends first or a read fails.
bool readFully(int fd, unsigned char* buffer, size_t size, uint64_t offset) {
  while (size > 0) {
    const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer += got;
    size -= static_cast<size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
  return true;
}

using Digest = std::array<unsigned char, 32>;

// What one worker needs, made on the constructing thread: a worker that
// allocates nothing never gets a malloc arena of its own, so the blocks its
// host process frees later are not kept in arenas no one reuses.
struct Worker {
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx{EVP_MD_CTX_new()};
  std::unique_ptr<unsigned char[]> buffer{new unsigned char[kReadSize]};
  std::thread thread;
};

}  // namespace

struct QKBlockHasher::State {
  int fd = -1;
  struct stat opened {};
  uint64_t size = 0;
  uint64_t blockSize = kDefaultBlockSize;
  uint64_t blockCount = 0;
  std::function<void(uint64_t, const std::string&)> onBlock;

  std::atomic<uint64_t> next{0};
  std::atomic<bool> stop{false};
  std::vector<Worker> workers;

  mutable std::mutex lock;
  std::condition_variable changed;
  // Raw, so that a worker stores a block's hash without allocating; the
  // text is made by whoever asks.
  std::vector<Digest> digests;
  std::vector<bool> ready;
  uint64_t done = 0;
  bool failed = false;

  ~State() {
    if (fd >= 0) ::close(fd);
  }

  bool ended() const { return failed || stop.load(); }

  std::optional<std::string> hexOf(uint64_t index) const {
    if (!ready[index]) return std::nullopt;
    return lowerHex(digests[index].data(), digests[index].size());
  }

  void work(Worker& worker) {
    while (!stop.load(std::memory_order_relaxed)) {
      const uint64_t index = next.fetch_add(1);
      if (index >= blockCount) return;
      Digest digest{};
      const bool hashed =
          worker.ctx && hashBlock(worker.ctx.get(), worker.buffer.get(), index, digest);
      // Told before the block counts as done, so that a caller's reports
      // are all in once waitForAll() returns.
      if (hashed && onBlock) onBlock(index, lowerHex(digest.data(), digest.size()));
      {
        std::lock_guard<std::mutex> hold(lock);
        if (hashed) {
          digests[index] = digest;
          ready[index] = true;
          ++done;
        } else {
          failed = true;
        }
      }
      changed.notify_all();
      if (!hashed) return;
    }
  }

  bool hashBlock(EVP_MD_CTX* ctx, unsigned char* buffer, uint64_t index, Digest& digest) {
    // The context keeps the digest's state from the constructor's first
    // initialisation: starting again reuses it.
    if (EVP_DigestInit_ex2(ctx, nullptr, nullptr) != 1) return false;
    uint64_t offset = index * blockSize;
    uint64_t left = std::min(blockSize, size - offset);
    while (left > 0) {
      if (stop.load(std::memory_order_relaxed)) return false;
      const size_t want = static_cast<size_t>(std::min<uint64_t>(left, kReadSize));
      if (!readFully(fd, buffer, want, offset)) return false;
      if (EVP_DigestUpdate(ctx, buffer, want) != 1) return false;
      offset += want;
      left -= want;
    }
    unsigned int digestSize = 0;
    unsigned char out[EVP_MAX_MD_SIZE];
    if (EVP_DigestFinal_ex(ctx, out, &digestSize) != 1 || digestSize != digest.size()) return false;
    std::copy(out, out + digest.size(), digest.begin());
    return true;
  }
};

QKBlockHasher::QKBlockHasher(const std::string& path) : QKBlockHasher(path, Options{}) {}

QKBlockHasher::QKBlockHasher(const std::string& path, Options options)
    : state_(std::make_shared<State>()) {
  State& s = *state_;
  s.blockSize = std::max<uint64_t>(1, options.blockSize);
  s.onBlock = std::move(options.onBlock);
  // Checked before opening so that a FIFO or device never blocks the open.
  struct stat before;
  if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size <= 0) {
    return;
  }
  s.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (s.fd < 0 || ::fstat(s.fd, &s.opened) != 0 || !S_ISREG(s.opened.st_mode) ||
      s.opened.st_size <= 0) {
    return;
  }
  ::posix_fadvise(s.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  s.size = static_cast<uint64_t>(s.opened.st_size);
  s.blockCount = s.size / s.blockSize + (s.size % s.blockSize != 0 ? 1 : 0);
  s.digests.resize(s.blockCount);
  s.ready.resize(s.blockCount);
  const unsigned threads = options.threads > 0 ? options.threads : defaultThreads();
  const auto count = static_cast<unsigned>(std::min<uint64_t>(threads, s.blockCount));
  s.workers.resize(count);
  const EVP_MD* md = sha256Digest();
  for (Worker& worker : s.workers) {
    // Initialised here, where the digest's own state is allocated.
    if (worker.ctx && (md == nullptr || EVP_DigestInit_ex2(worker.ctx.get(), md, nullptr) != 1)) {
      worker.ctx.reset();
    }
  }
  for (Worker& worker : s.workers) worker.thread = std::thread([&s, &worker] { s.work(worker); });
}

QKBlockHasher::~QKBlockHasher() {
  cancel();
  for (Worker& worker : state_->workers) worker.thread.join();
}

bool QKBlockHasher::opened() const {
  return state_->blockCount > 0;
}

uint64_t QKBlockHasher::size() const {
  return state_->size;
}

uint64_t QKBlockHasher::blockCount() const {
  return state_->blockCount;
}

std::optional<std::string> QKBlockHasher::waitForBlock(uint64_t index) {
  State& s = *state_;
  if (index >= s.blockCount) return std::nullopt;
  std::unique_lock<std::mutex> hold(s.lock);
  s.changed.wait(hold, [&] { return s.ready[index] || s.ended(); });
  return s.hexOf(index);
}

std::optional<std::string> QKBlockHasher::readyBlock(uint64_t index) const {
  const State& s = *state_;
  if (index >= s.blockCount) return std::nullopt;
  std::lock_guard<std::mutex> hold(s.lock);
  return s.hexOf(index);
}

std::vector<std::string> QKBlockHasher::waitForAll() {
  State& s = *state_;
  if (s.blockCount == 0) return {};
  {
    std::unique_lock<std::mutex> hold(s.lock);
    s.changed.wait(hold, [&] { return s.done == s.blockCount || s.ended(); });
    if (s.done != s.blockCount) return {};
  }
  // Written to while it was read: the hashes would describe no version of it.
  struct stat after;
  if (::fstat(s.fd, &after) != 0 || !sameVersion(s.opened, after)) return {};
  std::lock_guard<std::mutex> hold(s.lock);
  std::vector<std::string> hashes;
  hashes.reserve(s.blockCount);
  for (uint64_t i = 0; i < s.blockCount; ++i) hashes.push_back(*s.hexOf(i));
  return hashes;
}

void QKBlockHasher::cancel() {
  {
    // Under the lock, so that a waiter between its check and its sleep
    // cannot miss the wake-up.
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->stop = true;
  }
  state_->changed.notify_all();
}

unsigned QKBlockHasher::defaultThreads() {
  // The cores this process may run on, not the machine's: more workers than
  // those only take turns with the network.
  unsigned cores = std::thread::hardware_concurrency();
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    cores = static_cast<unsigned>(CPU_COUNT(&allowed));
  }
  return std::clamp(cores, 1u, kMostThreads);
}

std::string QKBlockHasher::fileHashOf(const std::vector<std::string>& blockHashes) {
  if (blockHashes.empty()) return "";
  std::string joined;
  joined.reserve(blockHashes.size() * 65);
  for (const std::string& block : blockHashes) {
    if (!joined.empty()) joined.push_back(',');
    joined += block;
  }
  return qk_toMD5(joined).value_or("");
}

std::string QKBlockHasher::sha256Hex(const void* data, size_t size) {
  const EVP_MD* md = sha256Digest();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestSize = 0;
  if (md == nullptr || EVP_Digest(data, size, digest, &digestSize, md, nullptr) != 1) return "";
  return lowerHex(digest, digestSize);
}
