#pragma once

#include <memory>

#include "account/login/QKLoginBaseViewController.h"
#include "platform/foundation/NSURL.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

// Tells the user that signing in through an opened link failed: a picture,
// a message and a button towards a blank login. Nothing shows it yet; the
// button and the back item lead nowhere of their own. Main thread.
class QKAuthorizeFailedViewController : public QKLoginBaseViewController {
  QK_OBJECT(QKAuthorizeFailedViewController)

 public:
  static constexpr const char* kFailedImage = "file_notExist";

  static std::shared_ptr<QKAuthorizeFailedViewController> authorizeFailedViewControllerWithOpenURL(
      std::shared_ptr<const QKUserContext> context,
      std::shared_ptr<platform::NSURL> openURL);

  const std::shared_ptr<platform::NSURL>& openURL() const { return openURL_; }
  const std::shared_ptr<platform::UIView>& centerView();
  const std::shared_ptr<platform::UIImageView>& failedImageView();
  const std::shared_ptr<platform::UILabel>& failedLabel();
  const std::shared_ptr<platform::UIButton>& loginButton();

  void loginButtonTaped() {}
  void backButtonTaped() {}

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  std::shared_ptr<platform::NSURL> openURL_;
  std::shared_ptr<platform::UIView> centerView_;
  std::shared_ptr<platform::UIImageView> failedImageView_;
  std::shared_ptr<platform::UILabel> failedLabel_;
  std::shared_ptr<platform::UIButton> loginButton_;

 public:
  explicit QKAuthorizeFailedViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKLoginBaseViewController(context) {}
};
