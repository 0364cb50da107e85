/*
 * Stores and finds secrets by service and account, either in the desktop's secret store or in one
 * encrypted file per folder, as each Keychain's store_ says. On the file path a public call builds
 * a Transaction, whose begin() takes the locks and decrypts the items into memory; the call
 * changes that list, and commit() encrypts and rewrites the whole of it. On the secret-store path
 * each call first runs moveSealedItems(), which empties a sealed file left in the folder, and only
 * then locks processMutex() and calls KeychainSecretService. That mutex is not recursive and a
 * Transaction holds it for its whole life, so the two must never overlap in one thread.
 */
#include "platform/foundation/Keychain.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/KeychainSecretService.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Sealed file: magic, nonce, ciphertext, tag. The magic is also the
// additional authenticated data, so a file of another format or version
// never decrypts.
constexpr std::array<uint8_t, 8> kMagic = {'Q', 'K', 'K', 'C', 'H', 'N', '0', '1'};
// These sizes fix the file's offsets as well as the cipher's parameters: with the 8-byte magic,
// the ciphertext starts at 8 + 12 = 20 and the tag is the last 16 bytes. Changing one makes
// existing files unreadable.
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;

using Key = std::array<uint8_t, kKeySize>;

// One entry of the decrypted list. The pair of service and account is the identity: the operations
// look for it before they append, so a pair occurs once.
struct Item {
  std::string service;
  std::string account;
  Bytes secret;
};

// OPENSSL_cleanse is used because the compiler may drop a plain memset on memory that is about to
// be freed. clear() comes second, since it sets the size to 0 and the size says how much to
// overwrite.
void wipe(Bytes& bytes) {
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  bytes.clear();
}

void wipe(std::vector<Item>& items) {
  for (Item& item : items) {
    wipe(item.secret);
    OPENSSL_cleanse(item.service.data(), item.service.size());
    OPENSSL_cleanse(item.account.data(), item.account.size());
  }
  items.clear();
}

// Callers may pass a null error; the message is then dropped and only their return value tells of
// the failure.
void report(Error* error, Keychain::ErrorCode code, std::string message) {
  if (error) *error = Error{Keychain::kErrorDomain, code, std::move(message)};
}

// Every keychain of the process, whatever its folder: operations are rare
// and short, and one lock keeps two objects of one folder from interleaving
// even where the file system has no flock().
std::mutex& processMutex() {
  // Allocated and never deleted, so the mutex still works for a keychain call made while static
  // objects are being destroyed at exit.
  static std::mutex* mutex = new std::mutex();
  return *mutex;
}

// --- Files ---

enum class ReadStatus { kOk, kMissing, kFailed };

// Reads a whole regular file. kMissing is kept apart from kFailed because begin() takes a missing
// file as an empty store, while a file that is there but unreadable must stop the operation before
// a write replaces it.
ReadStatus readFile(const fs::path& path, Bytes& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  // A symbolic link as the last path component makes O_NOFOLLOW fail with ELOOP, which counts as
  // kFailed, not kMissing.
  if (fd < 0) return errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kFailed;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return ReadStatus::kFailed;
  }
  uint8_t buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      // A partial read may already hold key bytes, so it is wiped and not handed back.
      wipe(out);
      return ReadStatus::kFailed;
    }
    if (n == 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  // The stack buffer still holds the last bytes read, which for the key file are the key itself.
  OPENSSL_cleanse(buffer, sizeof buffer);
  ::close(fd);
  return ReadStatus::kOk;
}

