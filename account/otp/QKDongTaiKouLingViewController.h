#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSTimer.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseBackViewController.h"

// The dynamic code: the user's current six-digit time-based code, typed on
// a computer as the second factor of a web sign-in, and the seconds left in
// its 30-second window. The key is the deployment's prefix (the bundle
// setting kKeyPrefixInfoKey, 16 lower-case hex digits shared with the
// server), "_" and the user id; it is never logged or shown. Closes on
// logout. Main thread.
class QKDongTaiKouLingViewController : public QKBaseBackViewController {
  QK_OBJECT(QKDongTaiKouLingViewController)

 public:
  using Date = std::chrono::system_clock::time_point;
  static constexpr const char* kKeyPrefixInfoKey = "QKDynamicCodeKeyPrefix";
  static constexpr const char* kLoginOutNotification = "kLoginOutNotification";
  static constexpr int64_t kWindowSeconds = 30;

  // Made now (or at `date`, for a screen whose moment is given).
  static std::shared_ptr<QKDongTaiKouLingViewController> create(std::optional<Date> date = std::nullopt);
  ~QKDongTaiKouLingViewController() override;

  const Date& date() const { return date_; }
  double seconds() const { return seconds_; }
  const std::optional<std::string>& userId() const { return userId_; }
  bool hasKey() const { return realKey_.has_value(); }
  const std::shared_ptr<platform::NSTimer>& clockTimer() const { return clockTimer_; }

  const std::shared_ptr<platform::UILabel>& otpCodeLabel() const { return otpCodeLabel_; }
  const std::shared_ptr<platform::UILabel>& secondLabel() const { return secondLabel_; }
  const std::shared_ptr<platform::UILabel>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<platform::UILabel>& dynamicCodeLabel() const { return dynamicCodeLabel_; }

  void dismiss();
  void recievedLogoutNotification();
  void loadOTP();
  void doLoadOTP();

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  void init(std::optional<Date> date);
  void _dismissAnimated(bool animated);
  void _dispose();
  void showCode();

  std::shared_ptr<platform::NSTimer> clockTimer_;
  Date date_;
  double seconds_ = kWindowSeconds;
  std::optional<std::string> userId_;
  // Only ever handed to the generator.
  std::optional<std::string> realKey_;
  bool observing_ = false;
  std::shared_ptr<platform::UILabel> otpCodeLabel_;
  std::shared_ptr<platform::UILabel> secondLabel_;
  std::shared_ptr<platform::UILabel> messageLabel_;
  std::shared_ptr<platform::UILabel> dynamicCodeLabel_;
};
