/*
 * Passes file paths from a later start to the client already running, over a Unix socket whose
 * name is derived from the home folder. The sender writes NUL-terminated paths, closes its writing
 * side to mark the end, and waits for one answering byte. On the other side a thread polls the
 * socket, handles one connection at a time, and posts the paths to the main queue. A pipe wakes
 * that thread when the channel is destroyed, which then joins it before closing the descriptors.
 */
#include "platform/foundation/InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/Dispatch.h"

namespace platform {

namespace {

// A handful of paths; anything longer is not a start handing files over.
constexpr size_t kMessageLimit = 1 << 20;
// Used by both sides: for each wait for data in the listener, and for the sender's wait for the
// answer.
constexpr int kReadTimeoutMs = 2000;

bool addressFor(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // A path that fills sun_path completely is refused, so that the zeroed buffer still supplies the
  // terminating NUL. An empty path, which socketPathForHome() returns on failure, ends here too.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

int connectTo(const std::string& path) {
  sockaddr_un address;
  if (!addressFor(path, address)) return -1;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // close() may change errno, so the error of connect() is put back for the caller.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

bool writeAll(int fd, const std::string& data) {
  size_t written = 0;
  while (written < data.size()) {
    // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished peer
    // into an error return where SIGPIPE would end the process.
    const ssize_t n = ::send(fd, data.data() + written, data.size() - written, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// FNV-1a: stable across builds and runs, which the socket's name must be.
std::string digest(const std::string& text) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // Sixteen digits and the terminating NUL; padding with zeros gives every digest the same length.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

}  // namespace

std::string InstanceChannel::socketPathForHome(const std::filesystem::path& home) {
  std::error_code ignored;
  auto absolute =
      std::filesystem::weakly_canonical(std::filesystem::absolute(home, ignored), ignored)
          .lexically_normal();
  // A trailing slash leaves the file name empty. Dropping it gives "/home/a/" and "/home/a" the
  // same digest and so the same socket.
  if (!absolute.has_filename() && absolute.has_parent_path()) absolute = absolute.parent_path();
  const std::string name = "vantorhalvex-" + digest(absolute.string()) + ".sock";
  // A relative value is ignored, since the socket's place would then depend on the working
  // directory of each start.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    return (std::filesystem::path(runtime) / name).string();
  }
  // A folder of this user's own, closed to others.
  const auto folder = std::filesystem::temp_directory_path(ignored) /
                      ("vantorhalvex-" + std::to_string(::getuid()));
  ::mkdir(folder.c_str(), 0700);
  struct stat info;
  // The result of mkdir is not looked at because the folder may already exist; this check decides
  // instead. lstat does not follow links, so a symbolic link of that name is refused, as is a
  // folder owned by another user.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
    return "";
  ::chmod(folder.c_str(), 0700);
  return (folder / name).string();
}

std::vector<std::string> InstanceChannel::absolutePathsIn(const std::string& message) {
  std::vector<std::string> paths;
  size_t start = 0;
  while (start < message.size()) {
    const size_t end = message.find('\0', start);
    if (end == std::string::npos) break;  // an unterminated tail is cut off
    std::string path = message.substr(start, end - start);
    if (!path.empty() && path.front() == '/') paths.push_back(std::move(path));
    start = end + 1;
  }
  return paths;
}

bool InstanceChannel::handToRunning(const std::string& socketPath,
                                    const std::vector<std::string>& paths) {
  const int fd = connectTo(socketPath);
  if (fd < 0) return false;
  std::string message;
  for (const auto& path : paths) {
    std::error_code ignored;
    const auto absolute = std::filesystem::absolute(path, ignored).string();
    // A NUL inside a path would split it in two at the listener, so such a path is left out.
    if (absolute.empty() || absolute.find('\0') != std::string::npos) continue;
    message += absolute;
    message.push_back('\0');
  }
  // Closing the writing side is what ends the listener's read loop; without it the listener would
  // time out and send no answer. With no paths the message is empty but still answered, so the
  // result is true whenever a client is running.
  bool taken = writeAll(fd, message) && ::shutdown(fd, SHUT_WR) == 0;
  if (taken) {
    // The listener answers one byte once it has the paths.
    pollfd wait{fd, POLLIN, 0};
    char answer = 0;
    taken =
        ::poll(&wait, 1, kReadTimeoutMs) == 1 && ::recv(fd, &answer, 1, 0) == 1 && answer == 'k';
  }
  ::close(fd);
  return taken;
}

std::unique_ptr<InstanceChannel> InstanceChannel::listen(const std::string& socketPath,
                                                         Receiver receiver) {
  sockaddr_un address;
  if (!addressFor(socketPath, address)) return nullptr;
  // The probe sends nothing. The running listener reads an empty message, and its receiver is not
  // called.
  if (const int running = connectTo(socketPath); running >= 0) {
    ::close(running);
    return nullptr;  // another client answers there
  }
  struct stat info;
  if (::lstat(socketPath.c_str(), &info) == 0) {
    // Only a stale socket of ours is replaced, never another kind of file.
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::getuid()) return nullptr;
    ::unlink(socketPath.c_str());
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  // The file is made 0600 from the start (once, at start, before threads).
  const mode_t saved = ::umask(0177);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  ::umask(saved);
  if (bound != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return nullptr;
  }
  ::chmod(socketPath.c_str(), 0600);
  int stop[2];
  if (::pipe2(stop, O_CLOEXEC) != 0) {
    ::close(fd);
    ::unlink(socketPath.c_str());
    return nullptr;
  }
  auto channel = std::unique_ptr<InstanceChannel>(
      new InstanceChannel(socketPath, fd, stop[0], stop[1], std::move(receiver)));
  // The thread starts only once the object is complete. The raw pointer stays valid because the
  // destructor joins the thread before any member goes away.
  channel->thread_ = std::thread([raw = channel.get()] { raw->serve(); });
  return channel;
}

InstanceChannel::InstanceChannel(std::string path,
                                 int listening,
                                 int stopRead,
                                 int stopWrite,
                                 Receiver receiver)
    : path_(std::move(path)),
      listening_(listening),
      stopRead_(stopRead),
      stopWrite_(stopWrite),
      receiver_(std::move(receiver)) {}

InstanceChannel::~InstanceChannel() {
  const char stop = 's';
  (void)!::write(stopWrite_, &stop, 1);
  // Joining comes before closing: a descriptor closed while serve() still polls it could be reused
  // for something else. A connection being read is finished or times out first.
  if (thread_.joinable()) thread_.join();
  ::close(listening_);
  ::close(stopRead_);
  ::close(stopWrite_);
  ::unlink(path_.c_str());
}

void InstanceChannel::serve() {
  for (;;) {
    pollfd fds[2] = {{listening_, POLLIN, 0}, {stopRead_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Looked at before the listening socket, so a stop wins over connections still waiting.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int connection = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    take(connection);
    ::close(connection);
  }
}

void InstanceChannel::take(int connection) {
  ucred peer{};
  socklen_t length = sizeof peer;
  // The kernel supplies these credentials, not the peer's message. A connection from another user
  // is closed without an answer.
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
      peer.uid != ::geteuid())
    return;
  std::string message;
  char buffer[4096];
  for (;;) {
    pollfd wait{connection, POLLIN, 0};
    // The limit applies to each wait and not to the message as a whole.
    if (::poll(&wait, 1, kReadTimeoutMs) != 1) return;  // a silent peer is dropped
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;
    if (n == 0) break;
    message.append(buffer, static_cast<size_t>(n));
    // Returning without the answer byte makes the sender's handToRunning() report false.
    if (message.size() > kMessageLimit) return;
  }
  auto paths = absolutePathsIn(message);
  // The answer means the paths have arrived, not that the receiver has run.
  const char ok = 'k';
  (void)!::send(connection, &ok, 1, MSG_NOSIGNAL);
  // An empty std::function would throw when called.
  if (paths.empty() || !receiver_) return;
  // The block owns copies of the receiver and the paths, so it can run after the channel is
  // destroyed. Whatever the receiver itself refers to has to live that long.
  DispatchQueue::main().async(
      [receiver = receiver_, paths = std::move(paths)]() mutable { receiver(std::move(paths)); });
}

}  // namespace platform
