#include "platform/foundation/SandboxArguments.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <mutex>

#include "platform/foundation/SandboxSyscallFilter.h"
#include "platform/foundation/Subprocess.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::mutex& programLock() {
  static std::mutex lock;
  return lock;
}

std::optional<std::string>& chosenProgram() {
  static std::optional<std::string> program;
  return program;
}

// Where a descriptor waits while the sandbox's are put in place: above
// every number it is given, so that no move overwrites one still to move.
constexpr int kAsideFrom = 64;

}  // namespace

std::vector<std::string> sandboxSystemArguments(const std::string& bwrap) {
  std::vector<std::string> args = {bwrap};
  const auto add = [&args](std::initializer_list<std::string> more) {
    args.insert(args.end(), more.begin(), more.end());
  };
  add({"--unshare-net", "--unshare-pid", "--unshare-ipc", "--unshare-uts", "--unshare-cgroup-try"});
  add({"--die-with-parent", "--new-session"});
  // Run by root, it would keep root's capabilities inside.
  add({"--cap-drop", "ALL"});
  add({"--ro-bind", "/usr", "/usr"});
  add({"--dev", "/dev", "--proc", "/proc"});
  // Merged-/usr systems link these into /usr; older ones have folders.
  for (const char* top : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
    std::error_code error;
    const auto status = fs::symlink_status(top, error);
    if (error) continue;
    if (fs::is_symlink(status)) {
      const fs::path target = fs::read_symlink(top, error);
      if (!error) add({"--symlink", target.string(), top});
    } else if (fs::is_directory(status)) {
      add({"--ro-bind", top, top});
    }
  }
  return args;
}

std::optional<std::string> sandboxProgram() {
  {
    std::lock_guard hold(programLock());
    if (chosenProgram()) return chosenProgram()->empty() ? std::nullopt : chosenProgram();
  }
  return Subprocess::findProgram("bwrap");
}

void setSandboxProgram(std::optional<std::string> program) {
  std::lock_guard hold(programLock());
  chosenProgram() = std::move(program);
}

bool sandboxCanStart(const std::string& bwrap) {
  std::vector<std::string> argv = sandboxSystemArguments(bwrap);
  argv.insert(argv.end(), {"--", "/usr/bin/true"});
  const auto result = Subprocess::run(argv, std::chrono::seconds(10));
  return result.started && result.exitCode == 0;
}

