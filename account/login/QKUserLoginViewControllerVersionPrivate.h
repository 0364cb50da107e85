#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/login/QKLoginDomainSelectTableViewCell.h"
#include "account/login/QKLoginHeaderView.h"
#include "account/login/QKUserLoginViewController.h"
#include "platform/ui/UINavigationController.h"

class QKUserLoginViewControllerProtocolVersionPrivate
    : public virtual QKUserLoginViewControllerProtocol {
  QK_PROTOCOL_NAME(QKUserLoginViewControllerProtocolVersionPrivate)
};

// The private deployment's login screen: the header (collapsing as the table
// scrolls), the directory-domain row while the server offers domains, the
// user-name and password rows, the login button in the footer, and "Set up"
// and "More" at the bottom. A password login goes home, or, when the server
// holds it for a second verification, on to the verification screen. The
// screen hides the navigation bar for itself and shows it for the screens
// it pushes. Main thread only.
class QKUserLoginViewControllerVersionPrivate
    : public QKUserLoginViewController,
      public virtual QKUserLoginViewControllerProtocolVersionPrivate,
      public platform::UINavigationControllerDelegate {
  QK_OBJECT(QKUserLoginViewControllerVersionPrivate)

 public:
  static constexpr double kRowHeight = 58;

  std::string currentVersion() const override { return "VersionPrivate"; }

  // The second verification screen for the held-back login's token and the
  // typed name; the screen's maker sets it (the verification screens stand
  // on this folder's bases, so this folder cannot name them).
  class SecondVerificationMaker {
   public:
    virtual ~SecondVerificationMaker() = default;
    virtual std::shared_ptr<platform::UIViewController> secondVerificationScreen(
        std::shared_ptr<const QKUserContext> context,
        const std::string& vantorToken,
        const std::string& userSlug) = 0;
  };
  // Answers the maker it replaced (nullptr: none).
  std::shared_ptr<SecondVerificationMaker> setSecondVerificationMaker(
      std::shared_ptr<SecondVerificationMaker> maker);
  const std::shared_ptr<SecondVerificationMaker>& secondVerificationMaker() const {
    return secondVerificationMaker_;
  }

  const std::shared_ptr<QKLoginDomainSelectTableViewCell>& domainCell();
  const std::shared_ptr<platform::UIButton>& settingButton();
  const std::shared_ptr<platform::UIButton>& moreLoginButton();
  std::shared_ptr<platform::UIView> headerView() override;
  std::shared_ptr<platform::UIView> footerView() override;
  std::shared_ptr<QKLoginHeaderView> loginHeaderView() { return header_; }

  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void navigationControllerDidShowViewController(platform::UINavigationController& navigation,
                                                 platform::UIViewController& shown,
                                                 bool animated) override;
  void scrollViewDidScroll(platform::UIScrollView& scrollView) override;

  // The sign-in actions.
  void loginButtonTaped() override;
  void settingButtonTaped();
  void moreLoginButtonTaped();
  void dingTalkLoginButtonTaped();
  void weWorkLoginButtonTaped();
  void larkLoginButtonTaped();

 protected:
  void prepare() override;
  void placeSubViews() override;
  long numberOfRowsInSection(long) override { return _numberOfInputCell(); }
  std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(
      const platform::NSIndexPath& path) override {
    return _cellAtIndexPath(path);
  }
  platform::CGFloat heightForRowAtIndexPath(const platform::NSIndexPath&) override {
    return kRowHeight;
  }
  void handleSelectedUserName(const std::optional<std::string>& name) override;
  void didReceivedDomainDataReloadedNotification(const platform::NSNotification&) override;

 private:
  long _numberOfInputCell();
  std::shared_ptr<platform::UITableViewCell> _cellAtIndexPath(const platform::NSIndexPath& path);
  void navigationBarFor(platform::UINavigationController& navigation, platform::UIViewController& shown);
  void _smsLogin(const std::optional<std::string>& token);
  void _ssoLogin(const std::optional<std::string>& code, const std::string& configId);
  void _gotoHomePage();
  void outsideAppLogin(long kind, bool checkInstalled);
  std::string typedUserName();

  std::shared_ptr<QKLoginDomainSelectTableViewCell> domainCell_;
  std::shared_ptr<platform::UIButton> settingButton_;
  std::shared_ptr<platform::UIButton> moreLoginButton_;
  std::shared_ptr<QKLoginHeaderView> header_;
  std::shared_ptr<platform::UIView> footer_;
  std::shared_ptr<SecondVerificationMaker> secondVerificationMaker_;

 public:
  explicit QKUserLoginViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKUserLoginViewController(context) {}
};
