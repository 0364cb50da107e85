/*
 * Drives an SDLDisplay on SDL's dummy driver and checks what reaches the window's pixels, the
 * capture folder and the app's views. The base fixture opens the one current display before each
 * test and closes it after, and the fixtures for closing and for input build on it. Input is
 * pushed onto SDL's queue or raised as a signal, and takes effect once the test turns the loop
 * with runUntil() or runUntilClosed(). Frames come from that loop or from a direct present(), so a
 * test notes framesPresented() first and then waits for it to grow. The last test uses no fixture,
 * as it needs an environment in which no display opens.
 */
#include "platform/ui/display/SDLDisplay.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPageViewController.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindowCapture.h"
#include "testing/PixelTestSupport.h"
#include "testing/UITestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::CGPoint;
using platform::CGRect;
using platform::SDLDisplay;

// Keeps the calls in the order they came, so that comparing the whole list catches a missing, a
// repeated and a misplaced call alike.
class Lifecycle : public platform::UIApplicationDelegate {
 public:
  void applicationDidBecomeActive(platform::UIApplication&) override { calls.push_back("active"); }
  void applicationWillResignActive(platform::UIApplication&) override { calls.push_back("resign"); }
  void applicationDidEnterBackground(platform::UIApplication&) override {
    calls.push_back("background");
  }
  void applicationWillTerminate(platform::UIApplication&) override { calls.push_back("terminate"); }
  std::vector<std::string> calls;
};

// With exceptions off, a missing or malformed file gives a discarded value, for which is_object()
// is false: a test can assert on it before it indexes.
Json readJson(const fs::path& file) {
  std::ifstream in(file);
  return Json::parse(in, nullptr, /*allow_exceptions=*/false);
}

// SDL's dummy video driver: a window with pixels but no screen, so that the
// loop, the drawing and the read-back run anywhere.
class SDLDisplayTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's folder.
    folder_ = fs::path(::testing::TempDir()) / ("sdl-display-" + std::to_string(getpid()));
    // Emptied before the window opens, since opening writes window.json: a file left by an earlier
    // process of the same id would pass for the new one.
    fs::remove_all(folder_);
    auto error = SDLDisplay::open(
        {.title = "Display test", .captureFolder = folder_, .videoDriver = "dummy"});
    // A fatal failure in SetUp() makes GoogleTest skip the test's body, so no test reaches
    // display_ while it is null. TearDown() runs all the same.
    ASSERT_FALSE(error) << error->message;
    display_ = SDLDisplay::current();
  }
  // The reverse of SetUp(): the display goes first, while the folder it writes to and the base
  // fixture's state still stand.
  void TearDown() override {
    SDLDisplay::close();
    fs::remove_all(folder_);
    UITest::TearDown();
  }

  // A white screen with a red square and a label.
  std::shared_ptr<platform::UIWindow> showScreen() {
    auto root = controller("root");
    auto window = show(root);
    auto square = std::make_shared<platform::UIView>(CGRect{10, 20, 40, 40});
    square->setBackgroundColor(platform::UIColor::colorWithRed(1, 0, 0));
    // Added before the label, because tests fetch the square again as subviews().front(). It
    // covers x 10 to 50 and y 20 to 60, so the probe at (30, 40) is its centre and the one at
    // (300, 40) lies on the white beside it.
    root->view()->addSubview(square);
    label_ = std::make_shared<platform::UILabel>(CGRect{10, 100, 200, 30});
    label_->setText("Files");
    root->view()->addSubview(label_);
    return window;
  }

  fs::path folder_;
  SDLDisplay* display_ = nullptr;
  std::shared_ptr<platform::UILabel> label_;
};

// The person closes the window (the quit comes from another thread while
// the loop waits, as a window manager's close does), or Ctrl-C or a kill
// ends the process.
class SDLDisplayCloseTest : public SDLDisplayTest,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(SDLDisplayCloseTest, EndsTheAppAsAPhoneEndsIt) {
  auto delegate = std::make_shared<Lifecycle>();
  // Launching makes the app active, which records the first of the four expected calls; the other
  // three come out of runUntilClosed().
  ASSERT_TRUE(platform::UIApplicationDriver::launch(delegate));
  showScreen();
  // Copied into a string so that == in the thread compares the text, where two const char* would
  // compare addresses. The thread takes its own copy.
  const std::string how = GetParam();
  std::thread closer([how] {
    if (how == "quit") {
      SDL_Event event = {};
      event.type = SDL_QUIT;
      SDL_PushEvent(&event);
    } else {
      // kill() addresses the whole process, so the system may run the handler on either thread;
      // raise() would aim it at this one.
      kill(getpid(), how == "interrupt" ? SIGINT : SIGTERM);
    }
  });
  display_->runUntilClosed();
  // No ASSERT may stand between the thread's start and this join: it would return early and
  // destroy a joinable thread, which ends the process.
  closer.join();
  EXPECT_TRUE(display_->isClosed());
  EXPECT_EQ(delegate->calls,
            (std::vector<std::string>{"active", "resign", "background", "terminate"}));
  EXPECT_EQ(platform::UIApplication::sharedApplication().applicationState(),
            platform::UIApplicationState::Background);
}

