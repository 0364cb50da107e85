#include "account/verify/QKEmailValidateViewController.h"

#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKEmailValidateViewController, QKCodeValidateViewController);

namespace {
constexpr const char* kDelayHintKey = " e-mail delay, wait a minute";
// The key of other operations' subtitle holds two escape characters.
const std::string kOtherSubtitleKey = std::string("captcha ha") + "\x1b\x1b" + "s been sent blank";
}  // namespace

QKEmailValidateViewController::QKEmailValidateViewController(
    std::shared_ptr<const QKUserContext> context,
    std::string email,
    long codeOperation)
    : QKUserContextClient(context),
      QKCodeValidateViewController(context, codeOperation, kCountDownSeconds),
      email_(std::move(email)) {}

std::shared_ptr<QKEmailValidateViewController>
QKEmailValidateViewController::validateEmailViewControllerWithEmail(
    std::shared_ptr<const QKUserContext> context,
    const std::string& email,
    long codeOperation) {
  return std::make_shared<QKEmailValidateViewController>(context, email, codeOperation);
}

std::string QKEmailValidateViewController::countDownKeyFor(long codeOperation, const std::string& email) {
  return "kQKCountDownButtonKeyEmailCode_codeOperation" + std::to_string(codeOperation) + "_" + email;
}

const std::shared_ptr<platform::UILabel>& QKEmailValidateViewController::tipLabel() {
  if (!tipLabel_) {
    tipLabel_ = std::make_shared<platform::UILabel>();
    tipLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
    tipLabel_->setFont(platform::UIFont::systemFontOfSize(12));
    tipLabel_->setNumberOfLines(2);
    tipLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    tipLabel_->setText(QKUnity::getLocalizedString(kDelayHintKey));
  }
  return tipLabel_;
}

std::shared_ptr<platform::UIView> QKEmailValidateViewController::footerView() {
  if (!footer_) {
    footer_ = std::make_shared<platform::UIView>(
        platform::CGRect{0, 0, platform::UIScreen::mainScreen().bounds().size.width, 150});
    footer_->addSubview(sendCodeButton());
    footer_->addSubview(tipLabel());
  }
  return footer_;
}

void QKEmailValidateViewController::prepare() {
  QKCodeValidateViewController::prepare();
  std::string subtitle;
  if (codeOperation() == kCodeOperationVerify) {
    subtitle = QKUnity::getLocalizedString("verify e-mail message") + " " +
               QKUnity::stringWithObjectFormat(QKUnity::getLocalizedString("captcha has been sent blank"), email_);
  } else {
    subtitle = QKUnity::stringWithObjectFormat(QKUnity::getLocalizedString(kOtherSubtitleKey), email_);
  }
  titleHeaderView()->setSubTitle(subtitle);
}

// The hint 30 high, 10 above the footer's bottom; the button 10 above it.
void QKEmailValidateViewController::placeSubViews() {
  QKCodeValidateViewController::placeSubViews();
  if (!footer_) return;
  const auto bounds = footer_->bounds();
  tipLabel()->setFrame({0, bounds.size.height - 10 - 30, bounds.size.width, 30});
  placeSendButton(*footer_, 10 + 30 + 10);
}

void QKEmailValidateViewController::sendCode(SendCompletion completion) {
  userFacade()->sendEmailCodeWithEmailAddress(email_, codeOperation(), std::move(completion));
}

std::optional<bool> QKEmailValidateViewController::navigationShouldPop() {
  auto alert = qk_alertControllerWithTitle(
      QKUnity::getLocalizedString("Message"), QKUnity::getLocalizedString(kDelayHintKey), std::nullopt, std::nullopt,
      {QKUnity::getLocalizedString("return"), QKUnity::getLocalizedString("wait sample")});
  std::weak_ptr<QKEmailValidateViewController> weak = sharedAs<QKEmailValidateViewController>();
  qk_showInViewController(alert, sharedAs<platform::UIViewController>(),
                          [weak](const std::shared_ptr<platform::UIAlertController>& controller,
                                 const std::shared_ptr<platform::UIAlertAction>&, long index) {
                            auto self = weak.lock();
                            if (!self || index != qk_firstOtherButtonIndex(controller)) return;
                            if (auto navigation = self->navigationController()) {
                              navigation->popViewControllerAnimated(true);
                            }
                          });
  return false;
}

void QKEmailValidateViewController::codeInputViewDidCodeInputCompleteWihtCode(QKCodeInputView&,
                                                                              const std::string& code) {
  if (codeOperation() != kCodeOperationVerify) return;
  QKHUDHelper::showHUDLoading();
  std::weak_ptr<QKEmailValidateViewController> weak = sharedAs<QKEmailValidateViewController>();
  userFacade()->checkEmail(
      email_, code, kCodeOperationVerify, [weak](bool success, const std::shared_ptr<HttpResponse>& response) {
        QKHUDHelper::hideHUDLoading();
        auto self = weak.lock();
        if (!self) return;
        if (!success && response && response->errorInfo) {
          QKHUDHelper::showToastWithMessage(response->errorInfo->message, self->view());
        }
        if (auto delegate = self->delegate_.lock()) delegate->validateSMSViewController(*self, success);
      });
}
