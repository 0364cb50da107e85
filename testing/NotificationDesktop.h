#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Subprocess.h"
#include "testing/Environment.h"
#include "testing/RunLoop.h"
#include "testing/XvfbServer.h"

extern char** environ;

namespace qktest {

// A desktop of the test's own for its notifications: a session bus that
// starts no service by itself, a display, and dunst as the notification
// server on them, which answers what it shows. The bus and display are
// named in the environment while it lives. The desktop notifications keep
// the first bus they reach for the process: one desktop per process, with
// the server started and stopped on it as a test needs.
class NotificationDesktop {
 public:
  // Whether the programs are there (the test skips otherwise).
  static bool available() {
    return platform::Subprocess::findProgram("dbus-daemon") && platform::Subprocess::findProgram("Xvfb") &&
           platform::Subprocess::findProgram("dunst") && platform::Subprocess::findProgram("dunstctl");
  }

  NotificationDesktop() = default;
  NotificationDesktop(const NotificationDesktop&) = delete;
  NotificationDesktop& operator=(const NotificationDesktop&) = delete;
  ~NotificationDesktop() {
    stopServer();
    stopBus();
  }

  // The bus and the display; no notification server yet.
  bool startBus() {
    const auto busDaemon = platform::Subprocess::findProgram("dbus-daemon");
    if (!busDaemon) return false;
    folder_ = std::filesystem::path(::testing::TempDir()) / ("desktop-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    const auto socket = folder_ / "bus";
    {
      std::ofstream config(folder_ / "session.conf");
      config << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\"><busconfig><type>session</type>"
                "<listen>unix:path="
             << socket.string()
             << "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>";
    }
    busPid_ = spawn({*busDaemon, "--nofork", "--config-file=" + (folder_ / "session.conf").string()});
    if (!busPid_ || !pumpUntil([&] { return std::filesystem::exists(socket); }, std::chrono::seconds(10)))
      return false;
    xvfb_ = std::make_unique<XvfbServer>();
    if (xvfb_->display().empty()) return false;
    busAddress_ = "unix:path=" + socket.string();
    environment_.set("DBUS_SESSION_BUS_ADDRESS", busAddress_);
    environment_.set("DISPLAY", xvfb_->display());
    return true;
  }

  // dunst on the bus; true once it runs (the caller waits for the
  // notifications to see it). Its notifications never expire: only a close
  // takes one away.
  bool startServer() {
    const auto dunst = platform::Subprocess::findProgram("dunst");
    if (!dunst || busAddress_.empty()) return false;
    const auto config = folder_ / "dunstrc";
    {
      std::ofstream out(config);
      for (const char* urgency : {"urgency_low", "urgency_normal", "urgency_critical"})
        out << "[" << urgency << "]\n    timeout = 0\n";
    }
    serverPid_ = spawn({*dunst, "-config", config.string()},
                       {"DBUS_SESSION_BUS_ADDRESS=" + busAddress_, "DISPLAY=" + xvfb_->display()});
    return serverPid_ != 0;
  }

  // The notifications the server shows now; none when it does not answer.
  std::optional<int> displayed() const {
    const auto dunstctl = platform::Subprocess::findProgram("dunstctl");
    if (!dunstctl || busAddress_.empty()) return std::nullopt;
    auto count = platform::Subprocess::run({*dunstctl, "count", "displayed"}, std::chrono::seconds(5),
                                           {"DBUS_SESSION_BUS_ADDRESS=" + busAddress_});
    if (count.exitCode != 0) return std::nullopt;
    return std::atoi(count.output.c_str());
  }
  // Asks until the server shows exactly `expected`, or the time-out.
  bool waitForDisplayed(int expected, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    return pumpUntil([&] { return displayed() == expected; }, timeout);
  }

  void stopServer() { stop(serverPid_); }
  void stopBus() { stop(busPid_); }

 private:
  pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    for (const auto& entry : extraEnvironment) environment.push_back(entry);
    std::vector<char*> args, envs;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : environment) envs.push_back(const_cast<char*>(e.c_str()));
    envs.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), envs.data()) != 0) return 0;
    return pid;
  }
  static void stop(pid_t& child) {
    if (!child) return;
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    child = 0;
  }

  std::filesystem::path folder_;
  pid_t busPid_ = 0;
  pid_t serverPid_ = 0;
  std::unique_ptr<XvfbServer> xvfb_;
  std::string busAddress_;
  ScopedEnvironment environment_;
};

}  // namespace qktest
