/*
 * Fills in the shared version list for two deployments, one paged and one loaded in a single
 * request. In both, a reply is turned into row models of the file, filtered to tagged versions if
 * asked, stored in fileModels_ and shown by reloading the table. The total in allCount_ is taken
 * from unfiltered loads alone, so switching the filter does not change it. The paged edition marks
 * its requests with tickets from pages_, so that a late reply cannot overwrite a newer list. Reply
 * handlers hold the controller weakly and do nothing once it is gone.
 */
#include "details/versions/QKFileRevisionTableViewCell.h"
#include "details/versions/QKFileRevisionViewController.h"
#include "details/versions/QKRevisionFileModel.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "server/api/QKListingReplies.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

using platform::NSIndexPath;
using platform::UIColor;

namespace revision_editions {
namespace {

std::string editionText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// The reply's versions as rows of the file, in reply order.
QKFileRevisionViewController::FileModels recordsOf(
    const RevisionResponse& response,
    const QKFileRevisionViewController::FileModel& file) {
  QKFileRevisionViewController::FileModels records;
  // A reply without a version list gives no rows. A revision that yields no model is skipped, so
  // callers may use the returned records without a null check.
  if (!response.revisions) return records;
  for (const auto& revision : *response.revisions) {
    if (auto record = QKRevisionFileModel::fileModelWithRevision(revision, file))
      records.push_back(record);
  }
  return records;
}

bool anyTagged(const QKFileRevisionViewController::FileModels& records) {
  // Callers pass the records before filtering. One tagged record is enough to bring up the filter
  // button.
  for (const auto& record : records) {
    if (record->milestone) return true;
  }
  return false;
}

}  // namespace
}  // namespace revision_editions

using namespace revision_editions;

// Private deployment -----------------------------------------------------------------

void QKFileRevisionViewControllerVersionPrivate::initWithParams(
    const platform::Dictionary& params) {
  QKFileRevisionViewController::initWithParams(params);
  // Paging starts afresh along with the parameters, at page 0 with 20 versions a page.
  pages_ = QKListingPages(kPageSize, 0);
}

void QKFileRevisionViewControllerVersionPrivate::viewDidLoad() {
  QKFileRevisionViewController::viewDidLoad();
}

void QKFileRevisionViewControllerVersionPrivate::prepare() {
  QKFileRevisionViewController::prepare();
  setHidesBottomBarWhenPushed(true);
  setTitle(editionText("historic version"));
  // The factory is registered before the first request goes out below, so the table can make cells
  // by the time a reply reloads it.
  tableView()->registerCellFactory(
      QKFileRevisionTableViewCellVersionPrivate::reuseIdentifier(), [](const std::string&) {
        return std::make_shared<QKFileRevisionTableViewCellVersionPrivate>();
      });
  tableView()->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  prepareFilterViews();
  view()->addSubview(protectStatusLabel());
  usePullToRefresh();
  showLoadingView();
  // The first load needs fileModel_ to be set already, because the request passes it on. The
  // loading view shown just above is hidden by the reply handler.
  _requestLatestFiles(true);
}

void QKFileRevisionViewControllerVersionPrivate::placeSubViews() {
  QKFileRevisionViewController::placeSubViews();
  placeFilterViews();
  const auto bounds = view()->bounds();
  // The height follows from wrapping the text at 300 points; the label is then centred. In a view
  // of 375 by 667 with a text 60 high, the origin is (37.5, 303.5).
  const auto size = protectStatusLabel()->sizeThatFits({300, 10000});
  protectStatusLabel()->setFrame(
      {(bounds.size.width - 300) / 2, (bounds.size.height - size.height) / 2, 300, size.height});
}

const std::shared_ptr<platform::UILabel>&
QKFileRevisionViewControllerVersionPrivate::protectStatusLabel() {
  // Made hidden, with its text already set, so that layout can measure it before it is ever shown.
  // The reply handler of the page request decides whether it appears.
  if (!protectStatusLabel_) {
    protectStatusLabel_ = std::make_shared<platform::UILabel>();
    protectStatusLabel_->setNumberOfLines(0);
    protectStatusLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    protectStatusLabel_->setFont(platform::UIFont::systemFontOfSize(16));
    protectStatusLabel_->setTextColor(
        UIColor::colorWithRed(140 / 255.0, 141 / 255.0, 145 / 255.0, 1));
    protectStatusLabel_->setText(editionText(
        "Because the file is protected, to ensure data security, other historical versions "
        "cannot be accessed temporarily"));
    protectStatusLabel_->setHidden(true);
  }
  return protectStatusLabel_;
}

