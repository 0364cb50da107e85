#include "comments/QKMyCommentsViewController.h"

#include <algorithm>

#include "app/config/server/QKServerConfigHelper.h"
#include "app/framework/QKMediator.h"
#include "comments/QKUserMessagesClearing.h"
#include "comments/model/QKComment.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKUserMessageCommentTableViewCell, QKUserMessageTableViewCell);
QK_CLASS(QKMyCommentsViewController, QKBaseTableViewController);

namespace my_comments {
namespace {

std::string myText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

void myToast(const std::optional<std::string>& message, const std::shared_ptr<platform::UIView>& view) {
  if (message && !message->empty()) QKHUDHelper::showToastWithMessage(message, view);
}

std::string lineOf(const QKComment& comment) {
  return comment.notificationContent(QKServerConfigHelper::spaceNodes());
}

}  // namespace
}  // namespace my_comments

using my_comments::lineOf;
using my_comments::myText;
using my_comments::myToast;
using platform::NSIndexPath;

// The row -----------------------------------------------------------------------

void QKUserMessageCommentTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto comment = std::dynamic_pointer_cast<QKComment>(object);
  if (!comment) return;
  titleLabel()->setText(lineOf(*comment));
  timeLabel()->setText(comment->createTime ? qk_readableString(*comment->createTime) : "");
  iconImageView()->setImage(platform::UIImage::imageNamed(
      QKFileIconHelper::localFileIconNameWithFileModel(comment->fileModel())));
  setNeedsLayout();
}

// The page ------------------------------------------------------------------------

void QKMyCommentsViewController::prepare() {
  QKBaseTableViewController::prepare();
  tableView()->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  tableView()->registerClassForCellReuseIdentifier<QKUserMessageCommentTableViewCell>(
      QKUserMessageCommentTableViewCell::reuseIdentifier());
  usePullToRefresh();
  showLoadingView();
  requestLatestComments();
}

std::shared_ptr<platform::UIImage> QKMyCommentsViewController::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_comment");
}

QKMyCommentsViewController::Text QKMyCommentsViewController::buttonTitleWhenNoData() {
  return qk_noDataStyleTipWithString(myText("Comments will be displayed here"));
}

void QKMyCommentsViewController::didStartRefresh() {
  requestLatestComments();
}

void QKMyCommentsViewController::didStartLoadMoreIsComplete(bool) {
  requestPreviousComments();
}

void QKMyCommentsViewController::requestLatestComments() {
  const QKListingPages::Ticket ticket = pages_.beginFirstPage();
  std::weak_ptr<QKMyCommentsViewController> weak = sharedAs<QKMyCommentsViewController>();
  userFacade()->requestMyCommentsWithPageIndex(
      ticket.page, kPageSize,
      [weak, ticket](bool success, const QKNetWork::Error& error, int64_t, int64_t,
                     const std::optional<QKNetWork::Comments>& comments) {
        auto self = weak.lock();
        if (!self || !self->pages_.isCurrent(ticket)) return;
        self->hideEmptyView();
        self->endRefresh();
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success) {
          self->pages_.failPage(ticket);
          self->showEmptyViewCanReload(true);
          return myToast(error ? error->message : std::nullopt, self->view());
        }
        const auto page = comments.value_or(QKNetWork::Comments());
        self->pages_.takePage(ticket, page.size());
        self->comments_ = page;
        if (self->pages_.canFetchMore())
          self->usePullToLoadMore();
        else {
          self->setLoadComplete(true);
          self->loadMoreCompleted();
        }
        self->reloadData();
        self->requestUpdateComments();
      });
}

