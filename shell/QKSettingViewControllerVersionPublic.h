#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "shell/QKSettingViewController.h"

// The card a guest sees in place of the logout button: an invitation and a
// button that leads to the login screen.
class QKSettingGuestCard : public platform::UIView, public virtual QKUserContextClient {
  QK_OBJECT(QKSettingGuestCard)

 public:
  explicit QKSettingGuestCard(std::shared_ptr<const QKUserContext> context);
  const std::shared_ptr<platform::UILabel>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<platform::UIButton>& loginButton() const { return loginButton_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UILabel> messageLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIButton> loginButton_ = std::make_shared<platform::UIButton>();
};

// The public cloud's settings: rows by login state, the guest card, the
// dynamic code, the notification check, the about screen, and a logout that
// unregisters push first. Main thread only.
class QKSettingViewControllerVersionPublic
    : public QKSettingViewController,
      public virtual QKSettingViewControllerProtocolVersionPublic,
      public virtual QKUserContextClient {
  QK_OBJECT(QKSettingViewControllerVersionPublic)

 public:
  static constexpr const char* kLoginOutNotification = "kLoginOutNotification";
  static constexpr const char* kForceLoginOutNotification = "kForceLoginOutNotification";
  static constexpr const char* kOfflineInvalidSessionNotification =
      "kQKNotificationOfflineInvalidSession";

  // Shows the debug information screen over the given one; set by the
  // screen's maker only where that screen is built in (debug builds).
  class DebugInfoPresenter {
   public:
    virtual ~DebugInfoPresenter() = default;
    virtual void presentDebugInfoScreen(const std::shared_ptr<platform::UIViewController>& from) = 0;
  };
  // Answers the presenter it replaced (nullptr: none).
  std::shared_ptr<DebugInfoPresenter> setDebugInfoScreenPresenter(
      std::shared_ptr<DebugInfoPresenter> presenter);
  bool hasDebugInfoScreenPresenter() const { return debugInfoPresenter_ != nullptr; }

  void initWithParams(const platform::Dictionary&) override;
  std::string currentVersion() const override { return "VersionPublic"; }

  const std::shared_ptr<platform::UIView>& footerView();
  const std::shared_ptr<QKSettingGuestCard>& guestCardView();
  const std::shared_ptr<QKDetailTableViewCell>& dynamicPasswordCell();
  const std::shared_ptr<QKDetailTableViewCell>& deviceInfoCell();

  void prepare() override;
  void placeSubViews() override;
  Sections tableViewCells() override;
  void reloadData() override;
  void handleCellSelected(const std::shared_ptr<platform::UITableViewCell>& cell,
                          const platform::NSIndexPath& indexPath) override;
  void logoutButtonTaped() override;
  void forceLogout() override;
  void userPictureTaped() override;
  void didReLogin() override;

  static std::string versionText();
  // The second verification's kind with the value 8 masked off; none when
  // it is off.
  std::optional<long> secondAuthKind() const;

 protected:
  bool nameLabelAtPictureTop() const override;

 private:
  int64_t loginState() const;
  void _checkRemotePushSetting();
  void _logoutWaitServerResponse(bool wait);

  std::shared_ptr<platform::UIView> footerView_;
  std::shared_ptr<QKSettingGuestCard> guestCardView_;
  std::shared_ptr<QKDetailTableViewCell> dynamicPasswordCell_, deviceInfoCell_;
  std::shared_ptr<DebugInfoPresenter> debugInfoPresenter_;

 public:
  explicit QKSettingViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKSettingViewController(context) {}
};
