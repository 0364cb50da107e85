#include "platform/graphics/PDFPageDrawing.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "platform/foundation/SandboxArguments.h"
#include "platform/foundation/Subprocess.h"
#include "platform/graphics/PDFDrawingProtocol.h"

namespace platform {

namespace fs = std::filesystem;
namespace protocol = pdfprotocol;

namespace {

// How often the drawing process's resident size is read while it draws.
constexpr int kSampleMs = 20;

// Drawing processes at once, for every document together: twenty open
// documents share them.
constexpr size_t kMaxProcesses = 4;
// Of those, the most kept with no document, for the next one.
constexpr size_t kSpareProcesses = 2;

// bubblewrap says on this descriptor of its own that the process started.
constexpr int kSandboxStatusFd = protocol::kSocketFd + 1;
// Where the sandbox shows the drawing process's program.
constexpr const char* kSandboxedProgram = "/app/vantorhalvex-pdf-page";
// How long the sandbox may take to start, and to end after its drawing
// process.
constexpr std::chrono::seconds kStartLimit{10};
constexpr std::chrono::seconds kTeardownLimit{2};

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

// The child of `parent` (in our namespace of processes), if it has one.
std::optional<pid_t> childOf(pid_t parent) {
  const std::string children = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
  if (FILE* file = std::fopen(children.c_str(), "r")) {
    int pid = 0;
    const bool read = std::fscanf(file, "%d", &pid) == 1;
    std::fclose(file);
    if (read && pid > 0) return pid;
  }
  return std::nullopt;
}

// bubblewrap's --die-with-parent ties the sandbox to the thread that
// started it: processes are started on one thread that lives as long as
// the app.
class Launcher {
 public:
  static Launcher& shared() {
    static auto* launcher = new Launcher;
    return *launcher;
  }

  template <class Start>
  auto run(Start start) -> decltype(start()) {
    std::packaged_task<decltype(start())()> task(std::move(start));
    auto result = task.get_future();
    {
      std::lock_guard hold(lock_);
      tasks_.push_back([&task] { task(); });
    }
    ready_.notify_one();
    return result.get();
  }

 private:
  Launcher() {
    std::thread([this] {
      for (;;) {
        std::function<void()> task;
        {
          std::unique_lock hold(lock_);
          ready_.wait(hold, [this] { return !tasks_.empty(); });
          task = std::move(tasks_.front());
          tasks_.pop_front();
        }
        task();
      }
    }).detach();
  }

