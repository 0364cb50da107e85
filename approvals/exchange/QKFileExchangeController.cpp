/*
 * Runs the screen on which a user sets up and starts a file exchange: pick a channel, choose the
 * receiver, check the files, send. The table has no stored model; its rows are worked out from the
 * chosen channel, the mode, the type and the files each time it asks. A choice therefore changes
 * the state first, then refreshes the send button where it may be affected, and then reloads the
 * table. Sending goes through an approval step when the channel asks for one, and both ways end in
 * the same launch call.
 */
#include "approvals/exchange/QKFileExchangeController.h"

#include <algorithm>

#include "approvals/model/QKApproval.h"
#include "approvals/service/QKApprovalHelper.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/settings/QKDeliverySettingGroupSectionView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/widgets/QKOptionsController.h"
#include "ui/widgets/QKOptionsItem.h"

// viewDidLoad works out fileModel_, details_ and the title from these three inputs, so they have
// to be set before the view loads. A later initWith leaves the channels already listed in place.
QK_CLASS(QKFileExchangeController, QKBaseLoadingViewController)
    .method("initWith:", &QKFileExchangeController::initWith)
    .method("setFileModels:", &QKFileExchangeController::setFileModels)
    .method("setFileExchangeType:", &QKFileExchangeController::setFileExchangeType);

namespace {

std::string launchText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// A missing value counts as no: a channel without an approve value goes straight to sending, and
// one without a cycleType is shown as a time of day.
bool launchFlag(const std::optional<std::string>& text) { return text && qk_boolValue(*text); }

// Text made of blanks counts as empty, so "   " neither enables sending nor adds a limit row.
bool launchFilled(const std::optional<std::string>& text) { return text && !qk_trim(*text).empty(); }

void launchEndEditing() {
  // Works on the whole key window, so the caller need not know which field holds the keyboard.
  // Without a key window nothing happens.
  if (auto window = platform::UIApplication::sharedApplication().keyWindow()) (void)window->endEditing(true);
}

}  // namespace

void QKFileExchangeController::initWith(std::shared_ptr<QKFileExchange> exchange) {
  fileExchange_ = std::move(exchange);
}

std::string QKFileExchangeController::cycleTextOf(const QKFileExchangeDetail& detail) {
  // A true cycleType makes the cycle an interval, otherwise it is an hour of the day. A cycle of
  // "6" gives "6" followed by the "hours and time" text in the first case and the "At %@ o clock"
  // text with 6 filled in in the second.
  if (launchFlag(detail.cycleType)) return detail.cycle.value_or("") + launchText("hours and time");
  return QKUnity::stringWithObjectFormat(launchText("At %@ o clock"), detail.cycle.value_or(""));
}