std::shared_ptr<platform::UIImage> QKFileRevisionViewControllerVersionPrivate::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_file_list");
}

void QKFileRevisionViewControllerVersionPrivate::loadVersions(bool allVersions) {
  _requestLatestFiles(allVersions);
}

void QKFileRevisionViewControllerVersionPrivate::didReloadData() {
  showLoadingView();
  // A reload goes back to all versions, even if the list was filtered to tagged ones.
  _requestLatestFiles(true);
}

std::string QKFileRevisionViewControllerVersionPrivate::tagTextOf(const FileModel& version) const {
  // This edition reads milestoneDesc, while the public one reads milestone_desc: two separate
  // fields of the model. A missing version or tag gives an empty text.
  return version ? version->milestoneDesc.get().value_or("") : std::string();
}

void QKFileRevisionViewControllerVersionPrivate::reloadView() {
  // Reached only after a successful reply, so an empty list means that there is nothing to show,
  // and no reload is offered.
  if (fileModels_.empty()) {
    showEmptyViewCanReload(false);
  } else {
    hideEmptyView();
  }
  tableView()->reloadData();
}

void QKFileRevisionViewControllerVersionPrivate::_requestLatestFiles(bool allVersions) {
  // Remembered before the request starts, because load-more reads it to ask for its pages in the
  // same mode.
  allVersionMode_ = allVersions;
  const QKListingPages::Ticket ticket = pages_.beginFirstPage();
  std::weak_ptr<QKFileRevisionViewControllerVersionPrivate> weak =
      sharedAs<QKFileRevisionViewControllerVersionPrivate>();
  _requestFilesWithPageIndex(
      ticket.page, allVersions,
      [weak, ticket](const std::shared_ptr<RevisionResponse>& response, const FileModels& kept,
                     bool fullPage) {
        auto self = weak.lock();
        // A reply overtaken by a newer first-page request is dropped here, before it touches the
        // loading view, the empty view or the rows. If the filter is changed while a refresh is
        // running, only the reply of the later request fills the list.
        if (!self || !self->pages_.isCurrent(ticket)) return;
        self->hideEmptyView();
        self->endRefresh();
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!response || response->errorInfo) {
          self->pages_.failPage(ticket);
          // The rows listed stay; the empty state offers a reload.
          self->showEmptyViewCanReload(true);
          // A missing reply has no message to show, so only the empty state tells of it.
          if (response)
            QKHUDHelper::showToastWithMessage(response->errorInfo->message, self->view());
          return;
        }
        // The kept count and the full flag are passed separately because they can disagree. If 3
        // of 20 versions are tagged, a tags-only load keeps 3 rows, yet the page is full and
        // load-more stays available.
        self->pages_.takePage(ticket, kept.size(), fullPage);
        if (!kept.empty()) {
          self->hideEmptyView();
        } else {
          self->showEmptyViewCanReload(false);
        }
        // The first page replaces the rows, while later pages are appended to them.
        self->fileModels_ = kept;
        // A short page, say 7 of 20, is the last one: load-more is installed and marked complete
        // at once.
        if (!fullPage) {
          self->usePullToLoadMore();
          self->loadMoreCompleted();
          self->setLoadComplete(true);
        } else {
          self->usePullToLoadMore();
        }
        self->reloadView();
      });
}

// Fetches the page after those already taken and appends what the filter keeps. Unlike a
// first-page load, it leaves allVersionMode_ alone.
void QKFileRevisionViewControllerVersionPrivate::_requestPreviousFiles() {
  std::weak_ptr<QKFileRevisionViewControllerVersionPrivate> weak =
      sharedAs<QKFileRevisionViewControllerVersionPrivate>();
  // The next page in the mode of the rows listed, so that tagged-only rows
  // are not followed by untagged ones.
  const QKListingPages::Ticket ticket = pages_.beginNextPage();
  _requestFilesWithPageIndex(
      ticket.page, allVersionMode_,
      [weak, ticket](const std::shared_ptr<RevisionResponse>& response, const FileModels& kept,
                     bool fullPage) {
        auto self = weak.lock();
        if (!self) return;
        // Comes before the ticket check, since the load-more indicator has to stop even when the
        // page itself is discarded.
        self->endLoadMore();
        // A page of the list before a refresh or a change of mode is not
        // added to it.
        if (!self->pages_.isCurrent(ticket)) return;
        self->hideEmptyView();
        self->endRefresh();
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!response || response->errorInfo) {
          if (response)
            QKHUDHelper::showToastWithMessage(response->errorInfo->message, self->view());
          return;
        }
        // The rows are appended only if pages_ accepts the page, which keeps the list and the page
        // count in step.
        if (!self->pages_.takePage(ticket, kept.size(), fullPage)) return;
        self->fileModels_.insert(self->fileModels_.end(), kept.begin(), kept.end());
        self->reloadView();
        if (fullPage) {
          self->usePullToLoadMore();
        } else {
          self->loadMoreCompleted();
          self->setLoadComplete(true);
        }
      });
}

