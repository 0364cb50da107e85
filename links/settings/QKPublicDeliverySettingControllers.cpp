/*
 * Drives the tables of three link settings screens: section and row numbers pick the cells,
 * headers and footers, and switches or option panels write the user's choices into the link's
 * record. The normal screen works out its cells afresh from the current state whenever the table
 * asks for one. The safe screen adds section 4 on top and passes the other sections up to the
 * normal one. The last screen caches its section list in _reloadRedazEvude, so that has to run
 * before the table reloads. Blocks hold the controller weakly and fetch the record again when they
 * fire, so a late callback finds current data or does nothing.
 */
#include "links/settings/QKPublicDeliverySettingControllers.h"

#include <algorithm>

#include "account/manager/QKLoginUserManager.h"
#include "account/manager/QKUserContextLoginManager.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/QKUtilDeliveryTexts.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySecurity.h"
#include "links/model/QKDeliverySettings.h"
#include "links/settings/QKDeliverySettingRows.h"
#include "links/settings/QKDeliveryWaterMarkSettingViewController.h"
#include "links/settings/QKPasswordTableViewCell.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITextField.h"
#include "ui/widgets/QKDetailEditTableViewCell.h"
#include "ui/widgets/QKDetailSwitchTableViewCell.h"
#include "ui/widgets/QKDetailTableViewCell.h"
#include "ui/widgets/QKOptionsController.h"
#include "ui/widgets/QKOptionsItem.h"
#include "ui/widgets/QKSwitchTableViewCell.h"

QK_CLASS(QKNormalDeliverySettingController, QKBaseDeliverySettingController,
         QKNormalDeliverySettingControllerProtocol);
QK_CLASS(QKSafetyDeliverySettingController, QKNormalDeliverySettingController,
         QKSafetyDeliverySettingControllerProtocol);
QK_CLASS(QKRedazEvudeDeliverySettingController, QKBaseDeliverySettingController,
         QKRedazEvudeDeliverySettingControllerProtocol);

using platform::NSIndexPath;

namespace {

std::string kindSettingText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// Bounds-checked lookup shared by the section methods: a negative row or one past the end gives
// nullptr. With three cells, row 2 is the last hit and row 3 gives nullptr, which
// tableViewCellForRowAtIndexPath turns into a blank cell.
std::shared_ptr<platform::UITableViewCell> kindCellAt(const QKBaseDeliverySettingController::Cells& cells, long row) {
  if (row < 0 || row >= static_cast<long>(cells.size())) return nullptr;
  return cells[static_cast<size_t>(row)];
}

// A long switch title wraps onto a second line rather than losing its middle.
std::shared_ptr<QKSwitchTableViewCell> kindLongSwitchRow(const char* title, std::function<void(bool)> block) {
  auto cell = qk_deliverySettingSwitchRow(title, std::move(block));
  cell->leftTitleLabel()->setNumberOfLines(2);
  cell->leftTitleLabel()->setLineBreakMode(platform::NSLineBreakMode::kByWordWrapping);
  cell->leftTitleLabel()->setFont(platform::UIFont::systemFontOfSize(14));
  return cell;
}

// Tag 0 marks the unlimited choice. presentLocalCountOptions gives its other item tag 1 and tells
// the two apart by tag alone, so the tags must stay different.
std::shared_ptr<QKOptionsItem> kindNoLimitItem() {
  auto item = std::make_shared<QKOptionsItem>();
  item->setTag(0);
  item->setTitle(kindSettingText("No limit"));
  item->setValue(std::string(QKOptionValueNone));
  return item;
}

// Reads the count an option item stands for. A time item answers through number(), any other
// through its text: "12" gives 12, while an absent, empty, non-numeric or overflowing text gives
// -1, the value the record uses for no limit. The catch is needed because stoll throws for the
// last three.
int64_t kindItemNumber(const QKOptionsItemPtr& item) {
  if (auto time = std::dynamic_pointer_cast<QKTimeOptionsItem>(item)) return time->number();
  try {
    return std::stoll(item->value().value_or("-1"));
  } catch (...) {
    return -1;
  }
}

}  // namespace

// Normal links -------------------------------------------------------------------------

void QKNormalDeliverySettingController::reloadView() {
  QKBaseDeliverySettingController::reloadView();
  tableView()->reloadData();
}

// The code row exists only while the password switch is on, so this section has two or three rows.
// The list is rebuilt on each call, so after the switch changes the table has to be reloaded for
// its row count to match again.
QKBaseDeliverySettingController::Cells QKNormalDeliverySettingController::_cellsInSecuritySection() {
  Cells cells{expiryTimeTableViewCell(), passwordSwitchTableViewCell()};
  if (passwordSwitchTableViewCell()->isSwitchOn()) cells.push_back(passwordSettingTableViewCell());
  return cells;
}

