#include "account/verify/QKCodeValidateViewController.h"

#include <cmath>

#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKCodeValidateViewController, QKLoginBaseTableViewController);

namespace {

// The localised text with its "%.0f" filled by the whole seconds; the text
// is never used as a format.
std::string resendTitle(double seconds) {
  std::string title = QKUnity::getLocalizedString("Resend %.0f seconds later");
  const auto at = title.find("%.0f");
  if (at != std::string::npos) title.replace(at, 4, std::to_string(std::lround(seconds)));
  return title;
}

}  // namespace

const std::shared_ptr<QKTitleHeaderView>& QKCodeValidateViewController::titleHeaderView() {
  if (!header_) {
    header_ = QKTitleHeaderView::defaultHeaderView();
    header_->setTitle(QKUnity::getLocalizedString("Please input verification code"));
  }
  return header_;
}

const std::shared_ptr<QKCodeInputTableViewCell>& QKCodeValidateViewController::codeInputCell() {
  if (!codeInputCell_) {
    codeInputCell_ = std::make_shared<QKCodeInputTableViewCell>();
    codeInputCell_->codeInputView()->setDelegate(std::shared_ptr<QKCodeInputViewDelegate>(
        sharedAs<QKCodeValidateViewController>(), static_cast<QKCodeInputViewDelegate*>(this)));
  }
  return codeInputCell_;
}

const std::shared_ptr<QKCountDownButton>& QKCodeValidateViewController::sendCodeButton() {
  if (sendCodeButton_) return sendCodeButton_;
  sendCodeButton_ = QKCountDownButton::countDownButtonWithFrame(
      platform::CGRect{}, countDownKey(), totalSecends_, [](QKCountDownButtonConfig& config) {
        config.setDefaultTitle(QKUnity::getLocalizedString("Resend"));
      });
  sendCodeButton_->setContentEdgeInsets({0, 10, 0, 10});
  sendCodeButton_->setTitleGeneratorBlock([](unsigned long state, double rest) -> std::optional<std::string> {
    if (state == QKCountDownButtonCountStateCounting) {
      return resendTitle(rest);
    }
    return QKUnity::getLocalizedString("Resend");
  });
  std::weak_ptr<QKCodeValidateViewController> weak = sharedAs<QKCodeValidateViewController>();
  sendCodeButton_->setButtonTapedBlock([weak] {
    if (auto self = weak.lock()) self->requestCode();
  });
  return sendCodeButton_;
}

void QKCodeValidateViewController::startCountDown() {
  if (sendCodeButton()->countState() != QKCountDownButtonCountStateCounting) sendCodeButton()->startCountDown();
}

void QKCodeValidateViewController::viewDidAppear(bool animated) {
  QKLoginBaseTableViewController::viewDidAppear(animated);
  keyboardHandler()->addTargetView(codeInputCell());
  // The first slot takes the typing at once: a code typed as the screen
  // comes is not lost before a tap on the row.
  auto input = codeInputCell()->codeInputView();
  if (input && !input->isDisable() && !input->isEditing()) input->setEditing(true);
}

void QKCodeValidateViewController::placeSendButton(platform::UIView& footer, double bottom) {
  const auto size = sendCodeButton()->sizeThatFits({footer.bounds().size.width, 40});
  const double width = std::min(footer.bounds().size.width, std::ceil(size.width));
  sendCodeButton()->setFrame({(footer.bounds().size.width - width) / 2, footer.bounds().size.height - bottom - 40,
                              width, 40});
}

// A refused send shows the server's message. Past the server's send limit
// only the send button stays off: a code already received can still be
// typed.
void QKCodeValidateViewController::requestCode() {
  auto shown = view();
  QKHUDHelper::showHUDLoadingInView(shown);
  std::weak_ptr<QKCodeValidateViewController> weak = sharedAs<QKCodeValidateViewController>();
  sendCode([weak](bool success, const std::shared_ptr<HttpResponse>& response) {
    auto self = weak.lock();
    if (!self) return;
    QKHUDHelper::hideHUDLoadingInView(self->view());
    if (success) {
      QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString("Send Success"), self->view());
      self->sendCodeButton()->startCountDown();
      return;
    }
    if (!response || !response->errorInfo) return;
    self->showError(response->errorInfo->message);
    if (response->errorInfo->code == kSendLimitCode) self->sendCodeButton()->setEnabled(false);
  });
}