void QKMyCommentsViewController::requestPreviousComments() {
  const QKListingPages::Ticket ticket = pages_.beginNextPage();
  std::weak_ptr<QKMyCommentsViewController> weak = sharedAs<QKMyCommentsViewController>();
  userFacade()->requestMyCommentsWithPageIndex(
      ticket.page, kPageSize,
      [weak, ticket](bool success, const QKNetWork::Error& error, int64_t, int64_t,
                     const std::optional<QKNetWork::Comments>& comments) {
        auto self = weak.lock();
        if (!self) return;
        self->endLoadMore();
        // A page of a list refreshed since is not added to it.
        if (!self->pages_.isCurrent(ticket)) return;
        self->hideEmptyView();
        self->endRefresh();
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success) return myToast(error ? error->message : std::nullopt, self->view());
        if (!comments) {
          self->setLoadComplete(true);
          self->loadMoreCompleted();
        } else if (self->pages_.takePage(ticket, comments->size())) {
          self->comments_.insert(self->comments_.end(), comments->begin(), comments->end());
          if (self->pages_.canFetchMore())
            self->usePullToLoadMore();
          else {
            self->setLoadComplete(true);
            self->loadMoreCompleted();
          }
        }
        self->reloadData();
      });
}

void QKMyCommentsViewController::requestUpdateComments() {
  if (comments_.empty()) return;
  std::weak_ptr<QKMyCommentsViewController> weak = sharedAs<QKMyCommentsViewController>();
  userFacade()->commentBatchUpdate(
      comments_.front()->commentId.value_or(""),
      [weak](const std::shared_ptr<HttpResponse>& response) {
        auto self = weak.lock();
        if (!self || !response || response->errorInfo) return;
        if (auto delegate = self->delegate_.lock())
          delegate->didUnReadMessageUpdatedAtSubViewController(*self);
      },
      [](const std::shared_ptr<ErrorInfo>&) {});
}

void QKMyCommentsViewController::reloadData() {
  if (comments_.empty())
    showEmptyViewCanReload(false);
  else
    hideEmptyView();
  tableView()->reloadData();
  if (auto delegate = delegate_.lock()) delegate->didMessagesReloadedAtSubViewController(*this);
}

void QKMyCommentsViewController::deleteAllComments() {
  std::weak_ptr<QKMyCommentsViewController> weak = sharedAs<QKMyCommentsViewController>();
  qk_clearMessagesAfterAsking(
      sharedAs<platform::UIViewController>(),
      [facade = userFacade()](QKNetWork::Result result, QKNetWork::Failure failure) {
        facade->pingLunClear(std::move(result), std::move(failure));
      },
      [weak] {
        if (auto self = weak.lock()) {
          self->comments_.clear();
          self->reloadData();
        }
      });
}

long QKMyCommentsViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(comments_.size());
}

std::shared_ptr<platform::UITableViewCell> QKMyCommentsViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const NSIndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(
      QKUserMessageCommentTableViewCell::reuseIdentifier(), path);
  if (static_cast<size_t>(path.row) < comments_.size()) {
    if (auto row = std::dynamic_pointer_cast<QKUserMessageCommentTableViewCell>(cell))
      row->updateCellWithObj(comments_[static_cast<size_t>(path.row)]);
  }
  return cell;
}

platform::CGFloat QKMyCommentsViewController::tableViewHeightForRowAtIndexPath(
    platform::UITableView&,
    const NSIndexPath& path) {
  if (static_cast<size_t>(path.row) >= comments_.size()) return 0;
  return QKUserMessageCommentTableViewCell::heightForCellWithObj(
      comments_[static_cast<size_t>(path.row)]);
}

void QKMyCommentsViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                  const NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  if (static_cast<size_t>(path.row) >= comments_.size()) return;
  auto file = comments_[static_cast<size_t>(path.row)]->fileModel();
  if (!file) return;
  QKHUDHelper::showHUDLoadingInView(view());
  auto self = sharedAs<QKMyCommentsViewController>();
  userFacade()->requestMetaDataOfFileModel(
      file, [self, file](bool success, const QKNetWork::FileRecord& fresh,
                         const std::shared_ptr<ErrorInfo>& error) {
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success || !fresh) return myToast(error ? error->message : std::nullopt, self->view());
        auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(fresh);
        request->fileModels = {file};
        request->editable = false;
        auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
        if (!preview) return;
        preview->previewFileWithRequest(request, [self](const std::shared_ptr<QKPreviewResponse>& r) {
          if (r && !r->isSucceed) myToast(r->error ? r->error->message : std::nullopt, self->view());
        });
      });
}
