/*
 * Keeps one list of entries in step with a paged server: a first page replaces the entries, a
 * later page is appended, and the table draws its rows from that same vector. requestLatest and
 * requestNext each take a ticket from pages_, pass its page number to the subclass's requestPage
 * and test the ticket again when the reply arrives, so a reply overtaken by a refresh changes no
 * entries. Good replies then go through endListPaging and reloadEntries. prepare has to run first,
 * because it sets the number the pages are counted from.
 */
#include "messages/QKUserMessagesListPage.h"

#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "transport/ErrorInfo.h"
#include "transport/HttpResponse.h"
#include "comments/QKUserMessageTableViewCell.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKUserMessagesListPage, QKBaseTableViewController);

void QKUserMessagesListPage::prepare() {
  QKBaseTableViewController::prepare();
  tableView()->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  registerRowClass();
  // firstPageNumber is virtual and so cannot be asked while the base is being constructed; the
  // counter is rebuilt here, before requestLatest takes its first ticket from it.
  pages_ = QKListingPages(kPageSize, firstPageNumber());
  usePullToRefresh();
  showLoadingView();
  requestLatest();
}

std::optional<Json> QKUserMessagesListPage::replyObject(const std::shared_ptr<HttpResponse>& response) {
  if (!response) return std::nullopt;
  if (response->responseObject && response->responseObject->is_object()) return response->responseObject;
  // The text is parsed only when no decoded object came with the response. Valid JSON that is not
  // an object, such as [1], still ends as nullopt.
  auto parsed = QKUtil::stringToDictionary(response->response);
  if (parsed && parsed->is_object()) return parsed;
  return std::nullopt;
}

std::shared_ptr<ErrorInfo> QKUserMessagesListPage::unreadableReplyError() {
  return ErrorInfo::errorInfoWithType(std::nullopt, std::nullopt,
                                      QKUnity::getLocalizedString(std::string("The reply could not be read")));
}

void QKUserMessagesListPage::toastError(const std::shared_ptr<ErrorInfo>& error,
                                        const std::shared_ptr<platform::UIView>& view) {
  if (error && error->message && !error->message->empty())
    QKHUDHelper::showToastWithMessage(error->message, view);
}

void QKUserMessagesListPage::endListPaging(bool more) {
  if (more) {
    usePullToLoadMore();
  } else {
    setLoadComplete(true);
    loadMoreCompleted();
  }
}

void QKUserMessagesListPage::requestLatest() {
  const QKListingPages::Ticket ticket = pages_.beginFirstPage();
  // The completion holds the page weakly, so a pending request does not keep a closed page alive
  // and its late reply is dropped.
  std::weak_ptr<QKUserMessagesListPage> weak = sharedAs<QKUserMessagesListPage>();
  requestPage(ticket.page, [weak, ticket](bool success, const std::shared_ptr<ErrorInfo>& error,
                                          const std::optional<Entries>& entries) {
    auto self = weak.lock();
    // An overtaken reply leaves before it touches any view, so it cannot end the refresh that
    // replaced it.
    if (!self || !self->pages_.isCurrent(ticket)) return;
    self->hideEmptyView();
    self->endRefresh();
    QKHUDHelper::hideHUDLoadingInView(self->view());
    // Success without entries counts as a failure here. The old entries_ stay as they were, and
    // toastError stays silent if the error is null or has no message.
    if (!success || !entries) {
      self->pages_.failPage(ticket);
      self->showEmptyViewCanReload(true);
      return toastError(error, self->view());
    }
    self->pages_.takePage(ticket, entries->size());
    self->entries_ = *entries;
    self->endListPaging(self->pages_.canFetchMore());
    self->reloadEntries();
    // An empty first page has no newest entry to mark, so nothing is sent.
    if (!self->entries_.empty()) self->markRead();
  });
}

void QKUserMessagesListPage::requestNext() {
  const QKListingPages::Ticket ticket = pages_.beginNextPage();
  std::weak_ptr<QKUserMessagesListPage> weak = sharedAs<QKUserMessagesListPage>();
  requestPage(ticket.page, [weak, ticket](bool success, const std::shared_ptr<ErrorInfo>& error,
                                          const std::optional<Entries>& entries) {
    auto self = weak.lock();
    if (!self) return;
    // This comes before the ticket check so that the load-more indicator stops even when the page
    // itself is discarded.
    self->endLoadMore();
    // A page of a list refreshed since is not added to it.
    if (!self->pages_.isCurrent(ticket)) return;
    self->hideEmptyView();
    self->endRefresh();
    QKHUDHelper::hideHUDLoadingInView(self->view());
    if (!success) return toastError(error, self->view());
    if (!entries) return self->endListPaging(false);
    // takePage can refuse the page; returning here keeps refused entries out of the list.
    if (!self->pages_.takePage(ticket, entries->size())) return;
    self->entries_.insert(self->entries_.end(), entries->begin(), entries->end());
    self->endListPaging(self->pages_.canFetchMore());
    self->reloadEntries();
  });
}

void QKUserMessagesListPage::reloadEntries() {
  if (entries_.empty())
    showEmptyViewCanReload(false);
  else
    hideEmptyView();
  tableView()->reloadData();
  // The delegate is told last, when countOfMessages and the table already reflect the new entries.
  if (!tellsDelegateOfReload()) return;
  if (auto delegate = delegate_.lock()) delegate->didMessagesReloadedAtSubViewController(*this);
}

void QKUserMessagesListPage::tellUnreadUpdated() {
  if (auto delegate = delegate_.lock()) delegate->didUnReadMessageUpdatedAtSubViewController(*this);
}

long QKUserMessagesListPage::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(entries_.size());
}

std::shared_ptr<platform::UITableViewCell> QKUserMessagesListPage::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(rowReuseIdentifier(), path);
  const auto row = static_cast<size_t>(path.row);
  // A negative row becomes a huge size_t and fails this test too; such a cell is returned without
  // content.
  if (row < entries_.size()) {
    if (auto messageRow = std::dynamic_pointer_cast<QKUserMessageTableViewCell>(cell))
      messageRow->updateCellWithObj(entries_[row]);
  }
  if (cell) qk_addLinesForCell(table, *cell, path, 0, qk_colorWithRGB(0xC6CDD7, 0.4));
  return cell;
}

platform::CGFloat QKUserMessagesListPage::tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                                           const platform::NSIndexPath& path) {
  const auto row = static_cast<size_t>(path.row);
  if (row >= entries_.size()) return 0;
  return QKUserMessageTableViewCell::heightForCellWithObj(entries_[row]);
}
