#include "platform/graphics/PDFPageDrawing.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/graphics/PDFDrawingProtocol.h"

namespace platform {

namespace fs = std::filesystem;
namespace protocol = pdfprotocol;

namespace {

// How often the drawing process's resident size is read while it draws.
constexpr int kSampleMs = 20;

// Processes kept spare for the next document.
constexpr size_t kSpareProcesses = 2;

// The process's largest resident size since its last drawing (VmHWM); 0
// once it is gone.
uint64_t residentPeak(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  FILE* status = std::fopen(path.c_str(), "r");
  if (!status) return 0;
  char line[256];
  unsigned long long kib = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, "VmHWM: %llu kB", &kib) == 1) break;
  std::fclose(status);
  return kib * 1024;
}

}  // namespace

// One drawing process, and the document it has open.
class PDFDrawingHelper {
 public:
  static std::unique_ptr<PDFDrawingHelper> start(uint64_t memoryBytes) {
    const auto worker = PDFPageDrawer::program();
    if (!worker) return nullptr;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return nullptr;
    std::vector<std::string> argv = {*worker, std::to_string(memoryBytes)};
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    char* environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], protocol::kSocketFd);
    posix_spawn_file_actions_addclosefrom_np(&actions, protocol::kSocketFd + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0].c_str(), &actions, &attributes, args.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pair[1]);
    if (spawned != 0) {
      ::close(pair[0]);
      return nullptr;
    }
    ::fcntl(pair[0], F_SETFL, O_NONBLOCK);
    return std::unique_ptr<PDFDrawingHelper>(new PDFDrawingHelper(child, pair[0], memoryBytes));
  }

  // A process still running is killed: it holds nothing to keep.
  ~PDFDrawingHelper() {
    ::close(socket_);
    if (alive_) {
      ::kill(pid_, SIGKILL);
      reap();
    }
  }

  pid_t pid() const { return pid_; }
  bool alive() const { return alive_; }
  uint64_t memoryBytes() const { return memoryBytes_; }
  uint64_t residentBytes() const { return residentBytes_; }
  bool hasOpen(int fd, const std::string& password) const { return openFd_ == fd && openPassword_ == password; }

  bool open(int fd, const std::string& password) {
    protocol::Request request;
    request.kind = protocol::kOpen;
    request.passwordLength = static_cast<uint32_t>(password.size());
    char control[CMSG_SPACE(sizeof(int))] = {};
    iovec part{&request, sizeof request};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    ssize_t put;
    do put = ::sendmsg(socket_, &message, MSG_NOSIGNAL);
    while (put < 0 && errno == EINTR);
    if (put != static_cast<ssize_t>(sizeof request) || !send(password.data(), password.size())) return false;
    openFd_ = fd;
    openPassword_ = password;
    return true;
  }

  // Forgets the document, to be kept spare.
  bool close() {
    protocol::Request request;
    request.kind = protocol::kClose;
    std::fill(openPassword_.begin(), openPassword_.end(), '\0');
    openPassword_.clear();
    openFd_ = -1;
    return send(&request, sizeof request);
  }

  PDFDrawingReport draw(const PDFPageDrawer::Job& job, std::vector<uint32_t>& pixels) {
    PDFDrawingReport report;
    report.outcome = PDFDrawingOutcome::Failed;
    const auto started = std::chrono::steady_clock::now();
    const auto limits = job.limits;
    protocol::Request request;
    request.kind = protocol::kDraw;
    request.page = static_cast<int32_t>(job.pageIndex);
    request.width = job.width;
    request.height = job.height;
    request.cpuSeconds = static_cast<uint32_t>(std::max<long long>(
        1, (std::chrono::duration_cast<std::chrono::milliseconds>(limits.time).count() + 999) / 1000));
    std::copy(job.matrix.begin(), job.matrix.end(), request.matrix);
    request.maxPixels = limits.imagePixels;
    const size_t expected = static_cast<size_t>(job.width) * static_cast<size_t>(job.height);
    protocol::Reply reply;
    size_t got = 0;
    bool timedOut = false;
    bool answered = false;
    if (send(&request, sizeof request)) {
      const auto deadline = started + limits.time;
      for (;;) {
        // The reply, then the pixels when it says they come.
        const bool inReply = got < sizeof reply;
        const size_t wanted = inReply ? sizeof reply : sizeof reply + expected * sizeof(uint32_t);
        if (!inReply && (reply.code != protocol::kDrawn || expected == 0 || got == wanted)) {
          answered = true;
          break;
        }
        if (!inReply && pixels.size() != expected) pixels.resize(expected);
        unsigned char* into = inReply ? reinterpret_cast<unsigned char*>(&reply) + got
                                      : reinterpret_cast<unsigned char*>(pixels.data()) + (got - sizeof reply);
        const ssize_t read = ::recv(socket_, into, wanted - got, 0);
        if (read > 0) {
          got += static_cast<size_t>(read);
          continue;
        }
        if (read == 0 || (errno != EAGAIN && errno != EINTR)) break;  // the process ended
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
          timedOut = true;
          break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        pollfd watched{socket_, POLLIN, 0};
        ::poll(&watched, 1, static_cast<int>(std::min<long long>(left, kSampleMs)));
        report.peakBytes = std::max(report.peakBytes, residentPeak(pid_));
      }
    }
    if (answered) {
      report.peakBytes = std::max(report.peakBytes, reply.peakBytes);
      residentBytes_ = reply.residentBytes;
      switch (reply.code) {
        case protocol::kDrawn:
          report.outcome = PDFDrawingOutcome::Drawn;
          break;
        case protocol::kImagesTooLarge:
          report.outcome = PDFDrawingOutcome::ImagesTooLarge;
          break;
        default:
          report.outcome = PDFDrawingOutcome::Failed;
      }
    } else {
      report.peakBytes = std::max(report.peakBytes, residentPeak(pid_));
      if (timedOut) ::kill(pid_, SIGKILL);
      const int status = reap();
      const bool cpuSpent = WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL);
      report.outcome = timedOut || cpuSpent ? PDFDrawingOutcome::OutOfTime : PDFDrawingOutcome::Failed;
    }
    report.elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    if (report.outcome != PDFDrawingOutcome::Drawn) pixels.clear();
    return report;
  }

 private:
  PDFDrawingHelper(pid_t pid, int socket, uint64_t memoryBytes)
      : pid_(pid), socket_(socket), memoryBytes_(memoryBytes) {}

  bool send(const void* data, size_t size) {
    auto* at = static_cast<const unsigned char*>(data);
    while (size > 0) {
      const ssize_t put = ::send(socket_, at, size, MSG_NOSIGNAL);
      if (put > 0) {
        at += put;
        size -= static_cast<size_t>(put);
        continue;
      }
      if (put < 0 && errno == EINTR) continue;
      if (put < 0 && errno == EAGAIN) {
        pollfd watched{socket_, POLLOUT, 0};
        if (::poll(&watched, 1, 1000) == 1) continue;
      }
      return false;
    }
    return true;
  }

  int reap() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    alive_ = false;
    return status;
  }

  pid_t pid_;
  int socket_;
  uint64_t memoryBytes_;
  bool alive_ = true;
  uint64_t residentBytes_ = 0;
  int openFd_ = -1;
  std::string openPassword_;
};

