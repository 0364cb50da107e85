#include "platform/ui/QLDocumentConverterSandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <sstream>

#include "platform/foundation/SandboxArguments.h"
#include "platform/foundation/Subprocess.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// How long a killed sandbox may take to be gone before we stop waiting.
constexpr std::chrono::seconds kSandboxTeardown{10};
constexpr size_t kMaxSandboxMessage = 4096;
// bubblewrap reports on this descriptor that the command started.
constexpr int kSandboxStatusFd = 3;

// Reads what is there; closes the descriptor at its end.
void drainInto(int& fd, std::string& into) {
  if (fd < 0) return;
  char buffer[4096];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) {
    if (into.size() < kMaxSandboxMessage) into.append(buffer, static_cast<size_t>(got));
  } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
    ::close(fd);
    fd = -1;
  }
}

std::string trimmedMessage(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// The exit code in bubblewrap's status lines: {"exit-code": N}.
int exitCodeIn(const std::string& status) {
  const auto at = status.find("\"exit-code\"");
  if (at == std::string::npos) return -1;
  const auto colon = status.find(':', at);
  if (colon == std::string::npos) return -1;
  return std::atoi(status.c_str() + colon + 1);
}

// The processor time (user and system, in clock ticks) that the process
// and every process under it used so far; -1 when the process is gone.
long long processorTicksOfTree(pid_t root) {
  long long total = -1;
  std::vector<pid_t> pending = {root};
  while (!pending.empty()) {
    const pid_t pid = pending.back();
    pending.pop_back();
    const fs::path process = fs::path("/proc") / std::to_string(pid);
    std::ifstream stat(process / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The fields after the program's name (which may hold anything, and
    // ends at the last ')') begin with the 3rd; utime and stime are the
    // 14th and 15th.
    const auto name = line.rfind(')');
    if (name == std::string::npos) continue;
    std::istringstream fields(line.substr(name + 1));
    std::string field;
    long long user = 0;
    long long system = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
      if (number == 14) user = std::atoll(field.c_str());
      if (number == 15) system = std::atoll(field.c_str());
    }
    total = std::max(total, 0LL) + user + system;
    std::error_code error;
    for (const auto& task : fs::directory_iterator(process / "task", error)) {
      std::ifstream children(task.path() / "children");
      for (pid_t child = 0; children >> child;) pending.push_back(child);
    }
  }
  return total;
}

}  // namespace

QLDocumentConverterSandbox::StallWatch::StallWatch(pid_t sandbox, std::chrono::milliseconds limit)
    : sandbox_(sandbox),
      limit_(limit),
      read_(std::chrono::steady_clock::now()),
      changed_(read_),
      ticks_(processorTicksOfTree(sandbox)) {}

bool QLDocumentConverterSandbox::StallWatch::stalled() {
  const auto now = std::chrono::steady_clock::now();
  if (now - read_ >= std::chrono::milliseconds(500)) {
    read_ = now;
    const long long ticks = processorTicksOfTree(sandbox_);
    if (ticks != ticks_) changed_ = now;
    ticks_ = ticks;
  }
  return now - changed_ >= limit_;
}

QLDocumentConverterSandbox::StallWatch QLDocumentConverterSandbox::Process::stallWatch(
    std::chrono::milliseconds limit) const {
  return StallWatch(pid_, limit);
}

std::optional<std::string> QLDocumentConverterSandbox::program() {
  return sandboxProgram();
}

void QLDocumentConverterSandbox::setProgram(std::optional<std::string> program) {
  setSandboxProgram(std::move(program));
}

std::optional<std::string> QLDocumentConverterSandbox::limiter() {
  return Subprocess::findProgram("prlimit");
}

std::vector<std::string> QLDocumentConverterSandbox::arguments(const std::string& bwrap,
                                                               const Layout& layout) {
  std::vector<std::string> args = sandboxSystemArguments(bwrap);
  const auto add = [&args](std::initializer_list<std::string> more) {
    args.insert(args.end(), more.begin(), more.end());
  };
  // The office suite reads its settings, locale and fonts' configuration
  // there.
  add({"--ro-bind", "/etc", "/etc"});
  add({"--ro-bind-try", "/var/cache/fontconfig", "/var/cache/fontconfig"});
  add({"--bind", layout.home.string(), kHome});
  add({"--bind", layout.temporary.string(), "/tmp"});
  add({"--bind", layout.output.string(), kOutput});
  // The user's own fonts, where fontconfig looks for them under HOME.
  if (const char* userHome = std::getenv("HOME"); userHome && *userHome) {
    for (const char* fonts : {".fonts", ".local/share/fonts"})
      add({"--ro-bind-try", (fs::path(userHome) / fonts).string(),
           std::string(kHome) + "/" + fonts});
  }
  for (const auto& [real, seen] : layout.readOnly) add({"--ro-bind", real.string(), seen});
  for (const auto& [name, value] : layout.environment) add({"--setenv", name, value});
  add({"--chdir", kHome, "--setenv", "HOME", kHome, "--setenv", "TMPDIR", "/tmp"});
  add({"--json-status-fd", std::to_string(kSandboxStatusFd)});
  return args;
}