INSTANTIATE_TEST_SUITE_P(Ways,
                         SDLDisplayCloseTest,
                         ::testing::Values("quit", "interrupt", "terminate"));

TEST_F(SDLDisplayTest, WorkFromAnotherThreadRunsAndIsDrawn) {
  showScreen();
  ASSERT_TRUE(display_->runUntil([&] { return display_->framesPresented() > 0; }, 10s));
  // Noted after the first frame is out, so the wait below cannot be met by the frame that merely
  // opened the screen.
  const auto frames = display_->framesPresented();
  std::atomic<bool> done = false;
  std::thread worker([&] {
    // The worker only queues the block. The label is touched on the main thread, inside
    // runUntil(), as views must be.
    platform::MainQueue::shared().async([&] {
      label_->setText("Changed");
      done = true;
    });
  });
  // Both halves are needed: done turns true before the new text is drawn, and the frame count
  // alone would not show that the block ran.
  EXPECT_TRUE(
      display_->runUntil([&] { return done && display_->framesPresented() > frames; }, 10s));
  worker.join();
}

TEST_F(SDLDisplayTest, ACaptureWritesTheFrameAsShownAndTheTextsAtTheirFrames) {
  showScreen();
  ASSERT_TRUE(fs::exists(folder_ / "window.json"));
  EXPECT_EQ(readJson(folder_ / "window.json")["title"], "Display test");
  EXPECT_EQ(readJson(folder_ / "window.json")["pid"], static_cast<long>(getpid()));

  // This only marks the next frame. The files appear when the loop presents it, hence the wait on
  // capturesWritten().
  display_->requestCapture();
  ASSERT_TRUE(display_->runUntil([&] { return display_->capturesWritten() == 1; }, 10s));
  Json texts = readJson(folder_ / platform::kCaptureTextsFile);
  ASSERT_TRUE(texts.is_object());
  EXPECT_EQ(texts["serial"], 1);
  EXPECT_EQ(texts["size"], Json::array({375, 667}));
  bool found = false;
  for (const auto& text : texts["texts"]) {
    if (text["text"] == "Files") {
      found = true;
      EXPECT_EQ(text["frame"], Json::array({10, 100, 200, 30}));
      EXPECT_EQ(text["view"], "UILabel");
    }
  }
  EXPECT_TRUE(found) << texts.dump();

  // The frame is what was presented: the window's size in its pixels, the
  // red square where the view stands on white.
  auto frame = platform::UIImage::imageWithContentsOfFile((folder_ / "frame.png").string());
  ASSERT_TRUE(frame);
  const auto& bitmap = *frame->cgImage();
  const int width = texts["pixels"][0], height = texts["pixels"][1];
  EXPECT_EQ(bitmap.width(), width);
  EXPECT_EQ(bitmap.height(), height);
  // Views are laid out in points and the bitmap is in pixels. At a width of 375 the factor is 1
  // and the square's centre is read at (30, 40); at 750 it would be 2 and the same probe would
  // read (60, 80).
  const double perPoint = width / 375.0;
  EXPECT_TRUE(qktest::pixelIs(bitmap, static_cast<int>(30 * perPoint),
                              static_cast<int>(40 * perPoint), qktest::pixel::kRed, 8));
  EXPECT_TRUE(qktest::pixelIs(bitmap, static_cast<int>(300 * perPoint),
                              static_cast<int>(40 * perPoint), qktest::pixel::kWhite, 8));

  // SIGUSR1 asks for the next one, from outside the process.
  label_->setText("Home");
  // raise() returns after the handler has run, so the request is already noted when the loop
  // starts. The label's text was changed before it, so this capture must carry the new one.
  ASSERT_EQ(raise(SIGUSR1), 0);
  ASSERT_TRUE(display_->runUntil([&] { return display_->capturesWritten() == 2; }, 10s));
  texts = readJson(folder_ / platform::kCaptureTextsFile);
  EXPECT_EQ(texts["serial"], 2);
  // The quotes are part of the search: "Home" has to be a whole JSON string, not a piece of a
  // longer one.
  EXPECT_NE(texts.dump().find("\"Home\""), std::string::npos);
}

