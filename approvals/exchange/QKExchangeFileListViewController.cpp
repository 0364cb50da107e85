/*
 * Shows one folder of an exchange as a paged list, starting from a listing the opener has already
 * fetched. prepare feeds that listing through appendPage as the first page, and refresh and
 * load-more replies go through the same method, so page counting stays in one place. Each request
 * carries a ticket from pages_, and a reply whose ticket is no longer current does not touch the
 * rows. Tapping a folder fetches its first page and pushes another screen of this kind; tapping a
 * file hands it to the preview service. The opener must set the listing before prepare runs.
 */
#include "approvals/exchange/QKExchangeFileListViewController.h"

#include <algorithm>

#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "approvals/exchange/QKExchangeHelper.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKExchangeFileTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKExchangeFileListViewController, QKBaseTableViewController, QKExchangeFileListViewControllerProtocol);

using platform::CGFloat;

namespace {

// Gives the last name in a path, ignoring trailing slashes: "/a/b/" becomes "/a/b" and then "b". A
// path without a slash is returned whole, and "/" alone gives an empty string, because the loop
// keeps one character and the part after the slash is empty.
std::string exchangeLastComponent(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const auto slash = trimmed.find_last_of('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

}  // namespace

// Row -----------------------------------------------------------------------------------------

QKExchangeFileTableViewCell::QKExchangeFileTableViewCell(
    std::shared_ptr<const QKUserContext> context,
    platform::UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKUserContextClient(std::move(context)),
      QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  iconImageView_ = std::make_shared<platform::UIImageView>();
  iconImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
  // Aspect fill can draw an image beyond the view's bounds, so clipping is needed to keep a
  // non-square one inside the 35 by 35 frame.
  iconImageView_->setClipsToBounds(true);
  nameLabel_ = std::make_shared<platform::UILabel>();
  nameLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  nameLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  nameLabel_->setNumberOfLines(1);
  nameLabel_->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingMiddle);
  createDateLabel_ = std::make_shared<platform::UILabel>();
  createDateLabel_->setFont(platform::UIFont::systemFontOfSize(13));
  createDateLabel_->setTextColor(qk_colorWithRGB(0xA6AAB2));
  createDateLabel_->setNumberOfLines(1);
  for (const std::shared_ptr<platform::UIView>& view :
       std::vector<std::shared_ptr<platform::UIView>>{iconImageView_, nameLabel_, createDateLabel_}) {
    contentView()->addSubview(view);
  }
}

double QKExchangeFileTableViewCell::heightForCellWithObj(const platform::ObjectPtr& object) {
  return std::dynamic_pointer_cast<QKFileListModel>(object) ? 50 : 0;
}

void QKExchangeFileTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto file = std::dynamic_pointer_cast<QKFileListModel>(object);
  // A null object fails the cast as well, so it also leaves the earlier content and fileModel_ in
  // place.
  if (!file) return;
  fileModel_ = file;
  nameLabel_->setAttributedText(
      QKUtil::formatedFileAttributedStringWithFileModel(file, platform::UIFont::systemFontOfSize(17)));
  QKFileIconHelper::setFileIconForImageView(userSession(), iconImageView_,
                                            file, 35, 35);
  createDateLabel_->setText(QKUtil::formatedCreateTimeOfFileModel(file).value_or(""));
  setNeedsLayout();
}

void QKExchangeFileTableViewCell::prepareForReuse() {
  QKBaseTableViewCell::prepareForReuse();
  // Drops the previous entry's icon so that it isn't shown for the next one. The texts and
  // fileModel_ stay until updateCellWithObj replaces them.
  if (iconImageView_) iconImageView_->setImage(nullptr);
}

void QKExchangeFileTableViewCell::placeSubViews() {
  if (!iconImageView_) return;
  const auto bounds = contentView()->bounds();
  // Text starts at 65, after the margin, the icon and a gap. In a row of kRowHeight the name
  // covers 12 to 32 and the date, placed from the bottom edge, covers 32 to 48, so a lower row
  // would make the two overlap.
  const CGFloat left = 15 + 35 + 15;
  const CGFloat width = std::max<CGFloat>(0, bounds.width() - left - 15);
  iconImageView_->setFrame({15, (bounds.height() - 35) / 2, 35, 35});
  nameLabel_->setFrame({left, 12, width, 20});
  createDateLabel_->setFrame({left, bounds.height() - 12 - 16, width, 16});
}