std::vector<std::string> QLDocumentConverterSandbox::limitedCommand(
    const std::string& prlimit,
    const Layout& layout,
    const std::vector<std::string>& command) {
  // The limit holds from the command's first instruction, and every
  // process it starts inherits it.
  std::vector<std::string> limited = {prlimit, "--as=" + std::to_string(layout.memoryLimit), "--"};
  limited.insert(limited.end(), command.begin(), command.end());
  return limited;
}

namespace {

// The sandbox started on the command (its guard leading a session of its
// own).
struct SandboxSpawn {
  pid_t pid = -1;
  // Read ends, not blocking: everything's standard error, bubblewrap's status.
  int errors = -1;
  int status = -1;
  std::string problem;
};

// The command's standard input and output are `io`, or /dev/null for -1.
SandboxSpawn spawnSandbox(const std::string& bwrap,
                          const std::string& prlimit,
                          const QLDocumentConverterSandbox::Layout& layout,
                          const std::vector<std::string>& command,
                          int io) {
  SandboxSpawn spawn;
  int errors[2];
  int status[2];
  if (::pipe2(errors, O_CLOEXEC) != 0) {
    spawn.problem = std::string("no pipe: ") + std::strerror(errno);
    return spawn;
  }
  if (::pipe2(status, O_CLOEXEC) != 0) {
    spawn.problem = std::string("no pipe: ") + std::strerror(errno);
    ::close(errors[0]);
    ::close(errors[1]);
    return spawn;
  }
  SandboxLaunch launch;
  launch.arguments = QLDocumentConverterSandbox::arguments(bwrap, layout);
  launch.command = QLDocumentConverterSandbox::limitedCommand(prlimit, layout, command);
  // Nothing of our environment (tokens, proxies, the display) goes in.
  launch.environment = {"PATH=/usr/bin:/bin"};
  for (const char* name : {"LANG", "LC_ALL"}) {
    if (const char* value = std::getenv(name))
      launch.environment.push_back(std::string(name) + "=" + value);
  }
  launch.io = io;
  // Every process in the sandbox inherits the standard error pipe: its end
  // of file says that none of them is left.
  launch.errors = errors[1];
  launch.passed = {{status[1], kSandboxStatusFd}};
  pid_t child = 0;
  const int spawned = startSandbox(launch, child);
  ::close(errors[1]);
  ::close(status[1]);
  ::fcntl(errors[0], F_SETFL, O_NONBLOCK);
  ::fcntl(status[0], F_SETFL, O_NONBLOCK);
  if (spawned != 0) {
    ::close(errors[0]);
    ::close(status[0]);
    spawn.problem = "the sandbox could not be started: " + std::string(std::strerror(spawned));
    return spawn;
  }
  spawn.pid = child;
  spawn.errors = errors[0];
  spawn.status = status[0];
  return spawn;
}

}  // namespace

