#pragma once

#include <memory>

#include "app/framework/QKMAppDelegate.h"

class QKMonkeyHelper;

// The application's delegate: prepares the launch context, lets the modules
// set up, then makes the white key window with the launch screen as its
// root. Main thread only.
class QKAppDelegate : public QKMAppDelegate {
  QK_OBJECT(QKAppDelegate)

 public:
  bool applicationDidFinishLaunchingWithOptions(platform::UIApplication& application,
                                                const platform::Dictionary& options) override;

  // A monkey run's helper; none in this program.
  const std::shared_ptr<QKMonkeyHelper>& monkeyHelper() const { return monkeyHelper_; }
  void setMonkeyHelper(std::shared_ptr<QKMonkeyHelper> helper) { monkeyHelper_ = std::move(helper); }

 private:
  std::shared_ptr<QKMonkeyHelper> monkeyHelper_;
};
