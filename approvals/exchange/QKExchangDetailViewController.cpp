/*
 * Shows one exchange task as a grouped table and lets the user retry, save or open it.
 * assembleCells turns the task into sections of cells, and the table callbacks read those
 * sections. Most cells keep the text they were built with, so _requestDetailDate fetches the task,
 * drops them and assembles again; a successful retry and the save picker's callback both lead
 * there. The status cell is instead refilled at each assembly. Server replies and button handlers
 * hold the controller weakly and do nothing once it is gone.
 */
#include "approvals/exchange/QKExchangDetailViewController.h"

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "approvals/exchange/QKExchangeActions.h"
#include "approvals/exchange/QKExchangeFileListViewController.h"
#include "approvals/exchange/QKExchangeHelper.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "files/service/QKFileMoveViewControllerProtocol.h"
#include "foundation/values/QKStringHelper.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKExchangDetailViewController, QKBaseTableViewController, QKExchangDetailViewControllerProtocol);

namespace {

// The key is the lookup text itself, so rewording a key here also needs the matching entry in the
// localized strings.
std::string detailText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

struct DetailState {
  const char* key;
  const char* icon;
};

// By state; none past the direction's states.
std::optional<DetailState> detailStateOf(bool send, long state) {
  // The task's status number is the index, so the order carries the meaning and an entry put in
  // the middle would shift those after it. Status 4 reads "Send Failed" for a sent task and
  // "Abnormal termination" for a received one.
  static const std::vector<DetailState> sent = {{"Security scanning", "qk_exchange_status_scanning"},
                                                {"To approve", "qk_exchange_status_waiting"},
                                                {"Waiting to send", "qk_exchange_status_sending"},
                                                {"Send Success", "qk_exchange_status_successful"},
                                                {"Send Failed", "qk_exchange_status_failed"},
                                                {"No sending", "qk_exchange_status_forbidden"},
                                                {"Sending", "qk_exchange_status_sending"}};
  static const std::vector<DetailState> received = {{"To be extracted", "qk_exchange_status_waiting"},
                                                    {"Transfer failed", "qk_exchange_status_failed"},
                                                    {"Successfully transferred", "qk_exchange_status_successful"},
                                                    {"Transferring", "qk_exchange_status_sending"},
                                                    {"Abnormal termination", "qk_exchange_status_exception"}};
  const auto& table = send ? sent : received;
  // With seven sent and five received states, status 5 is "No sending" for a sent task and no
  // state for a received one. Both bounds are tested on the signed number, as a negative one would
  // turn into a huge index in the cast below.
  if (state < 0 || state >= static_cast<long>(table.size())) return std::nullopt;
  return table[static_cast<size_t>(state)];
}

}  // namespace

// Takes the task from the parameters. A missing key or an object of another type leaves the
// present task as it is. It has to run before prepare, which chooses the title and builds the rows
// from the task.
void QKExchangDetailViewController::initWithParams(const platform::Dictionary& params) {
  auto found = params.find("fileExchangeTask");
  if (found != params.end()) {
    if (auto task = std::dynamic_pointer_cast<QKFileExchangeTask>(found->second.object())) fileExchangeTask_ = task;
  }
}

// Type 0 is the sending direction. Without a task the answer is false, so the screen then takes
// the reception wording.
bool QKExchangDetailViewController::taskSend() const {
  return fileExchangeTask_ && QKExchangeHelper::numberOf(fileExchangeTask_->type) == 0;
}

// This word stands in front of both paths and in the text of the manual mode; it is empty when
// there is no task.
std::string QKExchangDetailViewController::spaceWord() const {
  return fileExchangeTask_ ? QKUnity::getLocalizedString(QKExchangeHelper::spaceWordOf(*fileExchangeTask_))
                           : std::string();
}

std::shared_ptr<platform::UITableView> QKExchangDetailViewController::makeTableView() {
  // In the grouped style the sections stand apart, with the header and footer heights coming from
  // the controller as delegate.
  auto table = std::make_shared<platform::UITableView>(platform::CGRect{}, platform::UITableViewStyle::Grouped);
  table->setDataSource(sharedAs<QKExchangDetailViewController>());
  table->setDelegate(sharedAs<QKExchangDetailViewController>());
  return table;
}

