/*
 * Replaces files whole through a temporary neighbour and a rename, and moves unreadable ones aside
 * under a numbered name. Both rely on rename() within one folder, so no data is copied.
 */
#include "platform/foundation/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace platform {

namespace {

bool writeAll(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    // May write less than asked, so the loop goes on from what is done.
    ssize_t written = ::write(fd, data + done, size - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  static std::atomic<unsigned> next{0};
  std::filesystem::path temp = path;
  // Process id and counter keep simultaneous writers apart: "a.db" might become "a.db.tmp-42-0".
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(next++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  // The data must be on disk before the rename makes it visible.
  bool ok = writeAll(fd, data, size) && ::fsync(fd) == 0;
  // close() comes first in the condition, so it runs even after a failed write.
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) {
    // The rename itself must reach the disk too.
    int folder = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
    return true;
  }
  ::unlink(temp.c_str());
  return false;
}

std::optional<std::filesystem::path> setFileAside(const std::filesystem::path& path,
                                                  std::string_view mark) {
  for (int n = 1; n <= 1000; ++n) {
    std::filesystem::path aside = path;
    aside += std::string(mark) + std::to_string(n);
    std::error_code error;
    // Not following links makes a dangling link count as taken; rename() would replace it.
    if (std::filesystem::symlink_status(aside, error).type() !=
        std::filesystem::file_type::not_found) {
      continue;
    }
    if (::rename(path.c_str(), aside.c_str()) != 0) return std::nullopt;
    return aside;
  }
  return std::nullopt;
}

}  // namespace platform
