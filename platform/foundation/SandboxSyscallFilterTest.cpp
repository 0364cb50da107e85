/*
 * Runs system calls under the real seccomp program and compares their outcome with an expected
 * errno. A table pairs a name and a captureless function with its result; for each row underFilter
 * forks a child, installs the filter there and passes the result back as the exit code. The test
 * process itself stays unfiltered, since an installed seccomp filter cannot be taken off again.
 */
#include "platform/foundation/SandboxSyscallFilter.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include <gtest/gtest.h>

namespace platform {
namespace {

// What a call gave in a child under the filter: 0, or its errno.
int underFilter(int (*call)()) {
  // Fetched before the fork, so the child reads a program that its parent has already made.
  const auto& program = SandboxSyscallFilter::program();
  const pid_t child = ::fork();
  if (child == 0) {
    // The kernel wants a count of instructions, not bytes: at 8 bytes each, an 80-byte program has
    // length 10.
    sock_fprog filter{static_cast<unsigned short>(program.size() / sizeof(sock_filter)),
                      reinterpret_cast<sock_filter*>(const_cast<uint8_t*>(program.data()))};
    // An unprivileged process may install a filter only after setting no_new_privs. 255 marks a
    // failed installation and equals no expected value.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) != 0)
      ::_exit(255);
    ::_exit(call());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Exit codes stop at 255, so death by signal 9 gives 265 and cannot pass for an errno.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 256 + WTERMSIG(status);
}

int errorOf(long result) {
  // errno is read only after a failure, because a successful call may leave an old value there.
  return result < 0 ? errno : 0;
}

// What a drawing needs passes; what would reach past the sandbox does not.
TEST(SandboxSyscallFilterTest, RefusesWhatReachesPastTheSandboxAndAllowsADrawingsCalls) {
  ASSERT_FALSE(SandboxSyscallFilter::program().empty());
  struct Case {
    const char* call;
    int (*run)();
    int expected;
  };
  const Case cases[] = {
      {"socket AF_UNIX", [] { return errorOf(::socket(AF_UNIX, SOCK_STREAM, 0)); }, 0},
      {"a thread", [] {
         std::thread([] {}).join();
         return 0;
       }, 0},
      {"socket AF_INET", [] { return errorOf(::socket(AF_INET, SOCK_STREAM, 0)); }, EAFNOSUPPORT},
      {"socket AF_NETLINK", [] { return errorOf(::socket(AF_NETLINK, SOCK_RAW, 0)); }, EAFNOSUPPORT},
      {"ptrace", [] { return errorOf(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr)); }, EPERM},
      {"unshare", [] { return errorOf(::unshare(CLONE_NEWUSER)); }, EPERM},
      {"clone into a namespace", [] { return errorOf(::syscall(SYS_clone, CLONE_NEWNET | SIGCHLD, 0, 0, 0, 0)); },
       EPERM},
      {"mount", [] { return errorOf(::syscall(SYS_mount, "none", "/tmp", "tmpfs", 0, nullptr)); }, EPERM},
      {"bpf", [] { return errorOf(::syscall(SYS_bpf, 0, nullptr, 0)); }, EPERM},
      {"keyctl", [] { return errorOf(::syscall(SYS_keyctl, 0, 0, 0, 0, 0)); }, EPERM},
      {"personality", [] { return errorOf(::syscall(SYS_personality, 0x0040000)); }, EPERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(underFilter(c.run), c.expected);
  }
}

}  // namespace
}  // namespace platform
