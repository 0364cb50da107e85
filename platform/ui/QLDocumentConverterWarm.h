#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui/QLDocumentConverterSandbox.h"

namespace platform {

// The office suite kept running between documents, so that only the first
// one waits for it to start: one headless instance in the converter's
// sandbox (no network, a profile and a temporary folder of its own), which
// listens on a pipe of a name of its own there and is driven through its
// own API by a small helper beside it (Python, through the suite's UNO
// bridge: python3-uno). A document is copied in under a name of ours,
// converted, and its PDF moved out. The suite starts at the first document
// and again when it dies after it converted one; it ends, its folder with
// it, once no document came for its idle limit, and with the object, which
// waits until nothing of it runs. A document on which it stops using the
// processor (a crash hangs it) is given up and the suite ended, as at the
// document's limit. One document at a time: one asked meanwhile is told
// Busy, and the caller converts it cold. Any thread; convert() blocks.
class QLDocumentConverterWarm {
 public:
  enum class Outcome {
    Converted,    // the PDF is where the job said
    Busy,         // on another document
    Unavailable,  // none could be started, or not in time
    Failed,       // the suite could not convert it, or died on it
    TimedOut,     // past the job's limit: the suite was ended
    Stalled,      // it stopped working on it (hung in a crash): it was ended
  };
  struct Job {
    std::string converter;  // the suite's program
    // Seen read-only besides the system: the suite's folder when outside /usr.
    std::vector<std::pair<std::filesystem::path, std::string>> readOnly;
    std::filesystem::path runs;  // where the suite's folder goes
    std::filesystem::path document;
    std::string extension;  // the document's, lower case
    std::filesystem::path pdf;
    std::chrono::milliseconds limit{0};
  };

  // The interpreter the helper runs on, in the sandbox as outside.
  static constexpr const char* kPython = "/usr/bin/python3";
  static constexpr std::chrono::seconds kStartLimit{60};
  // Kept while previews are asked; its profile is megabytes on disk.
  static constexpr std::chrono::seconds kIdleLimit{30};

  explicit QLDocumentConverterWarm(std::chrono::milliseconds idleLimit = kIdleLimit);
  ~QLDocumentConverterWarm();
  QLDocumentConverterWarm(const QLDocumentConverterWarm&) = delete;
  QLDocumentConverterWarm& operator=(const QLDocumentConverterWarm&) = delete;

  [[nodiscard]] Outcome convert(const Job& job);
  // Ends the running suite, if any, and waits until nothing of it runs; the
  // next document starts it again.
  void end();

  // The name of the pipe the running suite listens on, new at each start;
  // it is in the command lines of the suite's processes. Empty while none
  // takes documents.
  std::string pipeName() const;

 private:
  struct Config {
    std::string converter;
    std::string sandbox;
    std::filesystem::path runs;
    std::vector<std::pair<std::filesystem::path, std::string>> readOnly;
    bool operator==(const Config&) const = default;
  };
  struct Launch {
    std::unique_ptr<QLDocumentConverterSandbox::Process> process;
    std::filesystem::path folder;
    std::string pipe;
    std::string problem;
  };
  enum class State { Stopped, Starting, Ready, Busy };

  // The keeper thread: starts the suite, watches it, and ends it.
  void keep();
  Launch launch(const Config& config);
  // Ends the running suite and waits for it; the lock is held on entry and
  // on return.
  void endLocked(std::unique_lock<std::mutex>& lock);
  void wakeKeeper();
  bool stopping() const;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::Stopped;
  bool startWanted_ = false;
  bool ending_ = false;
  bool stopping_ = false;
  // Converted a document since it started: worth starting again if it dies.
  bool useful_ = false;
  unsigned long teardowns_ = 0;
  unsigned long serial_ = 0;
  Config wanted_;
  Config config_;
  std::optional<Config> failed_;
  std::unique_ptr<QLDocumentConverterSandbox::Process> process_;
  std::filesystem::path folder_;
  std::string pipe_;
  const std::chrono::milliseconds idleLimit_;
  // When it last became ready for a document.
  std::chrono::steady_clock::time_point idleSince_;
  int wake_[2] = {-1, -1};
  std::thread keeper_;
};

}  // namespace platform