  std::mutex lock_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

std::optional<std::string> buildFolder() {
#ifdef QK_BUILD_FOLDER
  return std::string(QK_BUILD_FOLDER);
#else
  return std::nullopt;
#endif
}

std::optional<std::string> builtProgram() {
#ifdef QK_PDF_PAGE_WORKER
  return std::string(QK_PDF_PAGE_WORKER);
#else
  return std::nullopt;
#endif
}

}  // namespace

// One drawing process, in its sandbox, and the document it has open.
class PDFDrawingHelper {
 public:
  static std::unique_ptr<PDFDrawingHelper> start(uint64_t memoryBytes) {
    const auto worker = PDFPageDrawer::program();
    const auto bwrap = Subprocess::findProgram("bwrap");
    if (!worker || !bwrap) return nullptr;
    return Launcher::shared().run([&]() -> std::unique_ptr<PDFDrawingHelper> {
      return spawn(*bwrap, *worker, memoryBytes);
    });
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
    if (!protocol::sendWithDescriptor(socket_, request, fd) || !send(password.data(), password.size())) return false;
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

  template <class Pixels>
  PDFDrawingReport draw(const PDFPageDrawer::Job& job, Pixels& pixels) {
    Exchange exchange(*this, job.limits);
    protocol::Request request = requestOf(protocol::kDraw, job.limits);
    request.page = static_cast<int32_t>(job.pageIndex);
    request.width = job.width;
    request.height = job.height;
    std::copy(job.matrix.begin(), job.matrix.end(), request.matrix);
    request.maxPixels = job.limits.imagePixels;
    protocol::Reply reply;
    const size_t expected = static_cast<size_t>(job.width) * static_cast<size_t>(job.height);
    bool answered = send(&request, sizeof request) && exchange.receive(&reply, sizeof reply);
    if (answered && reply.code == protocol::kDrawn && expected > 0) {
      // Every value is written by the read: the buffer is not cleared first
      // when it has the size already.
      if (pixels.size() != expected) pixels.resize(expected);
      answered = exchange.receive(pixels.data(), expected * sizeof(uint32_t));
    }
    PDFDrawingReport report;
    if (answered) {
      report.peakBytes = reply.peakBytes;
      residentBytes_ = reply.residentBytes;
      report.outcome = reply.code == protocol::kDrawn           ? PDFDrawingOutcome::Drawn
                       : reply.code == protocol::kImagesTooLarge ? PDFDrawingOutcome::ImagesTooLarge
                                                                 : PDFDrawingOutcome::Failed;
    } else {
      report.outcome = exchange.ended() == Exchange::End::OutOfTime ? PDFDrawingOutcome::OutOfTime
                                                                    : PDFDrawingOutcome::Failed;
    }
    exchange.finish(report);
    if (report.outcome != PDFDrawingOutcome::Drawn) pixels.clear();
    return report;
  }

  PDFDocumentFacts readFacts(const PDFPageDrawer::Job& job, uint32_t maxPages) {
    using Outcome = PDFDocumentFacts::Outcome;
    Exchange exchange(*this, job.limits);
    protocol::Request request = requestOf(protocol::kFacts, job.limits);
    request.maxPages = maxPages;
    protocol::FactsReply reply;
    PDFDocumentFacts facts;
    bool answered = send(&request, sizeof request) && exchange.receive(&reply, sizeof reply);
    std::vector<protocol::PageRecord> records;
    if (answered && reply.code == protocol::kDrawn) {
      if (reply.pageCount > maxPages) {
        answered = false;
      } else {
        records.resize(reply.pageCount);
        answered = exchange.receive(records.data(), records.size() * sizeof(protocol::PageRecord));
      }
      facts.pages.resize(records.size());
      for (size_t at = 0; answered && at < records.size(); ++at) {
        const protocol::PageRecord& record = records[at];
        PDFDocumentFacts::Page& page = facts.pages[at];
        std::copy(std::begin(record.box), std::end(record.box), page.box);
        std::copy(std::begin(record.size), std::end(record.size), page.size);
        if (record.labelLength > protocol::kMaxLabelBytes) {
          answered = false;
          break;
        }
        page.label.resize(record.labelLength);
        answered = exchange.receive(page.label.data(), page.label.size());
      }
    }
    if (answered) {
      facts.report.peakBytes = reply.peakBytes;
      residentBytes_ = reply.residentBytes;
      facts.permissions = reply.permissions;
      facts.outcome = reply.code == protocol::kDrawn           ? Outcome::Opened
                      : reply.code == protocol::kLocked        ? Outcome::Locked
                      : reply.code == protocol::kTooManyPages  ? Outcome::TooManyPages
                                                               : Outcome::DoesNotOpen;
      facts.report.outcome = PDFDrawingOutcome::Drawn;
    } else {
      const bool late = exchange.ended() == Exchange::End::OutOfTime;
      facts.outcome = late ? Outcome::OutOfTime : Outcome::Failed;
      facts.report.outcome = late ? PDFDrawingOutcome::OutOfTime : PDFDrawingOutcome::Failed;
    }
    exchange.finish(facts.report);
    if (facts.outcome != Outcome::Opened) facts.pages.clear();
    return facts;
  }

 private:
  PDFDrawingHelper(pid_t sandbox, pid_t pid, int socket, uint64_t memoryBytes)
      : sandbox_(sandbox), pid_(pid), socket_(socket), memoryBytes_(memoryBytes) {}

  static std::unique_ptr<PDFDrawingHelper> spawn(const std::string& bwrap, const std::string& worker,
                                                 uint64_t memoryBytes) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return nullptr;
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) {
      ::close(pair[0]);
      ::close(pair[1]);
      return nullptr;
    }
    std::vector<std::string> argv = sandboxSystemArguments(bwrap);
    // Fonts a page names without carrying them, and nothing else: no
    // home, no /etc beyond the fonts' configuration, an empty /tmp.
    for (const char* fonts : {"/etc/fonts", "/var/cache/fontconfig"})
      argv.insert(argv.end(), {"--ro-bind-try", fonts, fonts});
    // The program at a place of its own: no folder of ours shows around it.
    argv.insert(argv.end(), {"--tmpfs", "/tmp", "--ro-bind", worker, kSandboxedProgram, "--chdir", "/"});
    argv.insert(argv.end(), {"--json-status-fd", std::to_string(kSandboxStatusFd), "--", kSandboxedProgram,
                             std::to_string(memoryBytes)});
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
    posix_spawn_file_actions_adddup2(&actions, status[1], kSandboxStatusFd);
    // None of the app's other descriptors (its connections) goes in.
    posix_spawn_file_actions_addclosefrom_np(&actions, kSandboxStatusFd + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t sandbox = 0;
    const int spawned = ::posix_spawn(&sandbox, argv[0].c_str(), &actions, &attributes, args.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pair[1]);
    ::close(status[1]);
    if (spawned != 0) {
      ::close(pair[0]);
      ::close(status[0]);
      return nullptr;
    }
    // bubblewrap names the sandbox's first process once it runs; the
    // drawing process is that one's child.
    const auto pid = drawingProcessOf(status[0]);
    ::close(status[0]);
    if (!pid) {
      ::close(pair[0]);
      ::kill(-sandbox, SIGKILL);
      while (::waitpid(sandbox, nullptr, 0) < 0 && errno == EINTR) {
      }
      return nullptr;
    }
    ::fcntl(pair[0], F_SETFL, O_NONBLOCK);
    return std::unique_ptr<PDFDrawingHelper>(new PDFDrawingHelper(sandbox, *pid, pair[0], memoryBytes));
  }

