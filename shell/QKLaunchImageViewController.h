#pragma once

#include <memory>
#include <string>

#include "account/login/QKLoginSignIn.h"
#include "server/api/QKUserContextClient.h"
#include "shell/QKLaunchImageViewControllerProtocol.h"
#include "shell/QKPrivacyAgreementView.h"
#include "ui/screens/QKBaseBackViewController.h"

class QKCountDown;
namespace platform {
class UIButton;
class UIImage;
class UIImageView;
class UILabel;
}  // namespace platform

// The launch screen: continues the system's launch picture and hands the
// window over to the next screen once the start-up has decided which. The
// edition's subclass does the work. Main thread only.
class QKLaunchImageViewController : public QKBaseBackViewController,
                                    public virtual QKLaunchImageViewControllerProtocol,
                                    public virtual QKUserContextClient {
  QK_OBJECT(QKLaunchImageViewController)

 public:
  static constexpr const char* kLaunchOptionsKey = "launchOptions";
  static constexpr const char* kLogoImageName = "qk_launch_screen_logo";
  static constexpr const char* kTitleImageName = "qk_launch_screen_title";
  static constexpr const char* kLaunchImageName = "qk_launch_image";
  static constexpr const char* kMark = "Vantor Corvu";

  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);

  const platform::Dictionary& launchOptions() const override { return launchOptions_; }
  void setLaunchOptions(const platform::Dictionary& options) override { launchOptions_ = options; }
  void handleAutoLoginWithResult(bool, bool) override {}

  const std::shared_ptr<platform::UIImageView>& launchImageView();
  const std::shared_ptr<platform::UIImageView>& logoImageView();
  const std::shared_ptr<platform::UIImageView>& titleImageView();
  const std::shared_ptr<platform::UILabel>& markLabel();

  virtual void prepare();
  virtual void placeSubViews();
  virtual void prepareData() {}
  // The login service's automatic login; its answers go unchanged to
  // handleAutoLoginWithResult.
  void autoLogin();
  // The enterprise's sign-on page (YES) or the login screen (NO) as the
  // window root, wrapped in a navigation controller, at once.
  void _loginWithIsEntSSOLogin(bool entSSOLogin);

  bool shouldAutorotate() const override { return false; }
  bool shouldAutorotateToInterfaceOrientation(platform::UIInterfaceOrientation) const {
    return false;
  }
  platform::UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return platform::UIInterfaceOrientationMaskPortrait;
  }
  bool prefersStatusBarHidden() const override { return true; }

  // The app's own launch picture for this screen, portrait.
  static std::shared_ptr<platform::UIImage> launchImage();

  // How the sign-on pages it opens sign in; set by its maker.
  QKLoginSignIn& signIn() { return signIn_; }

 protected:
  void viewDidLayoutSubviews() override;

 private:
  QKLoginSignIn signIn_;
  platform::Dictionary launchOptions_;
  std::shared_ptr<platform::UIImageView> launchImageView_;
  std::shared_ptr<platform::UIImageView> logoImageView_;
  std::shared_ptr<platform::UIImageView> titleImageView_;
  std::shared_ptr<platform::UILabel> markLabel_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// The private deployment: the first-run agreement, then the start-up steps
// and the automatic login; a failed login ends on the enterprise's extra
// login page or on the login screen.
class QKLaunchImageViewControllerVersionPrivate : public QKLaunchImageViewController,
                                                  public QKPrivacyAgreementViewDelegate {
  QK_OBJECT(QKLaunchImageViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void prepareData() override;
  void handleAutoLoginWithResult(bool result, bool entSSOLogin) override;

  // None until the agreement is first due.
  const std::shared_ptr<QKPrivacyAgreementView>& agreementView() const { return agreementView_; }

  void privacyAgreementViewDidDismissAfterAggreed(QKPrivacyAgreementView& view,
                                                  bool agreed) override;
  void privacyAgreementViewDidCheckAgreementWithType(QKPrivacyAgreementView& view,
                                                     long type) override;

 private:
  std::shared_ptr<QKPrivacyAgreementView> agreementView_;

 public:
  explicit QKLaunchImageViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKLaunchImageViewController(context) {}
};

// The public cloud: the downloaded launch image with a three-second
// countdown and a skip button, then the automatic login, once.
class QKLaunchImageViewControllerVersionPublic : public QKLaunchImageViewController {
  QK_OBJECT(QKLaunchImageViewControllerVersionPublic)

 public:
  static constexpr double kCountDownSeconds = 3;

  std::string currentVersion() const override { return "VersionPublic"; }

  // The views are made when the view has loaded, the start-up begins at the
  // first appearance: the screen leaves as the private one does.
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void prepare() override;
  void placeSubViews() override;
  void prepareData() override;
  void handleAutoLoginWithResult(bool result, bool entSSOLogin) override;

  const std::shared_ptr<platform::UIButton>& skipButton();
  const std::shared_ptr<QKCountDown>& countDown();

  void _prepareCustomLaunchImage();
  void _fireCountDown();
  void _handleCountDownChangedWithTotalSecends(double totalSecends, double restSecends);
  void _handleCountDownCompletedWithTotalSecends(double totalSecends, bool isCompleted);
  void skipButtonTaped();

 private:
  void autoLoginOnce();

  std::shared_ptr<platform::UIButton> skipButton_;
  std::shared_ptr<QKCountDown> countDown_;
  bool prepared_ = false;
  bool autoLoginStarted_ = false;

 public:
  explicit QKLaunchImageViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKLaunchImageViewController(context) {}
};