// A frame sends the window only what changed, and the window keeps the
// rest: a capture after a change shows the whole screen as drawn.
TEST_F(SDLDisplayTest, AFrameSendsOnlyWhatChangedAndTheWindowKeepsTheRest) {
  auto window = showScreen();
  auto square = window->rootViewController()->view()->subviews().front();
  display_->present();
  const platform::PixelRect whole{0, 0, 375, 667};
  // The window has shown nothing yet, so there is no earlier frame to compare with. The present()
  // after it finds two equal pictures and sends no rectangle at all.
  ASSERT_EQ(display_->lastPresentedRects(), std::vector<platform::PixelRect>{whole})
      << "the first frame goes whole";

  display_->present();
  EXPECT_TRUE(display_->lastPresentedRects().empty()) << "nothing changed";

  square->setBackgroundColor(platform::UIColor::colorWithRed(0, 0, 1));
  // Requested before present() so that one frame is both the partial update and the capture; a
  // frame of its own for the capture would have no change to send.
  display_->requestCapture();
  display_->present();
  ASSERT_EQ(display_->lastPresentedRects().size(), 1u);
  const auto sent = display_->lastPresentedRects().front();
  // The square (10, 20, 40, 40), give or take a pixel of the scaling.
  EXPECT_LE(std::abs(sent.x - 10), 1);
  EXPECT_LE(std::abs(sent.y - 20), 1);
  EXPECT_LE(std::abs(sent.width - 40), 2);
  EXPECT_LE(std::abs(sent.height - 40), 2);
  auto frame = display_->lastCapturedFrame();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width(), 375);
  EXPECT_TRUE(qktest::pixelIs(*frame, 30, 40, qktest::pixel::kBlue, 8));
  EXPECT_TRUE(qktest::pixelIs(*frame, 300, 40, qktest::pixel::kWhite, 8));
  // The label lies at y 100 to 130, well below the square's rectangle that was sent. Its dark
  // pixels can only be there if the window kept them from the first frame.
  EXPECT_GT(qktest::darkPixels(*frame, 10, 100, 210, 130, 80), 10) << "the label is still shown";

  // Uncovered by the desktop, the window gets everything again.
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  ASSERT_EQ(SDL_PushEvent(&exposed), 1);
  // Pushing the event presents nothing by itself, so the count taken here is still that of the
  // frame before the exposure.
  const auto frames = display_->framesPresented();
  ASSERT_TRUE(display_->runUntil([&] { return display_->framesPresented() > frames; }, 10s));
  // No view changed since the last frame. Compared by content alone this frame would send nothing,
  // so the full rectangle shows that the exposure overrode the comparison.
  EXPECT_EQ(display_->lastPresentedRects(), std::vector<platform::PixelRect>{whole});
}

// A view laid out at NaN (a page fitted at a scale of 0), at infinity or
// out past what a picture holds, is left out of the picture with what it
// holds; the rest of the window is drawn, frame after frame.
TEST_F(SDLDisplayTest, ViewsOfNoFiniteFrameAreLeftOutAndTheRestIsDrawn) {
  auto window = showScreen();
  auto square = window->rootViewController()->view()->subviews().front();
  const double nan = std::nan(""), inf = HUGE_VAL;
  // The last two frames are made of finite numbers: 1e300 is far beyond any integer pixel
  // coordinate, and 1e308 + 1e308 passes the largest double (about 1.8e308), so the far edge
  // becomes infinite although origin and size are not.
  for (const CGRect frame : {CGRect{nan, 287, nan, 0}, CGRect{0, 0, inf, inf}, CGRect{-inf, 0, 10, 10},
                             CGRect{1e300, 1e300, 10, 10}, CGRect{1e308, 1e308, 1e308, 1e308}}) {
    auto view = std::make_shared<platform::UIView>(frame);
    view->setBackgroundColor(platform::UIColor::colorWithRed(0, 1, 0));
    // The label's own frame is an ordinary one, so only its parent's frame can keep it out of the
    // picture.
    auto inner = std::make_shared<platform::UILabel>(CGRect{0, 0, 100, 30});
    inner->setText("inside");
    view->addSubview(inner);
    window->rootViewController()->view()->addSubview(view);
  }
  display_->present();
  // The square starts red, turns blue, then red again: each pass changes something, so neither can
  // succeed on pixels left from the frame before.
  for (const auto& [colour, pixel] : {std::pair{platform::UIColor::colorWithRed(0, 0, 1), qktest::pixel::kBlue},
                                      std::pair{platform::UIColor::colorWithRed(1, 0, 0), qktest::pixel::kRed}}) {
    square->setBackgroundColor(colour);
    display_->requestCapture();
    display_->present();
    auto frame = display_->lastCapturedFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(qktest::pixelIs(*frame, 30, 40, pixel, 8));
    // The green view at (0, 0) with infinite size would cover this point if it were drawn, so
    // white here proves it was left out.
    EXPECT_TRUE(qktest::pixelIs(*frame, 300, 40, qktest::pixel::kWhite, 8));
    EXPECT_GT(qktest::darkPixels(*frame, 10, 100, 210, 130, 80), 10) << "the label is shown";
  }
}

