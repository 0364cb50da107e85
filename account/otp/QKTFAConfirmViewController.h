#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseBackViewController.h"

// Confirms or refuses a sign-in of the same account elsewhere, given its
// challenge ("c") and sign-in id ("sid"). The screen waits for the server's
// reply: it closes on 200 and shows the error texts otherwise, so the user
// can answer again. Main thread.
class QKTFAConfirmViewController : public QKBaseBackViewController {
  QK_OBJECT(QKTFAConfirmViewController)

 public:
  static std::shared_ptr<QKTFAConfirmViewController> initWithConfirm(platform::Dictionary confirm);

  const platform::Dictionary& confirmDictionary() const { return confirmDictionary_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UILabel>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<platform::UILabel>& errorLabel() const { return errorLabel_; }
  const std::shared_ptr<platform::UIButton>& confirmBtn() const { return confirmBtn_; }
  const std::shared_ptr<platform::UIButton>& cancelBtn() const { return cancelBtn_; }

  void confirmLoginAction() { confirmLogin(true); }
  void cancelAction() { confirmLogin(false); }
  // Sends "confirm" or "cancel" for the request.
  void confirmLogin(bool confirm);

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  void init(platform::Dictionary confirm);
  void replied(const std::optional<std::string>& status);

  platform::Dictionary confirmDictionary_;
  bool sending_ = false;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UILabel> messageLabel_;
  std::shared_ptr<platform::UILabel> errorLabel_;
  std::shared_ptr<platform::UIButton> confirmBtn_;
  std::shared_ptr<platform::UIButton> cancelBtn_;
};
