#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/login/QKLoginBaseViewController.h"
#include "account/login/QKLoginInputTableViewCell.h"
#include "account/verify/QKResetPasswordSuccessViewController.h"
#include "platform/ui/UIButton.h"
#include "ui/screens/QKTitleHeaderView.h"

class QKUserResetPasswordViewController;

class QKUserResetPasswordViewControllerProtocol {
 public:
  virtual ~QKUserResetPasswordViewControllerProtocol() = default;
  virtual void didCanceledAtResetPasswordViewController(QKUserResetPasswordViewController&) {}
  virtual void resetPasswordViewController(QKUserResetPasswordViewController&,
                                           const std::optional<std::string>& /*loginKey*/) {}
};

// The reset of an expired password with the server's reset token: the
// current password and the new one twice, checked here only for presence
// and equality (the server judges the rest), then the success screen,
// whose end closes both. Passwords are sent exactly as typed. Main thread
// only.
class QKUserResetPasswordViewController : public QKLoginBaseTableViewController,
                                          public QKResetPasswordSuccessViewControllerDelegate {
  QK_OBJECT(QKUserResetPasswordViewController)

 public:
  explicit QKUserResetPasswordViewController(std::shared_ptr<const QKUserContext> context,
                                             std::optional<std::string> loginKey,
                                             std::optional<std::string> token)
      : QKUserContextClient(context),
        QKLoginBaseTableViewController(context),
        loginKey_(std::move(loginKey)),
        token_(std::move(token)) {}
  static std::shared_ptr<QKUserResetPasswordViewController>
  userResetPasswordViewControllerWithLoginKey(std::shared_ptr<const QKUserContext> context,
                                              const std::optional<std::string>& loginKey,
                                              const std::optional<std::string>& token);

  void setDelegate(const std::shared_ptr<QKUserResetPasswordViewControllerProtocol>& delegate) {
    delegate_ = delegate;
  }
  const std::optional<std::string>& loginKey() const { return loginKey_; }
  const std::optional<std::string>& token() const { return token_; }
  const std::shared_ptr<QKLoginPasswordInputTableViewCell>& originPasswordTableViewCell();
  const std::shared_ptr<QKLoginPasswordInputTableViewCell>& passwordTableViewCell();
  const std::shared_ptr<QKLoginPasswordInputTableViewCell>& rePasswordTableViewCell();
  const std::shared_ptr<platform::UIButton>& submitButton();
  const std::shared_ptr<platform::UIViewController>& fromViewController() const { return fromViewController_; }

  // In a navigation controller of its own with a close button.
  void presentFromViewController(const std::shared_ptr<platform::UIViewController>& from);
  void pushFromViewController(const std::shared_ptr<platform::UIViewController>& from);

  void viewDidAppear(bool animated) override;
  void submitButtonTaped();
  void cancelButtonTaped();
  void completeToReloginAtResetPasswordSuccessViewController(QKResetPasswordSuccessViewController&) override;

  std::shared_ptr<platform::UIView> headerView() override;
  std::shared_ptr<platform::UIView> footerView() override;

 protected:
  long numberOfRowsInSection(long) override { return 3; }
  std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(const platform::NSIndexPath& path) override;
  platform::CGFloat heightForRowAtIndexPath(const platform::NSIndexPath&) override { return 58; }
  void placeSubViews() override;

 private:
  bool _canSubmitResetPassword();
  void _requestModifyPassword();
  void _closeViewControllerAnimated(bool animated, std::function<void()> completion);

  std::optional<std::string> loginKey_;
  std::optional<std::string> token_;
  std::weak_ptr<QKUserResetPasswordViewControllerProtocol> delegate_;
  std::shared_ptr<QKLoginPasswordInputTableViewCell> originPasswordTableViewCell_;
  std::shared_ptr<QKLoginPasswordInputTableViewCell> passwordTableViewCell_;
  std::shared_ptr<QKLoginPasswordInputTableViewCell> rePasswordTableViewCell_;
  std::shared_ptr<platform::UIButton> submitButton_;
  std::shared_ptr<platform::UIViewController> fromViewController_;
  std::shared_ptr<QKTitleHeaderView> header_;
  std::shared_ptr<platform::UIView> footer_;
};