TEST_F(SDLDisplayTest, ASpinningIndicatorKeepsFramesComing) {
  auto window = showScreen();
  auto spinner = std::make_shared<platform::UIActivityIndicatorView>(CGRect{100, 300, 37, 37});
  window->rootViewController()->view()->addSubview(spinner);
  spinner->startAnimating();
  ASSERT_TRUE(display_->runUntil([&] { return display_->framesPresented() > 0; }, 10s));
  const auto frames = display_->framesPresented();
  // Nothing but the spinner changes once the first frame is out, so a loop that draws only after
  // work would stop there and run into the time-out.
  EXPECT_TRUE(display_->runUntil([&] { return display_->framesPresented() >= frames + 3; }, 10s));
}

// Keys as the desktop sends them: Tab between the fields, the edit keys
// through the pasteboard, letters with Ctrl never typed.
TEST_F(SDLDisplayTest, TheDesktopsKeysMoveBetweenFieldsAndEdit) {
  auto root = controller("root");
  show(root);
  auto account = std::make_shared<platform::UITextField>(CGRect{20, 100, 300, 40});
  account->setPlaceholder("account");
  auto password = std::make_shared<platform::UITextField>(CGRect{20, 160, 300, 40});
  password->setPlaceholder("password");
  root->view()->addSubview(password);
  root->view()->addSubview(account);
  auto& pasteboard = platform::UIPasteboard::generalPasteboard();
  // The general pasteboard is shared by the whole process. It is emptied here so that the first
  // row can expect nothing on it, and again at the end for the tests that follow.
  pasteboard.resetForTesting();
  account->setText("alice");
  ASSERT_TRUE(account->becomeFirstResponder());

  auto press = [&](SDL_Keycode sym, Uint16 mod) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    // Peeking without a buffer counts the waiting key events and removes none, so 0 means that the
    // loop has taken the key. Only then are the fields looked at.
    EXPECT_TRUE(display_->runUntil(
        [] { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) == 0; }, 5s));
  };
  // Tells the fields apart by placeholder, because after the paste both hold the same text. Gives
  // "none" when nothing, or something other than a text field, has the focus.
  auto focused = [] {
    auto field = std::dynamic_pointer_cast<platform::UITextField>(platform::UIView::currentFirstResponder());
    return field ? field->placeholder() : std::string("none");
  };
  // The columns after the key are the state once it was handled. Each row starts from what the row
  // above left behind, so rows cannot be reordered or dropped on their own.
  struct Case {
    const char* name;
    SDL_Keycode sym;
    Uint16 mod;
    const char* focused;
    const char* account;
    const char* password;
    std::optional<std::string> pasted;
  };
  // The text travels through the rows: Ctrl+A selects "alice", Ctrl+C copies it, Tab moves on and
  // Ctrl+V fills the empty password. Had Alt+V pasted too, the password would read "alicealice".
  // Ctrl+X empties the account only because the row before it selected the text again.
  const Case cases[] = {
      {"Ctrl+A", SDLK_a, KMOD_LCTRL, "account", "alice", "", std::nullopt},
      {"Ctrl+C", SDLK_c, KMOD_RCTRL, "account", "alice", "", "alice"},
      {"Tab", SDLK_TAB, KMOD_NONE, "password", "alice", "", "alice"},
      {"Ctrl+V", SDLK_v, KMOD_LCTRL, "password", "alice", "alice", "alice"},
      {"Alt+V is no paste", SDLK_v, KMOD_LCTRL | KMOD_LALT, "password", "alice", "alice", "alice"},
      {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, "account", "alice", "alice", "alice"},
      {"Ctrl+Tab is no Tab", SDLK_TAB, KMOD_LCTRL, "account", "alice", "alice", "alice"},
      {"Ctrl+A again", SDLK_a, KMOD_LCTRL, "account", "alice", "alice", "alice"},
      {"Ctrl+X", SDLK_x, KMOD_LCTRL, "account", "", "alice", "alice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    press(c.sym, c.mod);
    EXPECT_EQ(focused(), c.focused);
    EXPECT_EQ(account->text(), c.account);
    EXPECT_EQ(password->text(), c.password);
    EXPECT_EQ(pasteboard.string(), c.pasted);
  }
  pasteboard.resetForTesting();
}