std::shared_ptr<platform::UITableViewCell> QKNormalDeliverySettingController::_cellInSecuritySectionForRow(long row) {
  return kindCellAt(_cellsInSecuritySection(), row);
}

// Both rows are conditional. A folder has no download-times row, and a link that must be approved
// has no latest-version row; a folder link under approval therefore leaves the section empty.
// Without a file model or a status the matching row is shown.
QKBaseDeliverySettingController::Cells QKNormalDeliverySettingController::_cellsInOptionalSection() {
  Cells cells;
  if (!fileModel() || !fileModel()->isDir) cells.push_back(downloadTimesTableViewCell());
  if (!deliveryStatus() || !deliveryStatus()->mustApproval) cells.push_back(alwaysLatestVersionTableViewCell());
  return cells;
}

std::shared_ptr<platform::UITableViewCell> QKNormalDeliverySettingController::_cellInOptionalSectionForRow(long row) {
  return kindCellAt(_cellsInOptionalSection(), row);
}

// The order here is the order on screen. As in the other sections, the count given by the matching
// _numberOfRows method must agree with this list: a higher count shows blank cells, a lower one
// hides the last rows.
QKBaseDeliverySettingController::Cells QKNormalDeliverySettingController::_cellsInPrivilegeSection() {
  return {previewTableViewCell(), uploadTableViewCell(), downloadTableViewCell(), enableOnlySigninedTableViewCell()};
}

std::shared_ptr<platform::UITableViewCell> QKNormalDeliverySettingController::_cellInPrivilegeSectionForRow(long row) {
  return kindCellAt(_cellsInPrivilegeSection(), row);
}

// The single map from section and row to cell. Display, row height and taps all go through it, so
// a row that moves or disappears needs no change in them. Subclasses extend it by overriding for
// their own sections.
std::shared_ptr<platform::UITableViewCell> QKNormalDeliverySettingController::cellAtIndexPath(const NSIndexPath& path) {
  switch (path.section) {
    case 0:
      return path.row == 0 ? deliveryNameCell() : nullptr;
    case 1:
      return _cellInSecuritySectionForRow(path.row);
    case 2:
      return _cellInOptionalSectionForRow(path.row);
    case 3:
      return _cellInPrivilegeSectionForRow(path.row);
    default:
      return nullptr;
  }
}

long QKNormalDeliverySettingController::tableViewNumberOfRowsInSection(platform::UITableView&, long section) {
  switch (section) {
    case 0:
      return 1;
    case 1:
      return _numberOfRowsInSecuritySection();
    case 2:
      return _numberOfRowsInOptionalSection();
    case 3:
      return _numberOfRowsInPrivilegeSection();
    default:
      return 0;
  }
}

std::shared_ptr<platform::UITableViewCell> QKNormalDeliverySettingController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const NSIndexPath& path) {
  auto cell = cellAtIndexPath(path);
  // The table gets a plain cell instead of nullptr when the path no longer matches a row, for
  // example after a switch has shortened a section and before the reload.
  if (!cell) return std::make_shared<platform::UITableViewCell>();
  addLinesForCell(table, *cell, path);
  return cell;
}

platform::CGFloat QKNormalDeliverySettingController::tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                                                     const NSIndexPath& path) {
  // Compares cell objects rather than row numbers, because the latest-version row is row 1 of its
  // section for a file but row 0 for a folder. The null test keeps an unmatched path from being
  // compared at all.
  auto cell = cellAtIndexPath(path);
  return cell && cell == alwaysLatestVersionTableViewCell() ? kLatestVersionRowHeight : kRowHeight;
}

platform::CGFloat QKNormalDeliverySettingController::tableViewHeightForHeaderInSection(platform::UITableView&,
                                                                                      long section) {
  // Section 2 has neither title nor header height, so its rows carry on below the security section
  // as one visual group.
  return section == 2 ? 0 : kSectionHeaderHeight;
}

platform::CGFloat QKNormalDeliverySettingController::tableViewHeightForFooterInSection(platform::UITableView&,
                                                                                      long section) {
  // Height and view are asked for separately. This test and the one in
  // tableViewViewForFooterInSection must name the same section, or the hint would get no room or
  // leave a gap without text.
  return section == 1 ? kCodeHintHeight : 0;
}

