#include "platform/foundation/SandboxArguments.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <mutex>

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

int startSandbox(const SandboxLaunch& launch, pid_t& pid) {
  std::vector<char*> args;
  for (const auto& a : launch.arguments) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : launch.environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  if (launch.arguments.empty()) return EINVAL;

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
  int highest = STDERR_FILENO;
  for (const auto& [ours, theirs] : launch.passed) highest = std::max(highest, theirs);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int io = moves[0].first;
  const int errors = moves[1].first;
  if (io >= 0) {
    posix_spawn_file_actions_adddup2(&actions, io, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, io, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (errors >= 0) {
    posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  for (size_t at = 2; at < moves.size(); ++at)
    posix_spawn_file_actions_adddup2(&actions, moves[at].first, moves[at].second);
  posix_spawn_file_actions_addclosefrom_np(&actions, highest + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  const int spawned = copied ? ::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), envp.data()) : EMFILE;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  for (const auto& [copy, theirs] : moves)
    if (copy >= 0) ::close(copy);
  return spawned;
}

}  // namespace platform
