#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIAlertAction.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseTableViewController.h"
#include "ui/screens/QKDefaultTableViewCell.h"
#include "ui/widgets/QKDetailTableViewCell.h"
#include "ui/widgets/QKSwitchTableViewCell.h"

// The settings ("Mine") screen, reached through the mediator by this name.
class QKSettingViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKSettingViewControllerProtocol)
};
class QKSettingViewControllerProtocolVersionPrivate : public virtual QKSettingViewControllerProtocol {
  QK_PROTOCOL_NAME(QKSettingViewControllerProtocolVersionPrivate)
};
class QKSettingViewControllerProtocolVersionPublic : public virtual QKSettingViewControllerProtocol {
  QK_PROTOCOL_NAME(QKSettingViewControllerProtocolVersionPublic)
};

// What both editions' settings screens share: the header with the user,
// the quota and the security level; one row object per row, shown by being
// listed in the sections; the switches, the prefix dialog and the gesture
// lock; logout through the login service. The edition subclass is the
// screen that runs. Main thread only.
class QKSettingViewController : public QKBaseTableViewController,
                                public virtual QKSettingViewControllerProtocol,
                                public virtual QKUserContextClient {
  QK_OBJECT(QKSettingViewController)

 public:
  enum RowTag : long {
    kTagWifi = 0,
    kTagCustomPicName = 1,
    kTagGesture = 2,
    kTagModifyGesture = 3,
    kTagDynamicPassword = 4,
    kTagCleanCache = 6,
    kTagCleanOffline = 7,
    kTagCurrentVersion = 8,
    kTagAboutUs = 9,
    kTagDeviceInfo = 10,
    kTagMyApprovalApplication = 11,
    kTagMyApproval = 12,
    kTagProtocolPolicy = 13,
  };
  static constexpr size_t kPrefixMaxLength = 10;
  static constexpr const char* kReleaseVersion = "2021.4";

  explicit QKSettingViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}
  ~QKSettingViewController() override;
  virtual void initWithParams(const platform::Dictionary&) {}
  std::string currentVersion() const override { return "Default"; }

  using Sections = std::vector<std::vector<std::shared_ptr<platform::UITableViewCell>>>;
  virtual Sections tableViewCells() { return {}; }
  virtual void reloadData() {}
  virtual void handleCellSelected(const std::shared_ptr<platform::UITableViewCell>&,
                                  const platform::NSIndexPath&) {}
  virtual void logoutButtonTaped() {}
  virtual void forceLogout() {}
  virtual void userPictureTaped() {}
  void logout();

  const std::shared_ptr<platform::UIView>& headerView();
  const std::shared_ptr<platform::UIImageView>& userPictureView();
  const std::shared_ptr<platform::UITapGestureRecognizer>& userPictureTap();
  const std::shared_ptr<platform::UILabel>& userNameLabel();
  const std::shared_ptr<platform::UILabel>& cloudSizeLabel();
  const std::shared_ptr<platform::UIProgressView>& cloudSpaceUsageProgressView();
  const std::shared_ptr<platform::UILabel>& userSecurityLevelLabel();
  const std::shared_ptr<platform::UIButton>& logoutButton();
  int64_t localCachedFilesSize() const { return localCachedFilesSize_; }
  int64_t localOfflinedFilesSize() const { return localOfflinedFilesSize_; }

  const std::shared_ptr<QKSwitchTableViewCell>& wifiSwitchCell();
  const std::shared_ptr<QKSwitchTableViewCell>& gesturePasswordSwitchCell();
  const std::shared_ptr<QKDetailTableViewCell>& customPicNameCell();
  const std::shared_ptr<QKDetailTableViewCell>& modifyGesturePasswordCell();
  const std::shared_ptr<QKDetailTableViewCell>& cleanCacheFilesCell();
  const std::shared_ptr<QKDetailTableViewCell>& cleanOfflineFilesCell();
  const std::shared_ptr<QKDetailTableViewCell>& aboutUsCell();
  const std::shared_ptr<QKDetailTableViewCell>& protocolPolicyCell();
  const std::shared_ptr<QKDefaultTableViewCell>& currentVersionCell();
  const std::shared_ptr<platform::UIAlertController>& customPicNameAlertController();
  const std::shared_ptr<platform::UIAlertAction>& determineAction() const { return determineAction_; }
  const std::shared_ptr<platform::UILabel>& textCountLabel();

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void prepare() override;
  void placeSubViews() override;

  long numberOfSectionsInTableView(platform::UITableView& table) override;
  long tableViewNumberOfRowsInSection(platform::UITableView& table, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table, const platform::NSIndexPath& indexPath) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& indexPath) override;
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long) override {
    return 10;
  }
  platform::CGFloat tableViewHeightForFooterInSection(platform::UITableView&, long) override {
    return 0.1;
  }
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return 50;
  }

  static platform::CGFloat statusBarHeight();

 protected:
  void _handleCustomPicNameCellTaped();
  void _handleModifyGesturePassCellTaped();
  void _handleWIFISwitchCellChanged(bool on);
  void _handleGesturePasswordSwitchCellChanged(bool on);
  // The quota line from the reply; the previous line stays when it has no user.
  void _reloadCloudSize();
  void _reloadGestureCells();
  void _reloadCachedFilesSize();
  void _reloadOfflineFilesSize();
  void _handleCleanCells(long tag, bool destructiveButton);
  // Where the name label's top goes: the picture's top, or centred on it.
  virtual bool nameLabelAtPictureTop() const { return true; }
  virtual platform::CGFloat nameLabelTopOffset() const { return 0; }

  std::shared_ptr<QKDetailTableViewCell> _detailRow(const char* key, long tag);

  int64_t localCachedFilesSize_ = 0;
  int64_t localOfflinedFilesSize_ = 0;

 private:
  void _textFieldChanged(const std::string& text);

  std::shared_ptr<platform::UIView> headerView_;
  std::shared_ptr<platform::UIImageView> userPictureView_;
  std::shared_ptr<platform::UITapGestureRecognizer> userPictureTap_;
  std::shared_ptr<platform::UILabel> userNameLabel_, cloudSizeLabel_, userSecurityLevelLabel_,
      textCountLabel_;
  std::shared_ptr<platform::UIProgressView> cloudSpaceUsageProgressView_;
  std::shared_ptr<platform::UIButton> logoutButton_;
  std::shared_ptr<QKSwitchTableViewCell> wifiSwitchCell_, gesturePasswordSwitchCell_;
  std::shared_ptr<QKDetailTableViewCell> customPicNameCell_, modifyGesturePasswordCell_,
      cleanCacheFilesCell_, cleanOfflineFilesCell_, aboutUsCell_, protocolPolicyCell_;
  std::shared_ptr<QKDefaultTableViewCell> currentVersionCell_;
  std::shared_ptr<platform::UIAlertController> customPicNameAlertController_;
  std::shared_ptr<platform::UIAlertAction> determineAction_;
};

