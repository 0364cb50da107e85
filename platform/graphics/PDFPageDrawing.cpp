#include "platform/graphics/PDFPageDrawing.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <list>
#include <mutex>
#include <thread>

#include "platform/foundation/SandboxArguments.h"
#include "platform/foundation/Subprocess.h"
#include "platform/graphics/PDFDrawingProtocol.h"
#include "platform/graphics/PDFPicture.h"

namespace platform {

namespace fs = std::filesystem;
namespace protocol = pdfprotocol;

namespace {

// How often the drawing process's resident size is read while it draws.
constexpr int kSampleMs = 20;

// Drawing processes at once, for every document together: twenty open
// documents share them.
constexpr size_t kMaxProcesses = 4;
// Kept started with no document, for the next one.
constexpr size_t kSpareProcesses = 1;

// bubblewrap says on this descriptor of its own that the process started.
constexpr int kSandboxStatusFd = protocol::kSocketFd + 1;
// The sandbox's /tmp: the drawing writes nothing there.
constexpr uint64_t kTemporaryBytes = uint64_t(1) << 20;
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
  using Problem = PDFPageDrawer::StartProblem;

  static std::unique_ptr<PDFDrawingHelper> start(uint64_t memoryBytes, Problem& problem) {
    const auto worker = PDFPageDrawer::program();
    const auto bwrap = sandboxProgram();
    if (!worker || !bwrap) {
      problem = Problem::NoProgram;
      return nullptr;
    }
    return spawn(*bwrap, *worker, memoryBytes, problem);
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
  // Ends the sandbox from any thread, mid-drawing too: the drawing sees its
  // process gone.
  void kill() {
    std::lock_guard hold(reaping_);
    if (alive_) ::kill(-sandbox_, SIGKILL);
  }
  uint64_t memoryBytes() const { return memoryBytes_; }
  uint64_t residentBytes() const { return residentBytes_; }
  bool hasOpen(int fd, const std::string& password) const { return openFd_ == fd && openPassword_ == password; }

  bool open(const PDFPageDrawer::Job& job) {
    protocol::Request request = requestOf(protocol::kOpen, job.limits);
    request.passwordLength = static_cast<uint32_t>(job.password.size());
    request.maxPixels = job.firstPageImagePixels;
    if (!protocol::sendWithDescriptor(socket_, request, job.documentFd) ||
        !send(job.password.data(), job.password.size()))
      return false;
    openFd_ = job.documentFd;
    openPassword_ = job.password;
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

  PDFDrawingReport draw(const PDFPageDrawer::Job& job, std::shared_ptr<const PDFPicture>& picture) {
    picture.reset();
    Exchange exchange(*this, job.limits);
    protocol::Request request = requestOf(protocol::kDraw, job.limits);
    request.page = static_cast<int32_t>(job.pageIndex);
    request.width = job.width;
    request.height = job.height;
    std::copy(job.matrix.begin(), job.matrix.end(), request.matrix);
    request.maxPixels = job.limits.imagePixels;
    protocol::Reply reply;
    const size_t expected = static_cast<size_t>(job.width) * static_cast<size_t>(job.height);
    // The process draws straight into memory of ours, sized and sealed
    // here: no copy through the socket.
    std::unique_ptr<PDFPictureFile> file = expected > 0 ? nextPictureFile(expected) : nullptr;
    bool answered = (expected > 0 ? file && protocol::sendWithDescriptor(socket_, request, file->fd())
                                  : send(&request, sizeof request)) &&
                    exchange.receive(&reply, sizeof reply);
    PDFDrawingReport report;
    if (answered) {
      report.peakBytes = reply.peakBytes;
      residentBytes_ = reply.residentBytes;
      report.outcome = reply.code == protocol::kDrawn           ? PDFDrawingOutcome::Drawn
                       : reply.code == protocol::kImagesTooLarge ? PDFDrawingOutcome::ImagesTooLarge
                                                                 : PDFDrawingOutcome::Failed;
      // A process that still holds its picture writable is not to be
      // trusted with another page.
      if (report.outcome == PDFDrawingOutcome::Drawn && file && !(picture = file->take())) {
        report.outcome = PDFDrawingOutcome::Failed;
        kill();
      }
    } else {
      report.outcome = exchange.ended() == Exchange::End::OutOfTime ? PDFDrawingOutcome::OutOfTime
                                                                    : PDFDrawingOutcome::Failed;
    }
    exchange.finish(report);
    if (report.outcome != PDFDrawingOutcome::Drawn) picture.reset();
    // The next page is most often drawn at the same size: its file's memory
    // is taken meanwhile, off the drawing's path.
    if (picture && alive_)
      nextFile_ = std::async(std::launch::async, [expected] { return PDFPictureFile::make(expected, true); });
    return report;
  }

  PDFDocumentFacts readFacts(const PDFPageDrawer::Job& job, uint32_t maxPages, uint32_t pages) {
    using Outcome = PDFDocumentFacts::Outcome;
    Exchange exchange(*this, job.limits);
    protocol::Request request = requestOf(protocol::kFacts, job.limits);
    request.maxPages = maxPages;
    request.page = static_cast<int32_t>(job.pageIndex);
    request.pages = pages;
    protocol::FactsReply reply;
    PDFDocumentFacts facts;
    bool answered = send(&request, sizeof request) && exchange.receive(&reply, sizeof reply);
    std::vector<protocol::PageRecord> records;
    if (answered && reply.code == protocol::kDrawn) {
      // The process reads untrusted bytes: no more pages than were asked
      // for, nor than the document may have.
      const uint64_t asked = pages == 0 ? maxPages : std::min<uint64_t>(pages, maxPages);
      if (reply.pageCount > asked || reply.declaredPages > maxPages) {
        answered = false;
      } else {
        records.resize(reply.pageCount);
        answered = exchange.receive(records.data(), records.size() * sizeof(protocol::PageRecord));
      }
      // The labels follow one another: read at once, not one read a page.
      size_t labelBytes = 0;
      for (size_t at = 0; answered && at < records.size(); ++at) {
        answered = records[at].labelLength <= protocol::kMaxLabelBytes;
        labelBytes += records[at].labelLength;
      }
      std::string labels(answered ? labelBytes : 0, '\0');
      if (answered && labelBytes > 0) answered = exchange.receive(labels.data(), labels.size());
      facts.pages.resize(records.size());
      for (size_t at = 0, from = 0; answered && at < records.size(); ++at) {
        const protocol::PageRecord& record = records[at];
        PDFDocumentFacts::Page& page = facts.pages[at];
        std::copy(std::begin(record.box), std::end(record.box), page.box);
        std::copy(std::begin(record.size), std::end(record.size), page.size);
        page.label.assign(labels, from, record.labelLength);
        from += record.labelLength;
      }
    }
    if (answered) {
      facts.report.peakBytes = reply.peakBytes;
      residentBytes_ = reply.residentBytes;
      facts.permissions = reply.permissions;
      facts.declaredPages = reply.declaredPages;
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

  // The file made ahead when it has the size, else a new one.
  std::unique_ptr<PDFPictureFile> nextPictureFile(size_t pixels) {
    if (nextFile_.valid()) {
      auto ahead = nextFile_.get();
      if (ahead && ahead->pixels() == pixels) return ahead;
    }
    return PDFPictureFile::make(pixels);
  }

  static std::unique_ptr<PDFDrawingHelper> spawn(const std::string& bwrap, const std::string& worker,
                                                 uint64_t memoryBytes, Problem& problem) {
    problem = Problem::Failed;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return nullptr;
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) {
      ::close(pair[0]);
      ::close(pair[1]);
      return nullptr;
    }
    SandboxLaunch launch;
    launch.arguments = sandboxSystemArguments(bwrap);
    auto& argv = launch.arguments;
    // Fonts a page names without carrying them, and nothing else: no
    // home, no /etc beyond the fonts' configuration, an empty /tmp.
    for (const char* fonts : {"/etc/fonts", "/var/cache/fontconfig"})
      argv.insert(argv.end(), {"--ro-bind-try", fonts, fonts});
    // Its one writable folder is memory outside the process's own limit:
    // bounded. The program at a place of its own: no folder of ours shows
    // around it.
    argv.insert(argv.end(), {"--size", std::to_string(kTemporaryBytes), "--tmpfs", "/tmp", "--ro-bind", worker,
                             kSandboxedProgram, "--chdir", "/"});
    argv.insert(argv.end(), {"--json-status-fd", std::to_string(kSandboxStatusFd)});
    launch.command = {kSandboxedProgram, std::to_string(memoryBytes)};
    launch.environment = {"PATH=/usr/bin:/bin"};
    launch.passed = {{pair[1], protocol::kSocketFd}, {status[1], kSandboxStatusFd}};
    pid_t sandbox = 0;
    const int spawned = startSandbox(launch, sandbox);
    ::close(pair[1]);
    ::close(status[1]);
    if (spawned != 0) {
      ::close(pair[0]);
      ::close(status[0]);
      return nullptr;
    }
    // bubblewrap names the sandbox's first process once it runs; the
    // drawing process is that one's child. Its status's end before that:
    // it could not make the sandbox.
    bool refused = false;
    const auto pid = drawingProcessOf(status[0], refused);
    ::close(status[0]);
    if (!pid) {
      ::close(pair[0]);
      ::kill(-sandbox, SIGKILL);
      int status = 0;
      (void)reapSandbox(sandbox, status, true);
      if (refused) problem = Problem::NoSandbox;
      return nullptr;
    }
    ::fcntl(pair[0], F_SETFL, O_NONBLOCK);
    problem = Problem::None;
    return std::unique_ptr<PDFDrawingHelper>(new PDFDrawingHelper(sandbox, *pid, pair[0], memoryBytes));
  }

  static std::optional<pid_t> drawingProcessOf(int status, bool& refused) {
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    std::string text;
    pid_t first = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (first == 0) {
        pollfd watched{status, POLLIN, 0};
        ::poll(&watched, 1, 100);
        char buffer[512];
        const ssize_t got = ::read(status, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EINTR)) {
          refused = got == 0;
          return std::nullopt;
        }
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
      {
        std::lock_guard hold(reaping_);
        const pid_t ended = reapSandbox(sandbox_, status, false);
        if (ended != 0) {
          alive_ = false;
          break;
        }
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        std::lock_guard hold(reaping_);
        ::kill(-sandbox_, SIGKILL);
        (void)reapSandbox(sandbox_, status, true);
        alive_ = false;
        break;
      }
      ::usleep(500);
    }
    alive_ = false;
    return status;
  }

  pid_t sandbox_;  // its guard, our child, leading the group of bubblewrap's processes
  pid_t pid_;      // the drawing process in it
  int socket_;
  uint64_t memoryBytes_;
  std::atomic<bool> alive_ = true;  // read by processId() on other threads
  std::mutex reaping_;              // a kill from another thread never meets a reaped id
  uint64_t residentBytes_ = 0;
  int openFd_ = -1;
  std::string openPassword_;
  std::future<std::unique_ptr<PDFPictureFile>> nextFile_;
};

// Which document a descriptor holds: the same file under any descriptor
// number, another one under a number used again.
struct DocumentKey {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const DocumentKey&, const DocumentKey&) = default;
};

std::optional<DocumentKey> documentOf(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return std::nullopt;
  return DocumentKey{status.st_dev, status.st_ino};
}

// The drawing processes of every document. A process serves one drawer,
// and so one document, all its life: one that held a document is never
// handed another, so that a flaw one hostile file opened reaches no later
// document or password. One process is kept started with nothing open,
// for the next document, and started again as one is taken (for a
// viewer's document, once its first page is drawn). At most
// kMaxProcesses hold documents behind the one in front (the document
// opened last, the one a person looks at); past them, a drawer of those
// documents ends the longest unused of their processes or waits for one to
// come back, while the document in front never waits for them. The end of
// a session ends every process, drawing or not, and refuses the drawers of
// the documents opened in it. Never destroyed: drawings on other threads
// may outlast the process's statics.
class PDFDrawingPool {
 public:
  using Problem = PDFPageDrawer::StartProblem;