// The window's events as the desktop sends them, each handled before the
// next.
class SDLDisplayInputTest : public SDLDisplayTest {
 protected:
  // Waits until the queue holds no event of this type, so a press is taken by the loop before its
  // release is even pushed. The type is copied for the condition to capture. A failed ASSERT
  // leaves this helper only, not the test.
  void deliver(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    const auto type = event.type;
    ASSERT_TRUE(display_->runUntil(
        [type] { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type) == 0; }, 5s));
  }
  void button(Uint32 type, Uint8 which, const CGPoint& at, Uint8 clicks) {
    SDL_Event event{};
    event.type = type;
    event.button.button = which;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = clicks;
    // The cast drops the fraction: a button covering pixels 10 to 299 has its middle at 154.5 and
    // is clicked at 154.
    event.button.x = static_cast<Sint32>(at.x);
    event.button.y = static_cast<Sint32>(at.y);
    deliver(event);
  }
  // The count is SDL's running one, 1 for a lone click and 2 for the second of a double click, and
  // both halves of a click carry it. A double click is therefore click(at, 1) followed by
  // click(at, 2).
  void click(const CGPoint& at, Uint8 clicks = 1, Uint8 which = SDL_BUTTON_LEFT) {
    button(SDL_MOUSEBUTTONDOWN, which, at, clicks);
    button(SDL_MOUSEBUTTONUP, which, at, clicks);
  }
  // Sends the key going down and no release. The zeroed event leaves the modifiers empty.
  void key(SDL_Keycode sym) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = sym;
    deliver(event);
  }

  // The middle of the window's pixels of that colour, in window pixels.
  std::optional<CGPoint> drawnAt(uint8_t red, uint8_t green, uint8_t blue) {
    // The surface belongs to SDL and must not be freed here. It has the window's size, which after
    // a resize is not the picture's.
    SDL_Surface* pixels = SDL_GetWindowSurface(display_->sdlWindow());
    if (!pixels) return std::nullopt;
    std::vector<uint32_t> argb(static_cast<size_t>(pixels->w) * pixels->h);
    SDL_LockSurface(pixels);
    // Rows of the surface may be padded (pitch), while the copy is packed at four bytes a pixel;
    // that is what lets the loop index it as y * w + x.
    SDL_ConvertPixels(pixels->w, pixels->h, pixels->format->format, pixels->pixels, pixels->pitch,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), pixels->w * 4);
    SDL_UnlockSurface(pixels);
    double sumX = 0, sumY = 0, count = 0;
    const uint32_t wanted = 0xff000000u | (red << 16) | (green << 8) | blue;
    for (int y = 0; y < pixels->h; ++y) {
      for (int x = 0; x < pixels->w; ++x) {
        // Alpha is forced to full on both sides, since a window's format may carry none: blue is
        // looked for as 0xff0000ff. The match is exact, so blended edge pixels do not count.
        if ((argb[static_cast<size_t>(y) * pixels->w + x] | 0xff000000u) != wanted) continue;
        sumX += x;
        sumY += y;
        ++count;
      }
    }
    if (count == 0) return std::nullopt;
    // The mean of the matching pixels is the middle only if the colour appears in one rectangle,
    // so a screen must not use the wanted colour twice.
    return CGPoint{sumX / count, sumY / count};
  }

  void presentAfterAResize(int width, int height) {
    // A desktop that heeds no size hints (or a tool that ignores them).
    SDL_SetWindowMaximumSize(display_->sdlWindow(), width, height);
    // SDL holds a requested size to the window's maximum, so the new maximum has to be set before
    // this call or the window would stay at 375 by 667.
    SDL_SetWindowSize(display_->sdlWindow(), width, height);
    const auto frames = display_->framesPresented();
    ASSERT_TRUE(display_->runUntil([&] { return display_->framesPresented() > frames; }, 10s));
    int w = 0, h = 0;
    SDL_GetWindowSize(display_->sdlWindow(), &w, &h);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
  }
};

