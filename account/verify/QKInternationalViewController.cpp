#include "account/verify/QKInternationalViewController.h"

#include "account/manager/QKUserContextLoginManager.h"
#include "account/verify/QKLoginServices.h"
#include "app/config/QKAppStyle.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionResponses.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKInternationalViewController, QKLoginBaseTableViewController);

const std::shared_ptr<QKInternationalNumberCell>& QKInternationalViewController::cellPhoneNumberInputCell() {
  if (cellPhoneNumberInputCell_) return cellPhoneNumberInputCell_;
  cellPhoneNumberInputCell_ = QKLoginInputTableViewCell::make<QKInternationalNumberCell>();
  cellPhoneNumberInputCell_->setKeyBoardType(platform::UIKeyboardType::PhonePad);
  cellPhoneNumberInputCell_->setPlaceHolder(QKUnity::getLocalizedString("The phone number can not be empty"));
  std::weak_ptr<QKInternationalViewController> weak = sharedAs<QKInternationalViewController>();
  cellPhoneNumberInputCell_->setInputTextChangedBlock([weak](const std::optional<std::string>&) {
    if (auto self = weak.lock()) self->_handleInputTextChanged();
  });
  cellPhoneNumberInputCell_->setAreaCodeButtonTapedBlock([weak](const std::optional<std::string>&) {
    if (auto self = weak.lock()) self->_handleAreaCodeButtonTaped();
  });
  return cellPhoneNumberInputCell_;
}

const std::shared_ptr<QKLoginPasswordInputTableViewCell>& QKInternationalViewController::passInputCell() {
  if (passInputCell_) return passInputCell_;
  passInputCell_ = QKLoginInputTableViewCell::make<QKLoginPasswordInputTableViewCell>();
  passInputCell_->setPlaceHolder(QKUnity::getLocalizedString("Please enter your password."));
  std::weak_ptr<QKInternationalViewController> weak = sharedAs<QKInternationalViewController>();
  passInputCell_->setInputTextChangedBlock([weak](const std::optional<std::string>&) {
    if (auto self = weak.lock()) self->_handleInputTextChanged();
  });
  return passInputCell_;
}

const std::shared_ptr<platform::UIButton>& QKInternationalViewController::loginButton() {
  if (loginButton_) return loginButton_;
  loginButton_ = QKAppStyle::loginStyleButtonWithTitle(QKUnity::getLocalizedString("Login with blank"));
  std::weak_ptr<QKInternationalViewController> weak = sharedAs<QKInternationalViewController>();
  loginButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->loginButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  return loginButton_;
}

std::shared_ptr<platform::UIView> QKInternationalViewController::headerView() {
  if (!header_) {
    header_ = QKTitleHeaderView::defaultHeaderView();
    header_->setTitle(QKUnity::getLocalizedString("International Tel NO Login"));
  }
  return header_;
}

std::shared_ptr<platform::UIView> QKInternationalViewController::footerView() {
  if (!footer_) {
    footer_ = std::make_shared<platform::UIView>(
        platform::CGRect{0, 0, platform::UIScreen::mainScreen().bounds().size.width, 92});
    footer_->addSubview(loginButton());
  }
  return footer_;
}

std::shared_ptr<platform::UITableViewCell> QKInternationalViewController::cellForRowAtIndexPath(
    const platform::NSIndexPath& path) {
  if (path.row == 0) return cellPhoneNumberInputCell();
  if (path.row == 1) return passInputCell();
  return nullptr;
}

void QKInternationalViewController::prepare() {
  QKLoginBaseTableViewController::prepare();
  _handleInputTextChanged();
}

void QKInternationalViewController::placeSubViews() {
  QKLoginBaseTableViewController::placeSubViews();
  if (footer_) loginButton()->setFrame({20, 13, std::max(0.0, footer_->bounds().size.width - 40), 44});
}

void QKInternationalViewController::_handleInputTextChanged() {
  const auto number = cellPhoneNumberInputCell()->text();
  const auto password = passInputCell()->text();
  loginButton()->setEnabled(number && !number->empty() && password && !password->empty());
}

void QKInternationalViewController::changAreaCodeButtonTitle(const std::string& dialCode) {
  cellPhoneNumberInputCell()->changAreaCodeButtonTitle(dialCode);
}

void QKInternationalViewController::_handleAreaCodeButtonTaped() {
  endEditingInKeyWindow();
  auto picker = std::make_shared<QKAreaCodeViewController>(userContext());
  picker->setAreaCodeDelegate(std::shared_ptr<QKAreaCodeViewControllerDelegate>(
      sharedAs<QKInternationalViewController>(), static_cast<QKAreaCodeViewControllerDelegate*>(this)));
  if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

void QKInternationalViewController::loginButtonTaped() {
  endEditingInKeyWindow();
  if (!userFacade()->isConnectionAvailable()) return;
  QKHUDHelper::showHUDLoadingWithMessage(QKUnity::getLocalizedString("logging in"), view());
  std::weak_ptr<QKInternationalViewController> weak = sharedAs<QKInternationalViewController>();
  const bool sent = QKLoginServices::loginWithLoginKey(
      QKLoginServices::phoneLoginKey(*cellPhoneNumberInputCell()), passInputCell()->text(),
      QKNetWork::kLoginTypeAccount,
      [weak](bool success, const std::optional<std::string>&, const std::optional<std::string>&, long,
             const std::shared_ptr<SessionResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (success) return self->_gotoHomePage();
        QKHUDHelper::showToastWithMessage(
            response && response->errorInfo ? response->errorInfo->message : std::nullopt, self->view());
      });
  if (!sent) QKHUDHelper::hideHUDLoadingInView(view());
}

void QKInternationalViewController::_gotoHomePage() {
  QKLoginServices::saveLogin(qk_userLoginManager(*this), userLoginRecord(), QKNetWork::kLoginTypeAccount);
  QKLoginServices::showLoginGesturePasswordValidate();
}