const std::shared_ptr<platform::UIButton>& QKFileExchangeController::createButton() {
  if (!createButton_) {
    // A button of its own: the bar would draw a plain item in its tint
    // whether it can be tapped or not.
    createButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    createButton_->setTitle(launchText("determine"), platform::UIControlStateNormal);
    createButton_->setTitleColor(qk_colorWithRGB(0x2C7DF1), platform::UIControlStateNormal);
    createButton_->setTitleColor(platform::UIColor::colorWithWhite(2.0 / 3), platform::UIControlStateHighlighted);
    createButton_->setTitleColor(qk_colorWithRGB(0x67707C), platform::UIControlStateDisabled);
    createButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
    // Measured after the title and font are set, since the size depends on both.
    createButton_->sizeToFit();
    // The controller owns the button and the button owns its handler, so a strong pointer in the
    // handler would keep the controller alive for good.
    std::weak_ptr<QKFileExchangeController> weak = sharedAs<QKFileExchangeController>();
    createButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->createButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
  }
  return createButton_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKFileExchangeController::createBarButtonItem() {
  if (!createBarButtonItem_) createBarButtonItem_ = std::make_shared<platform::UIBarButtonItem>(createButton());
  return createBarButtonItem_;
}

const std::shared_ptr<platform::UITableView>& QKFileExchangeController::tableView() {
  if (!tableView_) {
    tableView_ = std::make_shared<platform::UITableView>(platform::CGRect{}, platform::UITableViewStyle::Plain);
    tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(qk_colorWithRGB(0xF6F7FA));
    // Zero turns estimated heights off, so the table takes its row heights from
    // tableViewHeightForRowAtIndexPath from the start.
    tableView_->setEstimatedRowHeight(0);
    tableView_->registerClassForHeaderFooterViewReuseIdentifier<QKDeliverySettingGroupSectionView>(
        QKDeliverySettingGroupSectionView::reuseIdentifier());
    // The entry rows are dequeued under this same identifier; the two must stay equal or the table
    // has no class to build those rows from.
    tableView_->registerClassForCellReuseIdentifier<QKDetailDeleteTableViewCell>(
        QKCellConventions::reuseIdentifierFor<QKDetailDeleteTableViewCell>());
    tableView_->setDataSource(sharedAs<QKFileExchangeController>());
    tableView_->setDelegate(sharedAs<QKFileExchangeController>());
  }
  return tableView_;
}

void QKFileExchangeController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  view()->addSubview(tableView());
  setTitle(launchText(fileExchangeType_ == 1 ? "auto exchange settings" : "Set configuration"));
  navigationItem()->setRightBarButtonItem(createBarButtonItem());
  // Taken once. Removing entries later does not change it, so the mode row neither appears nor
  // vanishes because of a removal.
  fileModel_ = fileModels_.empty() ? nullptr : fileModels_.front();
  if (fileExchange_) {
    // Type 1 uses the timer channels, any other type the manual ones. Without an exchange details_
    // stays empty, no channel can be chosen and sending stays off.
    details_ = QKFileExchange::detailsOf(fileExchangeType_ == 1 ? fileExchange_->exchangeTimer
                                                                : fileExchange_->exchangeManual);
  }
  // One channel: nothing to pick.
  if (details_.size() == 1) {
    // Chosen at once, because showChannelPicker does nothing for fewer than two channels. With
    // several, none is chosen here and the button stays off until the user picks one.
    currentFileExchangeDetail_ = details_.front();
    channelCell()->setArrowIndicatorHidden(true);
  }
  // Has to follow the choice of a single channel above, or the button would stay off although
  // nothing is left to pick.
  refreshSendButton();
  tableView_->reloadData();
}

void QKFileExchangeController::viewWillLayoutSubviews() {
  QKBaseLoadingViewController::viewWillLayoutSubviews();
  tableView()->setFrame(view()->bounds());
}

// The typed account must be there before a send to it can start.
void QKFileExchangeController::refreshSendButton() {
  bool enabled = currentFileExchangeDetail_ != nullptr;
  // accountCell() makes the cell if it is not there yet, so the check also works right after the
  // mode changed, before the table has shown the row.
  if (exchangeModel_ == 1) enabled = enabled && launchFilled(accountCell()->text());
  // The bar item and the button inside it each have an enabled flag. The button's own flag is what
  // brings up its disabled title colour.
  createBarButtonItem()->setEnabled(enabled);
  createButton()->setEnabled(enabled);
}

// Rows ----------------------------------------------------------------------------------------

const std::shared_ptr<QKDetailTableViewCell>& QKFileExchangeController::channelCell() {
  // The setting and limit cells are kept in fields and not dequeued, so what is set on them, such
  // as the hidden arrow, survives a reload.
  if (!channelCell_) {
    channelCell_ = std::make_shared<QKDetailTableViewCell>();
    channelCell_->setIconImageHidden(true);
    channelCell_->setTitle(launchText("Exchange channel"));
  }
  return channelCell_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKFileExchangeController::modeCell() {
  if (!modeCell_) {
    modeCell_ = std::make_shared<QKDetailTableViewCell>();
    modeCell_->setIconImageHidden(true);
    modeCell_->setTitle(launchText("Exchange mode"));
  }
  return modeCell_;
}

const std::shared_ptr<QKDetailEditTableViewCell>& QKFileExchangeController::accountCell() {
  // The cell outlives its row: switching to "Send to yourself" and back brings the typed account
  // up again.
  if (!accountCell_) {
    accountCell_ = std::make_shared<QKDetailEditTableViewCell>();
    accountCell_->setTitle(launchText("Designated account"));
    accountCell_->setPlaceHolder(launchText("Please enter a username"));
    accountCell_->setMaxTextLength(50);
    std::weak_ptr<QKFileExchangeController> weak = sharedAs<QKFileExchangeController>();
    // Runs on each edit, so the send button follows the text while the user types.
    accountCell_->textField()->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->refreshSendButton();
        },
        platform::UIControlEventEditingChanged);
  }
  return accountCell_;
}