// The fetch behind both first-page and load-more requests. It applies the protection state,
// updates the total, filters the records and then hands the result to the completion, which
// decides what happens to the rows. If the controller is gone, the completion is not called.
void QKFileRevisionViewControllerVersionPrivate::_requestFilesWithPageIndex(
    int64_t pageIndex,
    bool isAllVersion,
    PageCompletion completion) {
  std::weak_ptr<QKFileRevisionViewControllerVersionPrivate> weak =
      sharedAs<QKFileRevisionViewControllerVersionPrivate>();
  userFacade()->listRevisionsWithFileModel(
      fileModel_, pageIndex, kPageSize,
      [weak, pageIndex, isAllVersion,
       completion](const std::shared_ptr<RevisionResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        // The empty rows and the false flag are only fillers here: both callers test the response
        // first and return before using them.
        if (!response || response->errorInfo) return completion(response, {}, false);
        // Protection is read when the reply arrives and applied both ways, so a later reply for a
        // file no longer protected hides the notice and lets the table scroll again.
        const bool isProtected = self->fileModel_ && self->fileModel_->protection_status.get() ==
                                                         std::string(kProtectedStatus);
        self->tableView()->setScrollEnabled(!isProtected);
        self->protectStatusLabel()->setHidden(!isProtected);
        // Lays the views out again so that the notice just revealed is sized and centred for the
        // present bounds.
        if (isProtected) self->placeSubViews();
        const FileModels records = recordsOf(*response, self->fileModel_);
        // Only the first page of an unfiltered load sets the total; tags-only loads and later
        // pages keep the earlier value. It must be set before the filter below, which takes it as
        // currentCount.
        if (!records.empty() && isAllVersion && pageIndex == 0) {
          // A protected file shows its newest version alone, as the current one.
          self->allCount_ = QKRevisionFileModel::currentCountOfPage(records, isProtected);
        }
        // firstIndex is where the page begins in the list. Page 0 begins at 0 even during a
        // refresh, when fileModels_ still holds the old rows. With 20 rows listed, the next page
        // begins at 20.
        const FileModels kept = QKRevisionFileModel::keptRecords(
            records,
            {.tagsOnly = !isAllVersion,
             .isProtected = isProtected,
             .currentCount = self->allCount_,
             .firstIndex = pageIndex == 0 ? 0 : static_cast<int64_t>(self->fileModels_.size())});
        if (anyTagged(records)) self->_setSelectButton();
        // Whether more lies behind is the server's page, not what the filter kept.
        const bool fullPage = static_cast<int64_t>(records.size()) >= kPageSize;
        // A page that is exactly full counts as having more behind it. With 20 versions in all,
        // page 0 is full, and the following request returns no records and ends the list.
        completion(response, kept, fullPage);
      });
}

std::shared_ptr<platform::UITableViewCell>
QKFileRevisionViewControllerVersionPrivate::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKFileRevisionTableViewCellVersionPrivate>(
      table.dequeueReusableCellWithIdentifier(
          QKFileRevisionTableViewCellVersionPrivate::reuseIdentifier()));
  if (!cell) cell = std::make_shared<QKFileRevisionTableViewCellVersionPrivate>();
  auto version = versionAt(path.row);
  cell->setSwipeDelegate(sharedAs<QKFileRevisionViewController>());
  cell->updateCellWithFileModel(version, isCurrentVersionAtRow(path.row));
  // The cell keeps this block, so a strong pointer to the controller could form a cycle through
  // the table. The version is captured itself, not its row number, so the button still acts on the
  // version displayed if the list changes meanwhile.
  std::weak_ptr<QKFileRevisionViewController> weak = sharedAs<QKFileRevisionViewController>();
  cell->setMoreButtonTapedBlock([weak, version] {
    if (auto self = weak.lock()) self->_handleTapedMoreButtonWithModel(version);
  });
  addLinesForCell(table, *cell, path, 0);
  return cell;
}

// Public cloud -----------------------------------------------------------------------

