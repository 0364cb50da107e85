#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Subprocess.h"
#include "platform/ui/display/SDLDisplay.h"
#include "testing/Environment.h"
#include "testing/UITestSupport.h"
#include "testing/XvfbServer.h"

namespace {

using namespace std::chrono_literals;
using platform::SDLDisplay;
using platform::Subprocess;

// The display's window on an X server of the test's own, destroyed by
// another program (xdotool's windowclose, as a desktop ends a window that
// does not answer): the loop ends as when the person closes it, and the
// display goes without an X error, which Xlib answers by ending the process.
class SDLWindowDestroyedTest : public qktest::UITest {};

TEST_F(SDLWindowDestroyedTest, AWindowDestroyedFromOutsideClosesTheDisplayQuietly) {
  const auto xdotool = Subprocess::findProgram("xdotool");
  if (!Subprocess::findProgram("Xvfb") || !xdotool)
    GTEST_SKIP() << "no Xvfb or xdotool (scripts/setup installs them)";
  qktest::XvfbServer xvfb("400x700x24");
  ASSERT_FALSE(xvfb.display().empty());
  qktest::ScopedEnvironment environment;
  environment.set("DISPLAY", xvfb.display());
  const std::string title = "Destroyed window " + std::to_string(getpid());
  auto error = SDLDisplay::open({.title = title, .videoDriver = "x11"});
  ASSERT_FALSE(error) << error->message;
  SDLDisplay* display = SDLDisplay::current();
  ASSERT_FALSE(display->runUntil([] { return false; }, 200ms)) << "shown, and open";

  // Off the main thread, while the loop serves the window.
  auto destroyer = std::async(std::launch::async, [&] {
    auto found = Subprocess::run({*xdotool, "search", "--name", "^" + title + "$"}, 10s);
    auto destroyed = Subprocess::run(
        {*xdotool, "windowclose", found.output.substr(0, found.output.find('\n'))}, 10s);
    platform::DispatchQueue::main().async([] {});
    return found.exitCode == 0 && destroyed.exitCode == 0;
  });
  EXPECT_FALSE(display->runUntil([] { return false; }, 15s));
  EXPECT_TRUE(display->isClosed()) << "the destroyed window closed the display";
  EXPECT_TRUE(destroyer.get());
  SDLDisplay::close();
}

}  // namespace