// The folder exists, is a real folder and only its owner may enter it.
bool prepareFolder(const fs::path& folder) {
  std::error_code error;
  // The error is not looked at here: if the parents could not be made, the mkdir below fails and
  // reports it.
  fs::create_directories(folder.parent_path(), error);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  // lstat does not follow links, so a symbolic link in the folder's place is refused even when it
  // points to a directory.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // A folder that already existed may be wider, for example 0755, and is narrowed to 0700; if that
  // fails the folder is not used.
  if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

// --- The items in the clear (only ever in memory) ---
// A count, then per item the service, the account and the secret, each as a
// 32-bit little-endian length and its bytes.

void putLength(Bytes& out, size_t length) {
  // Lowest byte first: 300 is 0x12C and is written as 2C 01 00 00. Cutting to 32 bits loses
  // nothing that reaches the disk, because seal() refuses plain text longer than INT_MAX.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(length >> shift));
}

void putField(Bytes& out, const uint8_t* data, size_t size) {
  putLength(out, size);
  out.insert(out.end(), data, data + size);
}

Bytes serialize(const std::vector<Item>& items) {
  // The exact size: 4 bytes for the count, then 12 per item for its three lengths. One item with a
  // 1-byte service, a 1-byte account and a 3-byte secret takes 4 + 12 + 5 = 21 bytes. Reserving it
  // up front means the buffer never grows by reallocation, which would leave copies of secrets in
  // freed memory. A new field must be counted here too.
  size_t total = 4;
  for (const Item& item : items) {
    total += 12 + item.service.size() + item.account.size() + item.secret.size();
  }
  Bytes out;
  out.reserve(total);
  putLength(out, items.size());
  for (const Item& item : items) {
    putField(out, reinterpret_cast<const uint8_t*>(item.service.data()), item.service.size());
    putField(out, reinterpret_cast<const uint8_t*>(item.account.data()), item.account.size());
    putField(out, item.secret.data(), item.secret.size());
  }
  return out;
}

// Walks the serialized bytes with at_ as its position. at_ never passes the end, so bytes_.size()
// - at_ cannot wrap round. It keeps a reference, so the bytes must outlive it.
class Reader {
 public:
  explicit Reader(const Bytes& bytes) : bytes_(bytes) {}

  bool length(size_t& out) {
    if (bytes_.size() - at_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) out |= static_cast<size_t>(bytes_[at_++]) << (8 * i);
    return true;
  }
  template <class Container>
  bool field(Container& out) {
    size_t size = 0;
    // The size is compared with what is left, not added to at_, so a huge stored length cannot
    // overflow the check. With 10 bytes in all and at_ at 4 after the length, a size of 6 passes
    // and 7 fails.
    if (!length(size) || bytes_.size() - at_ < size) return false;
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
    at_ += size;
    return true;
  }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  const Bytes& bytes_;
  size_t at_ = 0;
};

// On failure the items read so far stay in the list, and the caller has to wipe them. A count that
// is too high ends at the first missing field, and nothing is reserved from it.
bool parse(const Bytes& bytes, std::vector<Item>& items) {
  Reader reader(bytes);
  size_t count = 0;
  if (!reader.length(count)) return false;
  for (size_t i = 0; i < count; ++i) {
    Item item;
    if (!reader.field(item.service) || !reader.field(item.account) || !reader.field(item.secret)) {
      wipe(item.secret);
      return false;
    }
    items.push_back(std::move(item));
  }
  // Bytes left over after the last item also make the contents malformed.
  return reader.atEnd();
}

// --- Sealing ---

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Returns magic, nonce, ciphertext and tag in one buffer. GCM ciphertext is as long as its plain
// text, so 21 plain bytes give 20 + 21 + 16 = 57.
std::optional<Bytes> seal(const Key& key, const Bytes& plain) {
  // The EVP calls take lengths as int; a larger size would not survive the casts below.
  if (plain.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
  const size_t header = kMagic.size() + kNonceSize;
  Bytes out(header + plain.size() + kTagSize);
  std::copy(kMagic.begin(), kMagic.end(), out.begin());
  uint8_t* nonce = out.data() + kMagic.size();
  // Each call draws a new nonce. GCM loses its protection when one key seals two texts with the
  // same nonce, so if no random bytes come nothing is sealed.
  if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1) return std::nullopt;

  CipherContext context(EVP_CIPHER_CTX_new());
  int length = 0;
  int finalLength = 0;
  // The order matters: the cipher is chosen first, then the nonce length, and only then the key
  // and nonce. The update with a null output feeds the magic in as authenticated data, before any
  // plain text. The tag exists only after the final call.
  if (!context ||
      EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize),
                          nullptr) != 1 ||
      EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) != 1 ||
      EVP_EncryptUpdate(context.get(), nullptr, &length, kMagic.data(),
                        static_cast<int>(kMagic.size())) != 1 ||
      EVP_EncryptUpdate(context.get(), out.data() + header, &length, plain.data(),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), out.data() + header + length, &finalLength) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                          out.data() + header + plain.size()) != 1) {
    return std::nullopt;
  }
  return out;
}

