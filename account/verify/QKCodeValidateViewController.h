#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/login/QKLoginBaseViewController.h"
#include "account/verify/QKCodeInputView.h"
#include "account/verify/QKCountDownButton.h"
#include "ui/screens/QKTitleHeaderView.h"

class HttpResponse;

// What the SMS and the e-mail code screens share: the titled header, the
// one row of code slots, the send button counting down in the registry
// under the screen's key, and the request of a new code. The subclass
// names the key and the seconds, sends the request and uses the code.
// Main thread only.
class QKCodeValidateViewController : public QKLoginBaseTableViewController,
                                     public QKCodeInputViewDelegate {
  QK_OBJECT(QKCodeValidateViewController)

 public:
  static constexpr const char* kSendLimitCode = "verifycode:send times to line";

  explicit QKCodeValidateViewController(std::shared_ptr<const QKUserContext> context,
                                        long codeOperation,
                                        double totalSecends)
      : QKUserContextClient(context),
        QKLoginBaseTableViewController(context),
        codeOperation_(codeOperation),
        totalSecends_(totalSecends) {}

  long codeOperation() const { return codeOperation_; }
  const std::shared_ptr<QKCodeInputTableViewCell>& codeInputCell();
  const std::shared_ptr<QKCountDownButton>& sendCodeButton();
  const std::shared_ptr<QKTitleHeaderView>& titleHeaderView();

  // Starts the send button's countdown unless it is counting.
  void startCountDown();
  void viewDidAppear(bool animated) override;

 protected:
  virtual std::string countDownKey() const = 0;
  using SendCompletion = std::function<void(bool, const std::shared_ptr<HttpResponse>&)>;
  virtual void sendCode(SendCompletion completion) = 0;

  std::shared_ptr<platform::UIView> headerView() override { return titleHeaderView(); }
  long numberOfRowsInSection(long) override { return 1; }
  std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(const platform::NSIndexPath&) override {
    return codeInputCell();
  }
  platform::CGFloat heightForRowAtIndexPath(const platform::NSIndexPath&) override { return 80; }
  // The send button centred, 40 high, its bottom `bottom` above the footer's.
  void placeSendButton(platform::UIView& footer, double bottom);

 private:
  void requestCode();

  long codeOperation_;
  double totalSecends_;
  std::shared_ptr<QKCodeInputTableViewCell> codeInputCell_;
  std::shared_ptr<QKCountDownButton> sendCodeButton_;
  std::shared_ptr<QKTitleHeaderView> header_;
};