// Screen --------------------------------------------------------------------------------------

void QKExchangeFileListViewController::prepare() {
  QKBaseTableViewController::prepare();
  auto& table = tableView();
  table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  table->registerClassForCellReuseIdentifier<QKExchangeFileTableViewCell>(
      QKExchangeFileTableViewCell::reuseIdentifier(), userContext());
  exchangeFiles_.clear();
  // The opener's listing takes a first-page ticket like a fetched one, so pages_ counts it and the
  // next load asks for the page after it.
  appendPage(pages_.beginFirstPage(), exchangeFileList_);
  table->reloadData();
}

// The opener's listing is the first page; a full page means the folder may
// hold more.
void QKExchangeFileListViewController::appendPage(const QKListingPages::Ticket& ticket,
                                                  const std::shared_ptr<QKExchangeFileList>& list) {
  // A missing list, or a list without entries, counts as an empty page instead of being an error.
  const auto entries = list && list->exchangeFiles ? *list->exchangeFiles : std::vector<std::shared_ptr<QKExchangeFile>>{};
  // The page is recorded before its rows are added; if pages_ refuses it, the rows stay as they
  // were.
  if (!pages_.takePage(ticket, entries.size())) return;
  exchangeFiles_.insert(exchangeFiles_.end(), entries.begin(), entries.end());
  // canFetchMore is read after takePage so that it takes this page's size into account. A first
  // page with nothing after it calls neither method, while a later one marks loading as complete.
  if (pages_.canFetchMore()) {
    usePullToLoadMore();
  } else if (!ticket.first) {
    loadMoreCompleted();
  }
}

long QKExchangeFileListViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(exchangeFiles_.size());
}

std::shared_ptr<platform::UITableViewCell> QKExchangeFileListViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  // The cast also fails when nothing was dequeued, so both cases end in a newly made row.
  auto cell = std::dynamic_pointer_cast<QKExchangeFileTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKExchangeFileTableViewCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<QKExchangeFileTableViewCell>(userContext());
  // A row index outside the list still returns a cell, just not filled, since the table needs one
  // for each row it asks for.
  if (path.row >= 0 && path.row < static_cast<long>(exchangeFiles_.size())) {
    cell->updateCellWithObj(QKFileListModel::fileListModelWithExchangeFile(exchangeFiles_[static_cast<size_t>(path.row)]));
  }
  QKCellLines lines;
  lines.leftMargin = 30;
  lines.lineColor = qk_colorWithRGB(0xC6CDD7, 0.4);
  qk_addLinesForCell(table, *cell, path, lines);
  return cell;
}

void QKExchangeFileListViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                        const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  handleSelectCellAtIndexPath(path);
}

void QKExchangeFileListViewController::pushFolderListing(
    QKNetWork& facade,
    const std::optional<std::string>& neid,
    const std::optional<std::string>& nsid,
    const std::string& title,
    const std::shared_ptr<platform::UIView>& toastView) {
  // The callback holds the view weakly and the title by value, so a reply that arrives after the
  // calling screen has gone doesn't depend on it. The first page is asked for with kPageSize, the
  // same size pages_ is built with; a different size here would upset its test for a full page.
  facade.metadataPage(
      neid, nsid, "1", std::to_string(QKExchangeHelper::kPageSize),
      [title, weakView = std::weak_ptr<platform::UIView>(toastView)](
          const std::shared_ptr<HttpResponse>& response, std::shared_ptr<QKExchangeFileList> list) {
        // A failed listing says why rather than showing an empty folder.
        if (!response || response->errorInfo || !list) {
          if (response && response->errorInfo)
            QKHUDHelper::showToastWithMessage(response->errorInfo->message, weakView.lock());
          return;
        }
        auto next = QKMediator::sharedInstance().service<QKExchangeFileListViewControllerProtocol>();
        auto screen = std::dynamic_pointer_cast<platform::UIViewController>(next);
        // Both casts of the same object are needed: the protocol to hand over the listing, the
        // view controller to title and push it.
        if (!next || !screen) return;
        // Handed over before the push because prepare reads it as the new screen's first page.
        next->setExchangeFileList(list);
        screen->setTitle(title);
        QKMNavigator::sharedInstance().pushServiceWithAnimated(screen, true);
      });
}