// The plain bytes, or the reason the file does not open.
std::optional<Bytes> unseal(const Key& key, const Bytes& sealed, const char** reason) {
  const size_t header = kMagic.size() + kNonceSize;
  // Anything shorter than 20 + 16 = 36 bytes is turned away first, which also keeps the
  // subtraction for cipherSize from wrapping round.
  if (sealed.size() < header + kTagSize ||
      !std::equal(kMagic.begin(), kMagic.end(), sealed.begin())) {
    *reason = "not a sealed keychain file";
    return std::nullopt;
  }
  const size_t cipherSize = sealed.size() - header - kTagSize;
  if (cipherSize > static_cast<size_t>(INT_MAX)) {
    *reason = "too large";
    return std::nullopt;
  }
  Bytes plain(cipherSize);
  // Copied because the control call that sets the tag takes a non-const pointer, while sealed is
  // const.
  Bytes tag(sealed.end() - static_cast<std::ptrdiff_t>(kTagSize), sealed.end());
  CipherContext context(EVP_CIPHER_CTX_new());
  int length = 0;
  int finalLength = 0;
  // Mirrors the calls of seal(). The second update already writes plain text, but nothing is
  // verified until the final call compares the tag, so the tag must be set before it and plain
  // must not be used unless the whole chain succeeds.
  if (!context ||
      EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize),
                          nullptr) != 1 ||
      EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(),
                         sealed.data() + kMagic.size()) != 1 ||
      EVP_DecryptUpdate(context.get(), nullptr, &length, kMagic.data(),
                        static_cast<int>(kMagic.size())) != 1 ||
      EVP_DecryptUpdate(context.get(), plain.data(), &length, sealed.data() + header,
                        static_cast<int>(cipherSize)) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                          tag.data()) != 1 ||
      EVP_DecryptFinal_ex(context.get(), plain.data() + length, &finalLength) != 1) {
    // The buffer may hold decrypted but unverified bytes by now.
    wipe(plain);
    *reason = "authentication failed";
    return std::nullopt;
  }
  return plain;
}

// --- One operation ---

// Holds the locks for one operation, with the key and the items it read.
class Transaction {
 public:
  explicit Transaction(const fs::path& folder) : folder_(folder), processLock_(processMutex()) {}

  ~Transaction() {
    // The destructor's body runs before the members are destroyed, so the file lock goes first and
    // the process mutex last.
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the flock
    OPENSSL_cleanse(key_.data(), key_.size());
    wipe(items_);
  }

