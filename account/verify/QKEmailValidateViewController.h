#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/verify/QKCodeValidateViewController.h"
#include "platform/ui/UILabel.h"

class QKEmailValidateViewController;

// Crossed with the SMS screen's delegate (see QKSMSValidateViewController.h).
class QKEmailValidateViewControllerDelegate {
 public:
  virtual ~QKEmailValidateViewControllerDelegate() = default;
  virtual void validateSMSViewController(QKEmailValidateViewController& screen, bool didValidated) = 0;
};

// Takes the code sent to an e-mail address and, for operation 4, checks it
// with the server. A new code may be asked for after 90 s; a hint says mail
// may be slow, and leaving asks first. Main thread only.
class QKEmailValidateViewController : public QKCodeValidateViewController {
  QK_OBJECT(QKEmailValidateViewController)

 public:
  static constexpr long kCodeOperationVerify = 4;
  static constexpr double kCountDownSeconds = 90;

  explicit QKEmailValidateViewController(std::shared_ptr<const QKUserContext> context,
                                         std::string email,
                                         long codeOperation);
  static std::shared_ptr<QKEmailValidateViewController> validateEmailViewControllerWithEmail(
      std::shared_ptr<const QKUserContext> context,
      const std::string& email,
      long codeOperation);
  static std::string countDownKeyFor(long codeOperation, const std::string& email);

  const std::string& email() const { return email_; }
  void setDelegate(const std::shared_ptr<QKEmailValidateViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }
  const std::shared_ptr<platform::UILabel>& tipLabel();

  std::shared_ptr<platform::UIView> footerView() override;
  // Never pops at once: the user is asked whether to wait for the mail.
  std::optional<bool> navigationShouldPop() override;
  void codeInputViewDidCodeInputCompleteWihtCode(QKCodeInputView& view, const std::string& code) override;

 protected:
  std::string countDownKey() const override { return countDownKeyFor(codeOperation(), email_); }
  void sendCode(SendCompletion completion) override;
  void prepare() override;
  void placeSubViews() override;

 private:
  std::string email_;
  std::weak_ptr<QKEmailValidateViewControllerDelegate> delegate_;
  std::shared_ptr<platform::UIView> footer_;
  std::shared_ptr<platform::UILabel> tipLabel_;
};