// The button notes its name when tapped. It keeps a reference to the list, which must outlive it,
// and a copy of the name. It gets no title, so its area is one flat colour for drawnAt() to find.
std::shared_ptr<platform::UIButton> colouredButton(const CGRect& frame,
                                                   double r,
                                                   double g,
                                                   double b,
                                                   std::vector<std::string>& tapped,
                                                   std::string name) {
  auto button = std::make_shared<platform::UIButton>(frame);
  button->setBackgroundColor(platform::UIColor::colorWithRed(r, g, b));
  button->addAction(
      [&tapped, name](platform::UIControl&, const platform::UIEvent*) { tapped.push_back(name); },
      platform::UIControlEventTouchUpInside);
  return button;
}

TEST_F(SDLDisplayInputTest, TheWindowKeepsItsSizeAndAClickActsOnWhatIsDrawnUnderIt) {
  int minW = 0, minH = 0, maxW = 0, maxH = 0;
  SDL_GetWindowMinimumSize(display_->sdlWindow(), &minW, &minH);
  SDL_GetWindowMaximumSize(display_->sdlWindow(), &maxW, &maxH);
  EXPECT_EQ((std::vector<int>{minW, minH, maxW, maxH}), (std::vector<int>{375, 667, 375, 667}))
      << "the window manager is told the window has one size";
  EXPECT_FALSE(SDL_GetWindowFlags(display_->sdlWindow()) & SDL_WINDOW_RESIZABLE);

  // Where the blue button would be drawn were the screen stretched to the
  // window, the red one stands.
  auto root = controller("root");
  show(root);
  std::vector<std::string> tapped;
  root->view()->addSubview(colouredButton({10, 360, 290, 40}, 0, 0, 1, tapped, "blue"));
  root->view()->addSubview(colouredButton({10, 480, 290, 50}, 1, 0, 0, tapped, "red"));
  // Stretched to 700 by 900, the blue button's middle (155, 380) would move to about (289, 513),
  // inside the red button's x 10 to 300 and y 480 to 530. A stretched picture and an unstretched
  // click would thus disagree visibly.
  presentAfterAResize(700, 900);

  auto blue = drawnAt(0, 0, 255);
  ASSERT_TRUE(blue);
  EXPECT_NEAR(blue->x, 155, 2) << "drawn at its own size, not stretched";
  EXPECT_NEAR(blue->y, 380, 2);
  auto red = drawnAt(255, 0, 0);
  ASSERT_TRUE(red);
  EXPECT_NEAR(red->y, 505, 2);
  click(*blue);
  EXPECT_EQ(tapped, std::vector<std::string>{"blue"});

  // Nothing of the app beside the picture: a click there taps nothing.
  tapped.clear();
  // Right of the 375 pixel wide picture. Scaled back from the window's size, the point would be
  // about (295, 374), on the blue button, so a wrong mapping of the pointer would log a tap.
  click({550, 505});
  click({155, 800});
  EXPECT_TRUE(tapped.empty());

  // A capture shows the app's screen as drawn, at its size.
  display_->requestCapture();
  ASSERT_TRUE(display_->runUntil([&] { return display_->capturesWritten() == 1; }, 10s));
  auto frame = display_->lastCapturedFrame();
  ASSERT_TRUE(frame);
  // The window is still 700 by 900 here: the capture takes the picture's size, not the window's.
  EXPECT_EQ(frame->width(), 375);
  EXPECT_EQ(frame->height(), 667);
  EXPECT_TRUE(qktest::pixelIs(*frame, 155, 380, qktest::pixel::kBlue, 8));
}