  // Takes the locks and reads the items. False for a folder or file that
  // cannot be used; a sealed file that does not open is set aside and
  // noted in damage() instead.
  bool begin(Error* error) {
    // Comes before the lock because the lock file lives in this folder.
    if (!prepareFolder(folder_)) {
      report(error, Keychain::kIOError, "The keychain folder cannot be used: " + folder_.string());
      return false;
    }
    // The lock is on a file of its own because items.sealed is replaced by rename: a lock on it
    // would stay with the old file, and a process opening the new one would not be held back.
    lockFd_ = ::open((folder_ / Keychain::kLockFileName).c_str(),
                     O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
      report(error, Keychain::kIOError, "The keychain lock cannot be opened");
      return false;
    }
    // Without flock (some network file systems) the process lock still holds.
    while (::flock(lockFd_, LOCK_EX) != 0 && errno == EINTR) {
    }

    // The key is read only under the lock, since another process may be making the first key at
    // this moment.
    Bytes keyBytes;
    switch (readFile(keyPath(), keyBytes)) {
      case ReadStatus::kOk:
        // A key of another size cannot be used. Setting it aside also sets aside the sealed file
        // it belonged to, so the read below then finds nothing and the store starts empty.
        if (keyBytes.size() == kKeySize) {
          std::copy(keyBytes.begin(), keyBytes.end(), key_.begin());
          haveKey_ = true;
          ::chmod(keyPath().c_str(), 0600);
        } else if (!setAsideDamaged(keyPath(), "the key file has the wrong size", error)) {
          wipe(keyBytes);
          return false;
        }
        wipe(keyBytes);
        break;
      case ReadStatus::kMissing:
        break;
      case ReadStatus::kFailed:
        report(error, Keychain::kIOError, "The keychain key cannot be read");
        return false;
    }

    Bytes sealed;
    switch (readFile(sealedPath(), sealed)) {
      case ReadStatus::kMissing:
        // No sealed file is the normal empty store, with or without a key. damage() may still be
        // set here if the key has just been set aside.
        return true;
      case ReadStatus::kFailed:
        report(error, Keychain::kIOError, "The keychain file cannot be read");
        return false;
      case ReadStatus::kOk:
        break;
    }
    // Stays the reason when there is no key; otherwise unseal() or the parse check replaces it.
    const char* reason = "its key is missing";
    std::optional<Bytes> plain;
    if (haveKey_) plain = unseal(key_, sealed, &reason);
    if (plain && !parse(*plain, items_)) {
      // parse() may have added some items before it failed; without this they would be written
      // back by the next commit() as if they were the whole store.
      wipe(items_);
      reason = "its contents are malformed";
      plain.reset();
    }
    if (plain) {
      wipe(*plain);
      return true;
    }
    // True when the file was renamed: the operation goes on with no items. A key that was read
    // stays in use for the next commit().
    return setAsideDamaged(sealedPath(), reason, error);
  }

  // Changes made through this reference stay in memory until commit(); a transaction that ends
  // without it leaves the file as it was.
  std::vector<Item>& items() { return items_; }
  const std::optional<Error>& damage() const { return damage_; }

  // The pointer leads into items_ and is valid only until an item is added or erased.
  Item* find(std::string_view service, std::string_view account) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& item) {
      return item.service == service && item.account == account;
    });
    return it == items_.end() ? nullptr : &*it;
  }

  // Seals the items and replaces the file, making the key first when there
  // is none yet.
  bool commit(Error* error) {
    // The key reaches the disk before anything is sealed with it. If the process stops in between,
    // a key without items is left, which begin() reads as an empty store; the other order could
    // leave a file that nothing opens.
    if (!haveKey_) {
      if (RAND_bytes(key_.data(), static_cast<int>(key_.size())) != 1) {
        report(error, Keychain::kIOError, "No random key could be made");
        return false;
      }
      if (!writeFileAtomically(keyPath(), key_.data(), key_.size())) {
        report(error, Keychain::kIOError, "The keychain key cannot be written");
        return false;
      }
      // Set only after the write succeeded, so a key that was not stored is never used to seal.
      haveKey_ = true;
    }
    Bytes plain = serialize(items_);
    std::optional<Bytes> sealed = seal(key_, plain);
    wipe(plain);
    if (!sealed) {
      report(error, Keychain::kIOError, "The keychain items cannot be sealed");
      return false;
    }
    if (!writeFileAtomically(sealedPath(), sealed->data(), sealed->size())) {
      report(error, Keychain::kIOError, "The keychain file cannot be written");
      return false;
    }
    return true;
  }

 private:
  fs::path keyPath() const { return folder_ / Keychain::kKeyFileName; }
  fs::path sealedPath() const { return folder_ / Keychain::kSealedFileName; }

  // A key without its sealed file, or a sealed file without its key, is of
  // no use; both are kept for a look and the store starts empty.
  bool setAsideDamaged(const fs::path& path, const char* reason, Error* error) {
    std::optional<fs::path> aside = setFileAside(path, ".damaged-");
    if (!aside) {
      report(error, Keychain::kIOError,
             "The damaged keychain file " + path.string() + " cannot be set aside");
      return false;
    }
    std::string message = "The keychain file " + path.filename().string() +
                          " could not be opened (" + reason + "); it was kept as " +
                          aside->filename().string() + " and the keychain starts empty";
    std::fprintf(stderr, "Keychain: %s\n", message.c_str());
    damage_ = Error{Keychain::kErrorDomain, Keychain::kDamagedStoreError, message};
    if (path == keyPath()) {
      // Makes the next commit() create a new key.
      haveKey_ = false;
      // What the old key sealed can no longer be opened.
      std::error_code exists;
      if (fs::exists(sealedPath(), exists)) {
        // Goes one level deep at most, as this call's path is no longer the key's. Its message
        // replaces the one in damage_, which then speaks of the items file.
        return setAsideDamaged(sealedPath(), "its key was damaged", error);
      }
    }
    return true;
  }

  const fs::path folder_;
  // Declared after folder_ and before the items, so the mutex is held from construction until
  // after they are destroyed.
  std::lock_guard<std::mutex> processLock_;
  // -1 means the lock file was not opened, so the destructor closes nothing.
  int lockFd_ = -1;
  // Has meaning only while haveKey_ is true; both uses, unsealing and sealing, depend on that
  // flag.
  Key key_{};
  bool haveKey_ = false;
  std::vector<Item> items_;
  std::optional<Error> damage_;
};

}  // namespace