  static std::optional<pid_t> drawingProcessOf(int status) {
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    std::string text;
    pid_t first = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (first == 0) {
        pollfd watched{status, POLLIN, 0};
        ::poll(&watched, 1, 100);
        char buffer[512];
        const ssize_t got = ::read(status, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EINTR)) return std::nullopt;
        if (got > 0 && text.size() < 4096) text.append(buffer, static_cast<size_t>(got));
        const auto at = text.find("\"child-pid\"");
        const auto colon = at == std::string::npos ? at : text.find(':', at);
        if (colon != std::string::npos && text.find_first_of(",}", colon) != std::string::npos)
          first = static_cast<pid_t>(std::atoi(text.c_str() + colon + 1));
        if (first < 0) return std::nullopt;
        continue;
      }
      if (const auto child = childOf(first)) return child;
      ::usleep(1000);
    }
    return std::nullopt;
  }

  // One request's exchange: its deadline, the samples of the process's
  // size while it works, and how it ended.
  class Exchange {
   public:
    enum class End { Answered, OutOfTime, ProcessEnded };

    Exchange(PDFDrawingHelper& helper, const PDFDrawingLimits& limits)
        : helper_(helper), started_(std::chrono::steady_clock::now()), deadline_(started_ + limits.time) {}

    // Reads `size` bytes of the answer; false when the process ended or
    // ran out of time first.
    bool receive(void* into, size_t size) {
      auto* at = static_cast<unsigned char*>(into);
      while (size > 0) {
        const ssize_t read = ::recv(helper_.socket_, at, size, 0);
        if (read > 0) {
          at += read;
          size -= static_cast<size_t>(read);
          continue;
        }
        if (read == 0 || (errno != EAGAIN && errno != EINTR)) {
          end_ = End::ProcessEnded;
          return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline_) {
          end_ = End::OutOfTime;
          return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - now).count() + 1;
        pollfd watched{helper_.socket_, POLLIN, 0};
        ::poll(&watched, 1, static_cast<int>(std::min<long long>(left, kSampleMs)));
        // Every few milliseconds, not at each part of a picture that comes.
        const auto sampled = std::chrono::steady_clock::now();
        if (sampled - lastSample_ >= std::chrono::milliseconds(kSampleMs)) {
          lastSample_ = sampled;
          peak_ = std::max(peak_, residentPeak(helper_.pid_));
        }
      }
      return true;
    }