  static PDFDrawingPool& shared() {
    static auto* pool = new PDFDrawingPool;
    return *pool;
  }

  // A process for the drawer's job, its document open; none when none
  // could be started (why in `problem`). `inFront`: the job opens the
  // document a person is about to look at.
  PDFDrawingHelper* lend(PDFPageDrawer& drawer, const PDFPageDrawer::Job& job, bool inFront, Problem& problem) {
    problem = Problem::Failed;
    const auto document = documentOf(job.documentFd);
    if (!document) return nullptr;
    std::vector<std::unique_ptr<PDFDrawingHelper>> ended;
    std::unique_lock hold(lock_);
    if (ended_ || (drawer.session_ != 0 && drawer.session_ != session_)) return nullptr;
    drawer.session_ = session_;
    if (inFront) front_ = *document;
    for (;;) {
      const auto own = std::find_if(holders_.begin(), holders_.end(),
                                    [&](const Holder& holder) { return holder.drawer == &drawer; });
      if (own != holders_.end()) {
        PDFDrawingHelper* helper = own->helper.get();
        if (helper && helper->alive() && own->document == *document &&
            helper->memoryBytes() == job.limits.memoryBytes) {
          own->lent = true;
          drawer.lent_ = helper;
          hold.unlock();
          if (helper->hasOpen(job.documentFd, job.password) || helper->open(job)) return helper;
          hold.lock();
          helper->kill();
        }
        // Another document, or other limits: never in this process.
        ended.push_back(retire(own));
      }
      if (*document == front_ || behindFront() < kMaxProcesses) break;
      // One unused behind the front goes: its drawer opens its document
      // again in a fresh process when it draws next.
      auto unused = holders_.end();
      for (auto it = holders_.begin(); it != holders_.end(); ++it)
        if (!it->lent && !(it->document == front_) && (unused == holders_.end() || it->lastUsed < unused->lastUsed))
          unused = it;
      if (unused != holders_.end()) {
        ended.push_back(retire(unused));
        break;
      }
      // Every one draws: one is back within its drawing's bound.
      returned_.wait(hold);
      if (ended_ || drawer.session_ != session_) return nullptr;
    }
    const auto place = holders_.insert(holders_.end(), Holder{nullptr, &drawer, *document, true});
    const bool usual = job.limits.memoryBytes == PDFDrawingLimits{}.memoryBytes;
    // The one started ahead is nearly there: sooner than another.
    returned_.wait(hold, [&] { return !usual || !spares_.empty() || !replenishing_ || ended_; });
    std::unique_ptr<PDFDrawingHelper> helper;
    if (usual && !spares_.empty()) {
      helper = std::move(spares_.back());
      spares_.pop_back();
    }
    // The next one starts once this document's first page is drawn, when
    // the page is shown next: its start (the sandbox, the program, its
    // fonts: a core's tens of milliseconds) would take from that drawing.
    if (usual && job.firstPageImagePixels > 0) {
      place->owesSpare = true;
    } else if (usual) {
      replenishLocked();
    }
    hold.unlock();
    ended.clear();
    if (!helper) helper = PDFDrawingHelper::start(job.limits.memoryBytes, problem);
    if (helper && !helper->open(job)) {
      helper.reset();
      problem = Problem::Failed;
    }
    hold.lock();
    // Its session ended meanwhile: the process goes with it.
    if (helper && (ended_ || drawer.session_ != session_)) {
      helper->kill();
      ended.push_back(std::move(helper));
    }
    if (!helper) {
      holders_.erase(place);
      returned_.notify_all();
      hold.unlock();
      return nullptr;
    }
    place->helper = std::move(helper);
    drawer.lent_ = place->helper.get();
    problem = Problem::None;
    return drawer.lent_;
  }