// The private deployment's settings: the approval rows, the preferences,
// the sizes, the version, the policy page and the logout button; a session
// the server no longer accepts logs out once per screen.
class QKSettingViewControllerVersionPrivate
    : public QKSettingViewController,
      public virtual QKSettingViewControllerProtocolVersionPrivate {
  QK_OBJECT(QKSettingViewControllerVersionPrivate)

 public:
  static constexpr const char* kInvalidSessionNotification = "kQKNotificationInvalidSession";

  void initWithParams(const platform::Dictionary&) override;
  std::string currentVersion() const override { return "VersionPrivate"; }

  const std::shared_ptr<platform::UIView>& footerView();
  const std::shared_ptr<QKDetailTableViewCell>& myApprovalApplicationCell();
  const std::shared_ptr<QKDetailTableViewCell>& myApprovalCell();
  bool recievedOfflineInvalidSessionNotification() const {
    return recievedOfflineInvalidSessionNotification_;
  }

  void prepare() override;
  void placeSubViews() override;
  Sections tableViewCells() override;
  void reloadData() override;
  void handleCellSelected(const std::shared_ptr<platform::UITableViewCell>& cell,
                          const platform::NSIndexPath& indexPath) override;
  void logoutButtonTaped() override;
  void forceLogout() override;

  // "2021.4(<build>)".
  static std::string versionText();
  // The approval page's address on the stored server, one "/" between.
  static std::string approvalAddress(long flag);

 protected:
  platform::CGFloat nameLabelTopOffset() const override { return -2; }

 private:
  void _reloadVersion();
  void _handleMyApprovalCellTaped(long flag);
  void _handleProtocolPolicyTaped();
  void _handleAboutUsCellTaped();

  std::shared_ptr<platform::UIView> footerView_;
  std::shared_ptr<QKDetailTableViewCell> myApprovalApplicationCell_, myApprovalCell_;
  bool recievedOfflineInvalidSessionNotification_ = false;

 public:
  explicit QKSettingViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKSettingViewController(context) {}
};
