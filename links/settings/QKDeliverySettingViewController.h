/*
 * Declares a table screen that edits one shared link object, `delivery_`, within the limits of a
 * policy object, `deliveryPrecondition_`. Control enters through the view and reload hooks, and
 * `didReloadData` runs `_prepareData`, so data preparation has to stand being repeated. Rows are
 * cached cells that the section lists refer to, while the `_handle...` methods take the taps and
 * switch changes for them. Saving works on a copy of the link, whose code is encrypted in place,
 * and not on the object under edit. Date pickers share one delegate and are told apart by tag.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "links/model/QKDeliveryScreenProtocols.h"
#include "platform/foundation/NSDate.h"
#include "platform/ui/UITableView.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "links/model/QKDeliverySettings.h"
#include "ui/widgets/QKDatePickerViewController.h"
#include "ui/widgets/QKOptionsItem.h"

// This header names these types just through shared pointers and references, for which an
// incomplete type is enough. Code that calls their members needs their own headers.
class QKApprover;
class QKDeliveryDateRangePickerTableViewCell;
class QKDeliveryEOD;
class QKDeliveryPrecondition;
class QKDeliverySettingBottomBar;
class QKDeliverySettingTipsHeaderView;
class QKDetailSwitchTableViewCell;
class QKDetailTableViewCell;
class QKEditTextTableViewCell;
class QKNetWork;
class QKPasswordTableViewCell;
class QKSwitchTableViewCell;

// The private edition's screen on which a user creates a link for a file or
// folder, or changes one: it asks the server for the file's link policy,
// shows every setting as a grouped table (name; validity, codes, downloads,
// snapshot, watermark; rights; local security) and saves through the
// facade. Every editor writes `delivery`; the rules below say which rows
// show, how they are filled and whether they can be used. Main thread only.
class QKDeliverySettingViewController : public QKBaseLoadingViewController,
                                        public platform::UITableViewDataSource,
                                        public platform::UITableViewDelegate,
                                        public QKDatePickerViewControllerDelegate,
                                        public virtual QKDeliverySettingViewControllerProtocol,
                                        public virtual QKUserContextClient {
  QK_OBJECT(QKDeliverySettingViewController)

 public:
  using Delivery = std::shared_ptr<QKDelivery>;
  using Precondition = std::shared_ptr<QKDeliveryPrecondition>;
  using Cells = std::vector<std::shared_ptr<platform::UITableViewCell>>;

  static constexpr double kBottomBarHeight = 60;
  // Returned for whatever section the table asks about, so a section without rows still takes up
  // these 38 points if it is counted.
  static constexpr double kSectionHeaderHeight = 38;
  // Name: 1 to 32 units; the codes' lengths; counts without a policy limit.
  static constexpr size_t kMaximumNameLength = 32;
  static constexpr size_t kMaximumPasswordLength = 6;
  static constexpr size_t kMaximumLocalPasswordLength = 16;
  // Held as int64_t like the fields the count editors write, so a typed count and this bound
  // compare without narrowing. Without a policy limit, 9999 is accepted and 10000 is not.
  static constexpr int64_t kMaximumCount = 9999;
  static constexpr long kMaximumWaterMarkLength = 16;
  // The characters a local watermark may not hold.
  static constexpr const char* kWaterMarkForbiddenCharacters = "^.*<>%&',;=?$\"':#@!~][{}/`|+-()";
  static constexpr const char* kApprovalWarningKey = "This link will be valid after approvement";
  // Date picker tags.
  static constexpr long kValidityPickerTag = 1;
  // The tags must stay distinct, because all pickers report to the same delegate methods and the
  // tag is what separates a validity date from the start or end of the reading period.
  static constexpr long kReadStartPickerTag = 2;
  static constexpr long kReadEndPickerTag = 3;

  // The context is shared and read-only here. It is all the constructor receives, so the file and
  // the link have to be supplied afterwards. Two of the bases are virtual, so a class derived from
  // this one has to initialise them in its own constructor.
  explicit QKDeliverySettingViewController(std::shared_ptr<const QKUserContext> context);

  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);

  // Null until a file has been supplied.
  std::shared_ptr<QKFileListModel> fileModel() const override { return fileModel_; }
  void setFileModel(const std::shared_ptr<QKFileListModel>& file) override { fileModel_ = file; }
  Delivery delivery() const override { return delivery_; }
  // Stores the pointer and nothing else: rows already filled keep their old values, and
  // `originDelivery_` is untouched. The object is shared with the caller, so edits made through
  // this pointer are visible on both sides.
  void setDelivery(const Delivery& delivery) override { delivery_ = delivery; }
  // One block is kept; a second call replaces the first.
  void setDidDeliveryCreatedBlock(CreatedBlock block) override {
    didDeliveryCreatedBlock_ = std::move(block);
  }
  long settingStyle() const override { return settingStyle_; }
  long settingType() const override { return settingType_; }
  // Returns the stored moment and does not read the clock, so the date rules that use it agree
  // with each other even if the screen stays open past midnight.
  platform::NSDate today() const { return today_; }
  // Tests set the moment the screen takes as today.
  void setToday(platform::NSDate today) { today_ = today; }
  // This accessor and the next return references to the members themselves. Copy the shared
  // pointer to keep the object across a later reassignment.
  const Delivery& originDelivery() const { return originDelivery_; }
  const Precondition& deliveryPrecondition() const { return deliveryPrecondition_; }
  int64_t lastSecureState() const { return lastSecureState_; }
  int64_t lastWaterMarkState() const { return lastWaterMarkState_; }

  // Views and rows, made on first use.
  const std::shared_ptr<platform::UITableView>& tableView();
  const std::shared_ptr<QKDeliverySettingBottomBar>& bottomBar();
  const std::shared_ptr<QKDeliverySettingTipsHeaderView>& tipsHeaderView();
  const std::shared_ptr<QKEditTextTableViewCell>& deliveryNameCell();
  const std::shared_ptr<QKDetailTableViewCell>& expiryTimeTableViewCell();
  const std::shared_ptr<QKPasswordTableViewCell>& passwordTableViewCell();
  const std::shared_ptr<QKDetailTableViewCell>& downloadTimesTableViewCell();
  const std::shared_ptr<QKDetailSwitchTableViewCell>& fileMirrorTableViewCell();
  const std::shared_ptr<QKDetailSwitchTableViewCell>& waterMarkTableViewCell();
  const std::shared_ptr<QKDetailTableViewCell>& waterMarkEditTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& previewTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& uploadTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& downloadTableViewCell();
  const std::shared_ptr<QKDetailSwitchTableViewCell>& enableOnlySigninedTableViewCell();
  const std::shared_ptr<QKDetailSwitchTableViewCell>& localSaftyControlTableViewCell();
  const std::shared_ptr<QKPasswordTableViewCell>& localPasswordTableViewCell();
  const std::shared_ptr<QKDeliveryDateRangePickerTableViewCell>& readExpiryTimeTableViewCell();
  const std::shared_ptr<QKDetailTableViewCell>& readTimesTableViewCell();
  const std::shared_ptr<QKDetailTableViewCell>& readingTimeTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& fileReadOnlyTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& allowPrintTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& deleteWhenInvalidedTableViewCell();
  // The three lists are returned by reference. A reload that changes a list invalidates iterators
  // into it, so copy the list before looping over it with code that may reload.
  const Cells& securityCells() const { return securityCells_; }
  const Cells& privilegeCells() const { return privilegeCells_; }
  const Cells& localSecurityCells() const { return localSecurityCells_; }
  // Whether a tap on the row opens its editor (the download-limit and the
  // watermark-text rows stop taking taps under their rules).
  bool rowAcceptsTaps(const platform::UITableViewCell& cell) const;

  void viewDidLoad() override;
  // The platform may call this many times, for instance on rotation, so work done here must give
  // the same result when repeated.
  void viewWillLayoutSubviews() override;
  void didReloadData() override { _prepareData(); }

  // Preparing (the kind of edit, the row states), the views, then loading.
  void _prepare();
  void _placeSubViews();
  void _prepareData();
  void _reloadDataWithPrecondition(const Precondition& precondition);
  void _redressCurrentDelivery();
  void _reloadView();
  void _reloadSecuritySection();
  void _reloadPrivilegeSection();
  void _reloadLocalSecuritySection();
  void _reloadWaterMark();

  // Watermark rules.
  bool _waterMarkTableViewCellSwitchEnable() const;
  std::string _waterMarkTableViewCellSubTitle() const;
  bool _waterMarkEditTableViewCellEnable() const;
  std::string _waterMarkContent() const;
  void _refreshDeliveryWaterMarkState();
  // Local security rules.
  bool _localSaftyControlSwitchEnable() const;
  std::shared_ptr<QKDeliveryEOD> _defaultEODSettingWithPrecondition(const Precondition& precondition,
                                                                    const Delivery& delivery) const;
  // The rights the user and the policy allow for the file, and those of
  // them the link holds, in the order w, r, p.
  std::string _fileModelWithFileModel(const std::shared_ptr<QKFileListModel>& file) const;
  // The fixed order gives equal sets of rights equal strings, so results can be compared directly:
  // a link holding print and write yields "wp", never "pw".
  std::string _moddStringWithDelivery(const Delivery& delivery,
                                      const std::shared_ptr<QKFileListModel>& file) const;

  // Editors.
  void _handleExpiryTimeCellTaped();
  void _handlePasswordCellTaped();
  void _handleDownloadTimesCellTaped();
  void _handleWaterEditCellTaped();
  void _handleLocalPasswordCellTaped();
  void _handleReadExpiryStartDateTaped();
  void _handleReadExpiryEndDateTaped();
  void _handleReadTimesCellTaped();
  void _handleReadingTimeCellTaped();
  void _handleFileMirrorSwitchChanged(bool on);
  void _handleWaterMarkSwitchChanged(bool on);
  void _handlePreviewSwitchChanged(bool on);
  void _handleUploadSwitchChanged(bool on);
  void _handleDownloadSwitchChanged(bool on);
  void _handleEnableOnlySigninedSwitchChanged(bool on);
  void _handleLocalSaftyControlSwitchChanged(bool on);
  void _handleFileReadOnlySwitchChanged(bool on);
  void _handleAllowPrintSwitchChanged(bool on);
  void _handleDeleteWhenInvalidedSwitchChanged(bool on);

  // Saving.
  void _handleBottomBarConfirmed();
  void _showApprovalMenuWithApprovers(const std::vector<std::shared_ptr<QKApprover>>& approvers);
  void _saveDelivery();
  bool _shouldSaveDelivery();
  // Const covers the members but not what they point to: `delivery_->` can still be written from
  // here. Changes meant for the server belong on a copy, or they would show up in the link being
  // edited.
  Delivery _willCommitedDelivery() const;
  void _didCreateAnDelivery(const Delivery& saved);

  // The table.
  long numberOfSectionsInTableView(platform::UITableView&) override;
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table, const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long) override {
    return kSectionHeaderHeight;
  }
  platform::CGFloat tableViewHeightForFooterInSection(platform::UITableView&, long) override {
    return 0;
  }
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView& table,
                                                                    long section) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;
  void scrollViewDidScroll(platform::UIScrollView&) override;

  // The date pickers, by tag.
  void datePickerControllerDidSelectedDateWithRange(QKDatePickerViewController& picker,
                                                    QKCalendar& calendar,
                                                    const Range& range) override;
  void datePickerControllerDidSelectPermanentDate(QKDatePickerViewController& picker,
                                                  QKCalendar& calendar) override;

 private:
  std::shared_ptr<platform::UITableViewCell> _cellAtIndexPath(const platform::NSIndexPath& path);
  // The result points into this controller and is not owned by the caller. Being a pointer, it can
  // be null for a section without a list, so test it before use.
  const Cells* cellsOfSection(long section) const;
  // An empty `preselected` means that no date is passed as the starting choice. `tag` must be one
  // of the picker tags above, since the answer arrives later in the delegate methods with nothing
  // else to identify it.
  void pushDatePicker(long tag,
                      platform::NSDate maximum,
                      std::optional<platform::NSDate> preselected,
                      bool canPermanent);
  // The read-count and read-hour editors: "No limit" or 1 to 9999, capped by
  // the policy's limit when it sets one.
  struct LocalCountEditor {
    // Neither text is copied, so both must outlive the editor, as string literals do.
    const char* screenTitle;
    const char* policyPromptKey;
    std::shared_ptr<QKOptionsItem> item;
    // Calling an empty std::function throws, so this has to be set before the editor uses it.
    std::function<void(int64_t)> setMaximum;
    // A pointer to member, applied as `fields.*field`. It lets one editor routine serve both the
    // read count and the read hours, the caller choosing which number is read and written.
    int64_t QKDeliveryEODFields::*field;
  };
  void pushLocalCountEditor(const LocalCountEditor& editor);
  bool isSupportedFile() const;
  bool hasDownloadRight() const;
  void endEditingInKeyWindow() const;
  // For callbacks that may run after the screen has gone: lock it and stop on null. Capturing a
  // shared pointer in a callback held by one of the screen's own cells would form a cycle and keep
  // both alive.
  std::weak_ptr<QKDeliverySettingViewController> weakSelf();
  // The copy that is sent, its code still in clear.
  Delivery commitCopy() const;
  // Puts the server's encryption of the code in place; false without a key.
  static bool encryptCode(QKNetWork& facade, QKDelivery& copy);

  std::shared_ptr<QKFileListModel> fileModel_;
  Delivery delivery_;
  // Must not point to the same object as `delivery_`, or edits would alter both and no difference
  // could be found between them.
  Delivery originDelivery_;
  Precondition deliveryPrecondition_;
  CreatedBlock didDeliveryCreatedBlock_;
  long settingType_ = 0;
  long settingStyle_ = 0;
  platform::NSDate today_;
  // This and the next field read -1 until a state has been recorded.
  int64_t lastSecureState_ = -1;
  int64_t lastWaterMarkState_ = -1;
  // Both flags start true, so these rows take taps until a rule turns them off.
  bool downloadTimesAcceptsTaps_ = true;
  bool waterMarkEditAcceptsTaps_ = true;

  // The lists share ownership of their cells with the named fields below. Dropping a row from a
  // list hides it without destroying it, so it returns with the state it had.
  Cells securityCells_;
  Cells privilegeCells_;
  Cells localSecurityCells_;
  // From here down the pointers are null until their accessor first runs. Go through the accessor
  // unless null is acceptable.
  std::shared_ptr<platform::UITableView> tableView_;
  std::shared_ptr<QKDeliverySettingBottomBar> bottomBar_;
  std::shared_ptr<QKDeliverySettingTipsHeaderView> tipsHeaderView_;
  std::shared_ptr<QKEditTextTableViewCell> deliveryNameCell_;
  std::shared_ptr<QKDetailTableViewCell> expiryTimeTableViewCell_;
  std::shared_ptr<QKPasswordTableViewCell> passwordTableViewCell_;
  std::shared_ptr<QKDetailTableViewCell> downloadTimesTableViewCell_;
  std::shared_ptr<QKDetailSwitchTableViewCell> fileMirrorTableViewCell_;
  std::shared_ptr<QKDetailSwitchTableViewCell> waterMarkTableViewCell_;
  std::shared_ptr<QKDetailTableViewCell> waterMarkEditTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> previewTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> uploadTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> downloadTableViewCell_;
  std::shared_ptr<QKDetailSwitchTableViewCell> enableOnlySigninedTableViewCell_;
  std::shared_ptr<QKDetailSwitchTableViewCell> localSaftyControlTableViewCell_;
  std::shared_ptr<QKPasswordTableViewCell> localPasswordTableViewCell_;
  std::shared_ptr<QKDeliveryDateRangePickerTableViewCell> readExpiryTimeTableViewCell_;
  std::shared_ptr<QKDetailTableViewCell> readTimesTableViewCell_;
  std::shared_ptr<QKDetailTableViewCell> readingTimeTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> fileReadOnlyTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> allowPrintTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> deleteWhenInvalidedTableViewCell_;
};