  // Back from a request: kept for the drawer while it runs and stays
  // small, else ended. `firstPageDone`: the request drew a page, or found
  // that the document, or its page, is not drawn.
  void giveBack(PDFPageDrawer& drawer, PDFDrawingHelper* helper, bool firstPageDone) {
    std::unique_ptr<PDFDrawingHelper> ended;
    {
      std::lock_guard hold(lock_);
      const auto it = std::find_if(holders_.begin(), holders_.end(),
                                   [&](const Holder& holder) { return holder.helper.get() == helper; });
      if (it == holders_.end()) return;
      it->lent = false;
      it->lastUsed = ++clock_;
      if (firstPageDone && it->owesSpare) {
        it->owesSpare = false;
        replenishLocked();
      }
      // A process that grew large on one page would leave the next less
      // room; one of an ended session goes with it.
      if (ended_ || it->ended || !helper->alive() || helper->residentBytes() > helper->memoryBytes() / 4 ||
          drawer.session_ != session_)
        ended = retire(it);
    }
    returned_.notify_all();
  }

  // The drawer goes, and its process with it.
  void forget(PDFPageDrawer& drawer) {
    std::vector<std::unique_ptr<PDFDrawingHelper>> ended;
    {
      std::lock_guard hold(lock_);
      drawer.lent_ = nullptr;
      for (auto it = holders_.begin(); it != holders_.end();)
        if (it->drawer == &drawer) {
          ended.push_back(retire(it++));
        } else {
          ++it;
        }
    }
    returned_.notify_all();
  }

