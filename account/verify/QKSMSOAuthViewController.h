#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/login/QKLoginBaseViewController.h"
#include "account/verify/QKCountDownButton.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"

// The second verification of a password login the server held back: on
// load the server sends a code over its channel (named in "app_name"), the
// user types it, and a verified code makes the home screen the window root.
// A user the channel cannot reach (404) sees an error panel whose only way
// on is back to the login. Every successful send brings the token the next
// call carries. Main thread only.
class QKSMSOAuthViewController : public QKLoginBaseViewController {
  QK_OBJECT(QKSMSOAuthViewController)

 public:
  static constexpr const char* kCountDownKey = "smsCodeOperation";
  static constexpr double kCountDownSeconds = 60;

  ~QKSMSOAuthViewController() override;
  // Makes this the screen the private login screen hands a held-back login to.
  static void installSources();

  const std::optional<std::string>& vantorToken() const { return vantorToken_; }
  void setVantorToken(std::optional<std::string> token) { vantorToken_ = std::move(token); }
  const std::optional<std::string>& userSlug() const { return userSlug_; }
  void setUserSlug(std::optional<std::string> slug) { userSlug_ = std::move(slug); }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  const std::shared_ptr<platform::UIView>& backgroundView();
  const std::shared_ptr<platform::UILabel>& messageLabel();
  const std::shared_ptr<platform::UILabel>& oauthTypeLabel();
  const std::shared_ptr<platform::UITextField>& smsCodeTextField();
  const std::shared_ptr<platform::UIImageView>& logoImageView();
  const std::shared_ptr<platform::UIButton>& loginButton();
  const std::shared_ptr<QKCountDownButton>& sendCodeButton();
  const std::shared_ptr<platform::UIView>& errorView();
  const std::shared_ptr<platform::UIImageView>& errorImageView();
  const std::shared_ptr<platform::UILabel>& errorTitleLabel();
  const std::shared_ptr<platform::UILabel>& errorDetailLabel();
  const std::shared_ptr<platform::UIButton>& changeButton();
  const std::shared_ptr<platform::UITapGestureRecognizer>& tapGesture();

  void handleSendButtonTaped();
  void loginButtonTaped();
  void changeButtonTaped();

 private:
  void _prepare();
  void _placeSubViews();
  void _reloadData();
  void _startCountDown();
  void _gotoHomePage();
  void showErrorPanel();
  // A send's reply without error: the toast, the channel, the new token,
  // the countdown.
  void takeSentCode(const Json& reply);

  std::optional<std::string> vantorToken_;
  std::optional<std::string> userSlug_;
  std::shared_ptr<platform::UIView> backgroundView_;
  std::shared_ptr<platform::UILabel> messageLabel_;
  std::shared_ptr<platform::UILabel> oauthTypeLabel_;
  std::shared_ptr<platform::UITextField> smsCodeTextField_;
  std::shared_ptr<platform::UIImageView> logoImageView_;
  std::shared_ptr<platform::UIButton> loginButton_;
  std::shared_ptr<QKCountDownButton> sendCodeButton_;
  std::shared_ptr<platform::UIView> errorView_;
  std::shared_ptr<platform::UIImageView> errorImageView_;
  std::shared_ptr<platform::UILabel> errorTitleLabel_;
  std::shared_ptr<platform::UILabel> errorDetailLabel_;
  std::shared_ptr<platform::UIButton> changeButton_;
  std::shared_ptr<platform::UITapGestureRecognizer> tapGesture_;

 public:
  explicit QKSMSOAuthViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKLoginBaseViewController(context) {}
};
