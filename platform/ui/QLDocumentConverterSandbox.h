#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Where the office converter runs: documents are untrusted, so it gets a
// network namespace of its own with nothing in it (a linked picture or a
// WebDAV look-up reaches no address), its own process, IPC and host-name
// namespaces, the system and its own root read-only, a seccomp filter
// (what every sandbox of ours refuses), and only the folders it is given
// writable; its /tmp (where the suite keeps its IPC socket) is one of them.
// bubblewrap makes it; where bubblewrap is missing or cannot make the
// namespaces, nothing runs: there is no conversion without the sandbox.
// A document can expand a thousandfold as it is read: each process in the
// sandbox gets a limit on its address space (prlimit, before the command
// starts), past which its allocations fail.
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
    // The address space of each process in the sandbox, in bytes.
    uint64_t memoryLimit = kMemoryLimit;
  };
  // The suite converts a document of hundreds of pages within a quarter of
  // this; a picture that decodes to gigabytes is past it.
  static constexpr uint64_t kMemoryLimit = uint64_t(1) << 30;
  // A suite that crashes can hang in its own crash handler, on a lock the
  // crash left held, and use no processor from then on: a sandbox whose
  // processes used none for this long waits on nothing that will come.
  // Reading a document never waits that long: the sandbox has no network
  // and no display to wait on.
  static constexpr std::chrono::seconds kStallLimit{10};
  static constexpr const char* kHome = "/profile";
  static constexpr const char* kOutput = "/output";

  struct Result {
    // The sandbox was made and the command started in it.
    bool started = false;
    bool timedOut = false;
    // Ended when its processes stopped using the processor (kStallLimit).
    bool stalled = false;
    // The command's exit code; -1 when it did not exit by itself.
    int exitCode = -1;
    // Why nothing started, in bubblewrap's words where it gave some.
    std::string problem;
  };

  // What sets the limit: util-linux's prlimit, from PATH; none when there
  // is none, and nothing runs.
  static std::optional<std::string> limiter();

  // bubblewrap: the one set, else "bwrap" in PATH; none when there is none.
  static std::optional<std::string> program();
  // Tests point it at a program of their own; none goes back to PATH.
  static void setProgram(std::optional<std::string> program);

  // bubblewrap's options that make the sandbox, besides the read-only
  // root and the seccomp filter every sandbox of ours gets: the one place
  // that says what a sandboxed converter sees.
  static std::vector<std::string> arguments(const std::string& bwrap, const Layout& layout);
  // The command as it runs there: under its memory limit.
  static std::vector<std::string> limitedCommand(const std::string& prlimit,
                                                 const Layout& layout,
                                                 const std::vector<std::string>& command);

  // Whether the processes of a sandbox still work: each check reads the
  // processor time they used (at most twice a second), and the watch
  // answers stalled once that has not changed for its limit.
  class StallWatch {
   public:
    StallWatch(pid_t sandbox, std::chrono::milliseconds limit);
    bool stalled();

   private:
    pid_t sandbox_;
    std::chrono::milliseconds limit_;
    std::chrono::steady_clock::time_point read_;
    std::chrono::steady_clock::time_point changed_;
    long long ticks_ = -1;
  };

  // Runs the command in a session of its own and waits up to the limit, or
  // until it stalls (kStallLimit), after which the sandbox and everything
  // in it is killed. Returns once nothing of the sandbox runs any more, so
  // that its folders can go.
  [[nodiscard]] static Result run(const Layout& layout,
                                  const std::vector<std::string>& command,
                                  std::chrono::milliseconds limit);

  // A command that runs on in the sandbox, spoken to through one socket
  // that is its standard input and output. The sandbox dies with this
  // process; ending the object kills everything in the sandbox and waits
  // until nothing of it runs.
  class Process {
   public:
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Our end of the command's standard input and output.
    int socket() const { return socket_; }
    // Readable at the end of the sandbox: its standard error's end of file
    // says that none of its processes is left. drainErrors() reads what is
    // there and answers false at that end.
    int errors() const { return errors_; }
    bool drainErrors();
    // The last of what the sandbox wrote to its standard error.
    const std::string& errorText() const { return errorText_; }
    // Kills everything in the sandbox; back once nothing of it runs, or
    // when that takes too long.
    void kill();
    // Watches its processes from now on.
    StallWatch stallWatch(std::chrono::milliseconds limit = kStallLimit) const;

   private:
    friend class QLDocumentConverterSandbox;
    Process() = default;

    pid_t pid_ = -1;
    int socket_ = -1;
    int errors_ = -1;
    int status_ = -1;
    std::string errorText_;
    bool ended_ = false;
  };
  // Starts the command and waits for bubblewrap's word that it started;
  // none, with the reason in `problem`, when it did not.
  [[nodiscard]] static std::unique_ptr<Process> start(const Layout& layout,
                                                      const std::vector<std::string>& command,
                                                      std::string& problem);
};

}  // namespace platform
