#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Subprocess.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/display/SDLDisplay.h"
#include "testing/Environment.h"
#include "testing/UITestSupport.h"
#include "testing/XvfbServer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::SDLDisplay;
using platform::Subprocess;
using platform::UIPasteboard;

// An X server of the test's own and the display's window on it; xclip
// plays the other program on the desktop.
class SDLClipboardTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    xclip_ = Subprocess::findProgram("xclip");
    if (!Subprocess::findProgram("Xvfb") || !xclip_) GTEST_SKIP() << "no Xvfb or xclip (scripts/setup installs them)";
    xvfb_ = std::make_unique<qktest::XvfbServer>("400x700x24");
    ASSERT_FALSE(xvfb_->display().empty());
    environment_.set("DISPLAY", xvfb_->display());
    UIPasteboard::generalPasteboard().resetForTesting();
    auto error = SDLDisplay::open({.title = "Clipboard test", .videoDriver = "x11"});
    ASSERT_FALSE(error) << error->message;
    sdl_ = SDLDisplay::current();
  }
  void TearDown() override {
    SDLDisplay::close();
    xvfb_.reset();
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

  std::optional<std::string> xclip_;
  qktest::ScopedEnvironment environment_;
  std::unique_ptr<qktest::XvfbServer> xvfb_;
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