namespace {

// The read end of a pipe whose write end this process holds open all its
// life: every guard sees its end of file the moment the process is gone,
// killed or not, and whichever of its threads started the guard.
int lifeline() {
  static const int end = [] {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
    return ends[0];  // ends[1] stays open, for good
  }();
  return end;
}

void unblockSignals() {
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// In the forked child, where only system calls are safe: bubblewrap gets
// its descriptors at their numbers, and nothing else of ours.
[[noreturn]] void execSandbox(char* const* args,
                              char* const* envp,
                              const std::vector<std::pair<int, int>>& moves,
                              int highest) {
  unblockSignals();
  const auto place = [](int copy, int at, int flags) {
    const int opened = copy < 0 ? ::open("/dev/null", flags) : -1;
    if (opened >= 0) copy = opened;
    if (copy < 0 || ::dup2(copy, at) < 0) ::_exit(127);
    if (opened >= 0 && opened != at) ::close(opened);
  };
  place(moves[0].first, STDIN_FILENO, O_RDONLY);
  place(moves[0].first, STDOUT_FILENO, O_WRONLY);
  place(moves[1].first, STDERR_FILENO, O_WRONLY);
  for (size_t at = 2; at < moves.size(); ++at) place(moves[at].first, moves[at].second, O_RDONLY);
  ::close_range(static_cast<unsigned>(highest) + 1, ~0U, 0);
  ::execve(args[0], args, envp);
  ::_exit(127);
}

// The guard, in the forked child: leads a session of its own, starts
// bubblewrap in it, and waits for the first of bubblewrap's end (then
// exits as it did) and this process's (then kills the whole session, the
// guard with it). bubblewrap's --die-with-parent cannot do the second
// alone: killed before it let its sandbox's first process go on, it would
// leave that one waiting for ever, as the first of its namespace, deaf to
// all but SIGKILL.
[[noreturn]] void guardSandbox(char* const* args,
                               char* const* envp,
                               const std::vector<std::pair<int, int>>& moves,
                               int highest,
                               int watched) {
  if (::setsid() < 0) ::_exit(127);
  const pid_t bwrap = ::fork();
  if (bwrap < 0) ::_exit(127);
  if (bwrap == 0) execSandbox(args, envp, moves, highest);
  unblockSignals();
  const int quiet = ::open("/dev/null", O_RDWR);
  for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (quiet >= 0) ::dup2(quiet, standard);
  // Of ours only the lifeline: no copy of its write end, or of anything the
  // app's peers wait to see closed.
  if (::dup2(watched, 3) < 0) ::kill(0, SIGKILL);
  ::close_range(4, ~0U, 0);
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, bwrap, 0));
  for (;;) {
    pollfd fds[2] = {{3, POLLIN, 0}, {ended, POLLIN, 0}};
    // Without pidfds (before Linux 5.3) bubblewrap's end is looked for
    // every 50 ms.
    const int ready = ::poll(fds, ended >= 0 ? 2 : 1, ended >= 0 ? -1 : 50);
    if (ready > 0 && fds[0].revents != 0) ::kill(0, SIGKILL);
    int status = 0;
    const pid_t reaped = ::waitpid(bwrap, &status, WNOHANG);
    if (reaped == bwrap) {
      if (WIFSIGNALED(status)) {
        ::signal(WTERMSIG(status), SIG_DFL);
        ::kill(::getpid(), WTERMSIG(status));
      }
      ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
    }
    if (reaped < 0 && errno != EINTR) ::kill(0, SIGKILL);
  }
}

}  // namespace

int startSandbox(const SandboxLaunch& launch, pid_t& pid) {
  if (launch.arguments.empty() || launch.command.empty()) return EINVAL;
  const int watched = lifeline();
  if (watched < 0) return EMFILE;
  // No sandbox without its filter of system calls.
  const int filter = SandboxSyscallFilter::programFile();
  if (filter < 0) return ENOSYS;
  int highest = STDERR_FILENO;
  for (const auto& [ours, theirs] : launch.passed) highest = std::max(highest, theirs);
  const int filterAt = highest + 1;
  highest = filterAt;

  std::vector<std::string> arguments = launch.arguments;
  // After the caller's folders: bubblewrap's own root and /dev are memory,
  // made read-only once all is in place.
  arguments.insert(arguments.end(), {"--remount-ro", "/dev", "--remount-ro", "/", "--seccomp",
                                     std::to_string(filterAt), "--"});
  arguments.insert(arguments.end(), launch.command.begin(), launch.command.end());
  std::vector<char*> args;
  for (const auto& a : arguments) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : launch.environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  // Copies above every target, closed again below: a descriptor of ours
  // may have the number another one is to get.
  std::vector<std::pair<int, int>> moves;
  const auto aside = [&moves](int ours, int theirs) {
    const int copy = ours < 0 ? -1 : ::fcntl(ours, F_DUPFD_CLOEXEC, kAsideFrom);
    moves.push_back({copy, theirs});
    return copy >= 0 || ours < 0;
  };
  bool copied = aside(launch.io, STDIN_FILENO) && aside(launch.errors, STDERR_FILENO);
  for (const auto& [ours, theirs] : launch.passed) copied = copied && aside(ours, theirs);
  copied = copied && aside(filter, filterAt);
  ::close(filter);

  int started = EMFILE;
  if (copied) {
    const pid_t guard = ::fork();
    if (guard == 0) guardSandbox(args.data(), envp.data(), moves, highest, watched);
    started = guard < 0 ? errno : 0;
    if (guard > 0) pid = guard;
  }
  for (const auto& [copy, theirs] : moves)
    if (copy >= 0) ::close(copy);
  return started;
}

}  // namespace platform