std::shared_ptr<platform::UIView> QKNormalDeliverySettingController::tableViewViewForHeaderInSection(
    platform::UITableView& table, long section) {
  switch (section) {
    case 0:
      return groupHeaderWithTitle(table, "Link name");
    case 1:
      return groupHeaderWithTitle(table, "Safty");
    case 3:
      return groupHeaderWithTitle(table, "Permission");
    default:
      return nullptr;
  }
}

std::shared_ptr<platform::UIView> QKNormalDeliverySettingController::tableViewViewForFooterInSection(
    platform::UITableView&, long section) {
  return section == 1 ? codeHintFooterView() : nullptr;
}

void QKNormalDeliverySettingController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                         const NSIndexPath& path) {
  // Deselecting comes first, so the highlight also goes away for rows that do nothing on a tap.
  // The row is then recognised by its cell object: row 0 of section 2 is the download-times row
  // for a file, but the latest-version row for a folder, which must not open the count panel.
  table.deselectRowAtIndexPath(path, true);
  auto cell = cellAtIndexPath(path);
  if (!cell) return;
  if (cell == expiryTimeTableViewCell()) {
    _handleExpiryTimeCellTaped();
  } else if (cell == downloadTimesTableViewCell()) {
    _handleDownloadTimesCellTaped();
  }
}

// Safe links ---------------------------------------------------------------------------

bool QKSafetyDeliverySettingController::isAllowedWatermark(const std::string& text) {
  // Every forbidden character is a single UTF-16 unit, and half of a pair
  // never equals one of them, so units compare as code points here.
  const std::u16string forbidden = qk_utf8ToUTF16(kWatermarkForbiddenCharacters);
  // One forbidden unit is enough to refuse the text. An empty text passes, and length is not
  // looked at here; the limit is handed to the watermark screen separately.
  for (char16_t unit : qk_utf8ToUTF16(text)) {
    if (forbidden.find(unit) != std::u16string::npos) return false;
  }
  return true;
}

// Builds the block of one security switch; the argument is the name of the record's member to set.
// The controller owns the cell and the cell keeps the block, so a strong capture would form a
// cycle and neither would be freed. The rows are refreshed even when there is no record, which
// puts the switch back to off.
#define QK_SAFE_SWITCH_BLOCK(field)                                                 \
  [weak = std::weak_ptr<QKSafetyDeliverySettingController>(                         \
       sharedAs<QKSafetyDeliverySettingController>())](bool on) {                   \
    auto self = weak.lock();                                                        \
    if (!self) return;                                                              \
    if (auto record = self->security()) record->field = on;                         \
    self->_reloadLocalSecuritySection();                                            \
  }

// Gives nullptr when there is no delivery or when the delivery has no security record, so callers
// test one pointer for both cases.
std::shared_ptr<QKDeliverySecurity> QKSafetyDeliverySettingController::security() {
  return delivery() ? delivery()->securitySetting : nullptr;
}

