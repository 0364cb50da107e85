#include "platform/foundation/SandboxArguments.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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

// Where the guard sees the lifeline, and keeps the command's standard
// input while it starts bubblewrap: above every descriptor a sandbox is
// given (the shell names descriptors by one digit).
constexpr int kLifelineFd = 9;
constexpr int kInputFd = 8;

// The guard: a shell that leads the session, starts bubblewrap in it and
// exits as bubblewrap does, while a reader of the lifeline kills the whole
// session, the guard with it, the moment this process is gone (and
// reapSandbox() kills what is left once the guard ended). bubblewrap's
// --die-with-parent cannot do that alone: ended before it let its
// sandbox's first process go on (killed, or its status unread), it leaves
// that one waiting for ever, as the first of its namespace, deaf to all
// but SIGKILL. A program, not a fork of ours: forking this process would
// copy its page tables, and hold up every thread of it meanwhile.
constexpr const char* kGuard =
    "\"$@\" 0<&8 8<&- 9<&- &\n"
    "sandbox=$!\n"
    "exec 0</dev/null 1>/dev/null 2>/dev/null 3<&- 4<&- 5<&- 6<&- 7<&- 8<&-\n"
    "(read -r line <&9; kill -KILL 0) &\n"
    "reader=$!\n"
    "exec 9<&-\n"
    "wait \"$sandbox\"\n";

}  // namespace

pid_t reapSandbox(pid_t pid, int& status, bool block) {
  siginfo_t info{};
  for (;;) {
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT | (block ? 0 : WNOHANG)) ==
        0)
      break;
    if (errno != EINTR) return -1;
  }
  if (info.si_pid != pid) return 0;
  // Its number stays reserved while it is not reaped: the kill reaches only
  // its session.
  ::kill(-pid, SIGKILL);
  for (;;) {
    const pid_t reaped = ::waitpid(pid, &status, 0);
    if (reaped >= 0 || errno != EINTR) return reaped;
  }
}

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
  if (filterAt >= kInputFd) {
    ::close(filter);
    return EINVAL;
  }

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
  copied = copied && aside(filter, filterAt) && aside(watched, kLifelineFd);
  ::close(filter);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  const int io = moves[0].first;
  const int errors = moves[1].first;
  if (io >= 0) {
    posix_spawn_file_actions_adddup2(&actions, io, kInputFd);
    posix_spawn_file_actions_adddup2(&actions, io, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, kInputFd, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (errors >= 0) {
    posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  for (size_t at = 2; at < moves.size(); ++at)
    posix_spawn_file_actions_adddup2(&actions, moves[at].first, moves[at].second);
  posix_spawn_file_actions_addclosefrom_np(&actions, kLifelineFd + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
  std::vector<char*> guarded = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                                const_cast<char*>(kGuard), const_cast<char*>("sh")};
  guarded.insert(guarded.end(), args.begin(), args.end());
  const int started =
      copied ? ::posix_spawn(&pid, "/bin/sh", &actions, &attributes, guarded.data(), envp.data())
             : EMFILE;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  for (const auto& [copy, theirs] : moves)
    if (copy >= 0) ::close(copy);
  return started;
}

}  // namespace platform