void QKFileRevisionViewControllerVersionPublic::prepare() {
  setHidesBottomBarWhenPushed(true);
  setTitle(editionText("historic version"));
  QKFileRevisionViewController::prepare();
  // No request starts here: this edition loads when the view appears, and preparation only sets up
  // the table and the filter.
  tableView()->registerCellFactory(
      QKFileRevisionTableViewCell::reuseIdentifier(),
      [](const std::string&) { return std::make_shared<QKFileRevisionTableViewCell>(); });
  tableView()->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  prepareFilterViews();
}

void QKFileRevisionViewControllerVersionPublic::placeSubViews() {
  QKFileRevisionViewController::placeSubViews();
  placeFilterViews();
}

void QKFileRevisionViewControllerVersionPublic::viewDidAppear(bool animated) {
  QKFileRevisionViewController::viewDidAppear(animated);
  // Runs again on returning from a pushed screen, which refreshes the rows and sets the list back
  // to all versions.
  _prepareData(true);
}

std::shared_ptr<platform::UIImage> QKFileRevisionViewControllerVersionPublic::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_file_list");
}

std::string QKFileRevisionViewControllerVersionPublic::tagTextOf(const FileModel& version) const {
  // An absent version or description becomes an empty text, so the caller needs no check of its
  // own.
  return version ? version->milestone_desc.get().value_or("") : std::string();
}

void QKFileRevisionViewControllerVersionPublic::_prepareData(bool allVersions) {
  auto network = userFacade();
  // Checked before the loading indicator is shown. Without a connection the rows already listed
  // stay as they are.
  if (!network->isConnectionAvailable()) return;
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKFileRevisionViewControllerVersionPublic> weak =
      sharedAs<QKFileRevisionViewControllerVersionPublic>();
  // The reply builds its rows from this copy of the pointer, so they belong to the file that was
  // asked about even if setFileModel() is called in the meantime.
  const FileModel file = fileModel_;
  QKFileRef ref;
  if (file) {
    ref = {.path = file->fileName,
           .pathType = file->pathType,
           .from = file->from,
           .prefixNeid = file->prefix_neid,
           .neid = file->neid};
  }
  network->revisionList(
      {.file = ref, .limit = Json("-1")},
      [weak, allVersions, file](const std::shared_ptr<RevisionResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // The rows go only when versions came: an error, no reply or an empty
        // list tells so and offers a reload instead of an empty list.
        if (!response || response->errorInfo || !response->revisions ||
            response->revisions->empty()) {
          // An error brings its own message. A missing reply or an empty list has none, so the
          // general text is shown.
          const bool failed = response && response->errorInfo;
          QKHUDHelper::showToastWithMessage(
              failed ? response->errorInfo->message
                     : editionText("Failed to get the historical version"),
              self->view());
          self->showEmptyViewCanReload(true);
          self->tableView()->reloadData();
          return;
        }
        self->hideEmptyView();
        const FileModels records = recordsOf(*response, file);
        // The request is the same in both modes, and filtering happens here. With 12 versions of
        // which 2 are tagged, the tags-only mode lists 2 rows and leaves the total of 12 from the
        // earlier full load.
        if (allVersions) self->allCount_ = static_cast<int64_t>(records.size());
        self->fileModels_.clear();
        // Inserting at the front reverses the reply: versions arriving as 1, 2, 3 are listed as 3,
        // 2, 1. Row 0 is thus the last one in the reply, and it is the row whose preview may edit
        // the file.
        for (const auto& record : records) {
          if (allVersions || record->milestone)
            self->fileModels_.insert(self->fileModels_.begin(), record);
        }
        // Tests the whole reply, not the listed rows, so the answer is the same in either mode.
        if (anyTagged(records)) self->_setSelectButton();
        self->tableView()->reloadData();
      });
}

std::shared_ptr<platform::UITableViewCell>
QKFileRevisionViewControllerVersionPublic::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKFileRevisionTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKFileRevisionTableViewCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<QKFileRevisionTableViewCell>();
  auto version = versionAt(path.row);
  cell->setSwipeDelegate(sharedAs<QKFileRevisionViewController>());
  cell->updateCellWithFileModel(version, isCurrentVersionAtRow(path.row));
  // Held weakly for the same reason as in the private edition: the controller's table holds the
  // cell, and the cell holds this block.
  std::weak_ptr<QKFileRevisionViewController> weak = sharedAs<QKFileRevisionViewController>();
  cell->setMoreButtonTapedBlock([weak, version] {
    if (auto self = weak.lock()) self->_handleTapedMoreButtonWithModel(version);
  });
  // The separator lines start 16 points in, whereas the private edition passes a margin of 0.
  addLinesForCell(table, *cell, path, 16);
  return cell;
}