  void prepare() {
    std::lock_guard hold(lock_);
    replenishLocked();
  }

  // Every process ends, those drawing too; what the documents of the
  // session ask from now on is refused. With `forGood`, at the app's end,
  // none starts again.
  void endAll(bool forGood) {
    std::vector<std::unique_ptr<PDFDrawingHelper>> ended;
    {
      std::lock_guard hold(lock_);
      ended_ = ended_ || forGood;
      ++session_;
      front_.reset();
      for (auto it = holders_.begin(); it != holders_.end();) {
        if (!it->lent) {
          ended.push_back(retire(it++));
          continue;
        }
        // Its drawing sees the process gone, and gives it back to be ended.
        it->ended = true;
        if (it->helper) it->helper->kill();
        ++it;
      }
      for (auto& spare : spares_) ended.push_back(std::move(spare));
      spares_.clear();
      // One for the next user's first document: it has held nothing.
      if (!ended_) replenishLocked();
    }
    returned_.notify_all();
  }

  size_t running() {
    std::lock_guard hold(lock_);
    return holders_.size();
  }

  std::vector<int> spareIds() {
    std::lock_guard hold(lock_);
    std::vector<int> ids;
    for (const auto& spare : spares_)
      if (spare->alive()) ids.push_back(spare->pid());
    return ids;
  }