void QKExchangDetailViewController::prepare() {
  QKBaseTableViewController::prepare();
  view()->setBackgroundColor(qk_colorWithRGB(0xF6F7FA));
  auto& table = tableView();
  table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  table->setShowsVerticalScrollIndicator(false);
  table->setBackgroundColor(qk_colorWithRGB(0xF8F8F8));
  // The title is set once, from the direction of the task held at this moment; a later refresh
  // rebuilds the rows but not the title.
  setTitle(detailText(taskSend() ? "Details of exchange sending" : "Details of exchange reception"));
  assembleCells();
}

// Rows ----------------------------------------------------------------------------------------

std::shared_ptr<QKExchangeMultiLineCell> QKExchangDetailViewController::madeMultiLine(
    std::shared_ptr<QKExchangeMultiLineCell>& slot, const char* titleKey, const char* suffix, const std::string& content) {
  // A filled slot is returned untouched and the content passed in is ignored, so new text shows
  // only after the slot has been reset. Icon and button start hidden; the status and receive path
  // cells turn on what they need afterwards.
  if (!slot) {
    slot = std::make_shared<QKExchangeMultiLineCell>();
    slot->setDelegate(sharedAs<QKExchangDetailViewController>());
    slot->setHideStatusIcon(true);
    slot->setHideActionButton(true);
    slot->updateSubviewsSize();
    slot->setupCellWithTitle(detailText(titleKey) + suffix, content);
  }
  return slot;
}

// Each call makes a new cell, because a section can hold two spacers and one table cell cannot
// fill two rows at once. Being neither a single-line nor a multi-line cell, it gets the small
// height of 7.
QKExchangDetailViewController::Row QKExchangDetailViewController::spacer() {
  auto row = std::make_shared<platform::UITableViewCell>();
  row->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  return row;
}

// Names the other side of the exchange: the receiver of a sent task, the sender of a received one.
// Without a task the slot stays null.
const std::shared_ptr<QKExchangeSingleLineCell>& QKExchangDetailViewController::ownerCell() {
  if (!ownerCell_ && fileExchangeTask_) {
    const auto& task = *fileExchangeTask_;
    const bool send = taskSend();
    ownerCell_ = std::make_shared<QKExchangeSingleLineCell>();
    ownerCell_->setHideArrow(true);
    ownerCell_->setIsScheduled(task.mode == 0);
    const std::string word = detailText(send ? "To" : "From");
    const auto& party = send ? task.taskReceiver : task.taskSender;
    const std::optional<std::string> me = userLoginRecord().userName;
    // A name is shown only if the sender namespace is not 0 and the party has a slug other than
    // the signed-in user's name. For the user "ann", a task sent to "bob" gives "To bob", while
    // one sent to "ann" takes the word for "yourself". If the user name is not set, any slug
    // counts as somebody else's.
    const bool named = task.senderNamespace != 0 && party && party->slug && party->slug != me;
    // The words may end in a blank of their own; one blank between.
    std::string trimmed = word;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    // The word for "yourself" is joined to the untrimmed word, so a blank between them comes from
    // the localized texts.
    const std::string title = named ? trimmed + " " + *party->slug : word + detailText("yourself");
    ownerCell_->setupCellWithIconImage(
        platform::UIImage::imageNamed(send ? "qk_exchang_send_icon" : "qk_exchang_receive_icon"), title);
  }
  return ownerCell_;
}

const std::shared_ptr<QKExchangeSingleLineCell>& QKExchangDetailViewController::directoryCell() {
  if (!directoryCell_ && fileExchangeTask_) {
    directoryCell_ = std::make_shared<QKExchangeSingleLineCell>();
    directoryCell_->setHideIcon(true);
    directoryCell_->setHideArrow(false);
    const std::string number = fileExchangeTask_->filenum.value_or("0");
    // The number picks singular or plural, while the text shows filenum as it came: "1" gives
    // "Totally 1 item" and "3" gives "Totally 3 items" in the key's own wording. A missing filenum
    // is shown as 0.
    const std::string count = QKUnity::stringWithObjectFormat(
        detailText(QKExchangeHelper::numberOf(fileExchangeTask_->filenum) == 1 ? "Totally %@ item" : "Totally %@ items"),
        number);
    // The count is wrapped in brackets after the heading, as in "Exchange content (Totally 3
    // items)". It is fixed at this point, so a changed count needs a new cell.
    directoryCell_->setupCellWithIconImage(nullptr, detailText("Exchange content") +
                                                        QKUnity::stringWithObjectFormat(" (%@)", count));
  }
  return directoryCell_;
}