namespace {
std::shared_ptr<QKDetailMulitTableViewCell> launchLimitCell(const char* key) {
  auto cell = std::make_shared<QKDetailMulitTableViewCell>();
  cell->setIconImageHidden(true);
  cell->setArrowIndicatorHidden(true);
  cell->setTitle(launchText(key) + ":");
  cell->setContentFont(platform::UIFont::systemFontOfSize(16));
  return cell;
}
}  // namespace

const std::shared_ptr<QKDetailMulitTableViewCell>& QKFileExchangeController::sizeLimitCell() {
  if (!sizeLimitCell_) sizeLimitCell_ = launchLimitCell("Maximum size for single file");
  return sizeLimitCell_;
}
const std::shared_ptr<QKDetailMulitTableViewCell>& QKFileExchangeController::typeLimitCell() {
  if (!typeLimitCell_) typeLimitCell_ = launchLimitCell("Allow exchange file types");
  return typeLimitCell_;
}
const std::shared_ptr<QKDetailMulitTableViewCell>& QKFileExchangeController::cycleCell() {
  if (!cycleCell_) cycleCell_ = launchLimitCell("Exchange cycle");
  return cycleCell_;
}

// The one place that decides which rows exist. For type 0 with a personal file, a named account
// and a channel that limits size alone, it gives channel, mode and account, then the size limit,
// then one row for each file.
std::vector<std::vector<QKFileExchangeController::Row>> QKFileExchangeController::sections() const {
  std::vector<std::vector<Row>> all;
  std::vector<Row> settings{kChannel};
  // With no file at all this is false as well, and the mode row is left out.
  const bool personal = fileModel_ && fileModel_->pathType != "ent";
  if (fileExchangeType_ == 0 && personal) settings.push_back(kMode);
  if (exchangeModel_ == 1) settings.push_back(kAccount);
  all.push_back(settings);
  std::vector<Row> limits;
  if (const auto& detail = currentFileExchangeDetail_) {
    if (launchFilled(detail->fileSizeLimit)) limits.push_back(kSizeLimit);
    if (launchFilled(detail->fileTypeLimit)) limits.push_back(kTypeLimit);
    // Type 1 gets this row even when the cycle is missing; cycleTextOf then fills in an empty
    // text.
    if (fileExchangeType_ == 1) limits.push_back(kCycle);
  }
  // An empty limits section is dropped, so there are two or three sections. The header methods
  // rely on this: three sections mean that section 1 holds the limits.
  if (!limits.empty()) all.push_back(limits);
  // The files come last and in list order, so a row number in this section is also an index into
  // fileModels_.
  all.push_back(std::vector<Row>(fileModels_.size(), kEntry));
  return all;
}

long QKFileExchangeController::numberOfSectionsInTableView(platform::UITableView&) {
  return static_cast<long>(sections().size());
}

long QKFileExchangeController::tableViewNumberOfRowsInSection(platform::UITableView&, long section) {
  const auto all = sections();
  // A section outside the current ones reports no rows.
  if (section < 0 || section >= static_cast<long>(all.size())) return 0;
  return static_cast<long>(all[static_cast<size_t>(section)].size());
}

