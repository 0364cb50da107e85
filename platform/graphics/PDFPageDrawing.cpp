#include "platform/graphics/PDFPageDrawing.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace platform {

namespace fs = std::filesystem;

namespace {

// The drawing process's exit codes (pdfworker/main.cpp).
constexpr int kDrawn = 0;
constexpr int kImagesTooLarge = 3;
constexpr int kDocumentFd = 3;

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// How often the drawing process's resident size is read while it runs.
constexpr int kSampleMs = 20;

// The process's largest resident size so far (VmHWM); 0 once it is gone.
// Its rusage would not do: a process started by vfork inherits ours.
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

std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace

std::optional<std::string> PDFPageDrawing::program() {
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

PDFDrawingReport PDFPageDrawing::run(const Job& job, std::vector<uint32_t>& pixels) {
  PDFDrawingReport report;
  pixels.clear();
  const auto worker = program();
  if (!worker || job.documentFd < 0 || job.width < 0 || job.height < 0) return report;
  const auto started = std::chrono::steady_clock::now();
  const auto limits = job.limits;
  const long long cpuSeconds =
      std::max<long long>(1, (std::chrono::duration_cast<std::chrono::milliseconds>(limits.time).count() + 999) / 1000);
  std::vector<std::string> argv = {*worker,
                                   std::to_string(job.pageIndex),
                                   std::to_string(job.width),
                                   std::to_string(job.height)};
  for (double value : job.matrix) argv.push_back(number(value));
  argv.push_back(std::to_string(limits.imagePixels));
  argv.push_back(std::to_string(limits.memoryBytes));
  argv.push_back(std::to_string(cpuSeconds));
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  char* environment[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};

  int input[2], output[2];
  if (::pipe2(input, O_CLOEXEC) != 0) return report;
  Descriptor inputRead(input[0]), inputWrite(input[1]);
  if (::pipe2(output, O_CLOEXEC) != 0) return report;
  Descriptor outputRead(output[0]), outputWrite(output[1]);
  // The password waits in the pipe; it is short enough to fit.
  ::fcntl(inputWrite.get(), F_SETFL, O_NONBLOCK);
  const ssize_t put = job.password.empty() ? 0 : ::write(inputWrite.get(), job.password.data(), job.password.size());
  if (put != static_cast<ssize_t>(job.password.size())) return report;
  inputWrite.reset();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, inputRead.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, job.documentFd, kDocumentFd);
  posix_spawn_file_actions_addclosefrom_np(&actions, kDocumentFd + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, argv[0].c_str(), &actions, &attributes, args.data(), environment);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  inputRead.reset();
  outputWrite.reset();
  if (spawned != 0) return report;

  // The process's end, to wait on beside its output.
  Descriptor ended(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
  ::fcntl(outputRead.get(), F_SETFL, O_NONBLOCK);
  const size_t expected = static_cast<size_t>(job.width) * static_cast<size_t>(job.height);
  pixels.resize(expected);
  auto* into = reinterpret_cast<unsigned char*>(pixels.data());
  const size_t wanted = expected * sizeof(uint32_t);
  size_t got = 0;
  bool overflow = false;
  bool timedOut = false;
  const auto deadline = started + limits.time;
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      timedOut = true;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
    pollfd watched[2];
    nfds_t count = 0;
    if (outputRead.get() >= 0) watched[count++] = {outputRead.get(), POLLIN, 0};
    if (ended.get() >= 0) watched[count++] = {ended.get(), POLLIN, 0};
    if (count == 0) break;
    ::poll(watched, count, static_cast<int>(std::min<long long>(left, kSampleMs)));
    report.peakBytes = std::max(report.peakBytes, residentPeak(child));
    if (outputRead.get() >= 0) {
      unsigned char spill[4096];
      for (;;) {
        unsigned char* at = got < wanted ? into + got : spill;
        const size_t room = got < wanted ? wanted - got : sizeof spill;
        const ssize_t read = ::read(outputRead.get(), at, room);
        if (read > 0) {
          if (got >= wanted) overflow = true;
          else got += static_cast<size_t>(read);
          continue;
        }
        if (read == 0) outputRead.reset();
        break;
      }
    }
    // Without pidfds (older kernels) the end of the output stands for it.
    if (ended.get() < 0 && outputRead.get() < 0) break;
    if (ended.get() >= 0 && outputRead.get() < 0) {
      pollfd done{ended.get(), POLLIN, 0};
      if (::poll(&done, 1, 0) == 1) break;
    }
  }
  report.peakBytes = std::max(report.peakBytes, residentPeak(child));
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  report.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  const bool cpuSpent = WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL);
  if (timedOut || cpuSpent) {
    report.outcome = PDFDrawingOutcome::OutOfTime;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == kImagesTooLarge) {
    report.outcome = PDFDrawingOutcome::ImagesTooLarge;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == kDrawn && got == wanted && !overflow) {
    report.outcome = PDFDrawingOutcome::Drawn;
  } else {
    report.outcome = PDFDrawingOutcome::Failed;
  }
  if (report.outcome != PDFDrawingOutcome::Drawn) pixels.clear();
  return report;
}

}  // namespace platform