TEST_F(SDLDisplayInputTest, TheSecondClickOfADoubleClickOpensNothingOnTheScreenTheFirstOpened) {
  // A single tap's wait for a second one stands still: a loaded machine
  // cannot make two clicks two taps.
  platform::ManualClock clock;
  auto list = controller("list");
  auto navigation = std::make_shared<platform::UINavigationController>(list);
  show(navigation);
  std::vector<std::string> tapped;
  auto folder = colouredButton({0, 200, 375, 60}, 0, 0, 1, tapped, "folder");
  auto inside = controller("inside");
  // A second action on the same button: the one from colouredButton() logs the tap, this one opens
  // the next screen without animation, so the screen is in place before the second click.
  folder->addAction(
      [&](platform::UIControl&, const platform::UIEvent*) {
        navigation->pushViewController(inside, false);
      },
      platform::UIControlEventTouchUpInside);
  list->view()->addSubview(folder);
  // Same frame as the row on the list, so the second click of the pair falls exactly on this
  // button once the new screen is up.
  inside->view()->addSubview(colouredButton({0, 200, 375, 60}, 1, 0, 0, tapped, "file"));

  display_->present();
  const auto row = drawnAt(0, 0, 255);
  ASSERT_TRUE(row);
  click(*row, 1);
  click(*row, 2);
  // The second click landed on "file", on a screen that was not there when the first was made, and
  // must not count as a tap of it.
  EXPECT_EQ(tapped, std::vector<std::string>{"folder"});
  EXPECT_EQ(navigation->topViewController(), inside);
  // A click of its own opens what it lands on.
  click(*row, 1);
  EXPECT_EQ(tapped, (std::vector<std::string>{"folder", "file"}));

  // Where a double tap means something, the second click is its second tap.
  auto picture = std::make_shared<platform::UIView>(CGRect{0, 300, 375, 300});
  inside->view()->addSubview(picture);
  auto single = std::make_shared<platform::UITapGestureRecognizer>(
      [&](platform::UIGestureRecognizer&) { tapped.push_back("single"); });
  auto twice = std::make_shared<platform::UITapGestureRecognizer>(
      [&](platform::UIGestureRecognizer&) { tapped.push_back("zoom"); });
  twice->setNumberOfTapsRequired(2);
  // Makes the single tap wait until a double tap is ruled out; without it the first click would
  // log "single" before "zoom".
  single->requireGestureRecognizerToFail(twice);
  picture->addGestureRecognizer(single);
  picture->addGestureRecognizer(twice);
  tapped.clear();
  // Converting to no view gives window coordinates, which are what the mouse event carries.
  const CGPoint middle = picture->convertPointToView({100, 150}, nullptr);
  click(middle, 1);
  click(middle, 2);
  EXPECT_EQ(tapped, std::vector<std::string>{"zoom"});

  // On the screen in front the second click still counts: a click that
  // brought a player's bar back lets the bar's button take the next.
  auto shade = colouredButton({0, 140, 375, 40}, 0, 1, 0, tapped, "shade");
  auto back = colouredButton({0, 140, 375, 40}, 0, 1, 1, tapped, "back");
  // Hidden, it lets the first click through to the shade of the same frame beneath it. Once shown
  // it lies on top, being added last, and takes the second click. No screen was opened in between,
  // which sets this apart from the folder above.
  back->setHidden(true);
  shade->addAction([&](platform::UIControl&, const platform::UIEvent*) { back->setHidden(false); },
                   platform::UIControlEventTouchUpInside);
  inside->view()->addSubview(shade);
  inside->view()->addSubview(back);
  tapped.clear();
  const CGPoint bar = shade->convertPointToView({100, 20}, nullptr);
  click(bar, 1);
  click(bar, 2);
  EXPECT_EQ(tapped, (std::vector<std::string>{"shade", "back"}));

  // The bar stays under the pointer: a double click on the item that goes
  // back (each screen's own) goes back twice.
  std::vector<std::shared_ptr<platform::UIViewController>> deeper;
  // Two screens are pushed so that both clicks have something to close: the first pops "deepest",
  // the second "deeper". Were the second ignored, as on the folder's row, "deeper" would still be
  // on top at the end.
  for (const char* name : {"deeper", "deepest"}) {
    auto screen = controller(name);
    screen->navigationItem()->setLeftBarButtonItem(std::make_shared<platform::UIBarButtonItem>(
        "Close", platform::UIBarButtonItemStyle::Plain,
        [&](const std::shared_ptr<platform::UIBarButtonItem>&) {
          navigation->popViewControllerAnimated(false);
        }));
    navigation->pushViewController(screen, false);
    deeper.push_back(screen);
  }
  // The bar's items get their places in layout, so it must have run before the click's point is
  // worked out from the bar's bounds.
  navigation->view()->window()->layoutIfNeeded();
  const auto& navigationBar = navigation->navigationBar();
  const CGPoint close =
      navigationBar->convertPointToView({30, navigationBar->bounds().height() / 2}, nullptr);
  click(close, 1);
  click(close, 2);
  EXPECT_EQ(navigation->topViewController(), inside);
}

