#pragma once

// The login screens' fixture with a window on the X display and the web
// engine behind its web views. Only the engine's tests include it: they
// link the engine. Test code only.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "platform/ui/display/SDLDisplay.h"
#include "platform/web/engine/WebKitEngine.h"
#include "testing/login/LoginScreenTest.h"

namespace login_screen_testing {

class LoginScreenEngineTest : public LoginScreenTest {
 protected:
  explicit LoginScreenEngineTest(std::string title) : title_(std::move(title)) {}

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (scripts/test starts an Xvfb)";
    LoginScreenTest::SetUp();
    auto error = platform::SDLDisplay::open({.title = title_, .videoDriver = "x11"});
    ASSERT_FALSE(error) << error->message;
    display_ = platform::SDLDisplay::current();
    ASSERT_TRUE(platform::WebKitEngine::install());
  }
  void TearDown() override {
    if (!display_) return;
    LoginScreenTest::TearDown();
    platform::SDLDisplay::close();
  }

  bool runUntil(const std::function<bool()>& condition) {
    return display_->runUntil(condition, std::chrono::seconds(20));
  }

  platform::SDLDisplay* display_ = nullptr;

 private:
  std::string title_;
};

}  // namespace login_screen_testing
