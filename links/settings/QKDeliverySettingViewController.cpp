/*
 * Runs the screen that creates a link or edits an existing one. Loading fetches a precondition
 * (the policy) and the server's watermark and EOD status, then fills or corrects delivery_, the
 * one record that the rows show. Switches and pushed editors change that record and rebuild the
 * row lists from it, and the table reads those lists. Confirming validates the record, asks for an
 * approval note if the policy wants one, and sends an encrypted copy. delivery_,
 * deliveryPrecondition_ and settingStyle_ are shared by nearly all rules, so they must be set
 * before a section is rebuilt.
 */
#include "links/settings/QKDeliverySettingViewController.h"

#include <algorithm>
#include <limits>

#include "app/framework/QKMediator.h"
#include "approvals/model/QKApproval.h"
#include "approvals/service/QKApprovalHelper.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/QKDeliveryHelper.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySettings.h"
#include "links/settings/QKDeliveryDateRangePickerTableViewCell.h"
#include "links/settings/QKDeliverySettingBottomBar.h"
#include "links/settings/QKDeliverySettingColors.h"
#include "links/settings/QKDeliverySettingGroupSectionView.h"
#include "links/settings/QKDeliverySettingRows.h"
#include "links/settings/QKDeliverySettingTipsHeaderView.h"
#include "links/settings/QKDeliveryWaterMarkSettingViewController.h"
#include "links/settings/QKPasswordTableViewCell.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "transport/QKPasswordHelper.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/widgets/QKCalendarDateRange.h"
#include "ui/widgets/QKDetailEditTableViewCell.h"
#include "ui/widgets/QKDetailSwitchTableViewCell.h"
#include "ui/widgets/QKDetailTableViewCell.h"
#include "ui/widgets/QKOptionsController.h"
#include "ui/widgets/QKSwitchTableViewCell.h"

QK_PROTOCOL(QKDeliverySettingScreenProtocol, QKMServiceProtocol);
QK_PROTOCOL(QKDeliverySettingViewControllerProtocol, QKDeliverySettingScreenProtocol);
QK_CLASS(QKDeliverySettingViewController, QKBaseLoadingViewController,
         QKDeliverySettingViewControllerProtocol)
    .method("initWithParams:", &QKDeliverySettingViewController::initWithParams)
    .method("setFileModel:", &QKDeliverySettingViewController::setFileModel)
    .method("setDelivery:", &QKDeliverySettingViewController::setDelivery)
    .method("setDidDeliveryCreatedBlock:",
            &QKDeliverySettingViewController::setDidDeliveryCreatedBlock);

using platform::NSDate;
using platform::NSIndexPath;

namespace delivery_setting {
namespace {

std::string settingText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// The number is passed as a string because the texts use the object placeholder %@.
std::string settingFormat(const char* key, int64_t value) {
  return QKUnity::stringWithObjectFormat(settingText(key), std::to_string(value));
}

std::string settingRange(int64_t low, int64_t high) {
  // "%@-%@": the first placeholder, then the second.
  std::string text = settingText("Please enter an integer between %@-%@");
  // The inserted digits hold no placeholder, so the second search finds the second one: 1 and 5
  // turn "%@-%@" into "1-5". A translation with fewer placeholders ends the loop early and keeps
  // what was filled in.
  for (int64_t value : {low, high}) {
    const size_t at = text.find("%@");
    if (at == std::string::npos) break;
    text.replace(at, 2, std::to_string(value));
  }
  return text;
}

void settingToast(const std::string& message) {
  QKHUDHelper::showToastWithMessage(message);
}

// An absent text holds no letter, so a missing mode string grants nothing.
bool holds(const std::optional<std::string>& text, char letter) {
  return text && text->find(letter) != std::string::npos;
}

bool notEmpty(const std::optional<std::string>& text) {
  return !qk_isEmptyWithString(text);
}

// The last second of the day that lies the days after the date.
NSDate lastSecondAfter(NSDate date, int64_t days) {
  // With 0 days this is the end of the given day itself, which is why callers that count today as
  // the first day pass their limit minus one.
  return qk_lastSecendDateOfDay(qk_dateByAddingDays(date, days));
}

// Upper bound for the date pickers when no policy sets a nearer one. It runs to the last day of
// the year, so a date in 2024 leads to the end of 2034.
NSDate tenYearsAhead(NSDate date) {
  return qk_lastDayOfYear(qk_dateByAddingYears(date, 10));
}

// Adds a row once, comparing by pointer, so the reload methods can run again and again without
// doubling rows. New rows go to the end; the order of the first addRow calls is therefore the
// order on screen.
template <class Cell>
void addRow(QKDeliverySettingViewController::Cells& cells, const std::shared_ptr<Cell>& cell) {
  if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
}

// Removing a row that is not in the list does nothing, so callers need not check first.
template <class Cell>
void removeRow(QKDeliverySettingViewController::Cells& cells, const std::shared_ptr<Cell>& cell) {
  cells.erase(std::remove(cells.begin(), cells.end(), cell), cells.end());
}


// Builds the "use a code" choice shared by the link code and the local code editors. Tag 1 is what
// their confirm blocks test for. The pattern takes letters and digits: with a maximum of 4 it
// becomes "^([A-Z]|[a-z]|[0-9]){1,4}$", which an empty text does not match.
std::shared_ptr<QKTextOptionsItem> codeItem(size_t maximum,
                                            const std::optional<std::string>& value) {
  auto item = std::make_shared<QKTextOptionsItem>();
  item->setTag(1);
  item->setTitle(settingText("Extraction code"));
  item->setMaximumTextLength(static_cast<long>(maximum));
  item->setMaxBeyondPromptPMessage(
      settingFormat("Can only input up to %@ characters", static_cast<int64_t>(maximum)));
  item->setAllowedRegex("^([A-Z]|[a-z]|[0-9]){1," + std::to_string(maximum) + "}$");
  item->setIllegalSpecialCharacters(std::string());
  item->setValue(value.value_or(""));
  return item;
}

// The first choice in each options group. Its tag 0 sets it apart from the value choice with tag
// 1, and confirm blocks read it as "no code" or "no limit".
std::shared_ptr<QKOptionsItem> noLimitItem(const char* title) {
  auto item = std::make_shared<QKOptionsItem>();
  item->setTag(0);
  item->setTitle(settingText(title));
  item->setValue(std::string(QKOptionValueNone));
  return item;
}

// Turns an options item into the number to store. A time item falls back on its own number when
// its value is absent or does not parse; other items give -1, the same number that stands for no
// limit. So "25" gives 25, while an absent value or "abc" gives -1 for a plain number item.
int64_t itemNumber(const QKOptionsItemPtr& item) {
  if (auto time = std::dynamic_pointer_cast<QKTimeOptionsItem>(item)) {
    if (item->value()) {
      try {
        return std::stoll(*item->value());
      } catch (...) {
      }
    }
    return time->number();
  }
  try {
    return std::stoll(item->value().value_or("-1"));
  } catch (...) {
    return -1;
  }
}

}  // namespace
}  // namespace delivery_setting

using namespace delivery_setting;

QKDeliverySettingViewController::QKDeliverySettingViewController(
    std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(std::move(context)), today_(std::chrono::system_clock::now()) {}

void QKDeliverySettingViewController::initWithParams(const platform::Dictionary&) {
  // Taken again when the screen is initialised and then left alone, so pickers, defaults and the
  // checks before saving all count days from the same moment.
  today_ = std::chrono::system_clock::now();
}

// For blocks that are stored in cells, bars and editors or wait for the network. They lock it
// first and do nothing once the screen is gone.
std::weak_ptr<QKDeliverySettingViewController> QKDeliverySettingViewController::weakSelf() {
  return sharedAs<QKDeliverySettingViewController>();
}

// Views and rows -----------------------------------------------------------------------

const std::shared_ptr<platform::UITableView>& QKDeliverySettingViewController::tableView() {
  // Built on first use, like the bar, the banner and the rows below. Later calls return the same
  // object, which matters for rows because they are found again by pointer.
  if (!tableView_) {
    tableView_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                         platform::UITableViewStyle::Plain);
    tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(qk_deliverySettingRGB(248, 248, 248));
    tableView_->registerClassForHeaderFooterViewReuseIdentifier<QKDeliverySettingGroupSectionView>(
        QKDeliverySettingGroupSectionView::reuseIdentifier());
    auto self = sharedAs<QKDeliverySettingViewController>();
    tableView_->setDataSource(std::static_pointer_cast<platform::UITableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::UITableViewDelegate>(self));
  }
  return tableView_;
}

const std::shared_ptr<QKDeliverySettingBottomBar>& QKDeliverySettingViewController::bottomBar() {
  if (!bottomBar_) {
    bottomBar_ = std::make_shared<QKDeliverySettingBottomBar>(
        platform::CGRect{0, 0, view()->bounds().width(), kBottomBarHeight});
    // The title is chosen once, when the bar is created, so settingType_ must be settled before
    // the first call. viewDidLoad sees to that by running _prepare before _placeSubViews.
    bottomBar_->setTitle(settingText(settingType_ != 0 ? "Save Link" : "Create link"));
    auto weak = weakSelf();
    // The screen owns the bar and the bar keeps this block; a strong reference here would hold
    // both in memory.
    bottomBar_->setConfirmBlock([weak] {
      if (auto self = weak.lock()) self->_handleBottomBarConfirmed();
    });
  }
  return bottomBar_;
}

const std::shared_ptr<QKDeliverySettingTipsHeaderView>&
QKDeliverySettingViewController::tipsHeaderView() {
  if (!tipsHeaderView_) tipsHeaderView_ = QKDeliverySettingTipsHeaderView::headerView();
  return tipsHeaderView_;
}

// Makes a switch callback that forwards to the named member function if the screen still exists.
// It calls weakSelf(), so it works inside member functions alone, and it is undefined again after
// the last row.
#define QK_SETTING_SWITCH_BLOCK(handler)                 \
  [weak = weakSelf()](bool on) {                         \
    if (auto self = weak.lock()) self->handler(on);      \
  }