// Built with empty content, since assembleCells sets the icon, button and text at each pass. Only
// the icon, which the builder hides, has to be turned on here.
const std::shared_ptr<QKExchangeMultiLineCell>& QKExchangDetailViewController::statusCell() {
  if (!statusCell_) {
    madeMultiLine(statusCell_, "Exchange States", ":", std::string());
    statusCell_->setHideStatusIcon(false);
  }
  return statusCell_;
}

const std::shared_ptr<QKExchangeMultiLineCell>& QKExchangDetailViewController::failureReasonCell() {
  // The builder returns a copy of the pointer, but this method returns a reference. The comma
  // operator makes the member slot the result; a reference to the temporary copy would dangle. The
  // other accessors written as one return statement do the same.
  return madeMultiLine(failureReasonCell_, "exchangeReason", ":",
                       fileExchangeTask_ ? QKExchangeHelper::elseStatusStringWith(*fileExchangeTask_).value_or("")
                                         : std::string()),
         failureReasonCell_;
}

const std::shared_ptr<QKExchangeMultiLineCell>& QKExchangDetailViewController::channelCell() {
  return madeMultiLine(channelCell_, "Exchange channel", ":",
                       fileExchangeTask_ ? fileExchangeTask_->channelName.value_or("") : std::string()),
         channelCell_;
}

const std::shared_ptr<QKExchangeMultiLineCell>& QKExchangDetailViewController::approverCell() {
  std::string names;
  if (fileExchangeTask_ && fileExchangeTask_->taskApproveInfo) {
    // Each name gets a semicolon and the last semicolon is cut off, so "Ann" and "Bo" give
    // "Ann;Bo". An approver without a name still adds a semicolon. The test for empty is needed
    // because pop_back on an empty string is undefined.
    for (const auto& uid : fileExchangeTask_->taskApproveInfo->approveUids) names += uid->name.value_or("") + ";";
    if (!names.empty()) names.pop_back();
  }
  return madeMultiLine(approverCell_, "Verifier", ":", names), approverCell_;
}

const std::shared_ptr<QKExchangeMultiLineCell>& QKExchangDetailViewController::modeCell() {
  // Mode 0 is the automatic exchange and any other number counts as by hand. A missing task also
  // reads as automatic.
  const bool byHand = fileExchangeTask_ && fileExchangeTask_->mode != 0;
  return madeMultiLine(modeCell_, "Exchange mode", ":",
                       byHand ? qk_joinedWords(spaceWord(), detailText("Exchange")) : detailText("Auto exchange")),
         modeCell_;
}

const std::shared_ptr<QKExchangeMultiLineCell>& QKExchangDetailViewController::fromPathCell() {
  const std::string path = fileExchangeTask_ ? fileExchangeTask_->sendPath.value_or("") : std::string();
  // The root "/" shows as the space word alone. A path such as "/docs" is put straight after the
  // space word, so its own leading slash is what divides the two.
  return madeMultiLine(fromPathCell_, "Source path", ":", path == "/" ? spaceWord() : spaceWord() + path),
         fromPathCell_;
}

const std::shared_ptr<QKExchangeMultiLineCell>& QKExchangDetailViewController::receivePathCell() {
  // This outer test keeps the button setup to the first build as well; the test inside
  // madeMultiLine covers only what is set there.
  if (!receivePathCell_) {
    const std::string path = fileExchangeTask_ ? fileExchangeTask_->receivePath.value_or("") : std::string();
    madeMultiLine(receivePathCell_, "Receive path", ":", path == "/" ? spaceWord() : spaceWord() + path);
    receivePathCell_->setHideActionButton(false);
    // The controller owns this cell, so a strong pointer in the button's handler would let the two
    // keep each other alive.
    std::weak_ptr<QKExchangDetailViewController> weak = sharedAs<QKExchangDetailViewController>();
    receivePathCell_->setupActionWithTitle(detailText("Open receiving path") + " >", [weak](platform::UIButton&) {
      if (auto self = weak.lock()) self->jumpToDestinationFolderPath();
    });
  }
  return receivePathCell_;
}