TEST_F(SDLDisplayInputTest, ARightClickIsALongPressAndTheArrowKeysSwipeThePages) {
  // Three pages, each a view of its own.
  class Pages : public platform::UIPageViewControllerDataSource {
   public:
    std::vector<std::shared_ptr<platform::UIViewController>> pages;
    // Finds the page by identity and answers its neighbour, or nullptr past either end: from the
    // first page by -1 the index is -1, from the third by 1 it is 3. The sum is signed because an
    // unsigned index would wrap round below 0.
    std::shared_ptr<platform::UIViewController> step(
        const std::shared_ptr<platform::UIViewController>& page,
        long by) {
      for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i] != page) continue;
        const long next = static_cast<long>(i) + by;
        return next >= 0 && next < static_cast<long>(pages.size())
                   ? pages[static_cast<size_t>(next)]
                   : nullptr;
      }
      return nullptr;
    }
    std::shared_ptr<platform::UIViewController>
    pageViewControllerViewControllerBeforeViewController(
        platform::UIPageViewController&,
        const std::shared_ptr<platform::UIViewController>& page) override {
      return step(page, -1);
    }
    std::shared_ptr<platform::UIViewController> pageViewControllerViewControllerAfterViewController(
        platform::UIPageViewController&,
        const std::shared_ptr<platform::UIViewController>& page) override {
      return step(page, 1);
    }
  };
  auto source = std::make_shared<Pages>();
  for (const char* name : {"one", "two", "three"}) source->pages.push_back(controller(name));
  auto pager = std::make_shared<platform::UIPageViewController>(
      platform::UIPageViewControllerTransitionStyle::Scroll);
  pager->setDataSource(source);
  pager->setViewControllers({source->pages[0]},
                            platform::UIPageViewControllerNavigationDirection::Forward, false);
  show(pager);
  auto shown = [&] {
    return pager->viewControllers().empty() ? nullptr : pager->viewControllers().front();
  };

  // Each expectation follows its key at once, so the page change must be complete when key()
  // returns.
  key(SDLK_RIGHT);
  EXPECT_EQ(shown(), source->pages[1]);
  key(SDLK_RIGHT);
  EXPECT_EQ(shown(), source->pages[2]);
  key(SDLK_LEFT);
  EXPECT_EQ(shown(), source->pages[1]);

  // The page's long press answers a right click; a button without one
  // hears nothing of it.
  std::vector<platform::UIGestureRecognizerState> states;
  auto held = std::make_shared<platform::UILongPressGestureRecognizer>(
      [&](platform::UIGestureRecognizer& recognizer) { states.push_back(recognizer.state()); });
  source->pages[1]->view()->addGestureRecognizer(held);
  std::vector<std::string> tapped;
  source->pages[1]->view()->addSubview(
      colouredButton({0, 100, 375, 60}, 0, 0, 1, tapped, "button"));
  // This point is below the button, which ends at y 160, so the page's own recognizer gets the
  // press. Began and Ended with no state between them are the whole of it.
  click({100, 400}, 1, SDL_BUTTON_RIGHT);
  EXPECT_EQ(states, (std::vector<platform::UIGestureRecognizerState>{
                        platform::UIGestureRecognizerState::Began,
                        platform::UIGestureRecognizerState::Ended}));
  // With the page's recognizer off, nothing under the pointer answers a long press. The button
  // must not take the right click for a tap, and the two states from before must stay the only
  // ones.
  held->setEnabled(false);
  click({100, 130}, 1, SDL_BUTTON_RIGHT);
  EXPECT_TRUE(tapped.empty());
  EXPECT_EQ(states.size(), 2u);
}

TEST(SDLDisplayOpenTest, WithoutADisplayTheAppStaysHeadless) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Copied before unsetenv(), after which the pointers from getenv() may no longer be read. Later
  // they are only compared with null.
  const std::string savedDisplay = display ? display : "";
  const std::string savedWayland = wayland ? wayland : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(SDLDisplay::environmentHasDisplay());
  // Default options name no video driver, so nothing but the environment could supply a display.
  auto error = SDLDisplay::open({});
  EXPECT_TRUE(error);
  EXPECT_EQ(SDLDisplay::current(), nullptr);
  // Restored only if it was set before: writing back the empty copy would leave the variable
  // defined for the tests that follow.
  if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
  if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

}  // namespace
