#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/verify/QKCodeValidateViewController.h"

class QKSMSValidateViewController;

// The names cross on purpose: the SMS screen reports through the call that
// names the e-mail screen, and the other way round, so one owner serving
// both implements both.
class QKSMSValidateViewControllerDelegate {
 public:
  virtual ~QKSMSValidateViewControllerDelegate() = default;
  virtual void validateEmailViewController(QKSMSValidateViewController& screen, bool didValidated) = 0;
};

// Takes the code sent by SMS to a number and uses it for its operation:
// 1 signs in by the code, 5 completes a sign-in by the second
// authentication, 4 verifies the number. A new code may be asked for after
// 60 s, counted in the registry per operation and number, so reopening the
// screen does not allow an earlier request. Main thread only.
class QKSMSValidateViewController : public QKCodeValidateViewController {
  QK_OBJECT(QKSMSValidateViewController)

 public:
  static constexpr long kCodeOperationLogin = 1;
  static constexpr long kCodeOperationVerify = 4;
  static constexpr long kCodeOperationSecondAuth = 5;
  static constexpr double kCountDownSeconds = 60;

  explicit QKSMSValidateViewController(std::shared_ptr<const QKUserContext> context,
                                       std::string mobile,
                                       long codeOperation);
  static std::shared_ptr<QKSMSValidateViewController> validateSMSViewControllerWithMobile(
      std::shared_ptr<const QKUserContext> context,
      const std::string& mobile,
      long codeOperation);
  static std::string countDownKeyFor(long codeOperation, const std::string& mobile);

  const std::string& mobileNumber() const { return mobileNumber_; }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  void setDelegate(const std::shared_ptr<QKSMSValidateViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }

  std::shared_ptr<platform::UIView> footerView() override;
  void codeInputViewDidCodeInputCompleteWihtCode(QKCodeInputView& view, const std::string& code) override;

 protected:
  std::string countDownKey() const override { return countDownKeyFor(codeOperation(), mobileNumber_); }
  void sendCode(SendCompletion completion) override;
  void prepare() override;
  void placeSubViews() override;

 private:
  void _handleValidated(bool validated);

  std::string mobileNumber_;
  long tag_ = 0;
  std::weak_ptr<QKSMSValidateViewControllerDelegate> delegate_;
  std::shared_ptr<platform::UIView> footer_;
};