    End ended() const { return end_; }

    // Ends a process that did not answer (killed at the deadline, or gone
    // by itself: past its CPU time or its memory) and fills in the report.
    void finish(PDFDrawingReport& report) {
      report.peakBytes = std::max(report.peakBytes, peak_);
      if (end_ != End::Answered) {
        report.peakBytes = std::max(report.peakBytes, residentPeak(helper_.pid_));
        if (end_ == End::OutOfTime) ::kill(helper_.pid_, SIGKILL);
        const int status = helper_.reap();
        // The sandbox's first process exits with 128 and the signal that
        // ended the drawing process.
        const int signal = WIFSIGNALED(status)                            ? WTERMSIG(status)
                           : WIFEXITED(status) && WEXITSTATUS(status) > 128 ? WEXITSTATUS(status) - 128
                                                                            : 0;
        if (signal == SIGXCPU || signal == SIGKILL) report.outcome = PDFDrawingOutcome::OutOfTime;
      }
      report.elapsed =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    }

   private:
    PDFDrawingHelper& helper_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point deadline_;
    uint64_t peak_ = 0;
    std::chrono::steady_clock::time_point lastSample_;
    End end_ = End::Answered;
  };

  static protocol::Request requestOf(uint32_t kind, const PDFDrawingLimits& limits) {
    protocol::Request request;
    request.kind = kind;
    request.cpuSeconds = static_cast<uint32_t>(std::max<long long>(
        1, (std::chrono::duration_cast<std::chrono::milliseconds>(limits.time).count() + 999) / 1000));
    return request;
  }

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

  // Waits for the sandbox to be gone: bubblewrap ends once the drawing
  // process has ended and been reaped inside, so that nothing of it is
  // left when this returns; the whole sandbox is killed when that takes
  // long.
  int reap() {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + kTeardownLimit;
    for (;;) {
      const pid_t ended = ::waitpid(sandbox_, &status, WNOHANG);
      if (ended == sandbox_ || (ended < 0 && errno != EINTR)) break;
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(-sandbox_, SIGKILL);
        while (::waitpid(sandbox_, &status, 0) < 0 && errno == EINTR) {
        }
        break;
      }
      ::usleep(500);
    }
    alive_ = false;
    return status;
  }

  pid_t sandbox_;  // bubblewrap, our child
  pid_t pid_;      // the drawing process in it
  int socket_;
  uint64_t memoryBytes_;
  std::atomic<bool> alive_ = true;  // read by processId() on other threads
  uint64_t residentBytes_ = 0;
  int openFd_ = -1;
  std::string openPassword_;
};

// The drawing processes of every document. A process is lent for one
// request at a time; between requests it stays with the drawer it last
// served (its document open), until another drawer needs it and no other
// is free. Never destroyed: drawings on other threads may outlast the
// process's statics.
class PDFDrawingPool {
 public:
  static PDFDrawingPool& shared() {
    static auto* pool = new PDFDrawingPool;
    return *pool;
  }

  // A process for the drawer's job, its document open; none when none
  // could be started.
  std::unique_ptr<PDFDrawingHelper> lend(PDFPageDrawer& drawer, const PDFPageDrawer::Job& job) {
    std::unique_ptr<PDFDrawingHelper> helper;
    {
      std::unique_lock hold(lock_);
      for (;;) {
        if ((helper = takeLocked(drawer, job))) break;
        // One started ahead is nearly there: sooner than another.
        if (preparing_ && job.limits.memoryBytes == PDFDrawingLimits{}.memoryBytes) {
          returned_.wait(hold);
          continue;
        }
        if (running_ < kMaxProcesses) {
          ++running_;  // its place, while it starts
          break;
        }
        // Every process draws: one is back within its drawing's bound.
        returned_.wait(hold);
      }
    }
    if (helper && helper->memoryBytes() != job.limits.memoryBytes) helper.reset();
    if (helper && !helper->hasOpen(job.documentFd, job.password) && !helper->open(job.documentFd, job.password))
      helper.reset();
    // A process that was spare may have been ended meanwhile: a new one then.
    if (!helper) {
      helper = PDFDrawingHelper::start(job.limits.memoryBytes);
      if (helper && !helper->open(job.documentFd, job.password)) helper.reset();
    }
    std::lock_guard hold(lock_);
    if (!helper) {
      --running_;
      returned_.notify_one();
    }
    drawer.lent_ = helper.get();
    return helper;
  }

