#include "platform/ui/display/SDLDisplay.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UIWindowCapture.h"
#include "testing/PixelTestSupport.h"
#include "testing/UITestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::CGRect;
using platform::SDLDisplay;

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
    folder_ = fs::path(::testing::TempDir()) / ("sdl-display-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    auto error = SDLDisplay::open(
        {.title = "Display test", .captureFolder = folder_, .videoDriver = "dummy"});
    ASSERT_FALSE(error) << error->message;
    display_ = SDLDisplay::current();
  }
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
  ASSERT_TRUE(platform::UIApplicationDriver::launch(delegate));
  showScreen();
  const std::string how = GetParam();
  std::thread closer([how] {
    if (how == "quit") {
      SDL_Event event = {};
      event.type = SDL_QUIT;
      SDL_PushEvent(&event);
    } else {
      kill(getpid(), how == "interrupt" ? SIGINT : SIGTERM);
    }
  });
  display_->runUntilClosed();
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
  const auto frames = display_->framesPresented();
  std::atomic<bool> done = false;
  std::thread worker([&] {
    platform::MainQueue::shared().async([&] {
      label_->setText("Changed");
      done = true;
    });
  });
  EXPECT_TRUE(
      display_->runUntil([&] { return done && display_->framesPresented() > frames; }, 10s));
  worker.join();
}

TEST_F(SDLDisplayTest, ACaptureWritesTheFrameAsShownAndTheTextsAtTheirFrames) {
  showScreen();
  ASSERT_TRUE(fs::exists(folder_ / "window.json"));
  EXPECT_EQ(readJson(folder_ / "window.json")["title"], "Display test");
  EXPECT_EQ(readJson(folder_ / "window.json")["pid"], static_cast<long>(getpid()));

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
  const double perPoint = width / 375.0;
  EXPECT_TRUE(qktest::pixelIs(bitmap, static_cast<int>(30 * perPoint),
                              static_cast<int>(40 * perPoint), qktest::pixel::kRed, 8));
  EXPECT_TRUE(qktest::pixelIs(bitmap, static_cast<int>(300 * perPoint),
                              static_cast<int>(40 * perPoint), qktest::pixel::kWhite, 8));

  // SIGUSR1 asks for the next one, from outside the process.
  label_->setText("Home");
  ASSERT_EQ(raise(SIGUSR1), 0);
  ASSERT_TRUE(display_->runUntil([&] { return display_->capturesWritten() == 2; }, 10s));
  texts = readJson(folder_ / platform::kCaptureTextsFile);
  EXPECT_EQ(texts["serial"], 2);
  EXPECT_NE(texts.dump().find("\"Home\""), std::string::npos);
}

TEST_F(SDLDisplayTest, ASpinningIndicatorKeepsFramesComing) {
  auto window = showScreen();
  auto spinner = std::make_shared<platform::UIActivityIndicatorView>(CGRect{100, 300, 37, 37});
  window->rootViewController()->view()->addSubview(spinner);
  spinner->startAnimating();
  ASSERT_TRUE(display_->runUntil([&] { return display_->framesPresented() > 0; }, 10s));
  const auto frames = display_->framesPresented();
  EXPECT_TRUE(display_->runUntil([&] { return display_->framesPresented() >= frames + 3; }, 10s));
}

TEST(SDLDisplayOpenTest, WithoutADisplayTheAppStaysHeadless) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string savedDisplay = display ? display : "";
  const std::string savedWayland = wayland ? wayland : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(SDLDisplay::environmentHasDisplay());
  auto error = SDLDisplay::open({});
  EXPECT_TRUE(error);
  EXPECT_EQ(SDLDisplay::current(), nullptr);
  if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
  if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

}  // namespace
