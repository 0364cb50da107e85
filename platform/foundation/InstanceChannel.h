#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Keeps one running client per home: the first start listens on a Unix
// socket in the user's runtime folder (mode 0600) and a later start hands
// its file paths to it instead of running. The listener hears only
// connections of its own user (by the peer's credentials) and only absolute
// paths; it reads paths, never runs anything. Paths travel NUL-terminated.
class InstanceChannel {
 public:
  // Called on the main queue with the absolute paths one start handed over.
  using Receiver = std::function<void(std::vector<std::string> paths)>;

  // $XDG_RUNTIME_DIR/vantorhalvex-<digest of the home>.sock; without a
  // runtime folder, one of the user's own under the temporary folder.
  static std::string socketPathForHome(const std::filesystem::path& home);

  // Hands the paths (made absolute first) to the client listening there;
  // false when none took them.
  static bool handToRunning(const std::string& socketPath, const std::vector<std::string>& paths);

  // Listens there; none when another client already does or the socket
  // cannot be made. A socket file nobody answers on is replaced.
  static std::unique_ptr<InstanceChannel> listen(const std::string& socketPath, Receiver receiver);

  // Stops listening and removes the socket file.
  ~InstanceChannel();
  InstanceChannel(const InstanceChannel&) = delete;
  InstanceChannel& operator=(const InstanceChannel&) = delete;

  // What a message holds: its absolute paths, others dropped.
  static std::vector<std::string> absolutePathsIn(const std::string& message);

 private:
  InstanceChannel(std::string path, int listening, int stopRead, int stopWrite, Receiver receiver);
  void serve();
  void take(int connection);

  std::string path_;
  int listening_;
  int stopRead_;
  int stopWrite_;
  Receiver receiver_;
  std::thread thread_;
};

}  // namespace platform