std::shared_ptr<platform::UITableViewCell> QKFileExchangeController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  const auto all = sections();
  std::shared_ptr<platform::UITableViewCell> cell;
  // There is no range check here, so the path has to fit the current state. That is why a change
  // to the channel, the mode or the files must be followed by reloadData.
  const Row row = all[static_cast<size_t>(path.section)][static_cast<size_t>(path.row)];
  const auto& detail = currentFileExchangeDetail_;
  switch (row) {
    case kChannel:
      channelCell()->setContent(detail ? detail->name.value_or("") : launchText("please choose"));
      cell = channelCell();
      break;
    case kMode:
      modeCell()->setContent(launchText(exchangeModel_ == 1 ? "Specify the account" : "Send to yourself"));
      cell = modeCell();
      break;
    case kAccount:
      cell = accountCell();
      break;
    case kSizeLimit:
      // detail can be used without a check here and in the next two cases, because sections()
      // lists limit rows only when a channel is chosen.
      sizeLimitCell()->setContent(detail->fileSizeLimit);
      cell = sizeLimitCell();
      break;
    case kTypeLimit:
      typeLimitCell()->setContent(detail->fileTypeLimit);
      cell = typeLimitCell();
      break;
    case kCycle:
      cycleCell()->setContent(cycleTextOf(*detail));
      cell = cycleCell();
      break;
    case kEntry: {
      auto entry = std::dynamic_pointer_cast<QKDetailDeleteTableViewCell>(table.dequeueReusableCellWithIdentifier(
          QKCellConventions::reuseIdentifierFor<QKDetailDeleteTableViewCell>(), path));
      const auto& file = fileModels_[static_cast<size_t>(path.row)];
      entry->setTitle(QKUtil::formatedfileNameOfFileModel(file));
      entry->setArrowIndicatorHidden(true);
      QKFileIconHelper::setFileIconForImageView(userSession(),
                                                entry->iconImageView(), file, 26, 26);
      // The last file cannot be removed, so its icon is hidden; removeEntryAtIndex enforces the
      // same limit.
      entry->setDeleteIconHidden(fileModels_.size() < 2);
      std::weak_ptr<QKFileExchangeController> weak = sharedAs<QKFileExchangeController>();
      // The index is fixed when the row is filled. Removing row 0 of three moves the others up by
      // one, and the reload after the removal refills them with their new numbers.
      const long index = path.row;
      entry->setDeleteButtonTapedBlock([weak, index](const auto&) {
        if (auto self = weak.lock()) self->removeEntryAtIndex(index);
      });
      cell = entry;
      break;
    }
  }
  QKCellLines lines;
  lines.leftMargin = 15;
  lines.lineColor = qk_colorWithRGB(0xE8EBEF);
  qk_addLinesForCell(table, *cell, path, lines);
  return cell;
}

double QKFileExchangeController::tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                                  const platform::NSIndexPath& path) {
  const auto all = sections();
  const Row row = all[static_cast<size_t>(path.section)][static_cast<size_t>(path.row)];
  // The list of types can run over several lines, so its height is measured from the text; the
  // other rows have fixed heights.
  if (row == kTypeLimit && currentFileExchangeDetail_)
    return typeLimitCell()->cellHeightWithContent(currentFileExchangeDetail_->fileTypeLimit.value_or(""));
  if (row == kSizeLimit || row == kCycle) return 67.5;
  return 50;
}

double QKFileExchangeController::tableViewHeightForHeaderInSection(platform::UITableView&, long section) {
  const auto all = sections();
  // With two sections, section 1 holds the files and gets the titled height of 42. With three it
  // holds the limits and is just a gap of 15.
  const bool limits = all.size() == 3 && section == 1;
  return limits ? 15 : 42;
}

std::shared_ptr<platform::UIView> QKFileExchangeController::tableViewViewForHeaderInSection(platform::UITableView& table,
                                                                                            long section) {
  const auto all = sections();
  auto header = std::dynamic_pointer_cast<QKDeliverySettingGroupSectionView>(
      table.dequeueReusableHeaderFooterViewWithIdentifier(QKDeliverySettingGroupSectionView::reuseIdentifier()));
  if (!header) header = std::make_shared<QKDeliverySettingGroupSectionView>();
  header->setBackgroundColor(qk_colorWithRGB(0xF6F7FA));
  header->contentView()->setBackgroundColor(qk_colorWithRGB(0xF6F7FA));
  const bool limits = all.size() == 3 && section == 1;
  if (!limits) header->setTitle(launchText(section == 0 ? "Outgoing settings" : "Exchange content"));
  return header;
}

