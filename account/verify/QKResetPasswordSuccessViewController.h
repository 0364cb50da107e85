/*
 * Declares the screen shown after a password change and the delegate that carries out the return
 * to login. The screen owns its countdown and its views and holds the delegate weakly, so whoever
 * sets the delegate must keep it alive. Progress and the end of the count reach the delegate
 * through two separate calls.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/login/QKLoginBaseViewController.h"
#include "account/verify/QKCountDown.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

class QKResetPasswordSuccessViewController;

// Both callbacks have empty bodies, so an implementer overrides only what it needs. They pass the
// screen by reference, without handing over ownership.
class QKResetPasswordSuccessViewControllerDelegate {
 public:
  virtual ~QKResetPasswordSuccessViewControllerDelegate() = default;
  virtual void resetPasswordSuccessViewController(QKResetPasswordSuccessViewController&, double /*total*/,
                                                  double /*rest*/) {}
  // The countdown ended or was stopped: back to the login screen.
  virtual void completeToReloginAtResetPasswordSuccessViewController(QKResetPasswordSuccessViewController&) {}
};

// Confirms a changed password and counts five seconds down to the return
// to the login page; "re-login" returns at once. The screen neither closes
// nor signs in: its delegate does. The back swipe is off. Main thread only.
class QKResetPasswordSuccessViewController : public QKLoginBaseTableViewController {
  QK_OBJECT(QKResetPasswordSuccessViewController)

 public:
  static constexpr double kCountDownSeconds = 5;

  // The context client is initialised here although it is not a direct base: it is a virtual base,
  // which the most derived class must construct itself.
  explicit QKResetPasswordSuccessViewController(std::shared_ptr<const QKUserContext> context,
                                                std::optional<std::string> loginKey)
      : QKUserContextClient(context),
        QKLoginBaseTableViewController(context),
        loginKey_(std::move(loginKey)) {}
  static std::shared_ptr<QKResetPasswordSuccessViewController>
  resetPasswordSuccessViewControllerWithLoginKey(std::shared_ptr<const QKUserContext> context,
                                                 const std::optional<std::string>& loginKey);

  // The screen stores the key and gives it out here but does not use it itself; it may be none.
  const std::optional<std::string>& loginKey() const { return loginKey_; }
  void setDelegate(const std::shared_ptr<QKResetPasswordSuccessViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }
  const std::shared_ptr<platform::UIImageView>& successImageView();
  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<platform::UILabel>& autoRedirectLabel();
  const std::shared_ptr<platform::UIButton>& reLoginButton();
  const std::shared_ptr<QKCountDown>& countDown();

  // Both answer a definite false, so the ways out run through the delegate.
  std::optional<bool> canSlideToPop() override { return false; }
  std::optional<bool> navigationShouldPop() override { return false; }
  void viewDidAppear(bool animated) override;
  void reloginButtonTaped();

  std::shared_ptr<platform::UIView> headerView() override;
  std::shared_ptr<platform::UIView> footerView() override;

 protected:
  void prepare() override;
  void placeSubViews() override;

 private:
  void _handleCountChanged(double total, double rest);
  void _handleCountComplete();
  void _playImageAnimation();

  std::optional<std::string> loginKey_;
  std::weak_ptr<QKResetPasswordSuccessViewControllerDelegate> delegate_;
  // The views and the countdown stay null until their accessors are first called, so code in the
  // class should go through the accessors.
  std::shared_ptr<platform::UIImageView> successImageView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UILabel> autoRedirectLabel_;
  std::shared_ptr<platform::UIButton> reLoginButton_;
  std::shared_ptr<QKCountDown> countDown_;
  // Null until headerView() and footerView() have run; placeSubViews tests for this.
  std::shared_ptr<platform::UIView> header_;
  std::shared_ptr<platform::UIView> footer_;
};