// Built on first use and kept from then on, like the other rows of this section. The table shows
// the same object that _reloadLocalSecuritySection later writes to, so new content appears without
// replacing the cell.
const std::shared_ptr<QKDetailTableViewCell>& QKSafetyDeliverySettingController::readTimesTableViewCell() {
  if (!readTimesTableViewCell_) readTimesTableViewCell_ = qk_deliverySettingDetailRow("Preview times");
  return readTimesTableViewCell_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKSafetyDeliverySettingController::readingTimeTableViewCell() {
  if (!readingTimeTableViewCell_) readingTimeTableViewCell_ = qk_deliverySettingDetailRow("Preview duration");
  return readingTimeTableViewCell_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKSafetyDeliverySettingController::addWaterMarkTableViewCell() {
  if (!addWaterMarkTableViewCell_) addWaterMarkTableViewCell_ = qk_deliverySettingDetailRow("Add offline watermark");
  return addWaterMarkTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKSafetyDeliverySettingController::fileReadOnlyTableViewCell() {
  if (!fileReadOnlyTableViewCell_) fileReadOnlyTableViewCell_ = qk_deliverySettingSwitchRow("Read only", QK_SAFE_SWITCH_BLOCK(readOnly));
  return fileReadOnlyTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKSafetyDeliverySettingController::allowPrintTableViewCell() {
  if (!allowPrintTableViewCell_) allowPrintTableViewCell_ = qk_deliverySettingSwitchRow("Allow print", QK_SAFE_SWITCH_BLOCK(printable));
  return allowPrintTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKSafetyDeliverySettingController::deleteWhenInvalidedTableViewCell() {
  if (!deleteWhenInvalidedTableViewCell_) {
    deleteWhenInvalidedTableViewCell_ = qk_deliverySettingSwitchRow("Delete when invalid", QK_SAFE_SWITCH_BLOCK(autoDelete));
  }
  return deleteWhenInvalidedTableViewCell_;
}

#undef QK_SAFE_SWITCH_BLOCK

std::shared_ptr<platform::UISwitch> QKSafetyDeliverySettingController::readOnlySwitch() {
  return fileReadOnlyTableViewCell()->switchCtrol();
}
std::shared_ptr<platform::UISwitch> QKSafetyDeliverySettingController::printSwitch() {
  return allowPrintTableViewCell()->switchCtrol();
}

// Calls the base class directly and skips the normal screen's version, which would reload the
// table before the section 4 rows are filled. This way they are filled first and the table reloads
// after that.
void QKSafetyDeliverySettingController::reloadView() {
  QKBaseDeliverySettingController::reloadView();
  _reloadLocalSecuritySection();
  tableView()->reloadData();
}

// Without a rule the row can be tapped. A rule that demands a watermark locks it; the arrow and
// the tap handler both ask this method, so the row never shows an arrow it would not follow.
bool QKSafetyDeliverySettingController::waterMarkRowAcceptsTaps() const {
  return !(deliveryRule() && deliveryRule()->isNeedWaterMark());
}

// Copies the record into the rows of section 4, and runs after each change to that record made on
// this screen. The switch value comes from the record and the lock from the rule, independently:
// with readOnly true and a read-only rule the switch shows on and cannot be moved. No record shows
// every switch off, no rule leaves them all enabled.
void QKSafetyDeliverySettingController::_reloadLocalSecuritySection() {
  readTimesTableViewCell()->setContent(QKUtil::readTimesDescriptionOfDelivery(delivery()));
  readingTimeTableViewCell()->setContent(QKUtil::readingTimeDescriptionOfDelivery(delivery()));
  addWaterMarkTableViewCell()->setContent(QKUtil::waterMarkDescriptionOfDelivery(delivery()));
  addWaterMarkTableViewCell()->setArrowIndicatorHidden(!waterMarkRowAcceptsTaps());
  auto record = security();
  const auto rule = deliveryRule();
  fileReadOnlyTableViewCell()->setSwitchOn(record && record->readOnly);
  fileReadOnlyTableViewCell()->switchCtrol()->setEnabled(!(rule && rule->isReadOnly()));
  allowPrintTableViewCell()->setSwitchOn(record && record->printable);
  allowPrintTableViewCell()->switchCtrol()->setEnabled(!(rule && rule->isForbidPrinting()));
  deleteWhenInvalidedTableViewCell()->setSwitchOn(record && record->autoDelete);
  deleteWhenInvalidedTableViewCell()->switchCtrol()->setEnabled(!(rule && rule->isAutoDelete()));
}

// These row numbers are repeated in tableViewDidSelectRowAtIndexPath, which opens panels for rows
// 0 to 2. Reordering the rows means changing both places, and adding one also means raising
// _numberOfRowsInLocalSecuritySection.
std::shared_ptr<platform::UITableViewCell> QKSafetyDeliverySettingController::_cellInLocalSecuritySectionForRow(
    long row) {
  switch (row) {
    case 0:
      return readTimesTableViewCell();
    case 1:
      return readingTimeTableViewCell();
    case 2:
      return addWaterMarkTableViewCell();
    case 3:
      return fileReadOnlyTableViewCell();
    case 4:
      return allowPrintTableViewCell();
    case 5:
      return deleteWhenInvalidedTableViewCell();
    default:
      return nullptr;
  }
}

// Section 4 is answered here and the rest go to the normal screen, whose own switch gives nullptr
// for 4. Each table callback below splits in the same way, and all of them must agree on that
// number.
std::shared_ptr<platform::UITableViewCell> QKSafetyDeliverySettingController::cellAtIndexPath(const NSIndexPath& path) {
  if (path.section == 4) return _cellInLocalSecuritySectionForRow(path.row);
  return QKNormalDeliverySettingController::cellAtIndexPath(path);
}

long QKSafetyDeliverySettingController::tableViewNumberOfRowsInSection(platform::UITableView& table, long section) {
  if (section == 4) return _numberOfRowsInLocalSecuritySection();
  return QKNormalDeliverySettingController::tableViewNumberOfRowsInSection(table, section);
}

platform::CGFloat QKSafetyDeliverySettingController::tableViewHeightForHeaderInSection(platform::UITableView& table,
                                                                                      long section) {
  if (section == 4) return kSectionHeaderHeight;
  return QKNormalDeliverySettingController::tableViewHeightForHeaderInSection(table, section);
}

platform::CGFloat QKSafetyDeliverySettingController::tableViewHeightForFooterInSection(platform::UITableView& table,
                                                                                      long section) {
  if (section == 4) return 0;
  return QKNormalDeliverySettingController::tableViewHeightForFooterInSection(table, section);
}

std::shared_ptr<platform::UIView> QKSafetyDeliverySettingController::tableViewViewForHeaderInSection(
    platform::UITableView& table, long section) {
  if (section == 4) return groupHeaderWithTitle(table, "Set local safty control");
  return QKNormalDeliverySettingController::tableViewViewForHeaderInSection(table, section);
}

std::shared_ptr<platform::UIView> QKSafetyDeliverySettingController::tableViewViewForFooterInSection(
    platform::UITableView& table, long section) {
  if (section == 4) return nullptr;
  return QKNormalDeliverySettingController::tableViewViewForFooterInSection(table, section);
}

void QKSafetyDeliverySettingController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                         const NSIndexPath& path) {
  if (path.section != 4) {
    QKNormalDeliverySettingController::tableViewDidSelectRowAtIndexPath(table, path);
    return;
  }
  // The normal screen deselects the row for its own sections; section 4 does not pass through
  // there, so it is done here. Rows 3 to 5 carry switches and need nothing more from a tap.
  table.deselectRowAtIndexPath(path, true);
  switch (path.row) {
    case 0:
      _handleReadTimesCellTaped();
      break;
    case 1:
      _handleReadingTimeCellTaped();
      break;
    case 2:
      // The row stays selectable while the rule locks it, so the lock has to be checked again
      // here; hiding the arrow alone would not stop the tap.
      if (waterMarkRowAcceptsTaps()) _handleWaterMarkCellTaped();
      break;
    default:
      break;
  }
}

void QKSafetyDeliverySettingController::_handleReadTimesCellTaped() {
  endEditingInKeyWindow();
  auto record = security();
  if (!record) return;
  // A stored limit is offered for editing, while -1 leaves the input empty so that "-1" never
  // appears as a number. For instance, 5 fills in "5", and the group starts with this item
  // selected.
  auto number = std::make_shared<QKNumberOptionsItem>();
  number->setTitle(kindSettingText("Limit preview times"));
  number->setMinimumNumber(1);
  number->setMaximumNumber(9999);
  number->setValue(record->readTimes != -1 ? std::to_string(record->readTimes) : std::string());
  presentLocalCountOptions("Set preview times", number, &QKDeliverySecurityFields::readTimes);
}

void QKSafetyDeliverySettingController::_handleReadingTimeCellTaped() {
  endEditingInKeyWindow();
  auto record = security();
  if (!record) return;
  const int64_t hours = record->readingTime;
  // The factory gets an unsigned count, so negatives are raised to 0 before the cast; converted as
  // it stands, -2 would turn into a huge number of hours. A stored 48 is passed on as 48, and no
  // limit starts from 0.
  auto time = QKTimeOptionsItem::itemWithHours(hours == -1 ? 0 : static_cast<unsigned long>(std::max<int64_t>(hours, 0)));
  time->setTitle(kindSettingText("Limit preview duration"));
  time->setMinimumNumber(1);
  time->setMaximumNumber(9999);
  presentLocalCountOptions("Set preview duration", time, &QKDeliverySecurityFields::readingTime);
}

// "No limit" (-1) or the item's number, for a count of the security record.
void QKSafetyDeliverySettingController::presentLocalCountOptions(const char* titleKey,
                                                                 const std::shared_ptr<QKOptionsItem>& item,
                                                                 int64_t QKDeliverySecurityFields::*field) {
  // Shared by the two count panels; the member pointer says which field is read now and written on
  // confirm. The record must exist when this is called, as it is dereferenced at once: both
  // callers return early without one.
  item->setTag(1);
  auto group = QKOptionsGroup::groupWithItems({kindNoLimitItem(), item});
  // Index 0 is the no-limit item and index 1 the number. A stored -1 selects the first, any other
  // value the second, 0 included.
  group->setIndexOfSelectedItem((*security()).*field != -1 ? 1 : 0);
  auto options = QKOptionsController::optionsControllerWithTitle(kindSettingText(titleKey));
  options->setItemGroup(group);
  // The record is fetched again on confirm instead of being captured, since the controller or its
  // delivery may have changed while the panel was open. The second item stores its number; the
  // first item, or no selection, stores -1. For a duration that number has to be in hours, because
  // the field is read back as hours the next time.
  options->setConfirmBlock([weak = std::weak_ptr<QKSafetyDeliverySettingController>(
                                sharedAs<QKSafetyDeliverySettingController>()),
                            field](const std::shared_ptr<QKOptionsGroup>& chosen) {
    auto self = weak.lock();
    auto security = self ? self->security() : nullptr;
    if (!security) return;
    auto picked = chosen->selectedItem();
    (*security).*field = picked && picked->tag() == 1 ? kindItemNumber(picked) : -1;
    self->_reloadLocalSecuritySection();
    self->tableView()->reloadData();
  });
  options->presentFromViewController(sharedAs<QKSafetyDeliverySettingController>());
}

void QKSafetyDeliverySettingController::_handleWaterMarkCellTaped() {
  endEditingInKeyWindow();
  auto screen = std::make_shared<QKDeliveryWaterMarkSettingViewController>();
  // The length limit and the forbidden characters go to the screen before it is presented. The
  // confirm block stores the text as it arrives and checks neither again.
  screen->setMaximumTextLength(static_cast<long>(kWatermarkMaxLength));
  screen->setIllegalSpecialCharacters(std::string(kWatermarkForbiddenCharacters));
  screen->setConfirmBlock([weak = std::weak_ptr<QKSafetyDeliverySettingController>(
                               sharedAs<QKSafetyDeliverySettingController>())](const std::string& text) {
    auto self = weak.lock();
    auto security = self ? self->security() : nullptr;
    if (!security) return;
    // An empty text and the literal "(null)" both mean no watermark. Flag and content are written
    // together, so a removed watermark leaves no old text behind: "Draft" gives true and "Draft",
    // "(null)" gives false and an empty string.
    const bool none = text.empty() || text == "(null)";
    security->hasWaterMaek = !none;
    security->waterMarkContent = none ? std::string() : text;
    self->_reloadLocalSecuritySection();
    self->tableView()->reloadData();
  });
  screen->presentFromViewController(sharedAs<QKSafetyDeliverySettingController>());
}

// RedazEvude links ---------------------------------------------------------------------

QKRedazEvudeDeliverySettingController::QKRedazEvudeDeliverySettingController(
    std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(context), QKBaseDeliverySettingController(context) {
  setDeliveryType(2);
  // The observers capture the bare this pointer, so they must not outlive the controller; the
  // destructor removes them. The destructor and these registrations have to use the same observer
  // key.
  auto& center = platform::NSNotificationCenter::defaultCenter();
  center.addObserver(this, platform::UIKeyboardWillShowNotification,
                     [this](const platform::NSNotification& n) { keyboardWillShow(n); });
  center.addObserver(this, platform::UIKeyboardWillHideNotification,
                     [this](const platform::NSNotification& n) { keyboardWillHide(n); });
}

QKRedazEvudeDeliverySettingController::~QKRedazEvudeDeliverySettingController() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

// The body runs only while the controller is alive and reaches it through self. Like any macro
// argument, a body must not contain a comma outside parentheses, or the preprocessor would split
// it in two.
#define QK_REDAZ_SWITCH_BLOCK(body)                                                              \
  [weak = std::weak_ptr<QKRedazEvudeDeliverySettingController>(                                  \
       sharedAs<QKRedazEvudeDeliverySettingController>())](bool on) {                            \
    auto self = weak.lock();                                                                     \
    if (!self) return;                                                                           \
    body;                                                                                        \
  }

// receiverSetting holds the state of two switches: 0 asks for nothing, 1 for a number, 2 for a
// number and a code. Turning this one on stores 1, so the code switch starts off. The full reload
// is needed because going to or from 0 adds or removes the Verify section.
const std::shared_ptr<QKSwitchTableViewCell>& QKRedazEvudeDeliverySettingController::needNumberTableViewCell() {
  if (!needNumberTableViewCell_) {
    needNumberTableViewCell_ = kindLongSwitchRow("Recipients need to fill in the mailbox or mobile phone number",
                                             QK_REDAZ_SWITCH_BLOCK({
                                               self->delivery()->receiverSetting = on ? 1 : 0;
                                               self->reloadView();
                                             }));
  }
  return needNumberTableViewCell_;
}

// Moves between 1 and 2 only, as the row is listed just when the setting is not 0. Both values
// give the same sections, so no reload follows.
const std::shared_ptr<QKSwitchTableViewCell>& QKRedazEvudeDeliverySettingController::needVerifyCodeTableViewCell() {
  if (!needVerifyCodeTableViewCell_) {
    needVerifyCodeTableViewCell_ = kindLongSwitchRow(
        "Request email/sms verification code", QK_REDAZ_SWITCH_BLOCK(self->delivery()->receiverSetting = on ? 2 : 1));
  }
  return needVerifyCodeTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKRedazEvudeDeliverySettingController::downloadEnableTableViewCell() {
  if (!downloadEnableTableViewCell_) {
    // The whole mode is replaced: a counted link downloads and previews, or previews.
    downloadEnableTableViewCell_ = qk_deliverySettingSwitchRow(
        "Allow downloading", QK_REDAZ_SWITCH_BLOCK(self->delivery()->mode = std::string(on ? "rp" : "p")));
  }
  return downloadEnableTableViewCell_;
}

#undef QK_REDAZ_SWITCH_BLOCK

std::shared_ptr<platform::UISwitch> QKRedazEvudeDeliverySettingController::numberSwitch() {
  return needNumberTableViewCell()->switchCtrol();
}
std::shared_ptr<platform::UISwitch> QKRedazEvudeDeliverySettingController::verifySwitch() {
  return needVerifyCodeTableViewCell()->switchCtrol();
}
std::shared_ptr<platform::UISwitch> QKRedazEvudeDeliverySettingController::allowDownloadSwitch() {
  return downloadEnableTableViewCell()->switchCtrol();
}

// The cached sections are rebuilt before reloadData, because the table's callbacks read nothing
// but those lists for their counts and cells.
void QKRedazEvudeDeliverySettingController::reloadView() {
  QKBaseDeliverySettingController::reloadView();
  _reloadRedazEvude();
  tableView()->reloadData();
}

// Builds the section list anew. An account that is not authenticated gets three sections: Name,
// Download and Code. An authenticated one also gets Number, and Verify once receiverSetting is not
// 0, which makes four or five. Needs delivery() to be set, as it is read without a test.
void QKRedazEvudeDeliverySettingController::_reloadRedazEvude() {
  Cells code{expiryTimeTableViewCell(), passwordSwitchTableViewCell()};
  if (passwordSwitchTableViewCell()->isSwitchOn()) code.push_back(passwordSettingTableViewCell());
  const bool authenticated = qk_userLoginManager(*this).isAccountAuthStatus();
  const int64_t receiver = delivery()->receiverSetting;
  redazEvudeCells_.clear();
  sectionKinds_.clear();
  // Kinds and cells are parallel lists with one entry per section. Adding to both in one place
  // keeps their indexes in step; footers look up the kind by the same number that finds the cells.
  const auto add = [this](SectionKind kind, Cells cells) {
    sectionKinds_.push_back(kind);
    redazEvudeCells_.push_back(std::move(cells));
  };
  add(SectionKind::Name, {deliveryNameCell()});
  if (authenticated) {
    add(SectionKind::Number, {needNumberTableViewCell()});
    if (receiver != 0) add(SectionKind::Verify, {needVerifyCodeTableViewCell()});
  }
  add(SectionKind::Download, {downloadEnableTableViewCell()});
  add(SectionKind::Code, code);
  if (authenticated && receiver == 1) {
    needNumberTableViewCell()->setSwitchOn(true);
    needVerifyCodeTableViewCell()->setSwitchOn(false);
  } else if (authenticated && receiver == 2) {
    needNumberTableViewCell()->setSwitchOn(true);
    needVerifyCodeTableViewCell()->setSwitchOn(true);
  }
  // Looks for the letter r anywhere in the mode, so "rp" shows the switch on, while "p" or an
  // absent mode shows it off.
  const auto& mode = delivery()->mode;
  downloadEnableTableViewCell()->setSwitchOn(mode && mode->find('r') != std::string::npos);
}

std::shared_ptr<platform::UITableViewCell> QKRedazEvudeDeliverySettingController::cellAtIndexPath(
    const NSIndexPath& path) const {
  // Before the first reloadView the lists are empty, so each path gives nullptr and the row count
  // is 0 for any section.
  if (path.section < 0 || path.section >= static_cast<long>(redazEvudeCells_.size())) return nullptr;
  return kindCellAt(redazEvudeCells_[static_cast<size_t>(path.section)], path.row);
}

long QKRedazEvudeDeliverySettingController::tableViewNumberOfRowsInSection(platform::UITableView&, long section) {
  if (section < 0 || section >= static_cast<long>(redazEvudeCells_.size())) return 0;
  return static_cast<long>(redazEvudeCells_[static_cast<size_t>(section)].size());
}

std::shared_ptr<platform::UITableViewCell> QKRedazEvudeDeliverySettingController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const NSIndexPath& path) {
  auto cell = cellAtIndexPath(path);
  if (!cell) return std::make_shared<platform::UITableViewCell>();
  addLinesForCell(table, *cell, path);
  return cell;
}

// Sections move with the account and the receiver setting, so the kind decides and not the number:
// Code is section 2 in the shortest list and section 4 in the longest. With the password switch
// off, Code has a footer height only in the five-section list.
platform::CGFloat QKRedazEvudeDeliverySettingController::tableViewHeightForFooterInSection(platform::UITableView&,
                                                                                          long section) {
  if (section < 0 || section >= static_cast<long>(sectionKinds_.size())) return 0;
  if (sectionKinds_[static_cast<size_t>(section)] != SectionKind::Code) return kCodeHintHeight;
  if (passwordSwitchTableViewCell()->isSwitchOn()) return kCodeHintHeight;
  // The five-section list keeps a blank footer under the code rows.
  const bool fiveSections =
      qk_userLoginManager(*this).isAccountAuthStatus() && delivery()->receiverSetting != 0;
  return fiveSections ? kCodeHintHeight : 0;
}

std::shared_ptr<platform::UIView> QKRedazEvudeDeliverySettingController::tableViewViewForHeaderInSection(
    platform::UITableView& table, long section) {
  return section == 0 ? groupHeaderWithTitle(table, "Link name") : nullptr;
}

std::shared_ptr<platform::UIView> QKRedazEvudeDeliverySettingController::tableViewViewForFooterInSection(
    platform::UITableView&, long section) {
  if (section < 0 || section >= static_cast<long>(sectionKinds_.size())) return nullptr;
  switch (sectionKinds_[static_cast<size_t>(section)]) {
    case SectionKind::Name:
      return footerViewWithText(
          kindSettingText("Give it an easily recognizable name to help quickly find usage data for that link"), false);
    case SectionKind::Number:
      return footerViewWithText(
          kindSettingText("Verify the validity of your mailbox or phone number with a verification code"), false);
    case SectionKind::Verify:
      return footerViewWithText(
          kindSettingText("Require recipients to enter email or mobile number for targeted statistics"), false);
    case SectionKind::Download:
      return footerViewWithText(kindSettingText("Can't count usage after opening"), false);
    case SectionKind::Code:
      if (passwordSwitchTableViewCell()->isSwitchOn()) return codeHintFooterView();
      // Asks the height method instead of repeating its conditions, so view and height cannot
      // disagree. With the password off, five sections give a blank footer, while three or four
      // give height 0 and no view.
      return tableViewHeightForFooterInSection(*tableView(), section) > 0 ? footerViewWithText("", false) : nullptr;
  }
  return nullptr;
}

// Expiry is the one row that opens something. It shares its section with the password rows and
// that section's number varies, hence the comparison by cell; an unmatched path gives nullptr and
// does nothing.
void QKRedazEvudeDeliverySettingController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                             const NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  if (cellAtIndexPath(path) == expiryTimeTableViewCell()) _handleExpiryTimeCellTaped();
}

void QKRedazEvudeDeliverySettingController::keyboardWillShow(const platform::NSNotification& notification) {
  // Only the code field lifts the table; the name field sits at the top.
  if (!isViewLoaded() || !codeField()->isFirstResponder()) return;
  auto it = notification.userInfo.find(platform::UIKeyboardFrameEndUserInfoKey);
  if (it == notification.userInfo.end()) return;
  // Lifts the table by the keyboard's height and makes it taller by the same amount, so its bottom
  // edge stays at the bottom of the view. With a view 600 high and a keyboard of 250, the frame
  // runs from -250 to 600 and the rows move up by 250.
  const double height = it->second.as<platform::CGRect>().height();
  const auto bounds = view()->bounds();
  auto table = tableView();
  platform::UIView::animateWithDuration(kKeyboardAnimationDuration, [table, bounds, height] {
    table->setFrame({0, -height, bounds.width(), bounds.height() + height});
  });
}

// Does not ask which field was being edited: setting the table to the full bounds is right whether
// or not it was lifted. The bounds are read again here, so a size change while the keyboard was up
// is taken into account.
void QKRedazEvudeDeliverySettingController::keyboardWillHide(const platform::NSNotification&) {
  if (!isViewLoaded()) return;
  const auto bounds = view()->bounds();
  auto table = tableView();
  platform::UIView::animateWithDuration(kKeyboardAnimationDuration,
                                        [table, bounds] { table->setFrame({0, 0, bounds.width(), bounds.height()}); });
}
