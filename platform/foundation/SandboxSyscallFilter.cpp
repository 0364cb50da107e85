/*
 * Builds a seccomp filter with libseccomp once per process, keeps its bytes, and copies them into
 * a new memory file for each sandbox that starts. makeProgram() does the building, program()
 * caches the result and programFile() hands out the copies. A failed build is cached too, as empty
 * bytes: programFile() then returns -1 each time and startSandbox() gives up with ENOSYS.
 */
#include "platform/foundation/SandboxSyscallFilter.h"

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

// libseccomp's SCMP_An macros are C compound literals.
scmp_arg_cmp argument(unsigned int index, scmp_compare op, scmp_datum_t a, scmp_datum_t b = 0) {
  scmp_arg_cmp compare{};
  compare.arg = index;
  compare.op = op;
  // For SCMP_CMP_MASKED_EQ this is the mask and datum_b the value expected; SCMP_CMP_NE compares
  // with this one alone.
  compare.datum_a = a;
  compare.datum_b = b;
  return compare;
}

std::vector<uint8_t> makeProgram() {
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
  if (!filter) return {};
  // Once false it stays false: later rules are skipped, nothing is exported, and the result is
  // empty rather than a partial filter.
  bool made = true;
  const auto refuse = [&](int call, int error) {
    if (call < 0) return;  // not on this architecture
    made = made && seccomp_rule_add(filter, SCMP_ACT_ERRNO(error), call, 0) == 0;
  };
  for (const char* name :
       {"ptrace", "process_vm_readv", "process_vm_writev", "kcmp", "mount", "umount", "umount2", "pivot_root",
        "chroot", "move_mount", "open_tree", "fsopen", "fsconfig", "fsmount", "fspick", "mount_setattr", "unshare",
        "setns", "kexec_load", "kexec_file_load", "reboot", "init_module", "finit_module", "delete_module",
        "swapon", "swapoff", "acct", "quotactl", "bpf", "perf_event_open", "userfaultfd", "keyctl", "add_key",
        "request_key", "io_uring_setup", "io_uring_enter", "io_uring_register", "syslog", "uselib",
        "name_to_handle_at", "open_by_handle_at", "lookup_dcookie", "iopl", "ioperm", "settimeofday",
        "clock_settime", "clock_adjtime", "adjtimex", "vhangup", "nfsservctl", "_sysctl", "ustat", "sysfs"})
    refuse(seccomp_syscall_resolve_name(name), EPERM);
  // Its flags sit in a structure a filter cannot read: glibc then falls
  // back to clone, whose flags it can.
  refuse(seccomp_syscall_resolve_name("clone3"), ENOSYS);
  // One rule for each flag, since a masked comparison needs all its bits: CLONE_NEWNET | SIGCHLD
  // matches the CLONE_NEWNET rule, but would slip past a single rule holding every flag.
  for (const scmp_datum_t space : {CLONE_NEWNS, CLONE_NEWUSER, CLONE_NEWPID, CLONE_NEWNET, CLONE_NEWIPC,
                                    CLONE_NEWUTS, CLONE_NEWCGROUP, CLONE_NEWTIME})
    made = made && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1,
                                    argument(0, SCMP_CMP_MASKED_EQ, space, space)) == 0;
  made = made && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EAFNOSUPPORT), SCMP_SYS(socket), 1,
                                  argument(0, SCMP_CMP_NE, AF_UNIX)) == 0;
  // Only Linux's own personality (libseccomp takes one comparison of an
  // argument to a rule: reading it is refused too).
  made = made && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(personality), 1,
                                  argument(0, SCMP_CMP_NE, 0)) == 0;
  // The mask keeps the low 32 bits, all the kernel reads of a request: TIOCSTI with bit 32 set
  // still matches.
  for (const scmp_datum_t request : {TIOCSTI, TIOCLINUX})
    made = made && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(ioctl), 1,
                                    argument(1, SCMP_CMP_MASKED_EQ, 0xffffffffu, request)) == 0;
  std::vector<uint8_t> program;
  // The export writes only to a descriptor, so a memory file serves as its buffer.
  const int file = made ? ::memfd_create("seccomp", MFD_CLOEXEC) : -1;
  if (file >= 0 && seccomp_export_bpf(filter, file) == 0) {
    const off_t size = ::lseek(file, 0, SEEK_END);
    program.resize(size > 0 ? static_cast<size_t>(size) : 0);
    if (::pread(file, program.data(), program.size(), 0) != static_cast<ssize_t>(program.size())) program.clear();
  }
  if (file >= 0) ::close(file);
  seccomp_release(filter);
  return program;
}

}  // namespace

const std::vector<uint8_t>& SandboxSyscallFilter::program() {
  // Never destroyed: sandboxes may start on other threads while the
  // process's statics go.
  static const auto* program = new std::vector<uint8_t>(makeProgram());
  return *program;
}

// The caller owns the descriptor. Each call makes a new file, because duplicates of one would
// share its read position.
int SandboxSyscallFilter::programFile() {
  const auto& bytes = program();
  if (bytes.empty()) return -1;
  const int file = ::memfd_create("seccomp", MFD_CLOEXEC);
  if (file < 0) return -1;
  // Unlike write(), this leaves the file position at 0, where the reader starts.
  if (::pwrite(file, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    ::close(file);
    return -1;
  }
  return file;
}

}  // namespace platform