  // Back from a request: kept for the drawer while it runs and stays
  // small, else ended.
  void giveBack(PDFPageDrawer& drawer, std::unique_ptr<PDFDrawingHelper> helper) {
    std::unique_ptr<PDFDrawingHelper> ended;
    {
      std::lock_guard hold(lock_);
      // A process that grew large on one page would leave the next less room.
      if (!ended_ && helper->alive() && helper->residentBytes() <= helper->memoryBytes() / 4) {
        kept_.push_back({std::move(helper), &drawer});
      } else {
        drawer.lent_ = nullptr;
        ended = std::move(helper);
        --running_;
      }
    }
    returned_.notify_one();
  }

  // The drawer goes: its process forgets the document and is kept spare
  // (a few at most).
  void forget(PDFPageDrawer& drawer) {
    std::vector<std::unique_ptr<PDFDrawingHelper>> ended;
    {
      std::lock_guard hold(lock_);
      drawer.lent_ = nullptr;
      for (auto& kept : kept_) {
        if (kept.drawer != &drawer) continue;
        kept.drawer = nullptr;
        if (!kept.helper->close()) kept.helper.reset();
      }
      const auto spare = [](const Kept& kept) { return kept.drawer == nullptr; };
      size_t spares = 0;
      for (auto it = kept_.begin(); it != kept_.end();) {
        const bool keep = it->helper && (!spare(*it) || ++spares <= kSpareProcesses) && !ended_;
        if (keep) {
          ++it;
          continue;
        }
        ended.push_back(std::move(it->helper));
        it = kept_.erase(it);
        --running_;
      }
    }
    returned_.notify_all();
  }

  void prepare() {
    {
      std::lock_guard hold(lock_);
      if (ended_ || running_ > 0) return;
      ++running_;
      preparing_ = true;
    }
    std::thread([this] {
      auto helper = PDFDrawingHelper::start(PDFDrawingLimits{}.memoryBytes);
      std::lock_guard hold(lock_);
      preparing_ = false;
      if (helper && !ended_) {
        kept_.push_back({std::move(helper), nullptr});
      } else {
        --running_;
      }
      returned_.notify_all();
    }).detach();
  }

  void end() {
    std::vector<Kept> ending;
    {
      std::lock_guard hold(lock_);
      ended_ = true;
      for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->drawer) it->drawer->lent_ = nullptr;
        ending.push_back(std::move(*it));
        it = kept_.erase(it);
        --running_;
      }
    }
    returned_.notify_all();
  }

  size_t running() {
    std::lock_guard hold(lock_);
    return running_;
  }

  std::optional<int> processOf(const PDFPageDrawer& drawer) {
    std::lock_guard hold(lock_);
    if (!drawer.lent_ || !drawer.lent_->alive()) return std::nullopt;
    return drawer.lent_->pid();
  }

 private:
  struct Kept {
    std::unique_ptr<PDFDrawingHelper> helper;
    PDFPageDrawer* drawer;  // none: spare
  };

  // The drawer's own process, else a spare one, else the one longest
  // unused by another drawer (which opens its document again next time).
  std::unique_ptr<PDFDrawingHelper> takeLocked(PDFPageDrawer& drawer, const PDFPageDrawer::Job& job) {
    auto pick = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->drawer == &drawer) {
        pick = it;
        break;
      }
    }
    // The spare one given back last: its pages are still in the caches.
    for (auto it = kept_.rbegin(); pick == kept_.end() && it != kept_.rend(); ++it)
      if (!it->drawer && it->helper->memoryBytes() == job.limits.memoryBytes) pick = std::prev(it.base());
    if (pick == kept_.end() && running_ >= kMaxProcesses && !kept_.empty()) pick = kept_.begin();
    if (pick == kept_.end()) return nullptr;
    if (pick->drawer && pick->drawer != &drawer) pick->drawer->lent_ = nullptr;
    auto helper = std::move(pick->helper);
    kept_.erase(pick);
    return helper;
  }

  std::mutex lock_;
  std::condition_variable returned_;
  std::vector<Kept> kept_;  // the longest unused first
  size_t running_ = 0;      // kept, lent or starting
  bool preparing_ = false;  // one started ahead of the first document
  bool ended_ = false;
};