QLDocumentConverterSandbox::Result QLDocumentConverterSandbox::run(
    const Layout& layout,
    const std::vector<std::string>& command,
    std::chrono::milliseconds limit) {
  Result result;
  const auto bwrap = program();
  if (!bwrap) {
    result.problem = "bubblewrap (bwrap) is not installed";
    return result;
  }
  const auto prlimit = limiter();
  if (!prlimit) {
    result.problem = "prlimit (util-linux) is not installed";
    return result;
  }
  const SandboxSpawn spawn = spawnSandbox(*bwrap, *prlimit, layout, command, -1);
  if (spawn.pid < 0) {
    result.problem = spawn.problem;
    return result;
  }
  const pid_t child = spawn.pid;
  int errorsFd = spawn.errors;
  int statusFd = spawn.status;

  std::string message;
  std::string statusText;
  auto deadline = std::chrono::steady_clock::now() + limit;
  StallWatch watch(child, kStallLimit);
  bool killed = false;
  bool reaped = false;
  int waitStatus = 0;
  while (!(reaped && errorsFd < 0 && statusFd < 0)) {
    if (!reaped && reapSandbox(child, waitStatus, false) == child) reaped = true;
    const auto now = std::chrono::steady_clock::now();
    const bool stalled = !killed && !reaped && watch.stalled();
    if (now >= deadline || stalled) {
      if (killed) break;  // killed, yet not gone: stop waiting
      killed = true;
      (stalled ? result.stalled : result.timedOut) = true;
      // bubblewrap leads the session; the sandbox's first process dies
      // with it and takes every other one in its namespace along.
      ::kill(-child, SIGKILL);
      deadline = now + kSandboxTeardown;
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    pollfd watched[2];
    nfds_t count = 0;
    if (errorsFd >= 0) watched[count++] = {errorsFd, POLLIN, 0};
    if (statusFd >= 0) watched[count++] = {statusFd, POLLIN, 0};
    ::poll(count ? watched : nullptr, count,
           static_cast<int>(std::min<long long>(left, count ? 100 : 20)));
    drainInto(errorsFd, message);
    drainInto(statusFd, statusText);
  }
  if (errorsFd >= 0) ::close(errorsFd);
  if (statusFd >= 0) ::close(statusFd);
  if (!reaped) {
    ::kill(-child, SIGKILL);
    (void)reapSandbox(child, waitStatus, true);
  }
  result.started = statusText.find("\"child-pid\"") != std::string::npos;
  if (!result.started) {
    result.problem = trimmedMessage(message);
    if (result.problem.empty())
      result.problem = "bubblewrap exited with status " +
                       std::to_string(WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1);
  } else if (!killed) {
    result.exitCode = exitCodeIn(statusText);
  }
  return result;
}

std::unique_ptr<QLDocumentConverterSandbox::Process> QLDocumentConverterSandbox::start(
    const Layout& layout,
    const std::vector<std::string>& command,
    std::string& problem) {
  const auto bwrap = program();
  if (!bwrap) {
    problem = "bubblewrap (bwrap) is not installed";
    return nullptr;
  }
  const auto prlimit = limiter();
  if (!prlimit) {
    problem = "prlimit (util-linux) is not installed";
    return nullptr;
  }
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    problem = std::string("no socket: ") + std::strerror(errno);
    return nullptr;
  }
  const SandboxSpawn spawn = spawnSandbox(*bwrap, *prlimit, layout, command, pair[1]);
  ::close(pair[1]);
  if (spawn.pid < 0) {
    ::close(pair[0]);
    problem = spawn.problem;
    return nullptr;
  }
  std::unique_ptr<Process> process(new Process);
  process->pid_ = spawn.pid;
  process->socket_ = pair[0];
  process->errors_ = spawn.errors;
  process->status_ = spawn.status;
  // bubblewrap tells the command's pid once it runs; its end of file before
  // that, that the sandbox could not be made.
  std::string statusText;
  const auto deadline = std::chrono::steady_clock::now() + kSandboxTeardown;
  while (statusText.find("\"child-pid\"") == std::string::npos && process->status_ >= 0 &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd watched{process->status_, POLLIN, 0};
    ::poll(&watched, 1, 100);
    drainInto(process->status_, statusText);
    process->drainErrors();
  }
  if (statusText.find("\"child-pid\"") == std::string::npos) {
    process->kill();
    problem = trimmedMessage(process->errorText());
    if (problem.empty()) problem = "bubblewrap did not start the command";
    return nullptr;
  }
  return process;
}

bool QLDocumentConverterSandbox::Process::drainErrors() {
  if (errors_ < 0) return false;
  char buffer[4096];
  const ssize_t got = ::read(errors_, buffer, sizeof buffer);
  if (got > 0) {
    errorText_.append(buffer, static_cast<size_t>(got));
    if (errorText_.size() > kMaxSandboxMessage)
      errorText_.erase(0, errorText_.size() - kMaxSandboxMessage);
    return true;
  }
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  ::close(errors_);
  errors_ = -1;
  return false;
}

void QLDocumentConverterSandbox::Process::kill() {
  if (ended_) return;
  ended_ = true;
  // bubblewrap leads the session; the sandbox's first process dies with it
  // and takes every other one in its namespace along.
  ::kill(-pid_, SIGKILL);
  const auto deadline = std::chrono::steady_clock::now() + kSandboxTeardown;
  while (errors_ >= 0 && std::chrono::steady_clock::now() < deadline) {
    pollfd watched{errors_, POLLIN, 0};
    ::poll(&watched, 1, 100);
    drainErrors();
  }
  int waitStatus = 0;
  (void)reapSandbox(pid_, waitStatus, true);
  for (int* fd : {&errors_, &status_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

QLDocumentConverterSandbox::Process::~Process() {
  kill();
  if (socket_ >= 0) ::close(socket_);
}

}  // namespace platform