const std::shared_ptr<QKExchangeMultiLineCell>& QKExchangDetailViewController::sequenceNumberCell() {
  return madeMultiLine(sequenceNumberCell_, "Serial number", ": ",
                       fileExchangeTask_ ? fileExchangeTask_->serialNumber.value_or("") : std::string()),
         sequenceNumberCell_;
}

const std::shared_ptr<QKExchangeMultiLineCell>& QKExchangDetailViewController::updateDateCell() {
  // A time that cannot be formatted leaves the text empty, but the row stays. The creation time is
  // treated the same way.
  return madeMultiLine(updateDateCell_, "Update time", ": ",
                       fileExchangeTask_ ? QKUtil::formatedExchangeTimeOfTimeString(fileExchangeTask_->mtime).value_or("")
                                         : std::string()),
         updateDateCell_;
}

const std::shared_ptr<QKExchangeMultiLineCell>& QKExchangDetailViewController::createDateCell() {
  return madeMultiLine(createDateCell_, "Creation time", ": ",
                       fileExchangeTask_ ? QKUtil::formatedExchangeTimeOfTimeString(fileExchangeTask_->ctime).value_or("")
                                         : std::string()),
         createDateCell_;
}

// Rebuilds the table from the task in four sections: party, facts, serial number with times, and
// the content entry. The tap handler expects the content entry at index 3, so a section added
// before it means changing that number too. Without a task the table is emptied.
void QKExchangDetailViewController::assembleCells() {
  // With the sections cleared first, a multi-line cell that reports a new height during assembly
  // is not found among the rows and triggers no early reload.
  taskInformations_.clear();
  if (!fileExchangeTask_) {
    tableView()->reloadData();
    return;
  }
  const auto& task = *fileExchangeTask_;
  const bool send = taskSend();
  const long state = QKExchangeHelper::numberOf(task.status);
  // The state row follows the task at every assembly.
  auto status = statusCell();
  const auto shown = detailStateOf(send, state);
  status->setStatusIcon(shown ? platform::UIImage::imageNamed(shown->icon) : nullptr);
  // The cell is reused, so a button left from an earlier state has to be taken away first; neither
  // branch below may apply to the new state.
  status->setShowRetryButton(false);
  const auto type = static_cast<unsigned long>(QKExchangeHelper::numberOf(task.type));
  std::weak_ptr<QKExchangDetailViewController> weak = sharedAs<QKExchangDetailViewController>();
  // The cell has one such button for two actions. Retry is tested first, so saving is offered only
  // when retry does not apply.
  if (QKExchangeHelper::canRetryExchangeTask(type, static_cast<unsigned long>(state))) {
    status->setShowRetryButton(true);
    status->setupRetryButtonActionWithTitle(detailText("exchangeRetry"), [weak](platform::UIButton&) {
      if (auto self = weak.lock()) self->retryButtonTapped();
    });
  } else if (QKExchangeHelper::canArchiveExchangeTask(type, static_cast<unsigned long>(state))) {
    status->setShowRetryButton(true);
    status->setupRetryButtonActionWithTitle(detailText("exchangeSave"), [weak](platform::UIButton&) {
      if (auto self = weak.lock()) self->archiveButtonTapped();
    });
  }
  // Sizes are updated once icon and button are settled, and the text comes last, the same order as
  // in madeMultiLine. A state outside the list leaves the icon null and the text empty after the
  // heading.
  status->updateSubviewsSize();
  status->setupCellWithTitle(detailText("Exchange States") + ":", shown ? detailText(shown->key) : std::string());

  taskInformations_.push_back({ownerCell()});
  std::vector<Row> facts{spacer(), status};
  // Rows that do not apply are left out, not shown empty: the reason needs an extra status, the
  // approvers need approval info.
  if (QKExchangeHelper::isHaveElseStatus(task)) facts.push_back(failureReasonCell());
  facts.push_back(channelCell());
  if (task.taskApproveInfo) facts.push_back(approverCell());
  facts.push_back(modeCell());
  facts.push_back(fromPathCell());
  // This row needs a path, the receiving direction and a successful transfer, as its button leads
  // to the received folder. A sent task does not get it even if it carries a receive path.
  if (!task.receivePath.value_or("").empty() && !send && QKExchangeHelper::isReceiveStateSuccess(task))
    facts.push_back(receivePathCell());
  facts.push_back(spacer());
  taskInformations_.push_back(facts);
  taskInformations_.push_back({spacer(), sequenceNumberCell(), updateDateCell(), createDateCell(), spacer()});
  taskInformations_.push_back({directoryCell()});
  tableView()->reloadData();
}

