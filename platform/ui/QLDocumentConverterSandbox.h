#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Where the office converter runs: documents are untrusted, so it gets a
// network namespace of its own with nothing in it (a linked picture or a
// WebDAV look-up reaches no address), its own process, IPC and host-name
// namespaces, the system read-only, and only the folders it is given
// writable; its /tmp (where the suite keeps its IPC socket) is one of them.
// bubblewrap makes it; where bubblewrap is missing or cannot make the
// namespaces, nothing runs: there is no conversion without the sandbox.
// Any thread; run() blocks.
class QLDocumentConverterSandbox {
 public:
  // What the sandbox shows. Paths inside are fixed, short and plain, so
  // that the command's arguments never carry the app's own folder names.
  struct Layout {
    std::filesystem::path home;       // writable, seen as kHome (HOME)
    std::filesystem::path temporary;  // writable, seen as /tmp (TMPDIR)
    std::filesystem::path output;     // writable, seen as kOutput
    // Read-only files: the real path and where the sandbox sees it.
    std::vector<std::pair<std::filesystem::path, std::string>> readOnly;
    // Variables the command sees besides HOME, TMPDIR, PATH and the locale.
    std::vector<std::pair<std::string, std::string>> environment;
  };
  static constexpr const char* kHome = "/profile";
  static constexpr const char* kOutput = "/output";

  struct Result {
    // The sandbox was made and the command started in it.
    bool started = false;
    bool timedOut = false;
    // The command's exit code; -1 when it did not exit by itself.
    int exitCode = -1;
    // Why nothing started, in bubblewrap's words where it gave some.
    std::string problem;
  };

  // bubblewrap: the one set, else "bwrap" in PATH; none when there is none.
  static std::optional<std::string> program();
  // Tests point it at a program of their own; none goes back to PATH.
  static void setProgram(std::optional<std::string> program);

  // bubblewrap's arguments that run the command (argv) in the sandbox:
  // the one place that says what a sandboxed converter sees.
  static std::vector<std::string> arguments(const std::string& bwrap,
                                            const Layout& layout,
                                            const std::vector<std::string>& command);

  // Runs the command in a session of its own and waits up to the limit,
  // after which the sandbox and everything in it is killed. Returns once
  // nothing of the sandbox runs any more, so that its folders can go.
  [[nodiscard]] static Result run(const Layout& layout,
                                  const std::vector<std::string>& command,
                                  std::chrono::milliseconds limit);
};

}  // namespace platform
