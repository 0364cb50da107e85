/*
 * Builds a form of one phone number row between a title header and a footer with two buttons, and
 * has a login code sent to the number entered. Edits of the number run the rule that enables the
 * request button. A tap on it sends the code with the joined login key, and a successful answer
 * pushes the SMS code screen with its countdown already running. The area code is picked on a
 * pushed screen that reports back through the delegate interface. Views are made by their
 * accessors on first use, so callers may ask for them in any order.
 */
#include "account/verify/QKQuickLoginViewController.h"

#include "account/verify/QKLoginServices.h"
#include "account/verify/QKSMSValidateViewController.h"
#include "app/config/QKAppStyle.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringValidators.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKQuickLoginViewController, QKLoginBaseTableViewController);

namespace {

// Wires a tap handler and returns the same button, so that making and wiring fit in one
// expression. The control and the event are dropped because the actions here need neither.
std::shared_ptr<platform::UIButton> actionButton(const std::shared_ptr<platform::UIButton>& button,
                                                 std::function<void()> action) {
  button->addAction([action = std::move(action)](platform::UIControl&, const platform::UIEvent*) { action(); },
                    platform::UIControlEventTouchUpInside);
  return button;
}

// Reads the code from the button's title, the only place this screen looks for it. Without a
// button or a title the result is an empty string, which the enabling rule treats as a code other
// than "+86".
std::string areaCodeOf(QKInternationalNumberCell& cell) {
  auto button = cell.areaCodeButton();
  return button ? button->titleForState(platform::UIControlStateNormal).value_or("") : "";
}

}  // namespace

const std::shared_ptr<QKInternationalNumberCell>& QKQuickLoginViewController::cellPhoneNumberInputCell() {
  if (cellPhoneNumberInputCell_) return cellPhoneNumberInputCell_;
  cellPhoneNumberInputCell_ = QKLoginInputTableViewCell::make<QKInternationalNumberCell>();
  cellPhoneNumberInputCell_->setKeyBoardType(platform::UIKeyboardType::PhonePad);
  cellPhoneNumberInputCell_->setPlaceHolder(QKUnity::getLocalizedString("The phone number can not be empty"));
  // The screen owns the cell and the cell keeps these blocks, so they hold the screen weakly; a
  // strong capture would form a cycle and neither would be freed.
  std::weak_ptr<QKQuickLoginViewController> weak = sharedAs<QKQuickLoginViewController>();
  cellPhoneNumberInputCell_->setInputTextChangedBlock([weak](const std::optional<std::string>& text) {
    if (auto self = weak.lock()) self->_handlePhoneNumberChangedWithText(text);
  });
  cellPhoneNumberInputCell_->setAreaCodeButtonTapedBlock([weak](const std::optional<std::string>&) {
    if (auto self = weak.lock()) self->_handleAreaCodeButtonTaped();
  });
  return cellPhoneNumberInputCell_;
}

const std::shared_ptr<platform::UIButton>& QKQuickLoginViewController::requestVerificationCodeButton() {
  if (!requestVerificationCodeButton_) {
    std::weak_ptr<QKQuickLoginViewController> weak = sharedAs<QKQuickLoginViewController>();
    requestVerificationCodeButton_ = actionButton(
        QKAppStyle::loginStyleButtonWithTitle(QKUnity::getLocalizedString("get mobile verification code")), [weak] {
          if (auto self = weak.lock()) self->requestVerificationCodeButtonTaped();
        });
  }
  return requestVerificationCodeButton_;
}

const std::shared_ptr<platform::UIButton>& QKQuickLoginViewController::backToNomalLoginButton() {
  if (!backToNomalLoginButton_) {
    std::weak_ptr<QKQuickLoginViewController> weak = sharedAs<QKQuickLoginViewController>();
    backToNomalLoginButton_ = actionButton(
        QKAppStyle::hyperLinkStyleButtonWithTitle(QKUnity::getLocalizedString("Account Login")), [weak] {
          if (auto self = weak.lock()) self->backToNomalLoginButtonTaped();
        });
  }
  return backToNomalLoginButton_;
}

std::shared_ptr<platform::UIView> QKQuickLoginViewController::headerView() {
  if (!header_) {
    header_ = QKTitleHeaderView::defaultHeaderView();
    header_->setTitle(QKUnity::getLocalizedString("Fast Login"));
    header_->setSubTitle(
        QKUnity::getLocalizedString("Fast login only adapts to users whose phone number has been verified"));
  }
  return header_;
}

