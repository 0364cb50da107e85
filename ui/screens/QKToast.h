#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSTimer.h"
#include "platform/ui/UIView.h"
#include "ui/screens/QKToastConfig.h"

// A short message over a view: a rounded dark box around one centred label,
// sized to its text within a share of the parent's size, at the top, centre
// or bottom of the parent (clear of the parent's safe-area margins). It
// fades in, stays for the alive time, fades out and removes itself; it
// takes no touches, so what lies under it stays in reach. All
// times run on the main queue's clock. Main thread only.
class QKToast : public platform::UIView {
  QK_OBJECT(QKToast)

 public:
  using Completion = std::function<void()>;

  QKToast(std::shared_ptr<platform::UIView> view, QKToastConfig::Ptr config);

  static std::shared_ptr<QKToast> toastWithView(std::shared_ptr<platform::UIView> view,
                                                QKToastConfig::Ptr config);
  static std::shared_ptr<QKToast> toastWithView(
      std::shared_ptr<platform::UIView> view,
      const std::function<void(QKToastConfig&)>& configUseBlock);

  // Seconds a toast stays fully visible: code 1 0.5, 2 1.0, any other 2.0.
  static double aliveSeconds(long aliveTime);
  // Seconds a person needs to read the text (about 15 characters a
  // second, at most 10 s): a long error must not vanish half read.
  static double readingSeconds(const std::optional<std::string>& message);

  // A stay the alive-time code cannot shorten; none by default.
  void setMinimumStaySeconds(double seconds) { minimumStaySeconds_ = seconds; }

  void makeToast(const std::optional<std::string>& message);
  void makeToast(const std::optional<std::string>& message, long aliveTime);
  void makeToast(const std::optional<std::string>& message, long aliveTime, Completion completion);

  // Held weakly: a shown toast is its parent's subview, and must not keep
  // a parent that went away alive.
  std::shared_ptr<platform::UIView> parentView() const { return parentView_.lock(); }
  const QKToastConfig::Ptr& config() const { return config_; }
  const Completion& completionBlock() const { return completionBlock_; }
  void setCompletionBlock(Completion block) { completionBlock_ = std::move(block); }
  const std::shared_ptr<platform::NSTimer>& timer() const { return timer_; }

  void timerDidFired();

 private:
  void rebuildSelfWithMessage(const std::optional<std::string>& message);
  platform::CGPoint centerPoint() const;
  void dismiss();

  std::weak_ptr<platform::UIView> parentView_;
  QKToastConfig::Ptr config_;
  Completion completionBlock_;
  std::shared_ptr<platform::NSTimer> timer_;
  double aliveSeconds_ = 1.0;
  double minimumStaySeconds_ = 0;
};
