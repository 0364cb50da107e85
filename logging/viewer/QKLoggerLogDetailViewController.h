#pragma once

#include <memory>
#include <string>

#include "platform/ui/UITextView.h"
#include "platform/ui/UIViewController.h"

// One day's log as text, read once when the screen loads. Main thread only.
class QKLoggerLogDetailViewController : public platform::UIViewController {
  QK_OBJECT(QKLoggerLogDetailViewController)

 public:
  static constexpr const char* kTitle = "日志详情";

  const std::string& logKey() const { return logKey_; }
  void setLogKey(std::string key) { logKey_ = std::move(key); }
  const std::shared_ptr<platform::UITextView>& textView() const { return textView_; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

 private:
  std::string logKey_;
  std::shared_ptr<platform::UITextView> textView_;
};
