#include "platform/foundation/SandboxArguments.h"

#include <filesystem>
#include <initializer_list>

namespace platform {

namespace fs = std::filesystem;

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

}  // namespace platform