// Table ---------------------------------------------------------------------------------------

long QKExchangDetailViewController::numberOfSectionsInTableView(platform::UITableView&) {
  return static_cast<long>(taskInformations_.size());
}

long QKExchangDetailViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long section) {
  if (section < 0 || section >= static_cast<long>(taskInformations_.size())) return 0;
  return static_cast<long>(taskInformations_[static_cast<size_t>(section)].size());
}

std::shared_ptr<platform::UITableViewCell> QKExchangDetailViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView&, const platform::NSIndexPath& path) {
  // An index outside the sections or rows gets a fresh spacer instead of a null cell, so the
  // height lookup below also has a cell to work with and answers 7.
  if (path.section < 0 || path.section >= static_cast<long>(taskInformations_.size())) return spacer();
  const auto& rows = taskInformations_[static_cast<size_t>(path.section)];
  if (path.row < 0 || path.row >= static_cast<long>(rows.size())) return spacer();
  return rows[static_cast<size_t>(path.row)];
}

double QKExchangDetailViewController::tableViewHeightForRowAtIndexPath(platform::UITableView& table,
                                                                        const platform::NSIndexPath& path) {
  // For a valid index this returns the cell already held in the sections and builds nothing. The
  // cell's type then decides: multi-line cells report their own height, the others have fixed
  // ones.
  auto row = tableViewCellForRowAtIndexPath(table, path);
  if (auto multi = std::dynamic_pointer_cast<QKExchangeMultiLineCell>(row)) return multi->cellHeight();
  if (std::dynamic_pointer_cast<QKExchangeSingleLineCell>(row)) return 55;
  return 7;
}

void QKExchangDetailViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView&,
                                                                     const platform::NSIndexPath& path) {
  // Index 3 is the content entry as assembleCells orders the sections; taps elsewhere are ignored.
  if (path.section == 3) openContent();
}

// The cell is matched by address. One that exists but has no row at present, such as a failure
// reason that no longer applies, causes no reload.
void QKExchangDetailViewController::exchangeMultiLineCellWillChangeContentHeight(QKExchangeMultiLineCell& cell) {
  for (const auto& section : taskInformations_) {
    for (const auto& row : section) {
      if (row.get() == &cell) {
        tableView()->reloadData();
        return;
      }
    }
  }
}

// Actions -------------------------------------------------------------------------------------

void QKExchangDetailViewController::retryButtonTapped() {
  if (!fileExchangeTask_) return;
  // The loading sign stays until the reply. A failure leaves the rows as they are, and a success
  // fetches the task anew so that state and button follow it.
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKExchangDetailViewController> weak = sharedAs<QKExchangDetailViewController>();
  userFacade()->exchangeTaskSendRetry(
      fileExchangeTask_->serialNumber, userLoginRecord().accountId,
      [weak](const std::shared_ptr<HttpResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // A missing response counts as a failure too, but it carries no message, so the loading
        // sign just goes away.
        if (!response || response->errorInfo) {
          if (response)
            QKHUDHelper::showToastWithMessage(response->errorInfo->message, self->view());
          return;
        }
        QKHUDHelper::showToastWithMessage(detailText("Retry successful"), self->view());
        self->_requestDetailDate();
      });
}

// Saving takes two steps: the listing of the task's snapshot is fetched, then its files go to a
// picker where the user saves them.
void QKExchangDetailViewController::archiveButtonTapped() {
  if (!fileExchangeTask_) return;
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKExchangDetailViewController> weak = sharedAs<QKExchangDetailViewController>();
  // The first callback tells the fetch whether this screen still exists. The second gets the
  // listing, or a null one on failure together with the response whose message is shown.
  QKExchangeActions::fetchSnapshot(
      fileExchangeTask_, [weak] { return !weak.expired(); },
      [weak](const std::shared_ptr<HttpResponse>& failed, std::shared_ptr<QKExchangeFileList> listing) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!listing) {
          if (failed && failed->errorInfo) QKHUDHelper::showToastWithMessage(failed->errorInfo->message, self->view());
          return;
        }
        self->_moveExchangeFiles(QKExchangeActions::fileModelsOf(*listing));
      });
}

