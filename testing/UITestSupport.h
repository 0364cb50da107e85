#pragma once

// Test support for the UI tests: a view controller that records its calls,
// and a fixture that starts each test from a fresh application.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace qktest {

using CallLog = std::shared_ptr<std::vector<std::string>>;

// Records "name viewDidLoad", "name willAppear", "name didDisappear animated"...
class RecordingViewController : public platform::UIViewController {
  QK_OBJECT(RecordingViewController)

 public:
  RecordingViewController(std::string name, CallLog log)
      : name_(std::move(name)), log_(std::move(log)) {}

  void viewDidLoad() override { log_->push_back(name_ + " viewDidLoad"); }
  void viewWillAppear(bool animated) override { record("willAppear", animated); }
  void viewDidAppear(bool animated) override { record("didAppear", animated); }
  void viewWillDisappear(bool animated) override { record("willDisappear", animated); }
  void viewDidDisappear(bool animated) override { record("didDisappear", animated); }

 private:
  void record(const char* call, bool animated) {
    log_->push_back(name_ + " " + call + (animated ? " animated" : ""));
  }

  std::string name_;
  CallLog log_;
};

class UITest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  std::shared_ptr<RecordingViewController> controller(const std::string& name) {
    return std::make_shared<RecordingViewController>(name, log_);
  }

  // A key window showing the root, the log cleared after.
  std::shared_ptr<platform::UIWindow> show(std::shared_ptr<platform::UIViewController> root) {
    auto window = std::make_shared<platform::UIWindow>();
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    log_->clear();
    return window;
  }

  // The calls recorded since the last time, emptied.
  std::vector<std::string> calls() { return std::exchange(*log_, {}); }

 private:
  static void reset() {
    platform::MainQueue::shared().discardPending();
    platform::UIApplication::resetForTesting();
  }

  CallLog log_ = std::make_shared<std::vector<std::string>>();
};

using Calls = std::vector<std::string>;

}  // namespace qktest