void QKFileExchangeController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  const auto all = sections();
  // Only the settings section reacts to a tap. In it the account row does nothing here, as neither
  // test below matches it.
  if (path.section != 0 || path.row >= static_cast<long>(all[0].size())) return;
  if (all[0][static_cast<size_t>(path.row)] == kChannel) showChannelPicker();
  if (all[0][static_cast<size_t>(path.row)] == kMode) showModePicker();
}

void QKFileExchangeController::scrollViewWillBeginDragging(platform::UIScrollView&) {
  launchEndEditing();
}

// Choosing ------------------------------------------------------------------------------------

void QKFileExchangeController::showChannelPicker() {
  if (details_.size() < 2) return;
  std::vector<QKOptionsItemPtr> items;
  // Items are added in the order of details_, since the confirm handler passes back an index and
  // chooseChannel looks it up there.
  for (const auto& detail : details_) {
    auto item = std::make_shared<QKOptionsItem>();
    item->setTitle(detail->name);
    item->setValue(detail->senderId);
    items.push_back(item);
  }
  auto group = QKOptionsGroup::groupWithItems(items);
  group->setIndexOfSelectedItem(selectedExchangeChannel_);
  auto options = QKOptionsController::optionsControllerWithTitle(launchText("Please select a exchange channel"));
  options->setItemGroup(group);
  std::weak_ptr<QKFileExchangeController> weak = sharedAs<QKFileExchangeController>();
  options->setConfirmBlock([weak](const std::shared_ptr<QKOptionsGroup>& chosen) {
    if (auto self = weak.lock()) self->chooseChannel(chosen->indexOfSelectedItem());
  });
  options->pushFromViewController(sharedAs<QKFileExchangeController>());
}

void QKFileExchangeController::showModePicker() {
  std::vector<QKOptionsItemPtr> items;
  // The order matches the values of exchangeModel_: item 0 is 0, the user, and item 1 is 1, a
  // named account. The preselection and the confirm handler below both depend on it.
  for (const char* key : {"Send to yourself", "Specify the account"}) {
    auto item = std::make_shared<QKOptionsItem>();
    item->setTitle(launchText(key));
    items.push_back(item);
  }
  auto group = QKOptionsGroup::groupWithItems(items);
  group->setIndexOfSelectedItem(static_cast<unsigned long>(exchangeModel_));
  auto options = QKOptionsController::optionsControllerWithTitle(launchText("Exchange mode"));
  options->setItemGroup(group);
  std::weak_ptr<QKFileExchangeController> weak = sharedAs<QKFileExchangeController>();
  options->setConfirmBlock([weak](const std::shared_ptr<QKOptionsGroup>& chosen) {
    if (auto self = weak.lock()) self->chooseMode(chosen->indexOfSelectedItem() == 1 ? 1 : 0);
  });
  options->pushFromViewController(sharedAs<QKFileExchangeController>());
}

void QKFileExchangeController::chooseChannel(unsigned long index) {
  // An index past the end leaves the current channel as it is.
  if (index >= details_.size()) return;
  currentFileExchangeDetail_ = details_[index];
  selectedExchangeChannel_ = index;
  refreshSendButton();
  // Another channel can bring other limits, so rows and even a whole section may come or go.
  tableView()->reloadData();
}

void QKFileExchangeController::chooseMode(long mode) {
  exchangeModel_ = mode == 1 ? 1 : 0;
  refreshSendButton();
  tableView()->reloadData();
}

