#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/login/QKAreaCodeViewController.h"
#include "account/login/QKLoginBaseViewController.h"
#include "account/login/QKLoginInputTableViewCell.h"
#include "platform/ui/UIButton.h"
#include "ui/screens/QKTitleHeaderView.h"

// Sign-in by an SMS code sent to a verified mobile number of any region:
// this screen has the code sent (operation 1) and hands the number to the
// SMS code screen, which signs in. With "+86" only a mainland number
// enables the request. Main thread only.
class QKQuickLoginViewController : public QKLoginBaseTableViewController,
                                   public QKAreaCodeViewControllerDelegate {
  QK_OBJECT(QKQuickLoginViewController)

 public:
  static constexpr long kCodeOperationLogin = 1;

  const std::shared_ptr<QKInternationalNumberCell>& cellPhoneNumberInputCell();
  const std::shared_ptr<platform::UIButton>& requestVerificationCodeButton();
  const std::shared_ptr<platform::UIButton>& backToNomalLoginButton();

  void changAreaCodeButtonTitle(const std::string& dialCode) override;
  void viewDidAppear(bool animated) override;
  void requestVerificationCodeButtonTaped();
  void backToNomalLoginButtonTaped();

  std::shared_ptr<platform::UIView> headerView() override;
  std::shared_ptr<platform::UIView> footerView() override;

 protected:
  void prepare() override;
  void placeSubViews() override;
  long numberOfRowsInSection(long) override { return 1; }
  std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(const platform::NSIndexPath&) override {
    return cellPhoneNumberInputCell();
  }
  platform::CGFloat heightForRowAtIndexPath(const platform::NSIndexPath&) override { return 54; }

 private:
  void _handlePhoneNumberChangedWithText(const std::optional<std::string>& text);
  void _handleAreaCodeButtonTaped();
  void _gotoLoginWithSMSCode();

  std::shared_ptr<QKInternationalNumberCell> cellPhoneNumberInputCell_;
  std::shared_ptr<platform::UIButton> requestVerificationCodeButton_;
  std::shared_ptr<platform::UIButton> backToNomalLoginButton_;
  std::shared_ptr<QKTitleHeaderView> header_;
  std::shared_ptr<platform::UIView> footer_;

 public:
  explicit QKQuickLoginViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKLoginBaseTableViewController(context) {}
};
