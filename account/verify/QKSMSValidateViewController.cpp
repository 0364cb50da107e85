/*
 * Drives the code screen for SMS: it builds the texts and footer, sends the code to the number and
 * hands the typed code to the call its operation needs. The base class runs the countdown and the
 * code field, and asks this class for the countdown's key, the send and the check. Operations 1
 * and 5 go through QKLoginServices as a sign-in, operation 4 goes to checkMobile, and both paths
 * end in _handleValidated, which tells the delegate the result. Replies hold the screen weakly, so
 * one that arrives after the screen is gone reports nothing.
 */
#include "account/verify/QKSMSValidateViewController.h"

#include "account/verify/QKLoginServices.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionResponses.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKSMSValidateViewController, QKCodeValidateViewController);

QKSMSValidateViewController::QKSMSValidateViewController(
    std::shared_ptr<const QKUserContext> context,
    std::string mobile,
    long codeOperation)
    : QKUserContextClient(context),
      QKCodeValidateViewController(context, codeOperation, kCountDownSeconds),
      mobileNumber_(std::move(mobile)) {}

std::shared_ptr<QKSMSValidateViewController>
QKSMSValidateViewController::validateSMSViewControllerWithMobile(
    std::shared_ptr<const QKUserContext> context,
    const std::string& mobile,
    long codeOperation) {
  return std::make_shared<QKSMSValidateViewController>(context, mobile, codeOperation);
}

std::string QKSMSValidateViewController::countDownKeyFor(long codeOperation, const std::string& mobile) {
  // Operation and number both go into the key, so a code sent for one purpose does not block
  // another. Operation 4 for number 555 ends in "codeOperation4_555".
  return "kQKCountDownButtonKeySMSCode_codeOperation" + std::to_string(codeOperation) + "_" + mobile;
}

std::shared_ptr<platform::UIView> QKSMSValidateViewController::footerView() {
  // Built on the first request and kept, so the table gets the same view each time and the button
  // is added once.
  if (!footer_) {
    footer_ = std::make_shared<platform::UIView>(
        platform::CGRect{0, 0, platform::UIScreen::mainScreen().bounds().size.width, 110});
    footer_->addSubview(sendCodeButton());
  }
  return footer_;
}

void QKSMSValidateViewController::prepare() {
  QKCodeValidateViewController::prepare();
  // Operation 5 has its own sentence; the others share the general one. The number is filled into
  // either.
  const char* key = codeOperation() == kCodeOperationSecondAuth ? "auth send verification to"
                                                                : "captcha has been sent";
  titleHeaderView()->setSubTitle(QKUnity::stringWithObjectFormat(QKUnity::getLocalizedString(key), mobileNumber_));
}

void QKSMSValidateViewController::placeSubViews() {
  QKCodeValidateViewController::placeSubViews();
  // There is nothing to place until footerView() has been asked for.
  if (footer_) placeSendButton(*footer_, 10);
}

void QKSMSValidateViewController::sendCode(SendCompletion completion) {
  userFacade()->sendMobileCodeWithNumber(mobileNumber_, codeOperation(), std::move(completion));
}

void QKSMSValidateViewController::codeInputViewDidCodeInputCompleteWihtCode(QKCodeInputView&,
                                                                            const std::string& code) {
  // The requests can outlive the screen, so their callbacks take this weak reference, not the
  // screen itself.
  std::weak_ptr<QKSMSValidateViewController> weak = sharedAs<QKSMSValidateViewController>();
  const long operation = codeOperation();
  if (operation == kCodeOperationLogin || operation == kCodeOperationSecondAuth) {
    if (operation == kCodeOperationLogin) {
      QKHUDHelper::showHUDLoadingWithMessage(QKUnity::getLocalizedString("logging in"), view());
    } else {
      QKHUDHelper::showHUDLoadingInView(view());
    }
    // Operation 1 signs in with the code itself, operation 5 with the second-code login type; the
    // number is the login key for both.
    const long loginType = operation == kCodeOperationLogin ? QKNetWork::kLoginTypeSMSCode : QKNetWork::kLoginTypeSecondCode;
    const bool sent = QKLoginServices::loginWithLoginKey(
        mobileNumber_, code, loginType,
        [weak](bool success, const std::optional<std::string>&, const std::optional<std::string>&, long,
               const std::shared_ptr<SessionResponse>& response) {
          auto self = weak.lock();
          if (!self) return;
          QKHUDHelper::hideHUDLoadingInView(self->view());
          if (success) {
            QKLoginServices::showLoginGesturePasswordValidate();
          } else {
            QKHUDHelper::showToastWithMessage(
                response && response->errorInfo ? response->errorInfo->message : std::nullopt, self->view());
            self->codeInputCell()->codeInputView()->reset();
          }
          self->_handleValidated(success);
        });
    // When the sign-in could not be started, the spinner is taken down here, as it otherwise is in
    // the callback.
    if (!sent) QKHUDHelper::hideHUDLoadingInView(view());
    return;
  }
  // From here on just operation 4 is served; a code typed for another operation is dropped without
  // a request.
  if (operation != kCodeOperationVerify) return;
  QKHUDHelper::showHUDLoading();
  userFacade()->checkMobile(
      mobileNumber_, code, kCodeOperationVerify, [weak](bool success, const std::shared_ptr<HttpResponse>& response) {
        // This spinner is not tied to the screen's view, so it is hidden before the check whether
        // the screen still exists.
        QKHUDHelper::hideHUDLoading();
        auto self = weak.lock();
        if (!self) return;
        if (!success && response && response->errorInfo) {
          QKHUDHelper::showToastWithMessage(response->errorInfo->message, self->view());
        }
        self->_handleValidated(success);
      });
}

// Runs after failures as well as successes. The delegate is held weakly, and without one the
// result is dropped.
void QKSMSValidateViewController::_handleValidated(bool validated) {
  if (auto delegate = delegate_.lock()) delegate->validateEmailViewController(*this, validated);
}