void QKFileExchangeController::removeEntryAtIndex(long index) {
  // Keeps at least one file in a list that had one, which the single file branch of
  // launchWithDescription needs.
  if (fileModels_.size() < 2 || index < 0 || index >= static_cast<long>(fileModels_.size())) return;
  fileModels_.erase(fileModels_.begin() + index);
  tableView()->reloadData();
}

// Sending -------------------------------------------------------------------------------------

// The typed account when sending to one, else the channel's receiver.
std::optional<std::string> QKFileExchangeController::receiverToSend() const {
  // Reads the field and not accountCell(), which may create the cell and so cannot be called from
  // a const method. chooseMode has already made the cell through refreshSendButton. " bob " is
  // sent as "bob".
  if (exchangeModel_ == 1 && accountCell_) return qk_trim(accountCell_->text());
  return currentFileExchangeDetail_ ? currentFileExchangeDetail_->receiver : std::nullopt;
}

void QKFileExchangeController::createButtonTaped() {
  launchEndEditing();
  const auto& detail = currentFileExchangeDetail_;
  // An empty file list has to stop here, as launchWithDescription takes the front of the list when
  // there are not several files.
  if (!detail || fileModels_.empty()) return;
  if (exchangeModel_ == 1 && !launchFilled(receiverToSend())) return;
  if (!launchFlag(detail->approve)) {
    launchWithDescription(std::string());
    return;
  }
  QKApprovalHelper::Approvers approvers;
  // Missing ids are skipped. Without taskApproveInfo the approval view is still shown, with an
  // empty list of approvers.
  if (detail->taskApproveInfo) {
    for (const auto& uid : detail->taskApproveInfo->approveUids) {
      if (uid) approvers.push_back(QKApprover::initWithApproveUid(*uid));
    }
  }
  std::weak_ptr<QKFileExchangeController> weak = sharedAs<QKFileExchangeController>();
  QKApprovalHelper::showApprovalCommitViewWithApprovers(approvers, [weak](bool confirmed, const std::string& note) {
    auto self = weak.lock();
    // Cancelling sends nothing, and neither does a confirmation that arrives after the screen is
    // gone. The note becomes the description of the launch.
    if (self && confirmed) self->launchWithDescription(note);
  });
}

void QKFileExchangeController::launchWithDescription(const std::string& description) {
  const auto& detail = currentFileExchangeDetail_;
  // Checked here too, because the approval path arrives later, from a callback, and the channel is
  // read afresh at that point.
  if (!detail) return;
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKFileExchangeController> weak = sharedAs<QKFileExchangeController>();
  // Shared by the batch and the single launch. If the screen is gone when the reply comes, nothing
  // is shown or closed.
  auto done = [weak](const std::shared_ptr<HttpResponse>& response) {
    auto self = weak.lock();
    if (!self) return;
    // Comes before the outcome is looked at, so the loading sign goes away on failure as well.
    QKHUDHelper::hideHUDLoadingInView(self->view());
    // A missing response counts as a failure but has no message to show. After either kind of
    // failure the screen stays open with its choices, so the user can send again.
    if (!response || response->errorInfo) {
      if (response) QKHUDHelper::showToastWithMessage(response->errorInfo->message, self->view());
      return;
    }
    // Given no view, unlike the error toast, since this screen's view goes away half a second
    // later.
    QKHUDHelper::showToastWithMessage(launchText("exchangeSuccessfully"));
    // Captures the weak pointer again and not self, so the delay does not keep the screen alive;
    // if it has gone by then, nothing is dismissed.
    platform::DispatchQueue::main().after(std::chrono::milliseconds(500), [weak] {
      if (auto again = weak.lock()) again->dismissViewControllerAnimated(true);
    });
  };
  // Several files go out in one batch call with the whole list. One file uses its own call, which
  // takes the file's neid and nsid instead.
  if (fileModels_.size() > 1) {
    userFacade()->exchangeLaunchBatch(detail->senderId, fileModels_, receiverToSend(), description, done);
  } else {
    const auto& file = fileModels_.front();
    userFacade()->exchangeLaunchWithSendId(detail->senderId, file->neid, file->nsid, receiverToSend(),
                                                       description, done);
  }
}