const std::shared_ptr<QKEditTextTableViewCell>& QKDeliverySettingViewController::deliveryNameCell() {
  if (!deliveryNameCell_) {
    deliveryNameCell_ = std::make_shared<QKEditTextTableViewCell>();
    deliveryNameCell_->setIconImage(platform::UIImage::imageNamed("qk_delivery_name_link"));
  }
  return deliveryNameCell_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKDeliverySettingViewController::expiryTimeTableViewCell() {
  if (!expiryTimeTableViewCell_) expiryTimeTableViewCell_ = qk_deliverySettingDetailRow("expire date");
  return expiryTimeTableViewCell_;
}

const std::shared_ptr<QKPasswordTableViewCell>& QKDeliverySettingViewController::passwordTableViewCell() {
  if (!passwordTableViewCell_) {
    passwordTableViewCell_ = std::make_shared<QKPasswordTableViewCell>();
    passwordTableViewCell_->setIconImageHidden(true);
    passwordTableViewCell_->setTitle(settingText("Extraction code"));
  }
  return passwordTableViewCell_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKDeliverySettingViewController::downloadTimesTableViewCell() {
  if (!downloadTimesTableViewCell_) downloadTimesTableViewCell_ = qk_deliverySettingDetailRow("Allowed downloading times");
  return downloadTimesTableViewCell_;
}

namespace delivery_setting {
namespace {

std::shared_ptr<QKDetailSwitchTableViewCell> detailSwitchRow(const char* title, const char* subtitle,
                                                             std::function<void(bool)> block) {
  auto cell = std::make_shared<QKDetailSwitchTableViewCell>();
  // These rows react through their switch. A tap on the row itself has no handler, so it should
  // not highlight either.
  cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  cell->setTitle(settingText(title));
  cell->setSubtitle(settingText(subtitle));
  cell->setShowSubTitle(true);
  cell->setSwitchStateChangedBlock(std::move(block));
  return cell;
}


}  // namespace
}  // namespace delivery_setting

const std::shared_ptr<QKDetailSwitchTableViewCell>& QKDeliverySettingViewController::fileMirrorTableViewCell() {
  if (!fileMirrorTableViewCell_) {
    fileMirrorTableViewCell_ = detailSwitchRow("File Snapshot", "File Snapshot Tips",
                                               QK_SETTING_SWITCH_BLOCK(_handleFileMirrorSwitchChanged));
  }
  return fileMirrorTableViewCell_;
}

const std::shared_ptr<QKDetailSwitchTableViewCell>& QKDeliverySettingViewController::waterMarkTableViewCell() {
  if (!waterMarkTableViewCell_) {
    waterMarkTableViewCell_ = detailSwitchRow("Add WaterMark", "Add WaterMark Tips",
                                              QK_SETTING_SWITCH_BLOCK(_handleWaterMarkSwitchChanged));
  }
  return waterMarkTableViewCell_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKDeliverySettingViewController::waterMarkEditTableViewCell() {
  if (!waterMarkEditTableViewCell_) waterMarkEditTableViewCell_ = qk_deliverySettingDetailRow("WaterMark Content");
  return waterMarkEditTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKDeliverySettingViewController::previewTableViewCell() {
  if (!previewTableViewCell_) {
    previewTableViewCell_ = qk_deliverySettingSwitchRow("Allow Preview", QK_SETTING_SWITCH_BLOCK(_handlePreviewSwitchChanged));
  }
  return previewTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKDeliverySettingViewController::uploadTableViewCell() {
  if (!uploadTableViewCell_) {
    uploadTableViewCell_ = qk_deliverySettingSwitchRow("Allow Upload", QK_SETTING_SWITCH_BLOCK(_handleUploadSwitchChanged));
  }
  return uploadTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKDeliverySettingViewController::downloadTableViewCell() {
  if (!downloadTableViewCell_) {
    downloadTableViewCell_ =
        qk_deliverySettingSwitchRow("Allow Download", QK_SETTING_SWITCH_BLOCK(_handleDownloadSwitchChanged));
  }
  return downloadTableViewCell_;
}

const std::shared_ptr<QKDetailSwitchTableViewCell>&
QKDeliverySettingViewController::enableOnlySigninedTableViewCell() {
  if (!enableOnlySigninedTableViewCell_) {
    enableOnlySigninedTableViewCell_ =
        detailSwitchRow("Login Credentials", "Login Credentials Tips",
                        QK_SETTING_SWITCH_BLOCK(_handleEnableOnlySigninedSwitchChanged));
  }
  return enableOnlySigninedTableViewCell_;
}

const std::shared_ptr<QKDetailSwitchTableViewCell>&
QKDeliverySettingViewController::localSaftyControlTableViewCell() {
  if (!localSaftyControlTableViewCell_) {
    localSaftyControlTableViewCell_ =
        detailSwitchRow("EOD Settings", "EOD Settings Tips",
                        QK_SETTING_SWITCH_BLOCK(_handleLocalSaftyControlSwitchChanged));
  }
  return localSaftyControlTableViewCell_;
}

const std::shared_ptr<QKPasswordTableViewCell>& QKDeliverySettingViewController::localPasswordTableViewCell() {
  if (!localPasswordTableViewCell_) {
    localPasswordTableViewCell_ = std::make_shared<QKPasswordTableViewCell>();
    localPasswordTableViewCell_->setIconImageHidden(true);
    localPasswordTableViewCell_->setTitle(settingText("Local Extraction code"));
  }
  return localPasswordTableViewCell_;
}

const std::shared_ptr<QKDeliveryDateRangePickerTableViewCell>&
QKDeliverySettingViewController::readExpiryTimeTableViewCell() {
  if (!readExpiryTimeTableViewCell_) {
    readExpiryTimeTableViewCell_ = std::make_shared<QKDeliveryDateRangePickerTableViewCell>();
    readExpiryTimeTableViewCell_->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    readExpiryTimeTableViewCell_->setStartTitle(settingText("Reading Start Time"));
    readExpiryTimeTableViewCell_->setEndTitle(settingText("Reading End Time"));
    auto weak = weakSelf();
    // The row holds two buttons, one for each date, so its taps arrive here and not through
    // tableViewDidSelectRowAtIndexPath.
    readExpiryTimeTableViewCell_->setStartButtonTapedBlock([weak](const auto&) {
      if (auto self = weak.lock()) self->_handleReadExpiryStartDateTaped();
    });
    readExpiryTimeTableViewCell_->setEndButtonTapedBlock([weak](const auto&) {
      if (auto self = weak.lock()) self->_handleReadExpiryEndDateTaped();
    });
  }
  return readExpiryTimeTableViewCell_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKDeliverySettingViewController::readTimesTableViewCell() {
  if (!readTimesTableViewCell_) readTimesTableViewCell_ = qk_deliverySettingDetailRow("Read Times");
  return readTimesTableViewCell_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKDeliverySettingViewController::readingTimeTableViewCell() {
  if (!readingTimeTableViewCell_) readingTimeTableViewCell_ = qk_deliverySettingDetailRow("Read Duration");
  return readingTimeTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKDeliverySettingViewController::fileReadOnlyTableViewCell() {
  if (!fileReadOnlyTableViewCell_) {
    fileReadOnlyTableViewCell_ =
        qk_deliverySettingSwitchRow("Read only", QK_SETTING_SWITCH_BLOCK(_handleFileReadOnlySwitchChanged));
  }
  return fileReadOnlyTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKDeliverySettingViewController::allowPrintTableViewCell() {
  if (!allowPrintTableViewCell_) {
    allowPrintTableViewCell_ =
        qk_deliverySettingSwitchRow("Allow print", QK_SETTING_SWITCH_BLOCK(_handleAllowPrintSwitchChanged));
  }
  return allowPrintTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>&
QKDeliverySettingViewController::deleteWhenInvalidedTableViewCell() {
  if (!deleteWhenInvalidedTableViewCell_) {
    deleteWhenInvalidedTableViewCell_ = qk_deliverySettingSwitchRow(
        "Delete when invalid", QK_SETTING_SWITCH_BLOCK(_handleDeleteWhenInvalidedSwitchChanged));
  }
  return deleteWhenInvalidedTableViewCell_;
}

#undef QK_SETTING_SWITCH_BLOCK

// Tells whether a tap on the row may open its editor. It compares with the stored pointers instead
// of calling the getters, so it creates no rows; a row that does not exist yet is null and matches
// nothing. The two flags are refreshed whenever the security section is rebuilt.
bool QKDeliverySettingViewController::rowAcceptsTaps(const platform::UITableViewCell& cell) const {
  if (&cell == downloadTimesTableViewCell_.get()) return downloadTimesAcceptsTaps_;
  if (&cell == waterMarkEditTableViewCell_.get()) return waterMarkEditAcceptsTaps_;
  return true;
}

// Preparing and loading ---------------------------------------------------------------

void QKDeliverySettingViewController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  // Must come first: it sets settingType_, which the bar's title and the request in _prepareData
  // both read.
  _prepare();
  _placeSubViews();
  _prepareData();
}

void QKDeliverySettingViewController::_prepare() {
  setTitle(settingText("Link settings"));
  // A link handed in before the view loads means editing (1); none means creating (0). This is
  // decided once, because delivery_ is filled in later for new links too and so can't answer the
  // question any more.
  if (delivery_) {
    // A copy: the rules ask how the link was when the screen opened, and the
    // editors change the record in place.
    originDelivery_ = delivery_->copy();
    settingType_ = 1;
  } else {
    settingType_ = 0;
    delivery_.reset();
    originDelivery_.reset();
  }
  // -1 means nothing remembered. The download switch stores 0 or 1 here when it goes off and looks
  // for 1 when it comes back on.
  lastSecureState_ = -1;
  lastWaterMarkState_ = -1;
}

void QKDeliverySettingViewController::_placeSubViews() {
  view()->addSubview(tableView());
  view()->addSubview(bottomBar());
}

void QKDeliverySettingViewController::viewWillLayoutSubviews() {
  QKBaseLoadingViewController::viewWillLayoutSubviews();
  const platform::CGRect b = view()->bounds();
  // The bar sits above the bottom safe area and the table gets the rest. In a view 800 high with
  // an inset of 34, the bar's lower edge is at 766. The clamp below keeps the table's height from
  // going negative in a very low view.
  const platform::CGFloat barTop = b.height() - view()->safeAreaInsets().bottom - kBottomBarHeight;
  bottomBar()->setFrame({0, barTop, b.width(), kBottomBarHeight});
  tableView()->setFrame({0, 0, b.width(), std::max<platform::CGFloat>(barTop, 0)});
}

void QKDeliverySettingViewController::_prepareData() {
  showLoadingView();
  auto weak = weakSelf();
  // Two requests run one after the other: the policy first, then the server's watermark and EOD
  // status, which is written into the same policy object. The rows appear after both have
  // answered. If the first fails, the screen shows an empty page that can be reloaded and the
  // second is not sent.
  userFacade()->preconditionOfDeliveryForFileModel(
      fileModel_, settingType_ == 0,
      [weak](bool success, std::shared_ptr<QKDeliveryPrecondition> precondition,
             const QKNetWork::ErrorRef& error) {
        auto self = weak.lock();
        if (!self) return;
        if (!success || !precondition) {
          self->showEmptyViewCanReload(true);
          if (error) QKHUDHelper::showToastWithMessage(error->message);
          return;
        }
        // The status is taken as it comes, whatever its own flag says.
        self->userFacade()->waterMarkAndEODStatusOfServerWithCompletion(
            [weak, precondition](bool, const std::shared_ptr<ErrorInfo>&, bool waterMarkEnabled,
                                 bool downloadWaterMark, const std::optional<std::string>& text,
                                 bool eodOpened) {
              auto self = weak.lock();
              if (!self) return;
              self->hideEmptyView();
              // These four values must be in place before the reload below, which derives the
              // section layout from EODServerOpened and the watermark rules from the others.
              precondition->waterMarkServerOpened = waterMarkEnabled;
              precondition->waterMarkContent = text;
              precondition->downloadWaterMarkOpened = downloadWaterMark;
              precondition->EODServerOpened = eodOpened;
              self->_reloadDataWithPrecondition(precondition);
            });
      });
}

void QKDeliverySettingViewController::_reloadDataWithPrecondition(const Precondition& precondition) {
  if (!precondition) return;
  // Policy and style are stored before the record is touched, since the default record, the
  // correction and the row rules all depend on them.
  deliveryPrecondition_ = precondition;
  settingStyle_ = precondition->EODServerOpened ? 1 : 0;
  if (!delivery_) {
    // A new link starts from defaults made for this file, style and policy. After a repeated load
    // delivery_ already exists and goes to _redressCurrentDelivery, which leaves new links as they
    // are.
    delivery_ = QKDeliveryHelper::defaultDeliveryWithFileModel(fileModel_, settingStyle_, precondition);
  } else {
    _redressCurrentDelivery();
  }
  if (precondition->needApproval) {
    tipsHeaderView()->showWarningMessage(settingText(kApprovalWarningKey));
    tableView()->setTableHeaderView(tipsHeaderView());
    // Set before the call below. That call turns the snapshot on, takes the upload mode away and
    // rebuilds the rows, and the snapshot switch is locked according to needApproval.
    delivery_->needApproval = true;
    _handleFileMirrorSwitchChanged(true);
  } else {
    tableView()->setTableHeaderView(nullptr);
    delivery_->needApproval = false;
  }
  _reloadView();
}

// Brings an existing link into line with the present policy: the days it has left, whether local
// security is on, and the flags the policy imposes. New links are skipped because their defaults
// were just built from the policy.
void QKDeliverySettingViewController::_redressCurrentDelivery() {
  if (!delivery_ || settingType_ == 0 || !deliveryPrecondition_) return;
  const int64_t maximum = deliveryPrecondition_->maxExpirationDays;
  if (maximum == -1) {
    // -1 stands for no limit on the days. The largest integer carries that into the expiry editor,
    // which tests for exactly this value.
    delivery_->lastDaysUntilApprovalPolicy = std::numeric_limits<int64_t>::max();
  } else {
    // Age of the link in days; a link without a creation time counts as made today.
    const int64_t days = qk_numberOfDaysFromDate(delivery_->createTime.value_or(today_), today_);
    if (days < maximum) {
      // With a maximum of 30 and a link created 10 days ago this gives 30 - 10 - 1 = 19.
      delivery_->lastDaysUntilApprovalPolicy = maximum - days - 1;
    } else {
      // The link is as old as the policy allows or older. The flag makes the expiry editor refuse
      // to open, and _shouldSaveDelivery turns the link away as long as a maximum applies.
      delivery_->expirationIsLaterThanApprovalPolicy = true;
      delivery_->lastDaysUntilApprovalPolicy = 0;
    }
  }
  // Local security.
  if (settingStyle_ == 1 && !delivery_->EODSetting) {
    // The server offers EOD but this link carries no settings for it: prepare defaults, yet leave
    // the switch off so that opening the screen does not secure the link unasked. In the other
    // cases the switch follows whether settings exist.
    delivery_->EODSetting = _defaultEODSettingWithPrecondition(deliveryPrecondition_, delivery_);
    delivery_->setSecure(false);
  } else {
    delivery_->setSecure(delivery_->EODSetting != nullptr);
  }
  // In the policy a set flag marks a restriction, so it can tighten the link but not loosen it. A
  // set readOnly or autoDelete switches the link's flag on, while a set printable or restoreable
  // switches the link's flag off. Unset policy flags leave the user's choice alone.
  if (delivery_->EODSetting && deliveryPrecondition_->EODSetting) {
    const auto& policy = *deliveryPrecondition_->EODSetting;
    auto& eod = *delivery_->EODSetting;
    if (policy.readOnly) eod.readOnly = true;
    if (policy.printable) eod.printable = false;
    if (policy.autoDelete) eod.autoDelete = true;
    if (policy.restoreable) eod.restoreable = false;
  }
}

std::shared_ptr<QKDeliveryEOD> QKDeliverySettingViewController::_defaultEODSettingWithPrecondition(
    const Precondition& precondition, const Delivery& delivery) const {
  return QKDeliveryHelper::_defaultEODSettingWithPrecondition(precondition, delivery, today_);
}

// Reloading ---------------------------------------------------------------------------

void QKDeliverySettingViewController::_reloadView() {
  if (delivery_) deliveryNameCell()->setText(delivery_->name.value_or(""));
  // The three calls update the row lists and the cells; reloadData comes last because the table
  // then asks for section sizes and rows from those lists.
  _reloadSecuritySection();
  _reloadPrivilegeSection();
  _reloadLocalSecuritySection();
  tableView()->reloadData();
}

// Much hangs on this: without the download mode the download limit is blanked and the watermark
// and local security switches are locked.
bool QKDeliverySettingViewController::hasDownloadRight() const {
  return delivery_ && delivery_->containsMode(QKDelivery::kDownloadMode);
}

void QKDeliverySettingViewController::_reloadSecuritySection() {
  if (!delivery_) return;
  // The calls to addRow here and in _reloadWaterMark fix the order: expiry, code, download times,
  // snapshot, watermark switch, watermark text. A new row has to be added at its place in this
  // sequence.
  addRow(securityCells_, expiryTimeTableViewCell());
  // No expiration date means the link does not run out.
  expiryTimeTableViewCell()->setContent(
      delivery_->expiration ? qk_intervalDisplayStringWithOtherDate(today_, *delivery_->expiration)
                            : settingText("permanent"));
  addRow(securityCells_, passwordTableViewCell());
  passwordTableViewCell()->setPassword(delivery_->passwordDescription());
  passwordTableViewCell()->setSecureTextEntry(false);
  // A folder gets no row for download times.
  if (fileModel_ && fileModel_->isDir) {
    removeRow(securityCells_, downloadTimesTableViewCell());
  } else {
    addRow(securityCells_, downloadTimesTableViewCell());
    downloadTimesTableViewCell()->setContent(delivery_->downloadTimesLimitDescription());
    downloadTimesAcceptsTaps_ = true;
    // The row stays but turns blank and ignores taps. The limit in the record is untouched, so it
    // shows again when the download mode returns.
    if (!hasDownloadRight()) {
      downloadTimesTableViewCell()->setContent(std::string());
      downloadTimesAcceptsTaps_ = false;
    }
  }
  addRow(securityCells_, fileMirrorTableViewCell());
  fileMirrorTableViewCell()->setSwitchOn(delivery_->snapshotEnable);
  // The switch can be moved only if nothing imposes the snapshot. The policy is asked first, and
  // without a policy the switch stays locked. The next two tests can lock it as well but do not
  // unlock it.
  bool snapshotEnabled = deliveryPrecondition_ && !deliveryPrecondition_->snapshotEnable;
  // Under approval a link that can be previewed or downloaded must keep its snapshot.
  if (delivery_->needApproval && (delivery_->containsMode(QKDelivery::kPreviewMode) || hasDownloadRight())) {
    snapshotEnabled = false;
  }
  // A link that had a snapshot when the screen opened can't give it up. The copy is asked because
  // delivery_ may have been changed since.
  if (settingType_ != 0 && originDelivery_ && originDelivery_->snapshotEnable) snapshotEnabled = false;
  fileMirrorTableViewCell()->setSwitchEnable(snapshotEnabled);
  _reloadWaterMark();
}

std::string QKDeliverySettingViewController::_fileModelWithFileModel(
    const std::shared_ptr<QKFileListModel>& file) const {
  // Gives the mode letters that may be granted at all: r for download, p for preview, w for
  // upload. Each needs both the user's right on the file and the letter in the policy's mode, and
  // w also needs a folder. A plain file with all rights and the policy mode "rpw" gives "rp".
  // Without a file or a policy the result is empty.
  if (!file) return {};
  const std::optional<std::string> allowed =
      deliveryPrecondition_ ? deliveryPrecondition_->mode : std::optional<std::string>();
  std::string rights;
  if (QKPriviligeHelper::canDownloadWithModel(file) && holds(allowed, 'r')) rights += 'r';
  if (QKPriviligeHelper::canPreviewWithModel(file) && holds(allowed, 'p')) rights += 'p';
  if (file->isDir && QKPriviligeHelper::canUploadWithModel(file) && holds(allowed, 'w')) rights += 'w';
  return rights;
}

std::string QKDeliverySettingViewController::_moddStringWithDelivery(
    const Delivery& delivery, const std::shared_ptr<QKFileListModel>& file) const {
  // Narrows the grantable letters to those the link has. With "rp" grantable and a link mode of
  // "p" the result is "p". Without a link the second test is skipped and all grantable letters
  // come back.
  const std::string allowed = _fileModelWithFileModel(file);
  std::string shown;
  for (char letter : {'w', 'r', 'p'}) {
    if (allowed.find(letter) == std::string::npos) continue;
    if (delivery && !holds(delivery->mode, letter)) continue;
    shown += letter;
  }
  return shown;
}

void QKDeliverySettingViewController::_reloadPrivilegeSection() {
  addRow(privilegeCells_, previewTableViewCell());
  addRow(privilegeCells_, uploadTableViewCell());
  addRow(privilegeCells_, downloadTableViewCell());
  const std::string allowed = _fileModelWithFileModel(fileModel_);
  const std::string shown = _moddStringWithDelivery(delivery_, fileModel_);
  // The switch can be moved if the letter is grantable, and it is on if the link also has it. A
  // letter in the link's mode that is not grantable therefore shows as off and locked, though the
  // record keeps it.
  const auto apply = [&](QKSwitchTableViewCell& cell, char letter) {
    cell.switchCtrol()->setEnabled(allowed.find(letter) != std::string::npos);
    cell.setSwitchOn(shown.find(letter) != std::string::npos);
  };
  apply(*uploadTableViewCell(), 'w');
  apply(*downloadTableViewCell(), 'r');
  apply(*previewTableViewCell(), 'p');
  addRow(privilegeCells_, enableOnlySigninedTableViewCell());
  enableOnlySigninedTableViewCell()->setSwitchOn(delivery_ && delivery_->needLoginVerify);
  // If the policy demands a login the switch is locked.
  enableOnlySigninedTableViewCell()->setSwitchEnable(deliveryPrecondition_ &&
                                                     !deliveryPrecondition_->needLoginVerify);
}

void QKDeliverySettingViewController::_reloadLocalSecuritySection() {
  // The rows that appear below the EOD switch, in screen order. They are added or removed as one
  // group, so the order survives switching off and on.
  const std::vector<std::shared_ptr<platform::UITableViewCell>> details = {
      localPasswordTableViewCell(), readExpiryTimeTableViewCell(), readTimesTableViewCell(),
      readingTimeTableViewCell(),   fileReadOnlyTableViewCell(),   allowPrintTableViewCell(),
      deleteWhenInvalidedTableViewCell()};
  // Without EOD on the server the section does not exist. The list is emptied so that rows from an
  // earlier load can't linger.
  if (settingStyle_ == 0 || !delivery_) {
    localSecurityCells_.clear();
    return;
  }
  addRow(localSecurityCells_, localSaftyControlTableViewCell());
  // The main switch is added first and stays visible when local security is off, since it is the
  // way to turn it on.
  localSaftyControlTableViewCell()->setSwitchEnable(_localSaftyControlSwitchEnable());
  localSaftyControlTableViewCell()->setSwitchOn(delivery_->secure);
  localSaftyControlTableViewCell()->setShowSubTitle(true);
  for (const auto& cell : details) {
    if (delivery_->secure) {
      addRow(localSecurityCells_, cell);
    } else {
      removeRow(localSecurityCells_, cell);
    }
  }
  if (!delivery_->secure) return;
  // The lines below read the settings by reference, so a secured link must have a record, even an
  // empty one.
  if (!delivery_->EODSetting) delivery_->EODSetting = std::make_shared<QKDeliveryEOD>();
  const auto& eod = *delivery_->EODSetting;
  const auto policy = deliveryPrecondition_ ? deliveryPrecondition_->EODSetting : nullptr;
  localPasswordTableViewCell()->setPassword(eod.password);
  localPasswordTableViewCell()->setSecureTextEntry(false);
  readExpiryTimeTableViewCell()->setStartDate(eod.readStartDate.value_or(today_));
  readExpiryTimeTableViewCell()->setEndDate(eod.readEndDate);
  readTimesTableViewCell()->setContent(delivery_->EODReadTimesDescription());
  readingTimeTableViewCell()->setContent(delivery_->EODReadingTimeDescription());
  fileReadOnlyTableViewCell()->setSwitchOn(eod.readOnly);
  // Flags the policy imposes are locked here; _redressCurrentDelivery has already given them their
  // imposed value in an existing link. The same pairing holds for printing and deletion below.
  fileReadOnlyTableViewCell()->switchCtrol()->setEnabled(!(policy && policy->readOnly));
  allowPrintTableViewCell()->setSwitchOn(eod.printable);
  allowPrintTableViewCell()->switchCtrol()->setEnabled(!(policy && policy->printable));
  deleteWhenInvalidedTableViewCell()->setSwitchOn(eod.autoDelete);
  deleteWhenInvalidedTableViewCell()->switchCtrol()->setEnabled(!(policy && policy->autoDelete));
}

// Watermark rules ---------------------------------------------------------------------

bool QKDeliverySettingViewController::isSupportedFile() const {
  // False too when no preview service is registered, so the file then counts as one that can't
  // show a watermark.
  auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  return preview && preview->isOneTypeOfFileSupportWaterMarkWithFileModel(fileModel_);
}

namespace delivery_setting {
namespace {

// True when the policy's own EOD settings bring a watermark. In that case its text replaces the
// user's and the local switches are locked.
bool policyCarriesLocalWaterMark(const QKDeliveryPrecondition& precondition) {
  return precondition.EODSetting && precondition.EODSetting->isWaterMarkEnable();
}

}  // namespace
}  // namespace delivery_setting

void QKDeliverySettingViewController::_reloadWaterMark() {
  addRow(securityCells_, waterMarkTableViewCell());
  addRow(securityCells_, waterMarkEditTableViewCell());
  // Switch, subtitle and text row are each derived from the rules below on every reload, so a
  // change of mode, security or policy needs no extra call to reach them.
  waterMarkTableViewCell()->setSwitchEnable(_waterMarkTableViewCellSwitchEnable());
  waterMarkTableViewCell()->setSwitchOn(delivery_ && delivery_->waterMarkEnable);
  const std::string subtitle = _waterMarkTableViewCellSubTitle();
  waterMarkTableViewCell()->setSubtitle(subtitle);
  waterMarkTableViewCell()->setShowSubTitle(!subtitle.empty());
  // The flag is kept for rowAcceptsTaps, and the arrow follows it so that a row which ignores taps
  // does not look as if it opened something.
  waterMarkEditAcceptsTaps_ = _waterMarkEditTableViewCellEnable();
  waterMarkEditTableViewCell()->setArrowIndicatorHidden(!waterMarkEditAcceptsTaps_);
  const std::string content = _waterMarkContent();
  // An empty text would leave the row blank, so it shows the word for "no".
  waterMarkEditTableViewCell()->setContent(content.empty() ? settingText("no") : content);
}

// Tells whether the user may move the watermark switch. It needs a download right and a link that
// had no watermark when opened. If the server imposes watermarks, it is free for unsupported files
// in a secured link where EOD is optional. If the server merely offers them, a supported file or a
// secured link is enough. If the server has them off, the link must be secured and the policy must
// bring no watermark of its own.
bool QKDeliverySettingViewController::_waterMarkTableViewCellSwitchEnable() const {
  if (!delivery_ || !deliveryPrecondition_) return false;
  if (!hasDownloadRight()) return false;
  // A link that already had a watermark when the screen opened can't lose it, so the copy decides
  // and not the edited record.
  if (settingType_ != 0 && originDelivery_ && originDelivery_->waterMarkEnable) return false;
  const auto& precondition = *deliveryPrecondition_;
  if (precondition.waterMarkServerOpened) {
    if (precondition.waterMarkEnable || precondition.downloadWaterMarkOpened) {
      return !isSupportedFile() && delivery_->secure && !precondition.mustUseEOD;
    }
    return isSupportedFile() || delivery_->secure;
  }
  return delivery_->secure && !policyCarriesLocalWaterMark(precondition);
}

std::string QKDeliverySettingViewController::_waterMarkTableViewCellSubTitle() const {
  return settingText("Add WaterMark Tips");
}

bool QKDeliverySettingViewController::_waterMarkEditTableViewCellEnable() const {
  if (!delivery_ || !deliveryPrecondition_) return false;
  // The text is the user's to edit only in the purely local case: the server's watermark is off,
  // the link is secured, the policy brings no text of its own and the watermark is on. Otherwise
  // the text shown comes from elsewhere or would not be used.
  return !deliveryPrecondition_->waterMarkServerOpened && delivery_->secure &&
         !policyCarriesLocalWaterMark(*deliveryPrecondition_) && delivery_->waterMarkEnable;
}

std::string QKDeliverySettingViewController::_waterMarkContent() const {
  if (!delivery_ || !deliveryPrecondition_) return {};
  const auto& precondition = *deliveryPrecondition_;
  const std::string own =
      delivery_->EODSetting ? delivery_->EODSetting->watermark.value_or("") : std::string();
  // Order of precedence: the server's text wins over everything, even if it is empty. Then comes
  // the policy's text for a secured link, and last the link's own text.
  if (precondition.waterMarkServerOpened) return precondition.waterMarkContent.value_or("");
  if (delivery_->secure && policyCarriesLocalWaterMark(precondition)) {
    return precondition.EODSetting->watermark.value_or("");
  }
  return own;
}

// Forces waterMarkEnable where the rules leave no choice and keeps the user's choice where they
// do. Handlers call it after changing the switch or the security state, and before _reloadView
// shows the result.
void QKDeliverySettingViewController::_refreshDeliveryWaterMarkState() {
  if (!delivery_ || !deliveryPrecondition_) return;
  const auto& precondition = *deliveryPrecondition_;
  // A reference, so each assignment below goes straight into the record.
  bool& flag = delivery_->waterMarkEnable;
  if (precondition.waterMarkServerOpened) {
    // The server imposes watermarks. Supported files get one in any case. Other files get one if
    // EOD is compulsory, keep the user's choice if the link is merely secured, and lose it if the
    // link is not secured.
    if (precondition.waterMarkEnable || precondition.downloadWaterMarkOpened) {
      if (isSupportedFile()) {
        flag = true;
      } else if (delivery_->secure) {
        if (precondition.mustUseEOD) flag = true;
      } else {
        flag = false;
      }
      return;
    }
    // The server offers watermarks without imposing them, so the choice stands as long as the file
    // or the secured link can carry one.
    if (isSupportedFile() || delivery_->secure) return;
    flag = false;
    return;
  }
  // The server has watermarks off, so one can exist only inside a secured link, and it is forced
  // if the policy brings its own.
  if (delivery_->secure) {
    if (policyCarriesLocalWaterMark(precondition)) flag = true;
  } else {
    flag = false;
  }
}

bool QKDeliverySettingViewController::_localSaftyControlSwitchEnable() const {
  if (!deliveryPrecondition_) return false;
  // Compulsory EOD can't be switched off.
  if (deliveryPrecondition_->mustUseEOD) return false;
  // With the server's watermark off, the policy's watermark depends on local security, so that has
  // to stay as it is.
  if (!deliveryPrecondition_->waterMarkServerOpened && policyCarriesLocalWaterMark(*deliveryPrecondition_)) {
    return false;
  }
  // Local security applies to what people download, so without that right there is nothing to
  // switch on.
  return hasDownloadRight();
}

// Switches ----------------------------------------------------------------------------

void QKDeliverySettingViewController::_handleWaterMarkSwitchChanged(bool on) {
  if (!delivery_) return;
  delivery_->waterMarkEnable = on;
  // A secured link carries its watermark text in the local settings. Switching on stores the text
  // currently in force, which may come from the server or the policy; switching off empties it.
  if (delivery_->secure) {
    if (!delivery_->EODSetting) delivery_->EODSetting = std::make_shared<QKDeliveryEOD>();
    if (on) {
      delivery_->EODSetting->watermark = _waterMarkContent();
    } else {
      delivery_->EODSetting->watermark = std::string();
    }
  }
  // Runs after the user's value is stored and may overrule it: for a supported file under an
  // imposed watermark the flag goes back to on.
  _refreshDeliveryWaterMarkState();
  _reloadView();
}

void QKDeliverySettingViewController::_handleFileMirrorSwitchChanged(bool on) {
  if (!delivery_) return;
  delivery_->snapshotEnable = on;
  // A snapshot and uploading exclude each other. _handleUploadSwitchChanged keeps the same rule
  // from the other side by clearing the snapshot.
  if (on) delivery_->removeOneMode(QKDelivery::kUploadMode);
  _reloadView();
}

void QKDeliverySettingViewController::_handlePreviewSwitchChanged(bool on) {
  if (!delivery_) return;
  if (on) {
    delivery_->addOneMode(QKDelivery::kPreviewMode);
    // Under approval, preview and upload can't stand together, and previewing calls for a
    // snapshot. The download switch follows the same rule.
    if (delivery_->needApproval) {
      delivery_->removeOneMode(QKDelivery::kUploadMode);
      delivery_->snapshotEnable = true;
    }
  } else {
    delivery_->removeOneMode(QKDelivery::kPreviewMode);
  }
  _reloadView();
}

void QKDeliverySettingViewController::_handleUploadSwitchChanged(bool on) {
  if (!delivery_) return;
  if (on) {
    delivery_->addOneMode(QKDelivery::kUploadMode);
    // Uploaded files would not be part of a frozen snapshot, so the snapshot goes off.
    delivery_->snapshotEnable = false;
    // Under approval uploading stands alone, so both reading modes are withdrawn.
    if (delivery_->needApproval) {
      delivery_->removeOneMode(QKDelivery::kPreviewMode);
      delivery_->removeOneMode(QKDelivery::kDownloadMode);
    }
  } else {
    delivery_->removeOneMode(QKDelivery::kUploadMode);
  }
  _reloadView();
}

void QKDeliverySettingViewController::_handleDownloadSwitchChanged(bool on) {
  if (!delivery_) return;
  if (on) {
    delivery_->addOneMode(QKDelivery::kDownloadMode);
    // Gives back what switching off had taken away, and just that: a remembered 0, or -1 for
    // nothing remembered, leaves the flags as they are.
    if (lastSecureState_ == 1) delivery_->setSecure(true);
    if (lastWaterMarkState_ == 1) delivery_->waterMarkEnable = true;
    if (delivery_->needApproval) {
      delivery_->removeOneMode(QKDelivery::kUploadMode);
      delivery_->snapshotEnable = true;
    }
  } else {
    delivery_->removeOneMode(QKDelivery::kDownloadMode);
    // Remember both states before they are cleared below. With security on and the watermark off
    // this stores 1 and 0, so switching download on again restores security but no watermark.
    lastSecureState_ = delivery_->secure ? 1 : 0;
    lastWaterMarkState_ = delivery_->waterMarkEnable ? 1 : 0;
    delivery_->setSecure(false);
    delivery_->waterMarkEnable = false;
  }
  _reloadView();
}

void QKDeliverySettingViewController::_handleEnableOnlySigninedSwitchChanged(bool on) {
  if (!delivery_) return;
  delivery_->needLoginVerify = on;
  // The login rule touches no other section, so rebuilding this one is enough.
  _reloadPrivilegeSection();
  tableView()->reloadData();
}

void QKDeliverySettingViewController::_handleLocalSaftyControlSwitchChanged(bool on) {
  if (!delivery_) return;
  // Defaults are needed only if the link has no local settings yet; existing ones are kept. This
  // comes before setSecure so that the rows about to appear have values to show.
  if (on && !delivery_->EODSetting) {
    delivery_->EODSetting = _defaultEODSettingWithPrecondition(deliveryPrecondition_, delivery_);
  }
  delivery_->setSecure(on);
  // Whether a watermark is possible or compulsory depends on the secure flag just set, so it is
  // settled after that and before the rows are rebuilt.
  _refreshDeliveryWaterMarkState();
  _reloadView();
}

void QKDeliverySettingViewController::_handleFileReadOnlySwitchChanged(bool on) {
  // The row exists only for a secured link, but the settings are checked again because the
  // callback can't rely on that. The print and deletion switches do the same.
  if (!delivery_ || !delivery_->EODSetting) return;
  delivery_->EODSetting->readOnly = on;
  _reloadLocalSecuritySection();
  tableView()->reloadData();
}

void QKDeliverySettingViewController::_handleAllowPrintSwitchChanged(bool on) {
  if (!delivery_ || !delivery_->EODSetting) return;
  // Affects the local settings alone, so the other sections need no rebuild.
  delivery_->EODSetting->printable = on;
  _reloadLocalSecuritySection();
  tableView()->reloadData();
}

void QKDeliverySettingViewController::_handleDeleteWhenInvalidedSwitchChanged(bool on) {
  if (!delivery_ || !delivery_->EODSetting) return;
  delivery_->EODSetting->autoDelete = on;
  _reloadLocalSecuritySection();
  tableView()->reloadData();
}

// Tap editors -------------------------------------------------------------------------

void QKDeliverySettingViewController::endEditingInKeyWindow() const {
  // Called before an editor opens and while the table scrolls, so that the keyboard for the name
  // field does not stay in the way. Without a key window there is nothing to close.
  if (auto window = platform::UIApplication::sharedApplication().keyWindow()) {
    (void)window->endEditing(true);
  }
}

void QKDeliverySettingViewController::pushDatePicker(long tag, NSDate maximum,
                                                     std::optional<NSDate> preselected,
                                                     bool canPermanent) {
  // Opens one kind of picker for three different dates. The tag comes back in the delegate methods
  // and tells them which date was chosen, so each caller needs its own. Days before today_ and
  // after the maximum are disabled, and the picker starts on today_ if no date was set.
  auto picker = QKDatePickerViewController::datePickerControllerWithSelection(QKCalendarSelectionSingle);
  picker->setMinimumEnabledDate(today_);
  picker->setMaximumEnabledDate(maximum);
  picker->setDefaultRange(QKCalendarDateRange::rangeWithOneDate(preselected.value_or(today_)));
  picker->setCanPermanent(canPermanent);
  picker->setTag(tag);
  picker->setDelegate(std::static_pointer_cast<QKDatePickerViewControllerDelegate>(
      sharedAs<QKDeliverySettingViewController>()));
  picker->pushFromViewController(sharedAs<QKDeliverySettingViewController>());
}

void QKDeliverySettingViewController::_handleExpiryTimeCellTaped() {
  endEditingInKeyWindow();
  if (!delivery_) return;
  // Set by _redressCurrentDelivery when the link has used up its days; no date could be valid, so
  // the picker does not open.
  if (delivery_->expirationIsLaterThanApprovalPolicy) {
    settingToast(settingText("Expired, cannot be modified"));
    return;
  }
  NSDate latest = tenYearsAhead(today_);
  if (settingType_ != 0) {
    const int64_t budget = delivery_->lastDaysUntilApprovalPolicy;
    // The largest integer means no limit, so the ten-year bound stays. It must be caught here
    // because adding that many days would not give a usable date.
    if (budget != std::numeric_limits<int64_t>::max()) {
      latest = lastSecondAfter(today_, std::max<int64_t>(budget, 1) - 1);
    }
  } else if (deliveryPrecondition_ && deliveryPrecondition_->maxExpirationDays != -1) {
    // Today counts as the first day, so a maximum of 30 ends 29 days from now. That matches
    // _shouldSaveDelivery, which accepts 29 days and refuses 30. Raising the limit to at least 1
    // keeps the offset from going below 0.
    latest = lastSecondAfter(today_, std::max<int64_t>(deliveryPrecondition_->maxExpirationDays, 1) - 1);
  }
  pushDatePicker(kValidityPickerTag, latest, delivery_->expiration, true);
}

void QKDeliverySettingViewController::_handlePasswordCellTaped() {
  endEditingInKeyWindow();
  if (!delivery_) return;
  auto none = noLimitItem("Do not encrypt");
  auto code = codeItem(kMaximumPasswordLength, delivery_->password);
  code->setPromptMessage(settingText("Passwords can only contain letters or numbers"));
  auto group = QKOptionsGroup::groupWithItems({none, code});
  // If the policy demands a code, "do not encrypt" can't be chosen and the code is preselected,
  // whatever the link had before.
  const bool isProtected = deliveryPrecondition_ && deliveryPrecondition_->isProtected;
  none->setSelectable(!isProtected);
  group->setIndexOfSelectedItem(isProtected || delivery_->hasPassword ? 1 : 0);
  auto options = QKOptionsController::optionsControllerWithTitle(settingText("Extraction code settings"));
  options->setItemGroup(group);
  // Choosing the code option with an empty field fills in a random code, so the user can confirm
  // at once. A code that is already there is kept.
  options->setSelectItemBlock([](const std::shared_ptr<QKOptionsGroup>& chosen) {
    auto item = chosen->selectedItem();
    if (item && item->tag() == 1 && qk_isEmptyWithString(item->value())) {
      item->setValue(qk_randomDeliveryPassword());
    }
  });
  auto weak = weakSelf();
  options->setConfirmBlock([weak, isProtected](const std::shared_ptr<QKOptionsGroup>& chosen) {
    auto self = weak.lock();
    if (!self || !self->delivery_) return;
    auto item = chosen->selectedItem();
    if (item && item->tag() == 1) {
      // password and hasPassword have to change together, here and in the branch that removes the
      // code.
      self->delivery_->password = qk_trim(item->value().value_or(""));
      self->delivery_->hasPassword = true;
    } else if (isProtected) {
      settingToast(settingText("Please enter your password."));
      // Leaves before the record is changed, so a refused choice keeps the old code.
      return;
    } else {
      self->delivery_->password = std::string();
      self->delivery_->hasPassword = false;
    }
    self->_reloadSecuritySection();
    self->tableView()->reloadData();
  });
  options->pushFromViewController(sharedAs<QKDeliverySettingViewController>());
}

void QKDeliverySettingViewController::_handleDownloadTimesCellTaped() {
  endEditingInKeyWindow();
  if (!delivery_) return;
  auto none = noLimitItem("No limit");
  auto number = std::make_shared<QKNumberOptionsItem>();
  number->setTag(1);
  number->setTitle(settingText("Limit downloading times"));
  number->setMinimumNumber(1);
  number->setMaximumNumber(kMaximumCount);
  // 10 is only a suggestion for a link without a limit. It is stored if the user picks the limit
  // option, not if "No limit" stays selected.
  number->setValue(delivery_->downloadTimesLimit != -1 ? std::to_string(delivery_->downloadTimesLimit)
                                                       : std::string("10"));
  number->setPromptMessage(settingRange(1, kMaximumCount));
  auto group = QKOptionsGroup::groupWithItems({none, number});
  const int64_t maximum = deliveryPrecondition_ ? deliveryPrecondition_->maximumDownloadTimes : -1;
  // The policy sets a maximum, so "no limit" is locked. With a maximum of 20, a new link may ask
  // for up to 20, and an existing link downloaded 5 times for up to 15. One downloaded 20 times or
  // more gets the range 0 to 0, and _shouldSaveDelivery refuses a limit of 0.
  if (maximum != -1) {
    none->setSelectable(false);
    group->setIndexOfSelectedItem(1);
    if (settingType_ == 0) {
      number->setMaximumNumber(maximum);
    } else if (maximum <= delivery_->downloadTimes) {
      number->setMinimumNumber(0);
      number->setMaximumNumber(0);
    } else {
      number->setMaximumNumber(maximum - delivery_->downloadTimes);
    }
    // Built after the bounds are final, so the prompt names the reduced number, such as 15, and
    // not the policy's 20.
    number->setPromptMessage(
        settingFormat("Download times can be entered up to %@ times", number->maximumNumber()));
  } else {
    group->setIndexOfSelectedItem(delivery_->downloadTimesLimit != -1 ? 1 : 0);
  }
  auto options = QKOptionsController::optionsControllerWithTitle(settingText("Set downloading times"));
  options->setItemGroup(group);
  auto weak = weakSelf();
  options->setConfirmBlock([weak](const std::shared_ptr<QKOptionsGroup>& chosen) {
    auto self = weak.lock();
    if (!self || !self->delivery_) return;
    auto item = chosen->selectedItem();
    // Anything but the number option, including no selection at all, is stored as -1 for no limit.
    self->delivery_->downloadTimesLimit = item && item->tag() == 1 ? itemNumber(item) : -1;
    self->_reloadSecuritySection();
    self->tableView()->reloadData();
  });
  options->pushFromViewController(sharedAs<QKDeliverySettingViewController>());
}

void QKDeliverySettingViewController::_handleWaterEditCellTaped() {
  endEditingInKeyWindow();
  auto screen = std::make_shared<QKDeliveryWaterMarkSettingViewController>();
  // Reached only while rowAcceptsTaps lets the row through, so the text edited here is the link's
  // own and not the server's or the policy's.
  screen->setMinimumTextLength(1);
  screen->setMaximumTextLength(kMaximumWaterMarkLength);
  screen->setIllegalSpecialCharacters(std::string(kWaterMarkForbiddenCharacters));
  auto weak = weakSelf();
  screen->setConfirmBlock([weak](const std::string& text) {
    auto self = weak.lock();
    if (!self || !self->delivery_) return;
    // The text lives in the local settings, which may not exist yet.
    if (!self->delivery_->EODSetting) self->delivery_->EODSetting = std::make_shared<QKDeliveryEOD>();
    self->delivery_->EODSetting->watermark = text;
    // The row that shows the text belongs to the security section, although the text is stored
    // with the local settings.
    self->_reloadSecuritySection();
    self->tableView()->reloadData();
  });
  screen->presentFromViewController(sharedAs<QKDeliverySettingViewController>());
}

void QKDeliverySettingViewController::_handleLocalPasswordCellTaped() {
  endEditingInKeyWindow();
  if (!delivery_ || !delivery_->EODSetting) return;
  auto none = noLimitItem("Do not encrypt");
  auto code = codeItem(kMaximumLocalPasswordLength, delivery_->EODSetting->password);
  code->setPromptMessage(settingFormat("Passwords can only contain letters or numbers",
                                       static_cast<int64_t>(kMaximumLocalPasswordLength)));
  auto group = QKOptionsGroup::groupWithItems({none, code});
  const auto policy = deliveryPrecondition_ ? deliveryPrecondition_->EODSetting : nullptr;
  // A non-empty code in the policy means that a local code is compulsory; the policy's code itself
  // is not shown to the user here.
  const bool required = policy && notEmpty(policy->password);
  none->setSelectable(!required);
  group->setIndexOfSelectedItem(required || notEmpty(delivery_->EODSetting->password) ? 1 : 0);
  // Copied now because the select block below has no access to the screen. It holds the link's
  // code as it was when the editor opened.
  const std::optional<std::string> linkCode = delivery_->password;
  auto options = QKOptionsController::optionsControllerWithTitle(settingText("Extraction code settings"));
  options->setItemGroup(group);
  options->setSelectItemBlock([linkCode](const std::shared_ptr<QKOptionsGroup>& chosen) {
    auto item = chosen->selectedItem();
    if (item && item->tag() == 1 && qk_isEmptyWithString(item->value())) {
      // An empty field is offered the link's own code first, so that one code can serve for both;
      // a random one is made only if the link has none.
      item->setValue(notEmpty(linkCode) ? *linkCode : qk_randomDeliveryPassword());
    }
  });
  auto weak = weakSelf();
  options->setConfirmBlock([weak, required](const std::shared_ptr<QKOptionsGroup>& chosen) {
    auto self = weak.lock();
    if (!self || !self->delivery_ || !self->delivery_->EODSetting) return;
    auto item = chosen->selectedItem();
    if (item && item->tag() == 1) {
      self->delivery_->EODSetting->password = qk_trim(item->value().value_or(""));
    } else if (required) {
      settingToast(settingText("Please enter your password."));
      return;
    } else {
      self->delivery_->EODSetting->password = std::string();
    }
    self->_reloadLocalSecuritySection();
    self->tableView()->reloadData();
  });
  options->pushFromViewController(sharedAs<QKDeliverySettingViewController>());
}

void QKDeliverySettingViewController::_handleReadExpiryStartDateTaped() {
  endEditingInKeyWindow();
  if (!delivery_ || !delivery_->EODSetting) return;
  // The start can't be permanent, so that choice is off here;
  // datePickerControllerDidSelectPermanentDate ignores this tag as well. The end date below may be
  // left open.
  pushDatePicker(kReadStartPickerTag, tenYearsAhead(today_), delivery_->EODSetting->readStartDate, false);
}

void QKDeliverySettingViewController::_handleReadExpiryEndDateTaped() {
  endEditingInKeyWindow();
  if (!delivery_ || !delivery_->EODSetting) return;
  pushDatePicker(kReadEndPickerTag, tenYearsAhead(today_), delivery_->EODSetting->readEndDate, true);
}

// Shared editor for the read count and the read duration. The caller must have checked that
// delivery_ and its EODSetting exist. The member pointer names one field that is read in the link,
// read in the policy as its limit, and written on confirmation, so the three can't get mixed up.
// setMaximum is a function because the two item types are set through their own pointers.
void QKDeliverySettingViewController::pushLocalCountEditor(const LocalCountEditor& editor) {
  auto& eod = *delivery_->EODSetting;
  const int64_t current = eod.*editor.field;
  auto none = noLimitItem("No limit");
  editor.item->setTag(1);
  editor.item->setPromptMessage(settingRange(1, kMaximumCount));
  // The general bound goes in first, and a policy limit below replaces both it and the prompt.
  editor.setMaximum(kMaximumCount);
  auto group = QKOptionsGroup::groupWithItems({none, editor.item});
  const auto policy = deliveryPrecondition_ ? deliveryPrecondition_->EODSetting : nullptr;
  const int64_t limit = policy ? (*policy).*editor.field : -1;
  // With a policy limit of 5, "no limit" is locked, the maximum becomes 5 and the prompt names 5.
  // A limit below 1, including -1, leaves the general bounds and the free choice in place.
  if (limit >= 1) {
    none->setSelectable(false);
    editor.setMaximum(limit);
    editor.item->setPromptMessage(settingFormat(editor.policyPromptKey, limit));
    group->setIndexOfSelectedItem(1);
  } else {
    group->setIndexOfSelectedItem(current != -1 ? 1 : 0);
  }
  auto options = QKOptionsController::optionsControllerWithTitle(settingText(editor.screenTitle));
  options->setItemGroup(group);
  auto weak = weakSelf();
  // Takes the field but not the eod reference from above: the settings could be replaced or gone
  // by the time the user confirms, so they are looked up again.
  options->setConfirmBlock([weak, field = editor.field](const std::shared_ptr<QKOptionsGroup>& chosen) {
    auto self = weak.lock();
    if (!self || !self->delivery_ || !self->delivery_->EODSetting) return;
    auto item = chosen->selectedItem();
    (*self->delivery_->EODSetting).*field = item && item->tag() == 1 ? itemNumber(item) : -1;
    self->_reloadLocalSecuritySection();
    self->tableView()->reloadData();
  });
  options->pushFromViewController(sharedAs<QKDeliverySettingViewController>());
}

void QKDeliverySettingViewController::_handleReadTimesCellTaped() {
  endEditingInKeyWindow();
  if (!delivery_ || !delivery_->EODSetting) return;
  // -1 means unlimited reads; the editor then suggests 10.
  const int64_t reads = delivery_->EODSetting->readTimes;
  auto number = std::make_shared<QKNumberOptionsItem>();
  number->setTitle(settingText("Limit preview times"));
  number->setMinimumNumber(1);
  number->setValue(reads != -1 ? std::to_string(reads) : std::string("10"));
  pushLocalCountEditor({.screenTitle = "Set preview times",
                        .policyPromptKey = "Read times can be entered up to %@ times",
                        .item = number,
                        .setMaximum = [number](int64_t maximum) { number->setMaximumNumber(maximum); },
                        .field = &QKDeliveryEODFields::readTimes});
}

void QKDeliverySettingViewController::_handleReadingTimeCellTaped() {
  endEditingInKeyWindow();
  if (!delivery_ || !delivery_->EODSetting) return;
  const int64_t hours = delivery_->EODSetting->readingTime;
  // The item takes an unsigned number, and -1 would turn into a huge one, so an unlimited duration
  // passes 0 here. setNumber below then puts in the real hours, or 10 as a suggestion.
  auto time = QKTimeOptionsItem::itemWithHours(hours == -1 ? 0 : static_cast<unsigned long>(hours));
  time->setTitle(settingText("Limit preview duration"));
  time->setMinimumNumber(1);
  time->setNumber(hours == -1 ? 10 : hours);
  pushLocalCountEditor({.screenTitle = "Set preview duration",
                        .policyPromptKey = "Read duration can be entered up to %@ times",
                        .item = time,
                        .setMaximum = [time](int64_t maximum) { time->setMaximumNumber(maximum); },
                        .field = &QKDeliveryEODFields::readingTime});
}

void QKDeliverySettingViewController::datePickerControllerDidSelectedDateWithRange(
    QKDatePickerViewController& picker, QKCalendar&, const Range& range) {
  // A single-date picker delivers its day as the start of the range; without it there is nothing
  // to store.
  if (!delivery_ || !range || !range->startDate()) return;
  const NSDate chosen = *range->startDate();
  switch (picker.tag()) {
    case kValidityPickerTag:
      // Moved to the last second so that the link works through the whole chosen day.
      // hasExpiration has to be set with the date, as the permanent choice clears both.
      delivery_->expiration = qk_lastSecendDateOfDay(chosen);
      delivery_->hasExpiration = true;
      _reloadSecuritySection();
      break;
    case kReadStartPickerTag:
      // The reading dates are stored as the picker gives them, without the shift to the end of the
      // day.
      if (delivery_->EODSetting) delivery_->EODSetting->readStartDate = chosen;
      _reloadLocalSecuritySection();
      break;
    case kReadEndPickerTag:
      if (delivery_->EODSetting) delivery_->EODSetting->readEndDate = chosen;
      _reloadLocalSecuritySection();
      break;
    default:
      // A tag from none of the three pickers changes nothing, so no table reload is needed.
      return;
  }
  tableView()->reloadData();
}

void QKDeliverySettingViewController::datePickerControllerDidSelectPermanentDate(
    QKDatePickerViewController& picker, QKCalendar&) {
  if (!delivery_) return;
  if (picker.tag() == kValidityPickerTag) {
    // An empty date is what the expiry row shows as permanent. If the policy limits the days,
    // _shouldSaveDelivery refuses it later.
    delivery_->expiration.reset();
    delivery_->hasExpiration = false;
    _reloadSecuritySection();
  } else if (picker.tag() == kReadEndPickerTag) {
    if (delivery_->EODSetting) delivery_->EODSetting->readEndDate.reset();
    _reloadLocalSecuritySection();
  } else {
    return;
  }
  tableView()->reloadData();
}

// Saving ------------------------------------------------------------------------------

void QKDeliverySettingViewController::_handleBottomBarConfirmed() {
  // Without an approval step the record goes straight to saving; with one, the user first writes a
  // note in the approval view. Validation runs inside _saveDelivery, so in the second case it
  // comes after the note.
  if (!deliveryPrecondition_ || !deliveryPrecondition_->needApproval) {
    _saveDelivery();
    return;
  }
  endEditingInKeyWindow();
  _showApprovalMenuWithApprovers(deliveryPrecondition_->approvers.value_or(
      std::vector<std::shared_ptr<QKApprover>>{}));
}

void QKDeliverySettingViewController::_showApprovalMenuWithApprovers(
    const std::vector<std::shared_ptr<QKApprover>>& approvers) {
  auto weak = weakSelf();
  QKApprovalHelper::showApprovalCommitViewWithApprovers(
      approvers, [weak](bool confirmed, const std::string& note) {
        auto self = weak.lock();
        // Cancelling leaves the record and the screen as they were.
        if (!self || !confirmed || !self->delivery_) return;
        self->delivery_->approvalDescription = note;
        self->_saveDelivery();
      });
}

// Checks the record in a fixed order and stops at the first failure, so the user sees one message
// at a time. First come the name, code, download limit and expiry, which apply to all links; then
// the local settings of a secured link; and last the limits of a policy that makes EOD compulsory.
bool QKDeliverySettingViewController::_shouldSaveDelivery() {
  if (!delivery_) return false;
  Delivery link = delivery_;
  // link points to the same record as delivery_, so the typed name is kept there even if a later
  // check fails.
  link->name = deliveryNameCell()->text();
  if (qk_isEmptyWithString(link->name)) {
    settingToast(settingText("Please input title"));
    return false;
  }
  // Counted in UTF-16 units, so one emoji outside the basic plane takes up two of the allowed
  // length.
  if (qk_utf16Length(*link->name) > kMaximumNameLength) {
    settingToast(settingFormat("Length of title can not be longer than %@",
                               static_cast<int64_t>(kMaximumNameLength)));
    return false;
  }
  // An empty code means no code and is not checked for its form.
  if (notEmpty(link->password) &&
      !QKDeliveryHelper::validateDeliveryPassword(*link->password, kMaximumPasswordLength, true)) {
    return false;
  }
  const auto& precondition = deliveryPrecondition_;
  const int64_t limit = link->downloadTimesLimit;
  const int64_t maximumDownloads = precondition ? precondition->maximumDownloadTimes : -1;
  // 0 is neither a usable limit nor the -1 for no limit. It can come from the number editor when
  // an existing link has used up the policy's downloads.
  if (limit == 0) {
    settingToast(settingText("Please enter the content"));
    return false;
  }
  if (maximumDownloads != -1) {
    if (limit > maximumDownloads) {
      settingToast(settingFormat("Download times can be entered up to %@ times", maximumDownloads));
      return false;
    }
  } else if (limit != -1 && (limit < 1 || limit > kMaximumCount)) {
    settingToast(settingRange(1, kMaximumCount));
    return false;
  }
  const int64_t maximumDays = precondition ? precondition->maxExpirationDays : -1;
  if (maximumDays != -1) {
    // If the policy limits the days, a permanent link counts as too long.
    if (!link->expiration) {
      settingToast(settingText("The link validity period has exceeded the maximum limit"));
      return false;
    }
    if (link->expirationIsLaterThanApprovalPolicy) {
      settingToast(settingText("Expired, cannot be modified"));
      return false;
    }
    // An existing link is measured from its creation, so saving it again does not win it more
    // days.
    const NSDate start = settingType_ != 0 ? link->createTime.value_or(today_) : today_;
    // With a maximum of 30, an expiry 29 days after the start passes and one 30 days after is
    // refused, because the first day counts.
    if (qk_numberOfDaysFromDate(start, *link->expiration) >= maximumDays) {
      settingToast(settingText("The link validity period has exceeded the maximum limit"));
      return false;
    }
  }
  // The rest concerns local settings, which mean nothing for a link that is not secured.
  if (!link->secure) return true;
  // An empty record stands in for missing settings so that the checks below need no test for null.
  // It is not stored in the link.
  const auto eod = link->EODSetting ? link->EODSetting : std::make_shared<QKDeliveryEOD>();
  // The user has to supply a text only if the watermark was a free choice and not imposed by the
  // policy.
  if (precondition && !precondition->waterMarkEnable && link->waterMarkEnable &&
      qk_isEmptyWithString(eod->watermark)) {
    settingToast(settingText("Please enter the content of watermark"));
    return false;
  }
  if (!eod->readStartDate) {
    settingToast(settingText("Please enter the reading start time"));
    return false;
  }
  // A missing end date means reading stays open and is not compared; it matters only if the policy
  // limits the days, further down.
  if (eod->readEndDate && qk_laterThanDate(*eod->readStartDate, *eod->readEndDate)) {
    settingToast(settingText("End date is greater than start date"));
    return false;
  }
  // Policy limits on local settings bind only where EOD is compulsory. Elsewhere the checks end
  // here.
  if (!precondition || !precondition->mustUseEOD) return true;
  const auto policy = precondition->EODSetting ? precondition->EODSetting : std::make_shared<QKDeliveryEOD>();
  if (policy->maxExpirationDays != -1) {
    // With a limit of 7 days the end may lie 6 days after the start but not 7, and an open end is
    // refused.
    if (!eod->readEndDate ||
        qk_numberOfDaysFromDate(*eod->readStartDate, *eod->readEndDate) >= policy->maxExpirationDays) {
      settingToast(settingFormat("The reading validity period can be up to %@ days", policy->maxExpirationDays));
      return false;
    }
  }
  // The policy's code is not compared with the user's; its presence just makes a local code
  // compulsory.
  if (notEmpty(policy->password)) {
    if (qk_isEmptyWithString(eod->password)) {
      settingToast(settingText("Please enter the content"));
      return false;
    }
    if (!QKDeliveryHelper::validateDeliveryPassword(*eod->password, kMaximumLocalPasswordLength, true)) {
      return false;
    }
  }
  // Checks one count and reports its own failure. With a policy value of 5, a count of 6 is
  // refused with 5 in the message. If the policy value is -1, the count may be -1 for no limit or
  // lie between 1 and kMaximumCount.
  const auto countFits = [](int64_t value, int64_t policyValue, const char* policyKey) {
    if (policyValue != -1) {
      if (value > policyValue) {
        settingToast(settingFormat(policyKey, policyValue));
        return false;
      }
    } else if (value != -1 && (value < 1 || value > kMaximumCount)) {
      settingToast(settingRange(1, kMaximumCount));
      return false;
    }
    return true;
  };
  // Returns before the duration is looked at, so two bad counts do not raise two messages.
  if (!countFits(eod->readTimes, policy->readTimes, "Read times can be entered up to %@ times")) return false;
  return countFits(eod->readingTime, policy->readingTime, "Read duration can be entered up to %@ times");
}

QKDeliverySettingViewController::Delivery QKDeliverySettingViewController::commitCopy() const {
  if (!delivery_) return nullptr;
  auto copy = delivery_->copy();
  // The record on the screen stays as the user left it.
  if (copy->EODSetting) copy->EODSetting = copy->EODSetting->copy();
  // The link's flag speaks for the server's watermark. Where the server has that off, the flag is
  // cleared in the copy, while a local watermark text still travels in EODSetting.
  if (deliveryPrecondition_ && !deliveryPrecondition_->waterMarkServerOpened) copy->waterMarkEnable = false;
  return copy;
}

// Replaces the code in the copy by its encrypted form. It must be given a commitCopy and not
// delivery_, because the plain code is lost. True also means there was no code to encrypt; false
// means the copy must not be sent. It may wait for the server's key.
bool QKDeliverySettingViewController::encryptCode(QKNetWork& facade, QKDelivery& copy) {
  if (!notEmpty(copy.password)) return true;
  // Never sent in clear: without the server's key there is nothing to send.
  auto encrypted = QKPasswordHelper::encryptedStringWithPassword(facade.session(), *copy.password,
                                                                 facade.transportEnvironment());
  if (!encrypted || encrypted->empty()) return false;
  copy.password = *encrypted;
  return true;
}

QKDeliverySettingViewController::Delivery QKDeliverySettingViewController::_willCommitedDelivery() const {
  auto copy = commitCopy();
  // The same two steps as in _saveDelivery, but on the calling thread, which therefore may have to
  // wait for the key. Null means there is no record or the code could not be encrypted.
  if (!copy || !encryptCode(*userFacade(), *copy)) return nullptr;
  return copy;
}

void QKDeliverySettingViewController::_saveDelivery() {
  if (!_shouldSaveDelivery()) return;
  // Taken before the work moves to another queue, so edits made while the request runs do not
  // change what is sent.
  auto copy = commitCopy();
  if (!copy) return;
  // The view, file and facade are held by the blocks themselves. The indicator can thus be removed
  // and the request finished even if the user has left the screen.
  auto shown = view();
  QKHUDHelper::showHUDLoadingInView(shown);
  auto weak = weakSelf();
  auto file = fileModel_;
  // The server's key may have to be fetched, which the main queue must not
  // wait for.
  platform::DispatchQueue::global().async([weak, facade = userFacade(), copy, shown, file] {
    const bool encrypted = encryptCode(*facade, *copy);
    // Back to the main queue before touching the indicator or starting the request.
    platform::DispatchQueue::main().async([weak, facade, copy, shown, file, encrypted] {
      if (!encrypted) {
        QKHUDHelper::hideHUDLoadingInView(shown);
        QKHUDHelper::showToastWithMessage(settingText("Operation failed"));
        return;
      }
      facade->createAnDelivery(
          copy, file, [weak, shown](bool success, const QKNetWork::ErrorRef& error, Delivery saved) {
            // Comes before the test for the screen, so the indicator goes away in each outcome.
            QKHUDHelper::hideHUDLoadingInView(shown);
            auto self = weak.lock();
            if (!self) return;
            if (!success) {
              if (error) QKHUDHelper::showToastWithMessage(error->message);
              return;
            }
            self->_didCreateAnDelivery(saved);
          });
    });
  });
}

void QKDeliverySettingViewController::_didCreateAnDelivery(const Delivery& saved) {
  // A link without an address is of no use to the caller, so the screen stays open and the block
  // is not called.
  if (!saved || qk_isEmptyWithString(saved->url)) {
    // Accepted but unreadable: say so, keep what the user entered.
    QKHUDHelper::showToastWithMessage(settingText("Operation failed"));
    return;
  }
  // A strong reference, because leaving the navigation stack may release the screen while the
  // block still needs it.
  auto self = sharedAs<QKDeliverySettingViewController>();
  auto block = didDeliveryCreatedBlock_;
  auto navigation = navigationController();
  // With no navigation stack, or as the first screen in one, there is nothing to go back to, so
  // the screen has to be dismissed.
  const bool alone = !navigation || navigation->viewControllers().empty() ||
                     navigation->viewControllers().front().get() == this;
  if (alone) {
    // Here the block waits until the dismissal has finished, so it can present something of its
    // own. After a pop it is called at once.
    dismissViewControllerAnimated(true, [self, block, saved] {
      if (block) block(self, saved);
    });
    return;
  }
  navigation->popViewControllerAnimated(true);
  if (block) block(self, saved);
}

// The table ---------------------------------------------------------------------------

const QKDeliverySettingViewController::Cells* QKDeliverySettingViewController::cellsOfSection(
    long section) const {
  // Section 0 is missing on purpose: it has just the name row and no list, and its callers deal
  // with it before they ask. Null stands for a section without rows.
  switch (section) {
    case 1:
      return &securityCells_;
    case 2:
      return &privilegeCells_;
    case 3:
      return settingStyle_ == 1 ? &localSecurityCells_ : nullptr;
    default:
      return nullptr;
  }
}

long QKDeliverySettingViewController::numberOfSectionsInTableView(platform::UITableView&) {
  // The EOD section exists only in style 1. This must agree with cellsOfSection, which returns a
  // list for section 3 under the same condition.
  return settingStyle_ == 1 ? 4 : 3;
}

long QKDeliverySettingViewController::tableViewNumberOfRowsInSection(platform::UITableView&,
                                                                     long section) {
  if (section == 0) return 1;
  const Cells* cells = cellsOfSection(section);
  return cells ? static_cast<long>(cells->size()) : 0;
}

std::shared_ptr<platform::UITableViewCell> QKDeliverySettingViewController::_cellAtIndexPath(
    const NSIndexPath& path) {
  // The one place that turns a path into a row, used for cells, heights and taps alike. Paths
  // outside the current lists give null, so a list that has just become shorter does no harm.
  if (path.section == 0) return path.row == 0 ? deliveryNameCell() : nullptr;
  const Cells* cells = cellsOfSection(path.section);
  if (!cells || path.row < 0 || path.row >= static_cast<long>(cells->size())) return nullptr;
  return (*cells)[static_cast<size_t>(path.row)];
}

std::shared_ptr<platform::UITableViewCell> QKDeliverySettingViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const NSIndexPath& path) {
  auto cell = _cellAtIndexPath(path);
  // The table must be given a cell, so an unknown path gets an empty one.
  if (!cell) return std::make_shared<platform::UITableViewCell>();
  qk_addLinesForCell(table, *cell, path,
                     QKCellLines{.leftMargin = 10,
                                 .lineColor = qk_deliverySettingRGB(238, 238, 238),
                                 .needHeaderLine = false,
                                 .needFooterLine = false});
  return cell;
}

platform::CGFloat QKDeliverySettingViewController::tableViewHeightForRowAtIndexPath(
    platform::UITableView&, const NSIndexPath& path) {
  // Rows know their own height. A path without a row, or a cell of another type, takes no space.
  auto cell = std::dynamic_pointer_cast<QKBaseTableViewCell>(_cellAtIndexPath(path));
  return cell ? cell->displayViewHeight() : 0;
}

std::shared_ptr<platform::UIView> QKDeliverySettingViewController::tableViewViewForHeaderInSection(
    platform::UITableView& table, long section) {
  // The position is the section number, so the order has to match cellsOfSection. The last title
  // is used only when the EOD section is shown.
  static const char* const keys[] = {"Memo", "Safty", "Permission", "EOD"};
  if (section < 0 || section > 3) return nullptr;
  auto header = std::dynamic_pointer_cast<QKDeliverySettingGroupSectionView>(
      table.dequeueReusableHeaderFooterViewWithIdentifier(QKDeliverySettingGroupSectionView::reuseIdentifier()));
  // Nothing to reuse, or a view of another type: make a new header.
  if (!header) header = std::make_shared<QKDeliverySettingGroupSectionView>();
  header->setTitle(settingText(keys[section]));
  return header;
}

void QKDeliverySettingViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                       const NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  auto cell = _cellAtIndexPath(path);
  if (!cell || !rowAcceptsTaps(*cell)) return;
  // Compares with the stored pointers and not the getters, so a tap creates no rows. cell is not
  // null here, so rows that were never made can't match. Switch rows and the name row fall through
  // without effect.
  if (cell == expiryTimeTableViewCell_) {
    _handleExpiryTimeCellTaped();
  } else if (cell == passwordTableViewCell_) {
    _handlePasswordCellTaped();
  } else if (cell == downloadTimesTableViewCell_) {
    _handleDownloadTimesCellTaped();
  } else if (cell == waterMarkEditTableViewCell_) {
    _handleWaterEditCellTaped();
  } else if (cell == localPasswordTableViewCell_) {
    _handleLocalPasswordCellTaped();
  } else if (cell == readTimesTableViewCell_) {
    _handleReadTimesCellTaped();
  } else if (cell == readingTimeTableViewCell_) {
    _handleReadingTimeCellTaped();
  }
}

void QKDeliverySettingViewController::scrollViewDidScroll(platform::UIScrollView&) {
  endEditingInKeyWindow();
}
