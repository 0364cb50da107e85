#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"
#include "links/model/QKDeliveryScreenProtocols.h"
#include "platform/foundation/NSDate.h"
#include "platform/ui/UITableView.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseLoadingViewController.h"

class QKDelivery;
class QKDeliveryRule;
class QKDeliveryStatus;
class QKDeliveryApprover;
class QKFileListModel;
class QKDeliverySettingTipsHeaderView;
class QKDetailSwitchTableViewCell;
class QKDetailTableViewCell;
class QKEditTextTableViewCell;
class QKPasswordSettingTableViewCell;
class QKSwitchTableViewCell;
namespace platform {
class UIBarButtonItem;
class UIButton;
class UILabel;
class UISwitch;
class UITextField;
}  // namespace platform

// The public edition's link settings screen: a plain table of sectioned
// rows (each kind says which), the banner above it, the create button in
// the navigation bar with the checks before a save. The rows are made once
// and shown as they are. Main queue only.
class QKBaseDeliverySettingController : public QKBaseLoadingViewController,
                                        public platform::UITableViewDataSource,
                                        public platform::UITableViewDelegate,
                                        public virtual QKBaseDeliverySettingControllerProtocol,
                                        public virtual QKUserContextClient {
  QK_OBJECT(QKBaseDeliverySettingController)

 public:
  using Delivery = std::shared_ptr<QKDelivery>;
  using Cells = std::vector<std::shared_ptr<platform::UITableViewCell>>;
  static constexpr size_t kNameMaxLength = 32;
  static constexpr size_t kCodeMinLength = 4;
  static constexpr size_t kCodeMaxLength = 20;
  static constexpr double kSectionHeaderHeight = 38;
  static constexpr double kCodeHintHeight = 45;
  static constexpr double kRowHeight = 50;
  static constexpr double kLatestVersionRowHeight = 60;
  static constexpr const char* kApprovalPanelClass = "QKDeliveryCommitApprovalViewVersionPublic";
  static constexpr const char* kNoApproverKey =
      "The approval rule has no approvers, please contact the administrator";
  static constexpr const char* kCodeHintKey = "Customizable password,please enter 4-20 English words or numbers";
  static constexpr const char* kCodeEmptyKey = "Please enter the password";
  static constexpr const char* kCodeShortKey = "Please enter 4-20 English words or numbers";

  // The class looked up for the approval panel; tests name a double.
  static std::string& approvalPanelClassName();

  // What the checks before a save read.
  struct SaveInput {
    std::optional<std::string> name;
    std::optional<std::string> mode;
    bool hasExpiration = false;
    std::optional<platform::NSDate> expiration;
    platform::NSDate today;
    int64_t maxValidDays = INT64_MAX;
    std::optional<std::string> maxValidText;
    bool codeSwitchOn = false;
    std::string codeText;
    bool editing = false;
    bool needPassword = false;       // the company's configuration
    bool ruleNeedsPassword = false;  // the screen's rule
    bool linkHasPassword = false;
    std::optional<std::string> linkPassword;
  };
  // The toast that stops the save; none when it may go on.
  static std::optional<std::string> saveCheckMessage(const SaveInput& input);

  // The validity panel's bounds, counted from today.
  static platform::NSDate latestValidityDate(platform::NSDate today, const std::shared_ptr<QKDeliveryRule>& rule);

  explicit QKBaseDeliverySettingController(std::shared_ptr<const QKUserContext> context);
  void initWithParams(const platform::Dictionary&) {}

  std::string currentVersion() const override { return "Default"; }
  std::shared_ptr<QKFileListModel> fileModel() const override { return fileModel_; }
  void setFileModel(const std::shared_ptr<QKFileListModel>& file) override { fileModel_ = file; }
  Delivery delivery() const override { return delivery_; }
  void setDelivery(const Delivery& delivery) override { delivery_ = delivery; }
  std::shared_ptr<QKDeliveryRule> deliveryRule() const override { return deliveryRule_; }
  void setDeliveryRule(const std::shared_ptr<QKDeliveryRule>& rule) override { deliveryRule_ = rule; }
  void setDidDeliveryCreatedBlock(CreatedBlock block) override { createdBlock_ = std::move(block); }
  long settingType() const override { return settingType_; }
  std::shared_ptr<QKDeliveryStatus> deliveryStatus() const override { return deliveryStatus_; }
  // 0 normal, 1 safe, 2 RedazEvude: set by each kind when it is made.
  long deliveryType() const { return deliveryType_; }
  platform::NSDate today() const { return today_; }
  // Tests set the moment the screen counts from.
  void setToday(platform::NSDate today) { today_ = today; }

  // The kind's name in the title.
  std::string kindName() const;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void viewWillLayoutSubviews() override;
  void didReloadData() override { prepareData(); }

  // Views and rows, made on first use.
  const std::shared_ptr<platform::UITableView>& tableView();
  const std::shared_ptr<QKDeliverySettingTipsHeaderView>& tipsHeaderView();
  const std::shared_ptr<platform::UIBarButtonItem>& createBarButtonItem();
  const std::shared_ptr<QKEditTextTableViewCell>& deliveryNameCell();
  const std::shared_ptr<QKDetailTableViewCell>& expiryTimeTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& passwordSwitchTableViewCell();
  const std::shared_ptr<QKPasswordSettingTableViewCell>& passwordSettingTableViewCell();
  const std::shared_ptr<QKDetailTableViewCell>& downloadTimesTableViewCell();
  const std::shared_ptr<QKDetailSwitchTableViewCell>& alwaysLatestVersionTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& previewTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& uploadTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& downloadTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& enableOnlySigninedTableViewCell();

  // What a person taps and types in.
  std::shared_ptr<platform::UITextField> nameField();
  std::shared_ptr<platform::UISwitch> codeSwitch();
  std::shared_ptr<platform::UITextField> codeField();
  std::shared_ptr<platform::UISwitch> downloadSwitch();
  std::shared_ptr<platform::UISwitch> previewSwitch();
  std::shared_ptr<platform::UISwitch> staffOnlySwitch();
  // The create button inside the bar item, and the cancel one.
  std::shared_ptr<platform::UIButton> createButton();
  std::shared_ptr<platform::UIButton> cancelButton();
  // The code hint's text and whether it reads in red.
  const std::string& codeHintText() const { return codeHintText_; }
  bool codeHintIsWarning() const { return codeHintWarning_; }

  void prepare();
  void placeSubViews();
  void prepareData();
  virtual void reloadView();
  void reloadSecuritySection();
  void reloadExpiryDate();
  void setCreateBarButtonItemEnable(bool enable);
  void saveDeliveryWithPassword(const std::optional<std::string>& password, const std::string& expiryDate);

  // Row taps shared by the kinds.
  void _handleExpiryTimeCellTaped();
  void _handleDownloadTimesCellTaped();
  void _handlePasswordSwitchChanged(bool on);
  void _handleAlwaysLatestVersionSwitchChanged(bool on);
  void _handlePreviewSwitchChanged(bool on);
  void _handleUploadSwitchChanged(bool on);
  void _handleDownloadSwitchChanged(bool on);
  void _handleEnableOnlySigninedSwitchChanged(bool on);
  void _modifyDelivery(const Delivery& delivery, bool mirrorVersion);

  void bottomButtonTaped();
  void _handleBottomBarConfirmed();
  void _showApprovalMenuWithApprovers(const std::optional<std::vector<std::shared_ptr<QKDeliveryApprover>>>& approvers);
  bool _shouldSaveDelivery();
  void _saveDelivery();
  void _didCreateAnDelivery(const Delivery& delivery);
  void naviPopBack() override;

  // The table: the base answers nothing; each kind its sections.
  long numberOfSectionsInTableView(platform::UITableView&) override { return 0; }
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override { return 0; }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView&,
                                                                            const platform::NSIndexPath&) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override {
    return 0;
  }
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long) override { return 0; }
  platform::CGFloat tableViewHeightForFooterInSection(platform::UITableView&, long) override { return 0; }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::NSIndexPath& path) override;
  void scrollViewDidScroll(platform::UIScrollView&) override;

 protected:
  // The code rows' footer (the hint, or blank while the code is off).
  std::shared_ptr<platform::UIView> codeHintFooterView();
  // A grey 45-point footer with the text.
  static std::shared_ptr<platform::UIView> footerViewWithText(const std::string& text, bool warning);
  std::shared_ptr<platform::UIView> groupHeaderWithTitle(platform::UITableView& table, const std::string& key);
  // The separator lines every row gets.
  void addLinesForCell(platform::UITableView& table, platform::UITableViewCell& cell,
                       const platform::NSIndexPath& path);
  void endEditingInKeyWindow() const;
  void _setTipsHeaderView();
  void _setRedazEvudeTipsHeaderView();
  void setDeliveryType(long type) { deliveryType_ = type; }
  std::weak_ptr<QKBaseDeliverySettingController> weakBase();

 private:
  void handleReadingRightChanged(unsigned mode, bool on);
  void _reloadPassword();
  void _reloadDownloadTimes();
  void _reloadMirrorVersion();
  void _reloadFunctionCell();
  void _reloadStaffOnly();
  void setCodeHint(const char* key, bool warning);
  void codeLengthChanged(long length);
  void closeTelling(const Delivery& delivery, bool tell);

  std::shared_ptr<QKFileListModel> fileModel_;
  Delivery delivery_;
  std::shared_ptr<QKDeliveryRule> deliveryRule_;
  std::shared_ptr<QKDeliveryStatus> deliveryStatus_;
  CreatedBlock createdBlock_;
  long settingType_ = 0;
  long deliveryType_ = 0;
  platform::NSDate today_;
  bool saving_ = false;
  bool prepared_ = false;
  std::string codeHintText_;
  bool codeHintWarning_ = false;
  std::weak_ptr<platform::UILabel> codeHintLabel_;
  std::shared_ptr<platform::UITableView> tableView_;
  std::shared_ptr<QKDeliverySettingTipsHeaderView> tipsHeaderView_;
  std::shared_ptr<platform::UIBarButtonItem> createBarButtonItem_;
  std::shared_ptr<platform::UIButton> createButton_;
  std::shared_ptr<platform::UIButton> cancelButton_;
  std::shared_ptr<QKEditTextTableViewCell> deliveryNameCell_;
  // The guide tip waits for the screen to appear and its name row to show.
  bool appeared_ = false;
  bool guideOffered_ = false;
  void offerGuideOnceTheNameRowShows();
  std::shared_ptr<QKDetailTableViewCell> expiryTimeTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> passwordSwitchTableViewCell_;
  std::shared_ptr<QKPasswordSettingTableViewCell> passwordSettingTableViewCell_;
  std::shared_ptr<QKDetailTableViewCell> downloadTimesTableViewCell_;
  std::shared_ptr<QKDetailSwitchTableViewCell> alwaysLatestVersionTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> previewTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> uploadTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> downloadTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> enableOnlySigninedTableViewCell_;
};
