#include <gtest/gtest.h>
#include <unistd.h>

#include <dlfcn.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Subprocess.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIWindow.h"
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

// Another client's grab of the pointer, as a window manager takes it for a
// move or a resize: Xlib loaded as the display loads it.
class PointerGrab {
 public:
  explicit PointerGrab(const std::string& display) {
    xlib_ = dlopen("libX11.so.6", RTLD_LAZY);
    if (!xlib_) return;
    open_ = reinterpret_cast<void* (*)(const char*)>(dlsym(xlib_, "XOpenDisplay"));
    root_ = reinterpret_cast<unsigned long (*)(void*)>(dlsym(xlib_, "XDefaultRootWindow"));
    grab_ = reinterpret_cast<int (*)(void*, unsigned long, int, unsigned, int, int, unsigned long, unsigned long,
                                     unsigned long)>(dlsym(xlib_, "XGrabPointer"));
    ungrab_ = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(xlib_, "XUngrabPointer"));
    sync_ = reinterpret_cast<int (*)(void*, int)>(dlsym(xlib_, "XSync"));
    close_ = reinterpret_cast<int (*)(void*)>(dlsym(xlib_, "XCloseDisplay"));
    if (open_ && root_ && grab_ && ungrab_ && sync_ && close_) connection_ = open_(display.c_str());
  }
  ~PointerGrab() {
    if (connection_) close_(connection_);
  }
  bool grab() {
    constexpr unsigned kButtonAndMotion = (1u << 2) | (1u << 3) | (1u << 6);
    const bool grabbed = connection_ && grab_(connection_, root_(connection_), 0, kButtonAndMotion, 1, 1, 0, 0, 0) == 0;
    if (connection_) sync_(connection_, 0);
    return grabbed;
  }
  void ungrab() {
    ungrab_(connection_, 0);
    sync_(connection_, 0);
  }
  bool usable() const { return connection_ != nullptr; }

 private:
  void* xlib_ = nullptr;
  void* connection_ = nullptr;
  void* (*open_)(const char*) = nullptr;
  unsigned long (*root_)(void*) = nullptr;
  int (*grab_)(void*, unsigned long, int, unsigned, int, int, unsigned long, unsigned long, unsigned long) = nullptr;
  int (*ungrab_)(void*, unsigned long) = nullptr;
  int (*sync_)(void*, int) = nullptr;
  int (*close_)(void*) = nullptr;
};

// The pointer rests on a button at the window's corner, a window manager's
// grab takes it away (a resize it then refuses) and lets it go outside the
// window; back in the window on another button, a click at once clicks that
// one, not the one under the pointer's last place the client saw.
TEST_F(SDLWindowDestroyedTest, AClickAfterAGrabActsWhereThePointerIs) {
  const auto xdotool = Subprocess::findProgram("xdotool");
  if (!Subprocess::findProgram("Xvfb") || !xdotool)
    GTEST_SKIP() << "no Xvfb or xdotool (scripts/setup installs them)";
  qktest::XvfbServer xvfb("500x700x24");
  ASSERT_FALSE(xvfb.display().empty());
  qktest::ScopedEnvironment environment;
  environment.set("DISPLAY", xvfb.display());
  PointerGrab grab(xvfb.display());
  if (!grab.usable()) GTEST_SKIP() << "Xlib does not load here";
  auto root = controller("root");
  auto window = show(root);
  std::vector<std::string> clicked;
  auto button = [&](const std::string& name, const platform::CGRect& frame) {
    auto made = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    made->setFrame(frame);
    made->addAction([&clicked, name](platform::UIControl&, const platform::UIEvent*) { clicked.push_back(name); },
                    platform::UIControlEventTouchUpInside);
    root->view()->addSubview(made);
  };
  const auto bounds = window->bounds();
  button("corner", {bounds.maxX() - 60, bounds.maxY() - 60, 60, 60});
  button("middle", {bounds.midX() - 50, bounds.midY() - 50, 100, 100});
  auto error = SDLDisplay::open({.title = "Grabbed pointer " + std::to_string(getpid()), .videoDriver = "x11"});
  ASSERT_FALSE(error) << error->message;
  SDLDisplay* display = SDLDisplay::current();
  ASSERT_FALSE(display->runUntil([] { return false; }, 200ms));
  int x = 0, y = 0;
  SDL_GetWindowPosition(display->sdlWindow(), &x, &y);
  auto run = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), *xdotool);
    return Subprocess::run(arguments, 10s).exitCode == 0;
  };
  const int cornerX = static_cast<int>(bounds.maxX()) - 20, cornerY = static_cast<int>(bounds.maxY()) - 20;
  ASSERT_TRUE(run({"mousemove", std::to_string(x + cornerX), std::to_string(y + cornerY)}));
  ASSERT_TRUE(display->runUntil(
      [&] {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        return mx == cornerX && my == cornerY;
      },
      10s))
      << "the client saw the pointer rest at the corner";
  ASSERT_TRUE(grab.grab());
  ASSERT_TRUE(run({"mousemove", std::to_string(x + static_cast<int>(bounds.maxX()) + 60), std::to_string(y + 40)}));
  grab.ungrab();
  ASSERT_TRUE(run({"mousemove", std::to_string(x + static_cast<int>(bounds.midX())),
                   std::to_string(y + static_cast<int>(bounds.midY())), "click", "1"}));
  EXPECT_TRUE(display->runUntil([&] { return !clicked.empty(); }, 15s));
  EXPECT_EQ(clicked, std::vector<std::string>{"middle"});
  SDLDisplay::close();
}

}  // namespace