namespace {

// Drawing processes between documents. Never destroyed: drawings on other
// threads may outlast the process's statics.
class SpareProcesses {
 public:
  static SpareProcesses& shared() {
    static auto* spares = new SpareProcesses;
    return *spares;
  }

  std::unique_ptr<PDFDrawingHelper> take(uint64_t memoryBytes) {
    {
      std::lock_guard hold(lock_);
      const auto it = std::find_if(spare_.begin(), spare_.end(),
                                   [&](const auto& helper) { return helper->memoryBytes() == memoryBytes; });
      if (it != spare_.end()) {
        auto helper = std::move(*it);
        spare_.erase(it);
        return helper;
      }
    }
    return PDFDrawingHelper::start(memoryBytes);
  }

  void give(std::unique_ptr<PDFDrawingHelper> helper) {
    if (!helper || !helper->alive() || !helper->close()) return;
    std::unique_ptr<PDFDrawingHelper> ended;
    std::lock_guard hold(lock_);
    if (ended_) return;
    spare_.insert(spare_.begin(), std::move(helper));
    if (spare_.size() > kSpareProcesses) {
      ended = std::move(spare_.back());
      spare_.pop_back();
    }
  }

  void end() {
    std::vector<std::unique_ptr<PDFDrawingHelper>> ending;
    std::lock_guard hold(lock_);
    ended_ = true;
    ending.swap(spare_);
  }

 private:
  std::mutex lock_;
  std::vector<std::unique_ptr<PDFDrawingHelper>> spare_;  // the last given first
  bool ended_ = false;
};

}  // namespace

std::optional<std::string> PDFPageDrawer::program() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path installed = self.parent_path().parent_path() / "lib" / "vantorhalvex" / "vantorhalvex-pdf-page";
    if (::access(installed.c_str(), X_OK) == 0) return installed.string();
  }
#ifdef QK_PDF_PAGE_WORKER
  if (::access(QK_PDF_PAGE_WORKER, X_OK) == 0) return std::string(QK_PDF_PAGE_WORKER);
#endif
  return std::nullopt;
}

PDFPageDrawer::PDFPageDrawer() = default;

PDFPageDrawer::~PDFPageDrawer() {
  SpareProcesses::shared().give(std::move(helper_));
}

void PDFPageDrawer::endSpareProcesses() {
  SpareProcesses::shared().end();
}

std::optional<int> PDFPageDrawer::processId() const {
  if (!helper_ || !helper_->alive()) return std::nullopt;
  return helper_->pid();
}

PDFDrawingReport PDFPageDrawer::draw(const Job& job, std::vector<uint32_t>& pixels) {
  pixels.clear();
  if (job.documentFd < 0 || job.width < 0 || job.height < 0) return {};
  if (helper_ && (helper_->memoryBytes() != job.limits.memoryBytes || !helper_->hasOpen(job.documentFd, job.password)))
    SpareProcesses::shared().give(std::move(helper_));
  if (!helper_) {
    helper_ = SpareProcesses::shared().take(job.limits.memoryBytes);
    // A spare one may have been ended meanwhile: a new one then.
    if (helper_ && !helper_->open(job.documentFd, job.password)) helper_ = PDFDrawingHelper::start(job.limits.memoryBytes);
    if (!helper_ || (!helper_->hasOpen(job.documentFd, job.password) && !helper_->open(job.documentFd, job.password))) {
      helper_.reset();
      return {};
    }
  }
  const PDFDrawingReport report = helper_->draw(job, pixels);
  // A process that grew large on one page would leave the next less room.
  if (!helper_->alive() || helper_->residentBytes() > job.limits.memoryBytes / 4) helper_.reset();
  return report;
}

}  // namespace platform
