#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// The system calls a sandboxed helper is refused, as a seccomp program for
// bubblewrap's --seccomp: what would let code that took the helper over
// reach past its namespaces (ptrace, mount, new namespaces, kernel
// modules, bpf, perf, keyrings, io_uring, userfaultfd, other personalities,
// typing into a terminal) or the network (sockets of any family but
// AF_UNIX). Everything else is allowed: a drawing needs the ordinary calls
// of a process, its threads included. Calls of another architecture's ABI
// kill the process.
class SandboxSyscallFilter {
 public:
  // The program, made once (libseccomp's BPF); empty when it could not be
  // made.
  static const std::vector<uint8_t>& program();
  // A fresh memory file holding the program, read from its start, closed
  // on exec; -1 when there is none.
  static int programFile();
};

}  // namespace platform