namespace {

// The text that ties secret-store items to this folder, so another way of forming it would no
// longer find items already stored. "/a/./b" and "/a/b" give the same name, but symbolic links are
// not resolved. If no absolute path can be formed, the folder is taken as given.
std::string storeNameOf(const fs::path& folder) {
  std::error_code ignored;
  fs::path absolute = fs::absolute(folder, ignored);
  return (absolute.empty() ? folder : absolute).lexically_normal().string();
}

}  // namespace

// storeName_ is worked out from the member folder_, not from the parameter, which has been moved
// from by then. This relies on folder_ being declared before storeName_.
Keychain::Keychain(Passkey, fs::path folder, Store store)
    : folder_(std::move(folder)), store_(store), storeName_(storeNameOf(folder_)) {}

Keychain::Store Keychain::chosenStore() {
  // The initializer of a function-local static runs once even when threads race for it, so a later
  // change of the environment has no effect. An unset and an empty variable both lead to
  // detection.
  static const Store chosen = [] {
    const char* forced = std::getenv(kStoreEnvironmentVariable);
    const std::string_view wanted = forced ? forced : "";
    if (wanted == "sealed-file") {
      std::fprintf(stderr, "Keychain: items are kept in the sealed file (%s)\n",
                   kStoreEnvironmentVariable);
      return Store::kSealedFile;
    }
    // A forced store skips the availability check, so there is no falling back to the sealed file.
    if (wanted == "secret-service") {
      std::fprintf(stderr, "Keychain: items are kept in the desktop's secret store (%s)\n",
                   kStoreEnvironmentVariable);
      return Store::kSecretService;
    }
    if (!wanted.empty()) {
      std::fprintf(stderr, "Keychain: %s is \"sealed-file\" or \"secret-service\"; ignored\n",
                   kStoreEnvironmentVariable);
    }
    if (std::optional<std::string> reason = KeychainSecretService::unavailableReason()) {
      std::fprintf(stderr, "Keychain: items are kept in the sealed file (no secret store: %s)\n",
                   reason->c_str());
      return Store::kSealedFile;
    }
    std::fprintf(stderr, "Keychain: items are kept in the desktop's secret store\n");
    return Store::kSecretService;
  }();
  return chosen;
}