  std::optional<int> processOf(const PDFPageDrawer& drawer) {
    std::lock_guard hold(lock_);
    if (!drawer.lent_ || !drawer.lent_->alive()) return std::nullopt;
    return drawer.lent_->pid();
  }

 private:
  struct Holder {
    std::unique_ptr<PDFDrawingHelper> helper;  // none while it starts
    PDFPageDrawer* drawer;
    DocumentKey document;
    bool lent = false;
    uint64_t lastUsed = 0;
    bool ended = false;  // its session ended while it drew
    bool owesSpare = false;  // took the start of the next process until its first page
  };

  // Out of the pool, to be ended outside the lock.
  std::unique_ptr<PDFDrawingHelper> retire(std::list<Holder>::iterator it) {
    if (it->owesSpare) replenishLocked();
    auto helper = std::move(it->helper);
    if (it->drawer && it->drawer->lent_ == helper.get()) it->drawer->lent_ = nullptr;
    holders_.erase(it);
    return helper;
  }

  // The processes holding documents other than the one in front.
  size_t behindFront() const {
    return static_cast<size_t>(
        std::count_if(holders_.begin(), holders_.end(), [&](const Holder& holder) { return !(holder.document == front_); }));
  }

  // Starts the process kept ready, unless it is there or on its way.
  void replenishLocked() {
    if (ended_ || replenishing_ || spares_.size() >= kSpareProcesses) return;
    replenishing_ = true;
    std::thread([this] {
      Problem problem = Problem::None;
      auto helper = PDFDrawingHelper::start(PDFDrawingLimits{}.memoryBytes, problem);
      std::unique_ptr<PDFDrawingHelper> ended;
      {
        std::lock_guard hold(lock_);
        replenishing_ = false;
        if (helper && !ended_) {
          spares_.push_back(std::move(helper));
        } else {
          ended = std::move(helper);
        }
      }
      returned_.notify_all();
    }).detach();
  }