std::shared_ptr<platform::UIView> QKQuickLoginViewController::footerView() {
  if (!footer_) {
    footer_ = std::make_shared<platform::UIView>(
        platform::CGRect{0, 0, platform::UIScreen::mainScreen().bounds().size.width, 100});
    footer_->addSubview(requestVerificationCodeButton());
    footer_->addSubview(backToNomalLoginButton());
  }
  return footer_;
}

void QKQuickLoginViewController::prepare() {
  QKLoginBaseTableViewController::prepare();
  // Runs the rule once before any edit, so that the request button starts out matching the cell's
  // text: with no text it is disabled.
  _handlePhoneNumberChangedWithText(cellPhoneNumberInputCell()->text());
}

void QKQuickLoginViewController::placeSubViews() {
  QKLoginBaseTableViewController::placeSubViews();
  // The footer exists only once footerView() has been called, and there is nothing to place the
  // buttons in before that.
  if (!footer_) return;
  const auto bounds = footer_->bounds();
  // With a footer 375 wide and 100 high, the request button is 335 wide with 20 on either side,
  // and the link sits at y 80 with its right edge at 355. The width is rounded up so that a
  // fractional text width is not cut.
  requestVerificationCodeButton()->setFrame({20, 15, std::max(0.0, bounds.size.width - 40), 40});
  const double width = std::ceil(backToNomalLoginButton()->sizeThatFits({bounds.size.width, 20}).width);
  backToNomalLoginButton()->setFrame({bounds.size.width - 20 - width, bounds.size.height - 20, width, 20});
}

void QKQuickLoginViewController::viewDidAppear(bool animated) {
  QKLoginBaseTableViewController::viewDidAppear(animated);
  keyboardHandler()->addTargetView(cellPhoneNumberInputCell());
}

// The rule reads the area code, which changing does not re-run: the next
// change of the number does.
void QKQuickLoginViewController::_handlePhoneNumberChangedWithText(const std::optional<std::string>& text) {
  bool enabled = false;
  if (text && !text->empty()) {
    // The number is tested first, so a valid mainland number passes under any area code. Otherwise
    // the code decides: "5" is enough with "+1" but not with "+86".
    enabled = qk_isMobilePhone(*text) || areaCodeOf(*cellPhoneNumberInputCell()) != "+86";
  }
  requestVerificationCodeButton()->setEnabled(enabled);
}

void QKQuickLoginViewController::changAreaCodeButtonTitle(const std::string& dialCode) {
  cellPhoneNumberInputCell()->changAreaCodeButtonTitle(dialCode);
}

void QKQuickLoginViewController::_handleAreaCodeButtonTaped() {
  endEditingInKeyWindow();
  auto picker = std::make_shared<QKAreaCodeViewController>(userContext());
  // This pointer shares the screen's ownership count but points at its delegate base, so it needs
  // no second control block, which would delete the screen twice.
  picker->setAreaCodeDelegate(std::shared_ptr<QKAreaCodeViewControllerDelegate>(
      sharedAs<QKQuickLoginViewController>(), static_cast<QKAreaCodeViewControllerDelegate*>(this)));
  if (auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

void QKQuickLoginViewController::requestVerificationCodeButtonTaped() {
  // Checked here as well because the method is public and can be called without passing through
  // the button's enabled state.
  const auto number = cellPhoneNumberInputCell()->text();
  if (!number || number->empty()) {
    showError(QKUnity::getLocalizedString("mail/phone format is not correct"));
    return;
  }
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKQuickLoginViewController> weak = sharedAs<QKQuickLoginViewController>();
  // The answer may come after the screen has gone; the weak pointer then ends the handler before
  // it touches the view. A failure without error info only takes the loading sign down.
  userFacade()->sendMobileCodeWithNumber(
      QKLoginServices::phoneLoginKey(*cellPhoneNumberInputCell()), kCodeOperationLogin,
      [weak](bool success, const std::shared_ptr<HttpResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (success) return self->_gotoLoginWithSMSCode();
        if (response && response->errorInfo) self->showError(response->errorInfo->message);
      });
}

void QKQuickLoginViewController::_gotoLoginWithSMSCode() {
  auto screen = QKSMSValidateViewController::validateSMSViewControllerWithMobile(
      userContext(), QKLoginServices::phoneLoginKey(*cellPhoneNumberInputCell()),
      kCodeOperationLogin);
  // A code has just gone out, so the count starts before the push and the new screen appears with
  // it already running.
  screen->startCountDown();
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void QKQuickLoginViewController::backToNomalLoginButtonTaped() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