bool Keychain::moveSealedItems(Error* error) const {
  std::error_code ignored;
  const fs::path sealed = folder_ / kSealedFileName;
  const fs::path key = folder_ / kKeyFileName;
  // A quick way out, taken without a lock. If another process moves the items just after it,
  // begin() finds no file and the loop has nothing to do.
  if (!fs::exists(sealed, ignored) && !fs::exists(key, ignored)) return true;

  // Held until the return, so no other operation on the sealed file runs during the move. Callers
  // must not hold processMutex() here, or this line would deadlock.
  Transaction transaction(folder_);
  if (!transaction.begin(error)) return false;
  std::vector<Item>& items = transaction.items();
  Error failure;
  size_t moved = 0;
  // Stops at the first failure, so moved counts a run of finished items from the front. If the
  // third of five fails, moved is 2: the first two leave the file and three stay.
  for (; moved < items.size(); ++moved) {
    const Item& item = items[moved];
    const KeychainSecretService::ItemName name{storeName_, item.service, item.account};
    // A copy the store already holds was written after this one was read.
    const bool held = KeychainSecretService::contains(name, &failure);
    // contains() gives false both for an absent item and for a failed call; the code, still 0 when
    // nothing went wrong, tells them apart.
    if (failure.code != 0) break;
    if (!held && !KeychainSecretService::store(name, item.secret, &failure)) break;
  }
  if (moved == items.size()) {
    // remove() also gives false when there was no file, which is fine here; only a file that is
    // still there is a failure.
    if (!fs::remove(sealed, ignored) && fs::exists(sealed, ignored)) {
      report(error, kIOError, "The moved keychain file cannot be removed");
      return false;
    }
    // The key goes last. Stopping between the two leaves a lone key, which the next call removes;
    // a sealed file without its key would be set aside as damaged.
    fs::remove(key, ignored);
    std::fprintf(stderr, "Keychain: %zu item(s) of %s moved to the desktop's secret store\n",
                 moved, folder_.c_str());
    return true;
  }
  // Only what the store now holds leaves the file.
  for (size_t i = 0; i < moved; ++i) wipe(items[i].secret);
  items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(moved));
  if (moved > 0) {
    // A failed write is let pass: the old file then still lists the moved items, and the next run
    // finds them held by the store and skips them. The caller gets the store's failure, which is
    // what stopped the move.
    Error ignoredWrite;
    (void)transaction.commit(&ignoredWrite);
  }
  if (error) *error = failure;
  return false;
}

// Asked for on every request: only the folder's place is worked out here,
// with no disk access (each read or write makes the folder and its parents
// as it opens the store), and the object of the same place is handed out
// again. A new home gives a new object.
std::shared_ptr<Keychain> Keychain::defaultKeychain() {
  struct Kept {
    std::mutex mutex;
    fs::path home;
    std::shared_ptr<Keychain> keychain;
  };
  static Kept* kept = new Kept();
  fs::path home = AppDirectories::homeLocation();
  std::lock_guard lock(kept->mutex);
  // Compares the exact text: path's own == would take "/a//b" and "/a/b" as equal. Callers that
  // still hold the former object keep it alive.
  if (!kept->keychain || kept->home.native() != home.native()) {
    kept->keychain = keychainWithFolder(home / "Library" / "Keychain");
    // Moved from only now, because the line above still needs home.
    kept->home = std::move(home);
  }
  return kept->keychain;
}

std::shared_ptr<Keychain> Keychain::keychainWithFolder(fs::path folder) {
  return keychainWithFolder(std::move(folder), chosenStore());
}

std::shared_ptr<Keychain> Keychain::keychainWithFolder(fs::path folder, Store store) {
  // make_shared needs a public constructor; the private Passkey type keeps other code from naming
  // what that constructor asks for.
  return std::make_shared<Keychain>(Passkey{}, std::move(folder), store);
}

bool Keychain::addItem(std::string_view service,
                       std::string_view account,
                       const std::vector<uint8_t>& secret,
                       Error* error) {
  if (store_ == Store::kSecretService) {
    // Must finish before the lock below is taken, as it locks the same mutex itself. It also comes
    // before the duplicate check, so that an item still in the sealed file counts as held.
    if (!moveSealedItems(error)) return false;
    std::lock_guard lock(processMutex());
    const KeychainSecretService::ItemName name{storeName_, service, account};
    Error failure;
    if (KeychainSecretService::contains(name, &failure)) {
      report(error, kDuplicateItemError, "The keychain already holds this item");
      return false;
    }
    // Reached when contains() gave false: a code other than 0 means the store could not answer,
    // and adding then could overwrite an existing item.
    if (failure.code != 0) {
      if (error) *error = failure;
      return false;
    }
    return KeychainSecretService::store(name, secret, error);
  }
  Transaction transaction(folder_);
  if (!transaction.begin(error)) return false;
  if (transaction.find(service, account)) {
    report(error, kDuplicateItemError, "The keychain already holds this item");
    return false;
  }
  transaction.items().push_back(Item{std::string(service), std::string(account), secret});
  return transaction.commit(error);
}

