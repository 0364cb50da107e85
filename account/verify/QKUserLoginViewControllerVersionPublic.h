#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/login/QKLoginHeaderView.h"
#include "account/login/QKUserLoginViewController.h"
#include "account/verify/QKEmailValidateViewController.h"
#include "account/verify/QKSMSValidateViewController.h"
#include "account/verify/QKUserResetPasswordViewController.h"
#include "platform/ui/UINavigationController.h"
#include "server/api/QKUserContextClient.h"

class QKUserLoginViewControllerProtocolVersionPublic : public virtual QKUserLoginViewControllerProtocol {
  QK_PROTOCOL_NAME(QKUserLoginViewControllerProtocolVersionPublic)
};

class SessionResponse;

// The public cloud's login screen: account or enterprise directory login
// (flipped by the switch button, or the enterprise's sign-on page instead),
// fast, guest and international login. The server's answer routes by its
// error code: the device-bind alert, a message, a code check of an unchecked
// number or address followed by the same login again, the expired-password
// reset, or the server's set-up page; a success goes through the gesture
// check, or first through the second authentication by SMS. Main thread
// only.
class QKUserLoginViewControllerVersionPublic
    : public QKUserLoginViewController,
      public virtual QKUserLoginViewControllerProtocolVersionPublic,
      public platform::UINavigationControllerDelegate,
      public QKSMSValidateViewControllerDelegate,
      public QKEmailValidateViewControllerDelegate,
      public QKUserResetPasswordViewControllerProtocol,
      public virtual QKUserContextClient {
  QK_OBJECT(QKUserLoginViewControllerVersionPublic)

 public:
  static constexpr double kRowHeight = 58;
  static constexpr long kTagCheckMobile = 10001;
  static constexpr long kTagSecondAuth = 10000;
  static constexpr const char* kSetupPasswordPath = "/user/setup_password?resetPwdToken=";

  std::string currentVersion() const override { return "VersionPublic"; }

  void setType(long type) override;
  // "2" in the directory type, else "0".
  std::string _loginTypeOfCurrentUser() const { return type() == 2 ? "2" : "0"; }

  const std::shared_ptr<platform::UIButton>& quickLoginButton();
  const std::shared_ptr<platform::UIButton>& loginStateSwitchButton();
  const std::shared_ptr<platform::UIButton>& guestLoginButton();
  const std::shared_ptr<platform::UIButton>& moreLoginButton();
  const std::shared_ptr<platform::UIView>& animationView();
  const std::shared_ptr<platform::UIView>& dividerView();
  std::shared_ptr<QKLoginHeaderView> loginHeaderView() { return header_; }
  std::shared_ptr<platform::UIView> headerView() override;
  std::shared_ptr<platform::UIView> footerView() override;

  void loginButtonTaped() override;
  void switchButtonTaped();
  void quickLoginButtonTaped();
  void guestLoginButtonTaped();
  void moreLoginButtonTaped();
  void internationalLoginButtonTaped();
  void enterpriseSettingButtonTaped();

  void viewDidAppear(bool animated) override;
  void navigationControllerDidShowViewController(platform::UINavigationController& navigation,
                                                  platform::UIViewController& shown, bool animated) override;
  void scrollViewDidScroll(platform::UIScrollView& scrollView) override;

  void validateEmailViewController(QKSMSValidateViewController& screen, bool didValidated) override;
  void validateSMSViewController(QKEmailValidateViewController& screen, bool didValidated) override;

  // The set-up page's address for the reset token.
  static std::string setupPasswordAddress(const std::string& serverAddress, const std::string& token);

 protected:
  void prepare() override;
  void placeSubViews() override;
  long numberOfRowsInSection(long) override { return 2; }
  std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(const platform::NSIndexPath& path) override;
  platform::CGFloat heightForRowAtIndexPath(const platform::NSIndexPath&) override { return kRowHeight; }
  void errorStateChanged(bool hasError) override;
  void handleSelectedUserName(const std::optional<std::string>& name) override;
  void recievedLoginPasswordExpiredNotification(const platform::NSNotification& note) override;

 private:
  void _login();
  bool _canLogin();
  void _handleLoginCompletion(bool success, const std::shared_ptr<SessionResponse>& response);
  void _gotoHomePage();
  void _gotoCheckMobile();
  void _gotoCheckEmail();
  void _gotoCheckAuthMobileWithMobile(const std::string& mobile);
  void _gotoSMSValidatePageWithMobile(const std::string& mobile, long codeOperation, long tag);
  void _gotoEmailValidatePageWithEmail(const std::string& email, long codeOperation);
  void _gotoResetPasswordWithExtraInfo(const std::optional<Json>& extraInfo);
  void _gotoResetPwdForcedNewMobileWithExtraInfo(const std::optional<Json>& extraInfo);
  void _handleGuestLogined();
  void _handleCodeValidated(long codeOperation, bool validated);
  void _getCustomLoginImage();
  std::string typedName();
  std::shared_ptr<platform::UIButton> linkButton(const char* titleKey, void (QKUserLoginViewControllerVersionPublic::*action)());

  std::shared_ptr<platform::UIButton> quickLoginButton_;
  std::shared_ptr<platform::UIButton> loginStateSwitchButton_;
  std::shared_ptr<platform::UIButton> guestLoginButton_;
  std::shared_ptr<platform::UIButton> moreLoginButton_;
  std::shared_ptr<platform::UIView> animationView_;
  std::shared_ptr<platform::UIView> dividerView_;
  std::shared_ptr<platform::UIView> placeholderViewOne_;
  std::shared_ptr<platform::UIView> placeholderViewTwo_;
  std::shared_ptr<QKLoginHeaderView> header_;
  std::shared_ptr<platform::UIView> footer_;
  // Held until the one-second delay presents it.
  platform::ObjectPtr pendingSetupPage_;

 public:
  explicit QKUserLoginViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKUserLoginViewController(context) {}
};
