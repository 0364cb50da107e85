#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/login/QKAreaCodeViewController.h"
#include "account/login/QKLoginBaseViewController.h"
#include "account/login/QKLoginInputTableViewCell.h"
#include "platform/ui/UIButton.h"
#include "ui/screens/QKTitleHeaderView.h"

// Sign-in with a mobile number of any region and the account's password
// (login type 0); success stores the login and goes on to the gesture
// check. Main thread only.
class QKInternationalViewController : public QKLoginBaseTableViewController,
                                      public QKAreaCodeViewControllerDelegate {
  QK_OBJECT(QKInternationalViewController)

 public:
  const std::shared_ptr<QKInternationalNumberCell>& cellPhoneNumberInputCell();
  const std::shared_ptr<QKLoginPasswordInputTableViewCell>& passInputCell();
  const std::shared_ptr<platform::UIButton>& loginButton();

  void changAreaCodeButtonTitle(const std::string& dialCode) override;
  void loginButtonTaped();

  std::shared_ptr<platform::UIView> headerView() override;
  std::shared_ptr<platform::UIView> footerView() override;

 protected:
  void prepare() override;
  void placeSubViews() override;
  long numberOfRowsInSection(long) override { return 2; }
  std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(const platform::NSIndexPath& path) override;
  platform::CGFloat heightForRowAtIndexPath(const platform::NSIndexPath&) override { return 58; }

 private:
  void _handleInputTextChanged();
  void _handleAreaCodeButtonTaped();
  void _gotoHomePage();

  std::shared_ptr<QKInternationalNumberCell> cellPhoneNumberInputCell_;
  std::shared_ptr<QKLoginPasswordInputTableViewCell> passInputCell_;
  std::shared_ptr<platform::UIButton> loginButton_;
  std::shared_ptr<QKTitleHeaderView> header_;
  std::shared_ptr<platform::UIView> footer_;

 public:
  explicit QKInternationalViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKLoginBaseTableViewController(context) {}
};