bool Keychain::updateItem(std::string_view service,
                          std::string_view account,
                          const std::vector<uint8_t>& secret,
                          Error* error) {
  if (store_ == Store::kSecretService) {
    if (!moveSealedItems(error)) return false;
    std::lock_guard lock(processMutex());
    const KeychainSecretService::ItemName name{storeName_, service, account};
    Error failure;
    if (!KeychainSecretService::contains(name, &failure)) {
      // Absent and unanswered look alike in the return value; only code 0 means that the item is
      // really not there.
      if (failure.code == 0) report(error, kItemNotFoundError, "The keychain holds no such item");
      else if (error) *error = failure;
      return false;
    }
    return KeychainSecretService::store(name, secret, error);
  }
  Transaction transaction(folder_);
  if (!transaction.begin(error)) return false;
  Item* item = transaction.find(service, account);
  // If begin() has just set a damaged file aside, the list is empty and the caller gets
  // kItemNotFoundError here, not the damage.
  if (!item) {
    report(error, kItemNotFoundError, "The keychain holds no such item");
    return false;
  }
  // Wiped first, because the assignment may allocate a new buffer and free the old one with the
  // former secret still in it.
  wipe(item->secret);
  item->secret = secret;
  return transaction.commit(error);
}

bool Keychain::setItem(std::string_view service,
                       std::string_view account,
                       const std::vector<uint8_t>& secret,
                       Error* error) {
  if (store_ == Store::kSecretService) {
    if (!moveSealedItems(error)) return false;
    std::lock_guard lock(processMutex());
    return KeychainSecretService::store({storeName_, service, account}, secret, error);
  }
  Transaction transaction(folder_);
  if (!transaction.begin(error)) return false;
  // Nothing is refused here: a known pair gets the new secret, an unknown one is appended, and
  // both end in the same commit().
  if (Item* item = transaction.find(service, account)) {
    wipe(item->secret);
    item->secret = secret;
  } else {
    transaction.items().push_back(Item{std::string(service), std::string(account), secret});
  }
  return transaction.commit(error);
}

std::optional<std::vector<uint8_t>> Keychain::itemData(std::string_view service,
                                                       std::string_view account,
                                                       Error* error) const {
  if (store_ == Store::kSecretService) {
    if (!moveSealedItems(error)) return std::nullopt;
    std::lock_guard lock(processMutex());
    return KeychainSecretService::lookup({storeName_, service, account}, error);
  }
  Transaction transaction(folder_);
  if (!transaction.begin(error)) return std::nullopt;
  // Checked before the search, or a lost store would look like a missing item. Only the operation
  // that finds the damage sees it: the file has been renamed, so the next read starts from an
  // empty store and reports kItemNotFoundError.
  if (transaction.damage()) {
    if (error) *error = *transaction.damage();
    return std::nullopt;
  }
  const Item* item = transaction.find(service, account);
  if (!item) {
    report(error, kItemNotFoundError, "The keychain holds no such item");
    return std::nullopt;
  }
  return item->secret;
}

bool Keychain::deleteItem(std::string_view service, std::string_view account, Error* error) {
  if (store_ == Store::kSecretService) {
    if (!moveSealedItems(error)) return false;
    std::lock_guard lock(processMutex());
    return KeychainSecretService::remove({storeName_, service, account}, error);
  }
  Transaction transaction(folder_);
  if (!transaction.begin(error)) return false;
  auto& items = transaction.items();
  auto it = std::find_if(items.begin(), items.end(), [&](const Item& item) {
    return item.service == service && item.account == account;
  });
  if (it == items.end()) {
    report(error, kItemNotFoundError, "The keychain holds no such item");
    return false;
  }
  // Erasing frees or overwrites the item without clearing its bytes, so the secret is wiped while
  // it can still be reached.
  wipe(it->secret);
  items.erase(it);
  // Deleting the last item still writes a file: a count of 0 takes 4 bytes, sealed to 20 + 4 + 16
  // = 40.
  return transaction.commit(error);
}

}  // namespace platform