void QKExchangeFileListViewController::handleSelectCellAtIndexPath(const platform::NSIndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<long>(exchangeFiles_.size())) return;
  auto entry = exchangeFiles_[static_cast<size_t>(path.row)];
  // An entry without isDir is treated as a file.
  if (entry->isDir && qk_boolValue(*entry->isDir)) {
    // The new screen is titled with the folder's own name: a path of "/x/reports/" gives
    // "reports".
    pushFolderListing(*userFacade(), entry->neid, entry->nsid,
                      exchangeLastComponent(entry->path.value_or("")), view());
    return;
  }
  auto file = QKFileListModel::fileListModelWithExchangeFile(entry);
  auto service = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!file || !service) return;
  auto request = std::make_shared<QKPreviewRequest>(file);
  // Marks the request as coming from an exchange; it must be set before the request is passed to
  // the service.
  request->fromExchange = true;
  service->previewFileWithRequest(request, [](const std::shared_ptr<QKPreviewResponse>& response) {
    if (response && !response->isSucceed && response->error) QKHUDHelper::showToastWithMessage(response->error->message);
  });
}

void QKExchangeFileListViewController::requestExchangeFileList(
    int64_t page,
    std::function<void(const std::shared_ptr<HttpResponse>&, std::shared_ptr<QKExchangeFileList>)> completion) {
  // The folder is identified by the opener's listing, which later pages never replace, so every
  // page and refresh addresses the same folder. Without a listing both ids are sent as absent.
  const auto& list = exchangeFileList_;
  userFacade()->metadataPage(list ? list->neid : std::nullopt, list ? list->nsid : std::nullopt,
                                         std::to_string(page), std::to_string(QKExchangeHelper::kPageSize),
                                         std::move(completion));
}

void QKExchangeFileListViewController::requestLatestExchangeFileList() {
  const QKListingPages::Ticket ticket = pages_.beginFirstPage();
  // Held weakly so that a pending request does not keep a closed screen alive.
  std::weak_ptr<QKExchangeFileListViewController> weak = sharedAs<QKExchangeFileListViewController>();
  requestExchangeFileList(ticket.page, [weak, ticket](const std::shared_ptr<HttpResponse>& response,
                                                      std::shared_ptr<QKExchangeFileList> list) {
    auto self = weak.lock();
    // A superseded reply returns before ending the refresh, leaving the indicator to the newer
    // request.
    if (!self || !self->pages_.isCurrent(ticket)) return;
    self->endRefreshWithCompletion(nullptr);
    self->hideEmptyView();
    // With no response at all the rows shown stay, whereas a response carrying errorInfo goes on
    // to clear them.
    if (!response) return;
    // appendPage adds to the end, so without this the refreshed first page would follow the old
    // rows and repeat them.
    self->exchangeFiles_.clear();
    if (response->errorInfo)
      self->pages_.failPage(ticket);
    else
      self->appendPage(ticket, list);
    self->tableView()->reloadData();
  });
}

void QKExchangeFileListViewController::requestPreviousFileList() {
  const QKListingPages::Ticket ticket = pages_.beginNextPage();
  std::weak_ptr<QKExchangeFileListViewController> weak = sharedAs<QKExchangeFileListViewController>();
  requestExchangeFileList(ticket.page, [weak, ticket](const std::shared_ptr<HttpResponse>& response,
                                                      std::shared_ptr<QKExchangeFileList> list) {
    auto self = weak.lock();
    if (!self) return;
    // Ended before the ticket is checked, unlike in the refresh, so the load-more indicator stops
    // even when the reply is out of date.
    self->endLoadMore();
    // A page of a list refreshed since is not added to it.
    if (!self->pages_.isCurrent(ticket)) return;
    self->hideEmptyView();
    if (!response || response->errorInfo) {
      // A response that gets here has errorInfo, because the condition above lets in a non-null
      // one only for that reason. The rows already loaded are kept.
      if (response) QKHUDHelper::showToastWithMessage(response->errorInfo->message, self->view());
      return;
    }
    if (!list || !list->exchangeFiles || list->exchangeFiles->empty()) {
      // An empty page is still recorded so that pages_ learns the listing has ended; no rows
      // changed, so the table is not reloaded.
      self->pages_.takePage(ticket, 0);
      self->loadMoreCompleted();
      return;
    }
    self->appendPage(ticket, list);
    self->tableView()->reloadData();
  });
}