void QKExchangDetailViewController::_moveExchangeFiles(const std::vector<std::shared_ptr<QKFileListModel>>& files) {
  std::weak_ptr<QKExchangDetailViewController> weak = sharedAs<QKExchangDetailViewController>();
  // The task is fetched again when the picker calls back, so the save button can follow the new
  // state.
  QKExchangeActions::presentSavePicker(files, fileExchangeTask_, [weak] {
    if (auto self = weak.lock()) self->_requestDetailDate();
  });
}

// Leaves this screen and shows the folder the task was received into. If no folder record can be
// made from the task, the screen stays.
void QKExchangDetailViewController::jumpToDestinationFolderPath() {
  if (!fileExchangeTask_) return;
  auto folder = QKFileListModel::fileListModelWithFileExchangeTask(fileExchangeTask_);
  if (!folder) return;
  // The closure below holds this copy and no pointer to the controller, which may be gone once the
  // pop has finished.
  auto copy = folder->qk_copy();
  naviPopBackAnimated(true, [copy] {
    if (auto files = QKMediator::sharedInstance().service<QKFileServiceProtocol>())
      files->locateFileWithFileModel(copy, true, true);
  });
}

void QKExchangDetailViewController::openContent() {
  if (!fileExchangeTask_) return;
  // A task still in transfer and one that ended abnormally each get a message in place of the
  // listing. The remaining states open it by the snapshot's ids, with the exchange content as its
  // text or an empty string if there is none.
  if (QKExchangeHelper::isReceiveStateProcess(*fileExchangeTask_)) {
    QKHUDHelper::showToastWithMessage(detailText(
        "The data exchange task is being transferred, please check the details after the transfer is completed"));
    return;
  }
  if (QKExchangeHelper::isReceiveStateWarn(*fileExchangeTask_)) {
    QKHUDHelper::showToastWithMessage(
        detailText("Due to abnormal data exchange, the content cannot be displayed, please exchange data again"));
    return;
  }
  QKExchangeFileListViewController::pushFolderListing(
      *userFacade(), fileExchangeTask_->snapshotNeid, fileExchangeTask_->snapshotNsid,
      fileExchangeTask_->exchangeContent.value_or(""), view());
}

// Fetches the task by its type and serial number and rebuilds the rows from the reply. If the
// request fails or brings no task, the present task and its rows stay.
void QKExchangDetailViewController::_requestDetailDate() {
  if (!fileExchangeTask_) return;
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKExchangDetailViewController> weak = sharedAs<QKExchangDetailViewController>();
  userFacade()->exchangeTask(
      static_cast<unsigned long>(QKExchangeHelper::numberOf(fileExchangeTask_->type)),
      fileExchangeTask_->serialNumber,
      [weak](const std::shared_ptr<HttpResponse>& response,
             std::shared_ptr<QKFileExchangeTask> task) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!response || response->errorInfo || !task) {
          if (response && response->errorInfo)
            QKHUDHelper::showToastWithMessage(response->errorInfo->message, self->view());
          return;
        }
        // A reply without a receiver takes over the known one; otherwise ownerCell would fall back
        // to "yourself" for a task sent to somebody else. This has to happen before the next line
        // replaces the old task.
        if (!task->taskReceiver) task->taskReceiver = self->fileExchangeTask_->taskReceiver;
        self->fileExchangeTask_ = task;
        // Every row is made again from the fresh task, not only the state.
        self->ownerCell_.reset();
        self->directoryCell_.reset();
        // A slot missing here would go on showing the old task's text, so a newly added cached
        // cell needs its place in this list. The status cell is left out because assembleCells
        // refills it.
        for (auto* slot : {&self->failureReasonCell_, &self->channelCell_, &self->approverCell_, &self->modeCell_,
                           &self->fromPathCell_, &self->receivePathCell_, &self->sequenceNumberCell_,
                           &self->updateDateCell_, &self->createDateCell_}) {
          slot->reset();
        }
        // The sections still hold the old cells after the resets; this call replaces them and
        // reloads the table.
        self->assembleCells();
      });
}
