#include "shell/QKPickedDocumentCopier.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/PercentEncoding.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgressTitleKey = "Copying files, please wait...";

// A folder name no earlier pick has used in this run or a past one.
std::string freshPickFolder() {
  static std::atomic<uint64_t> next{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + "-" +
         std::to_string(next++);
}

// "name.ext", then "name (2).ext", "name (3).ext"... within one pick.
std::string uniqueName(const std::string& name, std::set<std::string>& taken) {
  if (taken.insert(name).second) return name;
  const auto dot = name.find_last_of('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  for (int n = 2;; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + ext;
    if (taken.insert(candidate).second) return candidate;
  }
}

bool isUnder(const std::string& path, const char* root) {
  const size_t length = std::char_traits<char>::length(root);
  return path.compare(0, length, root) == 0 && (path.size() == length || path[length] == '/');
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, answering whether everything written reached the file.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Read by copies on other threads: never destroyed.
const std::vector<uint8_t>& zeros() {
  static const auto* block = new std::vector<uint8_t>(QKPickedDocumentCopier::kBlockSize);
  return *block;
}

// The copies under way. The process's end stops them and waits until each
// has removed what it wrote: a copy left running would go on writing, and
// reading what the statics held, while exit() destroys them. Never destroyed.
class RunningCopies {
 public:
  static RunningCopies& shared() {
    static auto* copies = new RunningCopies;
    return *copies;
  }

  // False once the process is ending: no copy starts then.
  bool begin() {
    std::lock_guard hold(lock_);
    if (ending_) return false;
    // At the first copy, so that exit() runs it before the statics made
    // until then go.
    if (!registered_) registered_ = std::atexit([] { shared().endAll(); }) == 0;
    ++running_;
    return true;
  }
  void end() {
    std::lock_guard hold(lock_);
    --running_;
    ended_.notify_all();
  }
  bool ending() {
    std::lock_guard hold(lock_);
    return ending_;
  }

 private:
  void endAll() {
    std::unique_lock hold(lock_);
    ending_ = true;
    // A block is a mebibyte: a copy stops within moments. One held up
    // (a slow disk) is given a bound, so that the process still ends.
    ended_.wait_for(hold, std::chrono::seconds(10), [this] { return running_ == 0; });
  }

  std::mutex lock_;
  std::condition_variable ended_;
  int running_ = 0;
  bool ending_ = false;
  bool registered_ = false;
};

// One copy under way while it lives.
class CopyUnderWay {
 public:
  CopyUnderWay() : begun_(RunningCopies::shared().begin()) {}
  ~CopyUnderWay() {
    if (begun_) RunningCopies::shared().end();
  }
  CopyUnderWay(const CopyUnderWay&) = delete;
  CopyUnderWay& operator=(const CopyUnderWay&) = delete;
  // Whether the copy is to stop: the process is ending.
  bool stopped() const { return !begun_ || RunningCopies::shared().ending(); }

 private:
  bool begun_;
};

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool writeAll(int fd, const uint8_t* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// The source opened for reading, when it is a regular file outside the
// kernel's own file systems. Opening never blocks: a pipe or a device is
// only looked at, never read.
std::optional<int> openRegularFile(const std::string& source, struct stat& info) {
  char resolved[PATH_MAX];
  if (!::realpath(source.c_str(), resolved)) return std::nullopt;
  const std::string real = resolved;
  if (isUnder(real, "/proc") || isUnder(real, "/sys")) return std::nullopt;
  const int fd = ::open(resolved, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct statfs fileSystem {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fstatfs(fd, &fileSystem) != 0 ||
      fileSystem.f_type == PROC_SUPER_MAGIC || fileSystem.f_type == SYSFS_MAGIC) {
    ::close(fd);
    return std::nullopt;
  }
  return fd;
}

struct Progress {
  const QKPickedDocumentCopier::Hooks& hooks;
  const CopyUnderWay& underWay;
  uint64_t copied = 0;
  uint64_t total = 0;
  bool cancelled = false;
};

// The bytes of a percent-encoded path, whatever they are.
std::string percentDecodedBytes(std::string_view text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      bytes.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  return bytes;
}

// A name to show: each byte that is no part of a UTF-8 character becomes
// U+FFFD.
std::string readableName(const std::string& name) {
  std::string shown;
  for (size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    const size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
    if (length > 0 && platform::isValidUTF8(std::string_view(name).substr(i, length))) {
      shown.append(name, i, length);
      i += length;
    } else {
      shown += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return shown;
}

// Copies one regular file block by block; on any failure the partial copy
// is removed.
std::optional<QKPickedDocumentProblem> copyFile(const std::string& source,
                                                const fs::path& destination,
                                                uint64_t& length,
                                                Progress& progress) {
  struct stat before {};
  const auto opened = openRegularFile(source, before);
  if (!opened) return QKPickedDocumentProblem::unusable;
  Descriptor in(*opened);
  std::error_code error;
  fs::create_directories(destination.parent_path(), error);
  Descriptor out(::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (out.get() < 0) return QKPickedDocumentProblem::notCopied;
  const auto fail = [&](QKPickedDocumentProblem problem) {
    out.close();
    ::unlink(destination.c_str());
    return problem;
  };

  const uint64_t expected = static_cast<uint64_t>(before.st_size);
  std::vector<uint8_t> block(QKPickedDocumentCopier::kBlockSize);
  uint64_t taken = 0;
  bool holeAtEnd = false;
  for (;;) {
    const ssize_t n = ::read(in.get(), block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(QKPickedDocumentProblem::unusable);
    if (n == 0) break;
    taken += static_cast<uint64_t>(n);
    // More than it held when opened: it is being written to.
    if (taken > expected) return fail(QKPickedDocumentProblem::changed);
    const auto size = static_cast<size_t>(n);
    // A block of zeros stays a hole in the copy, as in a sparse source.
    if (std::memcmp(block.data(), zeros().data(), size) == 0) {
      if (::lseek(out.get(), n, SEEK_CUR) < 0) return fail(QKPickedDocumentProblem::notCopied);
      holeAtEnd = true;
    } else {
      if (!writeAll(out.get(), block.data(), size)) return fail(QKPickedDocumentProblem::notCopied);
      holeAtEnd = false;
    }
    progress.copied += size;
    if (progress.hooks.progress) progress.hooks.progress(progress.copied, progress.total);
    if (progress.hooks.afterBlock) progress.hooks.afterBlock(source);
    if (progress.underWay.stopped() || (progress.hooks.cancelled && progress.hooks.cancelled())) {
      progress.cancelled = true;
      return fail(QKPickedDocumentProblem::notCopied);
    }
  }
  struct stat after {};
  if (taken != expected || ::fstat(in.get(), &after) != 0 || !sameFile(before, after)) {
    return fail(QKPickedDocumentProblem::changed);
  }
  if (holeAtEnd && ::ftruncate(out.get(), static_cast<off_t>(taken)) != 0) {
    return fail(QKPickedDocumentProblem::notCopied);
  }
  if (!out.close()) return fail(QKPickedDocumentProblem::notCopied);
  length = taken;
  return std::nullopt;
}

}  // namespace

QKPickedDocuments QKPickedDocumentCopier::copyNow(
    const std::vector<std::shared_ptr<platform::NSURL>>& urls,
    const std::string& uploadTemp,
    const Hooks& hooks) {
  struct Source {
    std::string path;
    std::string name;
  };
  std::vector<Source> sources;
  std::set<std::string> seen;
  const CopyUnderWay underWay;
  Progress progress{hooks, underWay};
  QKPickedDocuments picked;
  for (const auto& url : urls) {
    if (!url || !url->isFileURL()) continue;
    const auto path = url->path();
    if (!path) {
      // Not UTF-8: the server could not be told its name.
      const std::string name = fs::path(percentDecodedBytes(url->percentEncodedPath())).filename().string();
      if (!name.empty()) picked.refused.push_back({readableName(name), QKPickedDocumentProblem::unusable});
      continue;
    }
    if (path->empty()) continue;
    std::error_code error;
    const auto canonical = fs::weakly_canonical(*path, error).string();
    // The same document picked twice is uploaded once.
    if (!seen.insert(canonical.empty() ? *path : canonical).second) continue;
    std::string name = fs::path(*path).filename().string();
    if (name.empty() || name == "." || name == "..") continue;
    // The total for the progress only; what is copied is decided on the
    // opened file.
    struct stat info {};
    if (::stat(path->c_str(), &info) == 0 && S_ISREG(info.st_mode)) progress.total += info.st_size;
    sources.push_back({*path, std::move(name)});
  }

  const fs::path folder = fs::path(uploadTemp) / freshPickFolder();
  std::set<std::string> names;
  for (const auto& source : sources) {
    if (underWay.stopped()) {
      progress.cancelled = true;
      break;
    }
    const fs::path destination = folder / uniqueName(source.name, names);
    uint64_t length = 0;
    if (auto problem = copyFile(source.path, destination, length, progress)) {
      if (progress.cancelled) break;
      picked.refused.push_back({source.name, *problem});
      continue;
    }
    picked.fileSizes += length;
    picked.filePathArr.push_back(destination.string());
  }
  std::error_code ignored;
  if (progress.cancelled) {
    // Stopped: nothing of the pick stays.
    fs::remove_all(folder, ignored);
    return QKPickedDocuments{.cancelled = true};
  }
  if (picked.filePathArr.empty()) fs::remove(folder, ignored);  // only when empty
  return picked;
}

void QKPickedDocumentCopier::copyInBackground(std::vector<std::shared_ptr<platform::NSURL>> urls,
                                              std::string uploadTemp,
                                              Completion completion,
                                              Hooks hooks) {
  platform::DispatchQueue::global().async(
      [urls = std::move(urls), uploadTemp = std::move(uploadTemp),
       completion = std::move(completion), hooks = std::move(hooks)]() mutable {
        auto picked = std::make_shared<QKPickedDocuments>(copyNow(urls, uploadTemp, hooks));
        platform::DispatchQueue::main().async([completion = std::move(completion), picked] {
          if (completion) completion(std::move(*picked));
        });
      });
}

void QKPickedDocumentCopier::copyShowingProgress(std::vector<std::shared_ptr<platform::NSURL>> urls,
                                                 std::string uploadTemp,
                                                 Completion completion) {
  // Whether the panel went up for this copy; main queue only.
  auto shown = std::make_shared<bool>(false);
  // Set by the panel's Cancel, read by the copying thread.
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  Hooks hooks;
  // The panel moves by whole percents, and only for a copy that has more
  // than a block still to go.
  hooks.progress = [shown, cancelled, last = std::make_shared<int>(-1)](uint64_t copied,
                                                                       uint64_t total) {
    if (total == 0 || copied >= total) return;
    const int percent = static_cast<int>(copied * 100 / total);
    if (percent == *last) return;
    *last = percent;
    platform::DispatchQueue::main().async([shown, cancelled, percent] {
      if (*cancelled) return;
      *shown = true;
      QKHUDHelper::showProgressHUDWithProgress(
          percent / 100.0, QKUnity::getLocalizedString(std::string(kProgressTitleKey)),
          [cancelled] { *cancelled = true; });
    });
  };
  hooks.cancelled = [cancelled] { return cancelled->load(); };
  copyInBackground(
      std::move(urls), std::move(uploadTemp),
      [shown, cancelled, completion = std::move(completion)](QKPickedDocuments picked) {
        if (*shown && !*cancelled) QKHUDHelper::hideProgressHUD();
        if (*cancelled && !picked.cancelled) {
          // Stopped after its last block: its copies go all the same.
          std::error_code ignored;
          for (const auto& copy : picked.filePathArr) {
            fs::remove(copy, ignored);
            fs::remove(fs::path(copy).parent_path(), ignored);  // only when empty
          }
          picked = QKPickedDocuments{.cancelled = true};
        }
        if (picked.cancelled) {
          if (completion) completion(std::move(picked));
          return;
        }
        for (const auto& refused : picked.refused)
          QKHUDHelper::showToastWithMessage(messageFor(refused));
        if (picked.filePathArr.empty() && picked.refused.empty()) {
          QKHUDHelper::showToastWithMessage(
              QKUnity::getLocalizedString(std::string("Do not support this kind of file")));
        }
        if (completion) completion(std::move(picked));
      },
      std::move(hooks));
}

std::string QKPickedDocumentCopier::messageFor(const QKRefusedDocument& refused) {
  const char* key = refused.problem == QKPickedDocumentProblem::changed     ? kChangedFileKey
                    : refused.problem == QKPickedDocumentProblem::notCopied ? kNotCopiedFileKey
                                                                            : kUnusableFileKey;
  return QKUnity::stringWithObjectFormat(QKUnity::getLocalizedString(std::string(key)),
                                         refused.name);
}