  std::mutex lock_;
  std::condition_variable returned_;
  std::list<Holder> holders_;  // each holds (or starts for) one drawer's document
  std::vector<std::unique_ptr<PDFDrawingHelper>> spares_;  // started, nothing open
  bool replenishing_ = false;
  std::optional<DocumentKey> front_;
  uint64_t session_ = 1;
  uint64_t clock_ = 0;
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

void PDFPageDrawer::endProcesses() {
  PDFDrawingPool::shared().endAll(true);
}

void PDFPageDrawer::endSessionProcesses() {
  PDFDrawingPool::shared().endAll(false);
}

std::vector<int> PDFPageDrawer::spareProcessIds() {
  return PDFDrawingPool::shared().spareIds();
}

std::optional<int> PDFPageDrawer::processId() const {
  return PDFDrawingPool::shared().processOf(*this);
}

template <class Exchange, class FirstPageDone>
auto PDFPageDrawer::withProcess(const Job& job, bool inFront, Exchange exchange, FirstPageDone firstPageDone,
                                StartProblem& problem) {
  auto& pool = PDFDrawingPool::shared();
  PDFDrawingHelper* helper = pool.lend(*this, job, inFront, problem);
  if (!helper) return decltype(exchange(*helper))();
  auto result = exchange(*helper);
  pool.giveBack(*this, helper, firstPageDone(result));
  return result;
}

PDFDrawingReport PDFPageDrawer::draw(const Job& job, std::shared_ptr<const PDFPicture>& picture) {
  picture.reset();
  if (job.documentFd < 0 || job.width < 0 || job.height < 0) return {};
  StartProblem problem = StartProblem::None;
  auto report = withProcess(
      job, false, [&](PDFDrawingHelper& helper) { return helper.draw(job, picture); },
      // A page its count refuses is never drawn.
      [&](const PDFDrawingReport& drawn) {
        return (job.width > 0 && job.height > 0) || drawn.outcome != PDFDrawingOutcome::Drawn;
      },
      problem);
  if (report.outcome != PDFDrawingOutcome::Drawn) picture.reset();
  return report;
}

PDFDrawingReport PDFPageDrawer::draw(const Job& job, std::vector<uint32_t>& pixels) {
  std::shared_ptr<const PDFPicture> picture;
  const PDFDrawingReport report = draw(job, picture);
  copyPixels(picture, pixels);
  return report;
}

PDFDocumentFacts PDFPageDrawer::readFacts(const Job& job, uint32_t maxPages, uint32_t pages) {
  if (job.documentFd < 0 || job.pageIndex > maxPages) return {};
  StartProblem problem = StartProblem::None;
  auto facts = withProcess(
      job, job.pageIndex == 0, [&](PDFDrawingHelper& helper) { return helper.readFacts(job, maxPages, pages); },
      [](const PDFDocumentFacts& read) { return read.outcome != PDFDocumentFacts::Outcome::Opened; }, problem);
  if (problem == StartProblem::NoSandbox) facts.outcome = PDFDocumentFacts::Outcome::NoSandbox;
  return facts;
}

}  // namespace platform
