#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Subprocess.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/display/SDLDisplay.h"
#include "testing/UITestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::SDLDisplay;
using platform::Subprocess;
using platform::UIPasteboard;

// An X server of the test's own (ending with its last client) and the
// display's window on it; xclip plays the other program on the desktop.
class SDLClipboardTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    xvfb_ = Subprocess::findProgram("Xvfb");
    xclip_ = Subprocess::findProgram("xclip");
    if (!xvfb_ || !xclip_) GTEST_SKIP() << "no Xvfb or xclip (scripts/setup installs them)";
    for (int n = 60 + getpid() % 30; n < 120 && !display_; ++n) {
      if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) display_ = n;
    }
    ASSERT_TRUE(display_);
    const std::string name = ":" + std::to_string(*display_);
    server_ = std::async(std::launch::async, [program = *xvfb_, name] {
      return Subprocess::run({program, name, "-terminate", "-nolisten", "tcp", "-screen", "0", "400x700x24"}, 60s);
    });
    const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(*display_);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(socket) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(fs::exists(socket));
    const char* saved = std::getenv("DISPLAY");
    if (saved) savedDisplay_ = saved;
    setenv("DISPLAY", name.c_str(), 1);
    UIPasteboard::generalPasteboard().resetForTesting();
    auto error = SDLDisplay::open({.title = "Clipboard test", .videoDriver = "x11"});
    ASSERT_FALSE(error) << error->message;
    sdl_ = SDLDisplay::current();
  }
  void TearDown() override {
    SDLDisplay::close();
    if (savedDisplay_) {
      setenv("DISPLAY", savedDisplay_->c_str(), 1);
    } else if (display_) {
      unsetenv("DISPLAY");
    }
    if (server_.valid()) server_.wait();
    UIPasteboard::generalPasteboard().resetForTesting();
    UITest::TearDown();
  }

  // xclip, off the main thread, while the display serves the selection.
  Subprocess::Result xclip(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), *xclip_);
    auto run = std::async(std::launch::async, [arguments] {
      auto result = Subprocess::run(arguments, 10s);
      // Wakes the display's loop to see it.
      platform::DispatchQueue::main().async([] {});
      return result;
    });
    EXPECT_TRUE(sdl_->runUntil([&] { return run.wait_for(0s) == std::future_status::ready; }, 15s));
    return run.get();
  }

  std::optional<std::string> xvfb_;
  std::optional<std::string> xclip_;
  std::optional<int> display_;
  std::optional<std::string> savedDisplay_;
  std::future<Subprocess::Result> server_;
  SDLDisplay* sdl_ = nullptr;
};

TEST_F(SDLClipboardTest, ThePasteboardIsTheDesktopsClipboard) {
  auto& pasteboard = UIPasteboard::generalPasteboard();
  // The X server hears of a new owner when the display's loop next sends
  // its requests; a paste at that very moment may still find the one
  // before, so it is asked again until the answer is the one expected.
  auto pastedOnceOwned = [&](const std::string& expected) {
    Subprocess::Result pasted;
    for (int i = 0; i < 20 && (pasted.exitCode != 0 || pasted.output != expected); ++i) {
      pasted = xclip({"-selection", "clipboard", "-o"});
    }
    return pasted;
  };
  // What the app copies, another program pastes.
  pasteboard.setString("Password: a&b\nhttps://h/l/AbC");
  auto pasted = pastedOnceOwned("Password: a&b\nhttps://h/l/AbC");
  EXPECT_EQ(pasted.exitCode, 0);
  EXPECT_EQ(pasted.output, "Password: a&b\nhttps://h/l/AbC");

  // What another program copies, the app reads, and the count grows.
  const int64_t before = pasteboard.changeCount();
  const fs::path file = fs::path(::testing::TempDir()) / "clipboard-copied.txt";
  std::ofstream(file) << "copied elsewhere";
  EXPECT_EQ(xclip({"-selection", "clipboard", "-i", file.string()}).exitCode, 0);
  EXPECT_TRUE(sdl_->runUntil([&] { return pasteboard.changeCount() > before; }, 5s));
  EXPECT_EQ(pasteboard.string(), "copied elsewhere");

  // Ours again: the other program lets go of the selection.
  pasteboard.setString("ours");
  EXPECT_EQ(pastedOnceOwned("ours").output, "ours");
  fs::remove(file);
}

}  // namespace