std::optional<std::string> PDFPageDrawer::programFor(const std::string& self,
                                                     const std::optional<std::string>& buildFolder,
                                                     const std::optional<std::string>& built) {
  const fs::path running(self);
  const fs::path installed = running.parent_path().parent_path() / "lib" / "vantorhalvex" / "vantorhalvex-pdf-page";
  if (::access(installed.c_str(), X_OK) == 0) return installed.string();
  // The build's own drawing process only for the build's own programs: an
  // installed app that found it there would run whatever someone put in
  // its place once the build folder is gone.
  if (!buildFolder || !built || buildFolder->empty()) return std::nullopt;
  const fs::path folder = fs::path(*buildFolder).lexically_normal();
  const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), running.lexically_normal().begin(),
                                         running.lexically_normal().end());
  if (end != folder.end() && !(std::next(end) == folder.end() && end->empty())) return std::nullopt;
  if (::access(built->c_str(), X_OK) != 0) return std::nullopt;
  return *built;
}

std::optional<std::string> PDFPageDrawer::program() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return programFor(self.string(), buildFolder(), builtProgram());
}

PDFPageDrawer::PDFPageDrawer() = default;

PDFPageDrawer::~PDFPageDrawer() {
  PDFDrawingPool::shared().forget(*this);
}

size_t PDFPageDrawer::maxProcesses() {
  return kMaxProcesses;
}

size_t PDFPageDrawer::runningProcesses() {
  return PDFDrawingPool::shared().running();
}

void PDFPageDrawer::prepareProcess() {
  PDFDrawingPool::shared().prepare();
}

void PDFPageDrawer::endSpareProcesses() {
  PDFDrawingPool::shared().end();
}

std::optional<int> PDFPageDrawer::processId() const {
  return PDFDrawingPool::shared().processOf(*this);
}

template <class Exchange>
auto PDFPageDrawer::withProcess(const Job& job, Exchange exchange) {
  auto& pool = PDFDrawingPool::shared();
  auto helper = pool.lend(*this, job);
  if (!helper) return decltype(exchange(*helper))();
  auto result = exchange(*helper);
  pool.giveBack(*this, std::move(helper));
  return result;
}

template <class Pixels>
PDFDrawingReport PDFPageDrawer::drawInto(const Job& job, Pixels& pixels) {
  if (job.documentFd < 0 || job.width < 0 || job.height < 0) {
    pixels.clear();
    return {};
  }
  auto report = withProcess(job, [&](PDFDrawingHelper& helper) { return helper.draw(job, pixels); });
  if (report.outcome != PDFDrawingOutcome::Drawn) pixels.clear();
  return report;
}

PDFDrawingReport PDFPageDrawer::draw(const Job& job, PDFPixels& pixels) {
  return drawInto(job, pixels);
}

PDFDrawingReport PDFPageDrawer::draw(const Job& job, std::vector<uint32_t>& pixels) {
  return drawInto(job, pixels);
}

PDFDocumentFacts PDFPageDrawer::readFacts(const Job& job, uint32_t maxPages) {
  if (job.documentFd < 0) return {};
  return withProcess(job, [&](PDFDrawingHelper& helper) { return helper.readFacts(job, maxPages); });
}

}  // namespace platform
