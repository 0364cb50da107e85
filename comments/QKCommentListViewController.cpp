/*
 * Shows the comments on a file in a table above an input bar, and lets the user send, resend,
 * reply to, copy and delete them. The base class holds what two screens share: paging, the bar,
 * the long-press menu and the delete prompt. The private-deployment screen keeps a flat list,
 * while the public-cloud one also unfolds replies beneath their comment. prepare() builds the
 * table and asks for the first page; page answers are checked against a ticket from pages_ before
 * they change comments_, which the table reads. A new comment enters comments_ before it is posted
 * and is later found again by pointer.
 */
#include "comments/QKCommentListViewController.h"

#include <algorithm>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "comments/QKCommentDetailView.h"
#include "comments/QKCommentTableViewCell.h"
#include "comments/model/QKComment.h"
#include "comments/model/QKCommentItemModel.h"
#include "comments/model/QKCommentUserModel.h"
#include "comments/model/QKUnityMentions.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKRolePrivilegeHelper.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKMenuControllerHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/util/QKObjectHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIMenuController.h"
#include "platform/ui/UIPasteboard.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKRecordLogHelper.h"
#include "transport/ErrorInfo.h"
#include "transport/QKCommentUser.h"
#include "ui/screens/QKHUDHelper.h"

namespace comment_list {
namespace {

std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// A missing or empty message shows nothing, so a failure that carries no reason ends silently.
// Request handlers rely on this and pass on whatever messageOf gives them.
void toast(const std::optional<std::string>& message, const std::shared_ptr<platform::UIView>& view) {
  if (message && !message->empty()) QKHUDHelper::showToastWithMessage(message, view);
}

std::optional<std::string> messageOf(const std::shared_ptr<ErrorInfo>& error) {
  return error ? error->message : std::nullopt;
}

// Takes the screen's menu items as first responder and hands them to it.
class QKCommentMenuTarget : public platform::UIView {
  QK_OBJECT(QKCommentMenuTarget)

 public:
  // Weak because the screen owns this view through menuTarget_; a strong pointer back would keep
  // both alive for good.
  std::weak_ptr<QKCommentListViewController> screen;

  // A plain view refuses first responder status, and the menu sends its actions to the first
  // responder, so without this the items would have no receiver here.
  bool canBecomeFirstResponder() const override { return true; }
  void didCopyMenuItemTaped(platform::ObjectPtr) {
    if (auto s = screen.lock()) s->didCopyMenuItemTaped();
  }
  void didReplyMenuItemTaped(platform::ObjectPtr) {
    if (auto s = screen.lock()) s->didReplyMenuItemTaped();
  }
  void didDeleteMenuItemTaped(platform::ObjectPtr) {
    if (auto s = screen.lock()) s->didDeleteMenuItemTaped();
  }
};

}  // namespace
}  // namespace comment_list

using comment_list::QKCommentMenuTarget;

// The selector strings have to match, colon included, those that showMenuForRecord gives its menu
// items. Renaming one side alone leaves an item with nothing to call.
QK_CLASS(QKCommentMenuTarget, platform::UIView)
    .method("didCopyMenuItemTaped:", &QKCommentMenuTarget::didCopyMenuItemTaped)
    .method("didReplyMenuItemTaped:", &QKCommentMenuTarget::didReplyMenuItemTaped)
    .method("didDeleteMenuItemTaped:", &QKCommentMenuTarget::didDeleteMenuItemTaped);
QK_CLASS(QKCommentListViewController, QKBaseTableViewController,
         QKCommentListViewControllerProtocol)
    .method("initWithParams:", &QKCommentListViewController::initWithParams)
    .method("setFileModel:", &QKCommentListViewController::setFileModel);
QK_CLASS(QKCommentListViewControllerVersionPrivate, QKCommentListViewController);

using comment_list::messageOf;
using comment_list::text;
using comment_list::toast;
using platform::NSIndexPath;

// The base -----------------------------------------------------------------

void QKCommentListViewController::initWithParams(const platform::Dictionary& params) {
  // Without a "fileModel" entry fileModel_ keeps its former value. While it is null, page requests
  // fail at once and do not reach the server.
  if (auto found = params.find("fileModel"); found != params.end()) {
    fileModel_ = found->second.as<std::shared_ptr<QKFileListModel>>();
  }
  // The first argument is the page size that requests read back through pageSize(). The public
  // screen keeps this one; the private screen replaces it.
  pages_ = QKListingPages(kMaxCommentCount, 1);
}

// Builds the bar on first use through the subclass's makeInputBar. A null result is not
// remembered, so the next call tries again, and callers have to expect null.
const std::shared_ptr<QKCommentInputBar>& QKCommentListViewController::inputBar() {
  if (!inputBar_) inputBar_ = makeInputBar();
  return inputBar_;
}

// Built once and kept. Both prepare() methods add it to the screen's view, because a view outside
// a window cannot become first responder.
const std::shared_ptr<platform::UIView>& QKCommentListViewController::menuTarget() {
  if (!menuTarget_) {
    auto target = std::make_shared<QKCommentMenuTarget>();
    target->screen = sharedAs<QKCommentListViewController>();
    menuTarget_ = target;
  }
  return menuTarget_;
}

void QKCommentListViewController::viewWillAppear(bool animated) {
  QKBaseTableViewController::viewWillAppear(animated);
  if (auto bar = inputBar()) bar->prepareToShow();
}

void QKCommentListViewController::viewDidAppear(bool animated) {
  QKBaseTableViewController::viewDidAppear(animated);
  // A presented screen's view goes onto the window after the bar did: the
  // bar is put back above it.
  const auto& bar = inputBar();
  // Adding a view to the parent it already has does not duplicate it but moves it to the front.
  if (auto window = bar ? bar->superview() : nullptr) window->addSubview(bar);
  // Rearmed on every appearance, so coming back to the screen gives the field one more chance to
  // take focus.
  focusesFieldOnOpen_ = true;
  focusCommentFieldOnOpen();
}

// Runs from two places because either may come last: the screen appearing, or the first page
// enabling the bar. A call made too early returns with the flag still set, and the later one
// finishes the job. On a first opening the bar is still disabled in viewDidAppear, so it is
// normally the page's answer that brings focus.
void QKCommentListViewController::focusCommentFieldOnOpen() {
  if (!focusesFieldOnOpen_) return;
  const auto& bar = inputBar();
  if (!bar || !bar->isEnable() || !bar->textView() || !isViewLoaded() || !view()->window()) return;
  // Cleared before the responder check: if something else in a window already has focus, the
  // chance is given up, so a later page answer cannot pull focus away from it.
  focusesFieldOnOpen_ = false;
  if (auto current = platform::UIView::currentFirstResponder(); current && current->window()) return;
  (void)bar->notAndBecomeFirstResponder();
}

void QKCommentListViewController::viewWillDisappear(bool animated) {
  QKBaseTableViewController::viewWillDisappear(animated);
  if (auto bar = inputBar()) bar->preapareToDismiss();
}

std::optional<platform::Dictionary> QKCommentListViewController::customRefreshTitleDictionary() {
  return platform::Dictionary{{"1", platform::Value(text("Pull to load more comment"))},
                              {"2", platform::Value(text("Release to loading"))}};
}

// Attaches the record to the shared menu controller and shows the menu at the touch point. The
// item actions carry no record, so the handlers fetch it back through menuRecord(). Copy is
// offered for every record, reply for other people's, and delete when the caller allows it.
void QKCommentListViewController::showMenuForRecord(const platform::ObjectPtr& record,
                                                    bool own,
                                                    bool mayDelete,
                                                    platform::UIGestureRecognizer& gesture) {
  auto& menu = platform::UIMenuController::sharedMenuController();
  // A menu still open belongs to an earlier record. It is closed and its record dropped before the
  // new one is attached, so that the old items cannot act on the new record.
  if (menu.isMenuVisible()) {
    menu.setMenuVisible(false, true);
    qk_setObject(menu, nullptr);
  }
  qk_setObject(menu, record);
  // Has to come before the menu is shown, since the menu looks for the receiver of its actions
  // starting from the first responder.
  menuTarget()->becomeFirstResponder();
  std::vector<std::shared_ptr<platform::UIMenuItem>> items = {
      std::make_shared<platform::UIMenuItem>(text("copy"), "didCopyMenuItemTaped:")};
  if (!own) items.push_back(std::make_shared<platform::UIMenuItem>(text("Reply"), "didReplyMenuItemTaped:"));
  if (mayDelete)
    items.push_back(std::make_shared<platform::UIMenuItem>(text("delete"), "didDeleteMenuItemTaped:"));
  menu.setMenuItems(std::move(items));
  auto where = gesture.view();
  const auto point = gesture.locationInView(where.get());
  // A one-by-one rectangle makes the menu point at the finger rather than at the whole cell. The
  // point and the rectangle must use the same view's coordinates, here those of the gesture's
  // view.
  menu.setTargetRect({point.x, point.y, 1, 1}, where);
  menu.setMenuVisible(true, true);
}

// The menu controller is shared by the whole app, so the record's type is not known here. The
// subclasses cast it to their own model and do nothing when the cast fails.
platform::ObjectPtr QKCommentListViewController::menuRecord() {
  return qk_object(platform::UIMenuController::sharedMenuController());
}

void QKCommentListViewController::copyWords(const std::optional<std::string>& words) {
  platform::UIPasteboard::generalPasteboard().setString(words);
  QKHUDHelper::showToastWithMessage(text("Copy Success"), view());
}

// Runs the callback for the destructive button alone; cancelling changes nothing. The callback is
// copied into the handler because the user answers after this method has returned.
void QKCommentListViewController::askToDelete(std::function<void()> confirmed) {
  auto sheet = qk_actionSheetControllerWithTitle(text("Sure to delete it"), "", text("cancel"),
                                                 text("delete"), {});
  qk_showInViewController(sheet, sharedAs<platform::UIViewController>(),
                          [confirmed](const std::shared_ptr<platform::UIAlertController>&,
                                      const std::shared_ptr<platform::UIAlertAction>& action, long) {
                            if (action && action->style() == platform::UIAlertActionStyle::Destructive)
                              confirmed();
                          });
}

std::shared_ptr<platform::UIImage> QKCommentListViewController::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_comment");
}

QKCommentListViewController::Text QKCommentListViewController::contentTitleWhenNoData() {
  return qk_noDataStyleTipWithString(text("No Comments"));
}

std::shared_ptr<platform::UIView> QKCommentListViewController::attechedContainerView() {
  return tableView();
}

// The private deployment ------------------------------------------------------

void QKCommentListViewControllerVersionPrivate::initWithParams(const platform::Dictionary& params) {
  QKCommentListViewController::initWithParams(params);
  // Overrides the page size chosen by the base, so it has to follow the base call. Smaller or
  // larger pages here need no other change, as requests read the size from pages_.
  pages_ = QKListingPages(kPageSize, 1);
}

// Returns null when the factory yields a bar of another class. The bar starts disabled, and the
// first page's answer enables it once the number of comments is known.
std::shared_ptr<QKCommentInputBar> QKCommentListViewControllerVersionPrivate::makeInputBar() {
  const auto& factory = *inputBarFactory();
  auto bar = std::dynamic_pointer_cast<QKCommentInputBar>(
      factory.inputBarWithConfigUseBlock([](const std::shared_ptr<QKInputBarConfig>& config) {
        // Each setter returns a callable that takes the value and hands back the config, which is
        // what lets the calls chain.
        config->setType()(0)
            ->setBackgroundColor()(platform::UIColor::whiteColor())
            ->setInputBarHeight()(49)
            ->setTextFont()(platform::UIFont::systemFontOfSize(15))
            ->setInputTextViewBorderColor()(qk_colorWithRGB(0xC6CDD7, 0.4))
            ->setInputTextViewBackgroundColor()(platform::UIColor::whiteColor());
      }));
  if (!bar) return nullptr;
  bar->setMaxLimitCountOfText(kMaxCommentCount);
  bar->setMaxCommentUserCount(kMaxMentionCount);
  bar->setEnable(false);
  bar->setDelegate(sharedAs<QKCommentListViewControllerVersionPrivate>());
  bar->setPlaceHolder(text("input comment or @ somebody"));
  return bar;
}

void QKCommentListViewControllerVersionPrivate::viewWillAppear(bool animated) {
  QKCommentListViewController::viewWillAppear(animated);
  // By the time this screen shows again the picker is gone. Letting go of it allows selectUser to
  // open another; otherwise typing "@" would work just once.
  picker_ = nullptr;
}

void QKCommentListViewControllerVersionPrivate::prepare() {
  QKCommentListViewController::prepare();
  const auto& table = tableView();
  table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  // Must precede the first reload: dequeuing a cell for an index path requires a class registered
  // under that identifier.
  table->registerClassForCellReuseIdentifier<QKCommentTableViewCellVersionPrivate>(
      QKCommentTableViewCellVersionPrivate::reuseIdentifier());
  setTitle(text("Comments"));
  view()->addSubview(menuTarget());
  // The table ends where the bar begins.
  auto insets = table->contentInset();
  insets.bottom = inputBar() ? inputBar()->defaultHeight() : 0;
  table->setContentInset(insets);
  // With no file the answer handler runs inside requestLatestComments, so the loading view has to
  // be up before that call and not after it.
  showLoadingView();
  requestLatestComments();
}

// Fetches one page and passes it on oldest first, together with the server's total. With no file
// it completes before returning, as a failure without an error. If the screen has gone when the
// answer arrives, the completion is not called.
void QKCommentListViewControllerVersionPrivate::requestCommentsWithPageIndex(
    int64_t page,
    int64_t size,
    PageCompletion completion) {
  if (!fileModel_) return completion(false, {}, 0, nullptr);
  std::weak_ptr<QKCommentListViewControllerVersionPrivate> weak =
      sharedAs<QKCommentListViewControllerVersionPrivate>();
  userFacade()->requestCommentsWithFileModel(
      fileModel_, page, size,
      [weak, completion](bool success, const QKNetWork::Error& error, int64_t, bool mayComment,
                         int64_t total, const std::optional<QKNetWork::Comments>& comments) {
        auto self = weak.lock();
        if (!self) return;
        if (!success) return completion(false, {}, 0, error);
        self->authable_ = mayComment;
        // Newest first from the server; the list reads oldest first.
        Comments page = comments.value_or(Comments());
        std::reverse(page.begin(), page.end());
        completion(true, page, total, nullptr);
      });
}

// Reloads from the first page and replaces the whole list, including rows that were added locally.
// The ticket marks this request, so that an answer overtaken by a later refresh can be recognised.
void QKCommentListViewControllerVersionPrivate::requestLatestComments() {
  const QKListingPages::Ticket ticket = pages_.beginFirstPage();
  std::weak_ptr<QKCommentListViewControllerVersionPrivate> weak =
      sharedAs<QKCommentListViewControllerVersionPrivate>();
  requestCommentsWithPageIndex(
      ticket.page, pages_.pageSize(),
      [weak, ticket](bool success, const Comments& page, int64_t total,
                     const std::shared_ptr<ErrorInfo>& error) {
        auto self = weak.lock();
        // An outdated answer is dropped before it touches the loading state, which by then belongs
        // to the newer request.
        if (!self || !self->pages_.isCurrent(ticket)) return;
        self->endRefresh();
        self->hideEmptyView();
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success) {
          // Tells pages_ that the page did not arrive. The rows already on screen stay as they
          // are.
          self->pages_.failPage(ticket);
          return toast(messageOf(error), self->view());
        }
        self->refreshInputBarWithTotalCommentCount(total);
        // More pages remain when the total exceeds what has arrived: with 45 comments in all and
        // 20 in this page, 45 > 20 lets the user pull for earlier ones.
        self->pages_.takePage(ticket, page.size(), total > static_cast<int64_t>(page.size()));
        self->comments_ = page;
        if (page.empty()) {
          self->showEmptyViewCanReload(false);
          self->refreshCompleted();
        } else {
          self->hideEmptyView();
          if (self->pages_.canFetchMore())
            self->usePullToRefresh();
          else
            self->refreshCompleted();
        }
        // Dropped before reloadData, which asks the cell class for heights and contents again;
        // nothing kept for the replaced rows should answer.
        QKCommentTableViewCellVersionPrivate::resetCache();
        self->tableView()->reloadData();
        // The newest comment is the last row, so opening the list at its end shows the latest
        // ones. This has to follow reloadData, as the table must know the rows before it can
        // scroll to one.
        self->scrollToBottom(false);
      });
}

void QKCommentListViewControllerVersionPrivate::didStartRefresh() {
  requestPreviousComments();
}

// Loads the page before those on show and puts it above them. The pull header sits at the top of
// the table, where older comments belong in an oldest-first list.
void QKCommentListViewControllerVersionPrivate::requestPreviousComments() {
  const QKListingPages::Ticket ticket = pages_.beginNextPage();
  std::weak_ptr<QKCommentListViewControllerVersionPrivate> weak =
      sharedAs<QKCommentListViewControllerVersionPrivate>();
  requestCommentsWithPageIndex(
      ticket.page, pages_.pageSize(),
      [weak, ticket](bool success, const Comments& page, int64_t total,
                     const std::shared_ptr<ErrorInfo>& error) {
        auto self = weak.lock();
        if (!self) return;
        // Ends the pull header even for an outdated answer, so the header does not keep spinning
        // for a page that will be thrown away.
        self->endRefresh();
        // An earlier page of a list refreshed since is not put above it.
        if (!self->pages_.isCurrent(ticket)) return;
        if (!success) return toast(messageOf(error), self->view());
        // Counts the rows in hand plus those just received: 20 on show and 20 arriving make 40,
        // and a total of 45 leaves more to fetch. Comments added on this screen are in comments_
        // and so count too.
        const int64_t shown = static_cast<int64_t>(self->comments_.size() + page.size());
        // When pages_ refuses the page or the page is empty, the list is left alone and the table
        // is not reloaded.
        if (!self->pages_.takePage(ticket, page.size(), total > shown) || page.empty()) return;
        self->comments_.insert(self->comments_.begin(), page.begin(), page.end());
        self->tableView()->reloadData();
        if (self->pages_.canFetchMore())
          self->usePullToRefresh();
        else
          self->refreshCompleted();
      });
}

// Uses the server's total and not the number of loaded rows, because one page need not hold them
// all. At the limit the bar is locked and the user is told why; below it the field may now take
// focus.
void QKCommentListViewControllerVersionPrivate::refreshInputBarWithTotalCommentCount(int64_t total) {
  const auto& bar = inputBar();
  if (!bar) return;
  if (total >= kMaxCommentCount) {
    bar->setEnable(false);
    // The number in this text is fixed, while the test uses kMaxCommentCount. A change to the
    // constant has to be made in the text as well.
    QKHUDHelper::showToastWithMessage(
        text("We have reached 200 comments, please delete the content and post new comments"),
        view());
  } else {
    bar->setEnable(true);
    focusCommentFieldOnOpen();
  }
}

// Builds a new object on each call, so one comment's author can be changed without touching
// another's. A photo colour that does not parse falls back to the default colour.
std::shared_ptr<QKCommentUser> QKCommentListViewControllerVersionPrivate::signedInUser() const {
  const auto& login = userLoginRecord();
  auto user = std::make_shared<QKCommentUser>();
  user->userName = login.createrName;
  user->userId = login.userId.value_or("");
  user->color = qk_colorWithHexString(login.photoColor).value_or(QKCommentUser::defaultColor());
  return user;
}

// Returning false keeps the bar from sending. Text made up of white space counts as empty.
bool QKCommentListViewControllerVersionPrivate::inputBarShouldSendText(QKInputBar&,
                                                                       const std::string& words) {
  if (qk_isWhiteSpaceString(words)) {
    QKHUDHelper::showToastWithMessage(text("Comment content cannot be empty"), view());
    return false;
  }
  return true;
}

void QKCommentListViewControllerVersionPrivate::inputBarDidSendText(QKInputBar& bar,
                                                                    const std::string&) {
  sendCommentWithInputAttributedText(bar.attributedText());
}

// Builds the local comment, shows it in the list and then posts it. The words come from the bar's
// plain text, while the mentioned users come from the objects bound to ranges of the attributed
// text.
void QKCommentListViewControllerVersionPrivate::sendCommentWithInputAttributedText(
    const std::shared_ptr<platform::NSAttributedString>& attributed) {
  if (!attributed || qk_isWhiteSpaceString(attributed->string())) return;
  auto comment = std::make_shared<QKComment>();
  comment->currentUser = signedInUser();
  comment->content = std::make_shared<QKCommentContent>();
  comment->content->words = inputBar()->text();
  comment->createTime = std::chrono::system_clock::now();
  comment->sendState = QKComment::kSending;
  std::string ids;
  for (const auto& target : qk_bindingTargets(*attributed)) {
    auto user = std::dynamic_pointer_cast<QKCommentUser>(target);
    // Targets of other types are skipped before the comma is added, so they leave no gap: users 7
    // and 9 with something else between them give "7,9".
    if (!user) continue;
    if (!ids.empty()) ids += ",";
    ids += user->userId;
  }
  comment->content->commentType =
      replyComment_ ? QKCommentContent::kReplyType : QKCommentContent::kCommentType;
  // With nobody mentioned the author's own id is sent instead of an empty string.
  comment->atUserIdString = ids.empty() ? comment->currentUser->userId : ids;
  comment->fileNeid = fileModel_ ? fileModel_->neid : std::nullopt;
  // Copied into the comment, so a resend still answers the same comment even if the reply target
  // has changed in the meantime.
  comment->replyCommentId =
      replyComment_ ? replyComment_->commentId.value_or("") : std::string();
  // The comment has to be in comments_ before sendTheComment runs, because the row's sending and
  // failed states are shown by looking it up there.
  updateViewAfterAddComment(comment);
  sendTheComment(comment);
}

// The list grows before the table is told: a table view compares its data source's row count with
// the insertion and raises an exception if they disagree.
void QKCommentListViewControllerVersionPrivate::updateViewAfterAddComment(
    const std::shared_ptr<QKComment>& comment) {
  comments_.push_back(comment);
  upadteEmptyView();
  tableView()->insertRowsAtIndexPaths({NSIndexPath::indexPathForRow(
                                          static_cast<long>(comments_.size()) - 1, 0)},
                                      platform::UITableViewRowAnimation::Fade);
  tableView()->reloadData();
}

// Does nothing when the comment is no longer listed, for example after a refresh replaced the list
// while it was being sent.
void QKCommentListViewControllerVersionPrivate::updateTableViewCellWithComment(
    const std::shared_ptr<QKComment>& comment) {
  auto index = indexOf(comment);
  if (!index) return;
  auto path = NSIndexPath::indexPathForRow(static_cast<long>(*index), 0);
  tableView()->reloadRowsAtIndexPaths({path});
  tableView()->scrollToRowAtIndexPath(path, platform::UITableViewScrollPosition::Bottom, true);
}

// Serves both the first send and a resend from the failed button. The state goes back to sending
// first, which replaces the failed mark while the request runs.
void QKCommentListViewControllerVersionPrivate::sendTheComment(
    const std::shared_ptr<QKComment>& comment) {
  comment->sendState = QKComment::kSending;
  updateTableViewCellWithComment(comment);
  // Swaps the separator that the bar puts around mentions for a text marker in what is posted. The
  // result is written back to the comment, so a resend starts from the converted words.
  if (comment->content && comment->content->words) {
    comment->content->words = qk_replaceCharacter(*comment->content->words,
                                                  QKCommentInputBar::kMentionSeparator, "[nbsp]");
  }
  // Held strongly, so the screen lives until the answer arrives and the outcome is still recorded
  // if the user has left it.
  auto self = sharedAs<QKCommentListViewControllerVersionPrivate>();
  userFacade()->createComment(
      comment, fileModel_,
      [self, comment](bool success, const QKNetWork::Error& error,
                      const std::shared_ptr<QKComment>& created) {
        if (!success) {
          comment->sendState = QKComment::kFailed;
          self->updateTableViewCellWithComment(comment);
          return toast(messageOf(error), self->view());
        }
        // The reply target is cleared once the server accepts the request. After a failure it
        // stays, and the placeholder keeps naming the person being answered.
        self->setReplyComment(nullptr);
        // Looked up again rather than remembered, since rows may have been added or removed while
        // the request ran. Success without a created comment is treated as a failed send.
        auto index = self->indexOf(comment);
        if (!created || !index) {
          comment->sendState = QKComment::kFailed;
          return self->updateTableViewCellWithComment(comment);
        }
        // The server's object takes the place of the local one, so the send state and the author
        // are filled in here. From now on the row is found by the new pointer and no longer by the
        // one that was sent.
        created->sendState = QKComment::kSent;
        created->currentUser = self->signedInUser();
        self->comments_[*index] = created;
        self->updateTableViewCellWithComment(created);
        QKRecordLogHelper::recordLogWithType(kCommentAuditType, self->fileModel_);
      });
}

// Sets the comment being answered and makes the placeholder name its author. Passing null ends the
// reply and restores the ordinary placeholder; an author without a name leaves the name part
// empty.
void QKCommentListViewControllerVersionPrivate::setReplyComment(std::shared_ptr<QKComment> comment) {
  replyComment_ = std::move(comment);
  const auto& bar = inputBar();
  if (!bar) return;
  if (replyComment_) {
    const auto& author = replyComment_->currentUser;
    bar->setPlaceHolder(qk_commentFormat(text("回复：%@"), {author && author->userName
                                                                  ? *author->userName
                                                                  : std::string()}));
  } else {
    bar->setPlaceHolder(text("input comment or @ somebody"));
  }
}

void QKCommentListViewControllerVersionPrivate::handleSendFailedButtonTapedAtIndexPath(
    const NSIndexPath& path) {
  auto comment = commentAt(path);
  if (!comment) return;
  auto alert = qk_alertControllerWithTitle(text("Message"), text("Resend"), text("cancel"),
                                           std::nullopt, {text("Resend")});
  std::weak_ptr<QKCommentListViewControllerVersionPrivate> weak =
      sharedAs<QKCommentListViewControllerVersionPrivate>();
  // The alert holds the comment and not its index path, as rows may move while the question is
  // open. Cancelling has a different style and leaves the comment marked as failed.
  qk_showInViewController(alert, sharedAs<platform::UIViewController>(),
                          [weak, comment](const std::shared_ptr<platform::UIAlertController>&,
                                          const std::shared_ptr<platform::UIAlertAction>& action,
                                          long) {
                            auto self = weak.lock();
                            if (self && action &&
                                action->style() == platform::UIAlertActionStyle::Default)
                              self->sendTheComment(comment);
                          });
}

// Mentions -------------------------------------------------------------------

void QKCommentListViewControllerVersionPrivate::inputBarDidChangedWithChangedText(
    QKInputBar&,
    const std::string& changed) {
  // Reacts when the change is exactly "@", that is, one typed character. Pasting "a@b" does not
  // open the picker.
  if (changed != "@") return;
  if (fileModel_ && QKPriviligeHelper::canCommentAtUserWithFileModel(fileModel_)) {
    selectUser();
  } else {
    QKHUDHelper::showToastWithMessage(text("ent can not @ tip"), view());
  }
}

void QKCommentListViewControllerVersionPrivate::selectUser() {
  // Ends editing before the picker is shown; the field gets focus back once a user has been
  // chosen.
  QKBaseBackViewController::endEditingOnKeyWindow();
  // A second "@" while a picker is still held opens nothing, so two pickers cannot stack up.
  if (picker_) return;
  auto picker = QKMediator::sharedInstance().serviceWithProtocolString(
      QKCommentSelectUserViewControllerProtocol::kProtocolName, false, {});
  auto select = std::dynamic_pointer_cast<QKCommentSelectUserViewControllerProtocol>(picker);
  if (!select) return;
  // Stored after the type check, so a service that is missing or of another type does not block
  // the next attempt.
  picker_ = picker;
  select->setFileModel(fileModel_);
  std::weak_ptr<QKCommentListViewControllerVersionPrivate> weak =
      sharedAs<QKCommentListViewControllerVersionPrivate>();
  select->setDidSelectUserBlock([weak](const platform::ObjectPtr& chosen) {
    auto self = weak.lock();
    // The chosen user is copied, so what is bound to the text is separate from the object the
    // picker holds.
    auto user = chosen ? std::dynamic_pointer_cast<QKCommentUser>(qk_copy(*chosen)) : nullptr;
    if (!self || !user) return;
    // Passes false because the user has already typed the "@". Mentions from an avatar press or a
    // reply pass true, as nothing was typed there.
    self->addCommentUser(user, false);
    // The picker has gone: writing goes on after the name.
    if (self->inputBar()) self->inputBar()->notAndBecomeFirstResponder();
  });
  select->setCanSelectUserBlock([weak](const platform::ObjectPtr& chosen) {
    auto self = weak.lock();
    return self && self->_handleShouldSelectCommentUser(chosen);
  });
  QKMNavigator::sharedInstance().presentServiceWithAnimated(picker, true);
}

void QKCommentListViewControllerVersionPrivate::addCommentUser(
    const std::shared_ptr<QKCommentUser>& user,
    bool containsAtChar) {
  if (!user || !inputBar()) return;
  inputBar()->addCommentAtUser(user->userName.value_or(""), user,
                               QKUnity::colorForUserNameWithUser(user, userLoginRecord()),
                               containsAtChar);
}

bool QKCommentListViewControllerVersionPrivate::_handleShouldSelectCommentUser(const platform::ObjectPtr& chosen) {
  auto user = std::dynamic_pointer_cast<QKCommentUser>(chosen);
  return user && canAddCommentUserWithUserId(user->userId);
}

// Tells whether a user may be mentioned, and shows a toast when the answer is no because of a
// duplicate or the user's own id. It therefore suits one call per attempt, not repeated polling.
// An empty id is refused without a toast.
bool QKCommentListViewControllerVersionPrivate::canAddCommentUserWithUserId(
    const std::string& userId) {
  if (userId.empty()) return false;
  bool taken = qk_isSignedInUserId(userId);
  // Goes through the mentions currently bound in the bar, so a person whose mention has been
  // deleted from the text can be chosen again. Without a bar there is nothing to compare with.
  for (const auto& target : inputBar() ? inputBar()->mentionedTargets()
                                       : std::vector<platform::ObjectPtr>()) {
    auto user = std::dynamic_pointer_cast<QKCommentUser>(target);
    if (user && qk_isSameUserId(user->userId, userId)) taken = true;
  }
  if (taken) {
    QKHUDHelper::showToastWithMessage(text("Users can't @ themselves or the same person"), view());
    return false;
  }
  return true;
}

void QKCommentListViewControllerVersionPrivate::handleAvatarLongPressedAtIndexPath(
    const NSIndexPath& path) {
  auto comment = commentAt(path);
  if (!comment || !comment->currentUser) return;
  const auto& author = comment->currentUser;
  // Tested ahead of canAddCommentUserWithUserId, so that pressing one's own picture does nothing
  // at all instead of bringing up the toast.
  if (author->userId == userLoginRecord().userId.value_or("")) return;
  if (!canAddCommentUserWithUserId(author->userId)) return;
  // Rebuilds the user from its properties, which gives the mention an object of its own instead of
  // the one the listed comment holds.
  addCommentUser(platform::ModelMapper::modelWithJson<QKCommentUser>(author->modelProperties()),
                 true);
  inputBar()->notAndBecomeFirstResponder();
}

// Marks the comment as the one being answered, then tries to mention its author. If the mention is
// refused, for instance because the author is already in the text, the toast appears and the reply
// still goes on.
void QKCommentListViewControllerVersionPrivate::replyTheComment(
    const std::shared_ptr<QKComment>& comment) {
  setReplyComment(comment);
  if (comment && comment->currentUser && canAddCommentUserWithUserId(comment->currentUser->userId)) {
    addCommentUser(
        platform::ModelMapper::modelWithJson<QKCommentUser>(comment->currentUser->modelProperties()),
        true);
  }
  inputBar()->notAndBecomeFirstResponder();
}

// The message menu -------------------------------------------------------------

void QKCommentListViewControllerVersionPrivate::handleLongPressedAtIndexPath(
    const NSIndexPath& path,
    platform::UIGestureRecognizer& gesture) {
  // Stops when the row has no visible cell any more, as there is then nothing for the menu to
  // point at.
  if (!tableView()->cellForRowAtIndexPath(path)) return;
  auto comment = commentAt(path);
  if (!comment) return;
  const bool own = qk_isSignedInUserId(comment->currentUser ? comment->currentUser->userId : "");
  // Delete is offered for one's own comments, and for everyone's when file management is enabled.
  // Without a file it is not offered.
  showMenuForRecord(comment, own,
                    fileModel_ && (own || QKRolePrivilegeHelper::helper().isFileManagementEnable()),
                    gesture);
}

std::shared_ptr<QKComment> QKCommentListViewControllerVersionPrivate::menuComment() const {
  return std::dynamic_pointer_cast<QKComment>(menuRecord());
}

void QKCommentListViewControllerVersionPrivate::didCopyMenuItemTaped() {
  if (auto comment = menuComment()) copyWords(comment->content ? comment->content->words : std::nullopt);
}

void QKCommentListViewControllerVersionPrivate::didReplyMenuItemTaped() {
  if (auto comment = menuComment()) replyTheComment(comment);
}

void QKCommentListViewControllerVersionPrivate::didDeleteMenuItemTaped() {
  auto comment = menuComment();
  if (!comment) return;
  std::weak_ptr<QKCommentListViewControllerVersionPrivate> weak =
      sharedAs<QKCommentListViewControllerVersionPrivate>();
  // The menu's record may change while the prompt is open, so the comment picked now is held by
  // the callback instead of being read from the menu again.
  askToDelete([weak, comment] {
    if (auto self = weak.lock()) self->deleteTheComment(comment);
  });
}

// Removes a comment. One whose sending failed goes from the list straight away; others are deleted
// on the server first and stay visible until it agrees.
void QKCommentListViewControllerVersionPrivate::deleteTheComment(
    const std::shared_ptr<QKComment>& comment) {
  auto index = indexOf(comment);
  if (!index) return;
  if (comment->sendState == QKComment::kFailed) {
    // It never reached the server.
    comments_.erase(comments_.begin() + static_cast<long>(*index));
    upadteEmptyView();
    tableView()->reloadData();
    return;
  }
  QKHUDHelper::showHUDLoadingInView(view());
  auto self = sharedAs<QKCommentListViewControllerVersionPrivate>();
  userFacade()->deleteCommentWithCommentId(
      comment->commentId, fileModel_ ? fileModel_->neid : std::nullopt,
      [self, comment](bool success, const std::shared_ptr<HttpResponse>& response) {
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success) {
          return toast(response && response->errorInfo ? response->errorInfo->message : std::nullopt,
                       self->view());
        }
        // The position found at the start may be out of date by now, so the row is searched again.
        // If a refresh has already dropped it, nothing is erased.
        if (auto at = self->indexOf(comment)) {
          self->comments_.erase(self->comments_.begin() + static_cast<long>(*at));
        }
        self->upadteEmptyView();
        self->tableView()->reloadData();
      });
}

void QKCommentListViewControllerVersionPrivate::upadteEmptyView() {
  if (comments_.empty())
    showEmptyViewCanReload(false);
  else
    hideEmptyView();
}

// The input bar's height --------------------------------------------------------

void QKCommentListViewControllerVersionPrivate::inputBarDidFrameChangedWithSize(
    QKInputBar& bar,
    platform::CGSize size) {
  // Heights below the bar's default are ignored, so the table's inset does not fall under the
  // space the resting bar needs.
  if (size.height < bar.defaultHeight()) return;
  _moveTableViewWithFooterHeight(size.height, 0.25, platform::UIViewAnimationOptionCurveEaseIn);
  // Compares the announced height with the bar's present frame. Growing from 49 to 67 scrolls the
  // last comment back into view, while 49.05 against 49 is taken as rounding and leaves the scroll
  // position alone.
  if (std::abs(size.height - bar.frame().height()) > 0.1) scrollToBottom(true);
}

void QKCommentListViewControllerVersionPrivate::_moveTableViewWithFooterHeight(
    double height, double duration, platform::UIViewAnimationOptions options) {
  std::weak_ptr<QKCommentListViewControllerVersionPrivate> weak =
      sharedAs<QKCommentListViewControllerVersionPrivate>();
  platform::UIView::animateWithDuration(duration, 0, options, [weak, height] {
    auto self = weak.lock();
    if (!self) return;
    // Read inside the animation block so that the other three edges keep their current values and
    // the bottom alone changes.
    auto insets = self->tableView()->contentInset();
    insets.bottom = height;
    self->tableView()->setContentInset(insets);
  });
}

// The table ---------------------------------------------------------------------

std::shared_ptr<QKComment> QKCommentListViewControllerVersionPrivate::commentAt(
    const NSIndexPath& path) const {
  if (path.row < 0 || static_cast<size_t>(path.row) >= comments_.size()) return nullptr;
  return comments_[static_cast<size_t>(path.row)];
}

// Compares pointers, not ids or words. Two comments with the same text stay distinct, while an
// object from before a refresh is not found even if the server sent the same comment again.
std::optional<size_t> QKCommentListViewControllerVersionPrivate::indexOf(
    const std::shared_ptr<QKComment>& comment) const {
  auto found = std::find(comments_.begin(), comments_.end(), comment);
  if (found == comments_.end()) return std::nullopt;
  return static_cast<size_t>(found - comments_.begin());
}

void QKCommentListViewControllerVersionPrivate::scrollToBottom(bool animated) {
  // An empty list would give row -1, which a table view rejects with an exception.
  if (comments_.empty()) return;
  tableView()->scrollToRowAtIndexPath(
      NSIndexPath::indexPathForRow(static_cast<long>(comments_.size()) - 1, 0),
      platform::UITableViewScrollPosition::Bottom, animated);
}

long QKCommentListViewControllerVersionPrivate::tableViewNumberOfRowsInSection(platform::UITableView&,
                                                                               long) {
  return static_cast<long>(comments_.size());
}

platform::CGFloat QKCommentListViewControllerVersionPrivate::tableViewHeightForRowAtIndexPath(
    platform::UITableView&,
    const NSIndexPath& path) {
  return QKCommentTableViewCellVersionPrivate::heightForCellWithObj(commentAt(path));
}

std::shared_ptr<platform::UITableViewCell>
QKCommentListViewControllerVersionPrivate::tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                          const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKCommentTableViewCellVersionPrivate>(
      table.dequeueReusableCellWithIdentifier(QKCommentTableViewCellVersionPrivate::reuseIdentifier(),
                                              path));
  if (!cell) return nullptr;
  cell->updateCellWithObj(commentAt(path));
  std::weak_ptr<QKCommentListViewControllerVersionPrivate> weak =
      sharedAs<QKCommentListViewControllerVersionPrivate>();
  // These callbacks hold the row's path, which goes stale when rows shift. The methods that add or
  // remove rows therefore finish with reloadData, which sets the cells up again with new paths.
  // The screen is held weakly because it owns the table that owns the cells.
  cell->longPressBlock = [weak, path](platform::UIGestureRecognizer& gesture) {
    if (auto self = weak.lock()) self->handleLongPressedAtIndexPath(path, gesture);
  };
  cell->avatarLongPressBlock = [weak, path](platform::UIGestureRecognizer&) {
    if (auto self = weak.lock()) self->handleAvatarLongPressedAtIndexPath(path);
  };
  cell->contentDoubleTapedBlock = [weak, path] {
    if (auto self = weak.lock()) self->handleContentDoubleTapedAtIndexPath(path);
  };
  cell->sendFailedButtonTapedBlock = [weak, path] {
    if (auto self = weak.lock()) self->handleSendFailedButtonTapedAtIndexPath(path);
  };
  return cell;
}

void QKCommentListViewControllerVersionPrivate::handleContentDoubleTapedAtIndexPath(
    const NSIndexPath& path) {
  auto comment = commentAt(path);
  if (!comment) return;
  // Kept in a member so that it lasts beyond this call; the next double tap replaces it.
  detailView_ = QKCommentDetailView::viewWihtComment(comment);
  detailView_->show();
}

void QKCommentListViewControllerVersionPrivate::tableViewDidSelectRowAtIndexPath(
    platform::UITableView& table,
    const NSIndexPath& path) {
  // Clears the highlight, since tapping a comment opens nothing.
  table.deselectRowAtIndexPath(path, true);
}

// The public cloud -------------------------------------------------------------------

QK_CLASS(QKCommentListViewControllerVersionPublic, QKCommentListViewController);

// Like the private bar it may be null and starts disabled. It is taller, 79 against 49, and the
// word count label is placed in its lower part; no limit on the number of mentions is set here.
std::shared_ptr<QKCommentInputBar> QKCommentListViewControllerVersionPublic::makeInputBar() {
  const auto& factory = *inputBarFactory();
  auto bar = std::dynamic_pointer_cast<QKCommentInputBar>(
      factory.inputBarWithConfigUseBlock([](const std::shared_ptr<QKInputBarConfig>& config) {
        config->setType()(0)
            ->setBackgroundColor()(platform::UIColor::whiteColor())
            ->setInputBarHeight()(79)
            ->setTextFont()(platform::UIFont::systemFontOfSize(15))
            ->setInputTextViewBorderColor()(qk_colorWithRGB(0xC6CDD7, 0.4))
            ->setInputTextViewBackgroundColor()(platform::UIColor::whiteColor());
      }));
  if (!bar) return nullptr;
  bar->setMaxLimitCountOfText(kMaxCommentCount);
  bar->setEnable(false);
  bar->setDelegate(sharedAs<QKCommentListViewControllerVersionPublic>());
  bar->setPlaceHolder(text("input comment or @ somebody"));
  return bar;
}

// Created hidden; typing decides when it shows. prepare() gives it a frame and adds it to the bar.
const std::shared_ptr<platform::UILabel>& QKCommentListViewControllerVersionPublic::wordCountLimitLabel() {
  if (!wordCountLimitLabel_) {
    wordCountLimitLabel_ = std::make_shared<platform::UILabel>();
    wordCountLimitLabel_->setFont(platform::UIFont::systemFontOfSize(15));
    wordCountLimitLabel_->setTextColor(platform::UIColor::colorWithRed(1, 0, 0));
    wordCountLimitLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    wordCountLimitLabel_->setHidden(true);
  }
  return wordCountLimitLabel_;
}

void QKCommentListViewControllerVersionPublic::prepare() {
  QKCommentListViewController::prepare();
  const auto& table = tableView();
  table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  table->registerClassForCellReuseIdentifier<QKCommentTableViewCellVersionPublic>(
      QKCommentTableViewCellVersionPublic::reuseIdentifier());
  // The table mixes two kinds of row, so both cell classes are registered before the first reload.
  table->registerClassForCellReuseIdentifier<QKReplyTableViewCell>(QKReplyTableViewCell::reuseIdentifier());
  setTitle(text("Comments"));
  view()->addSubview(menuTarget());
  if (const auto& bar = inputBar()) {
    const auto f = bar->frame();
    // Places the label in the bar's lower right corner. For a bar 375 wide and 79 high it spans
    // 285 to 365 across and 55 to 75 down, which leaves a margin of 10 on the right and 4 below.
    wordCountLimitLabel()->setFrame({f.width() - 90, bar->defaultHeight() - 24, 80, 20});
    bar->addSubview(wordCountLimitLabel());
    auto insets = table->contentInset();
    insets.bottom = bar->defaultHeight();
    table->setContentInset(insets);
  }
  showLoadingView();
  requestLatestComments();
}

// Fetches one page of top-level rows and hands them over oldest first. It reports failure in one
// shape for its three causes: no file, an answer carrying an error or no body, and a transport
// error. With no file, done runs before this method returns.
void QKCommentListViewControllerVersionPublic::requestPage(
    int64_t page,
    std::function<void(bool, const Rows&, const std::shared_ptr<ErrorInfo>&)> done) {
  if (!fileModel_) return done(false, {}, nullptr);
  std::weak_ptr<QKCommentListViewControllerVersionPublic> weak =
      sharedAs<QKCommentListViewControllerVersionPublic>();
  userFacade()->pingLun(
      fileModel_->neid.value_or(""), static_cast<long>(page), static_cast<long>(pages_.pageSize()),
      [done](const std::shared_ptr<HttpResponse>& response) {
        if (!response || response->errorInfo || !response->responseObject)
          return done(false, {}, response ? response->errorInfo : nullptr);
        Rows rows;
        // A body without a "comments" array gives success with no rows, which callers show as an
        // empty list.
        if (const Json* list = qk_arrayValueForKey(*response->responseObject, "comments")) {
          for (const Json& item : *list) rows.push_back(QKCommentItemModel::convertModelWithDic(item));
        }
        std::reverse(rows.begin(), rows.end());
        done(true, rows, nullptr);
      },
      [done](const std::shared_ptr<ErrorInfo>& error) { done(false, {}, error); });
  (void)weak;
}

void QKCommentListViewControllerVersionPublic::requestLatestComments() {
  const QKListingPages::Ticket ticket = pages_.beginFirstPage();
  std::weak_ptr<QKCommentListViewControllerVersionPublic> weak =
      sharedAs<QKCommentListViewControllerVersionPublic>();
  requestPage(ticket.page, [weak, ticket](bool success, const Rows& rows, const std::shared_ptr<ErrorInfo>& error) {
    auto self = weak.lock();
    if (!self || !self->pages_.isCurrent(ticket)) return;
    self->endRefresh();
    self->hideEmptyView();
    QKHUDHelper::hideHUDLoadingInView(self->view());
    if (!success) {
      self->pages_.failPage(ticket);
      return toast(messageOf(error), self->view());
    }
    const auto& bar = self->inputBar();
    if (bar) {
      // The page size is kMaxCommentCount here, so the length of the first page is enough to tell
      // whether the limit has been reached; no separate total is needed.
      const bool full = static_cast<int64_t>(rows.size()) >= kMaxCommentCount;
      // The bar is enabled before focus is tried, because focusCommentFieldOnOpen returns early on
      // a disabled bar.
      bar->setEnable(!full);
      self->focusCommentFieldOnOpen();
      if (full) {
        QKHUDHelper::showToastWithMessage(
            text("We have reached 200 comments, please delete the content and post new comments"),
            self->view());
      }
    }
    self->pages_.takePage(ticket, rows.size());
    self->comments_ = rows;
    if (rows.empty()) {
      self->showEmptyViewCanReload(false);
      self->refreshCompleted();
    } else if (self->pages_.canFetchMore()) {
      self->usePullToRefresh();
    } else {
      self->refreshCompleted();
    }
    // The new list has every thread folded. A key left in threads_ would make replyCommentList
    // treat that thread as already open and insert nothing.
    self->threads_.clear();
    self->tableView()->reloadData();
  });
}

void QKCommentListViewControllerVersionPublic::didStartRefresh() {
  requestPreviousComments();
}

void QKCommentListViewControllerVersionPublic::requestPreviousComments() {
  std::weak_ptr<QKCommentListViewControllerVersionPublic> weak =
      sharedAs<QKCommentListViewControllerVersionPublic>();
  const QKListingPages::Ticket ticket = pages_.beginNextPage();
  requestPage(ticket.page, [weak, ticket](bool success, const Rows& rows, const std::shared_ptr<ErrorInfo>& error) {
    auto self = weak.lock();
    if (!self) return;
    // A failed page ends the header too, with the reason.
    if (!success) {
      // Comes before the ticket test, so that even an outdated failure stops the header; its
      // message is shown if the ticket is still current.
      self->endRefresh();
      if (!self->pages_.isCurrent(ticket)) return;
      return toast(messageOf(error), self->view());
    }
    // A page of a list refreshed since is not added to it.
    if (!self->pages_.isCurrent(ticket)) return;
    if (!self->pages_.takePage(ticket, rows.size())) return;
    if (rows.empty()) return self->refreshCompleted();
    self->comments_.insert(self->comments_.end(), rows.begin(), rows.end());
    self->tableView()->reloadData();
    if (self->pages_.canFetchMore())
      self->usePullToRefresh();
    else
      self->refreshCompleted();
  });
}

void QKCommentListViewControllerVersionPublic::inputBarDidChangedWithText(QKInputBar&,
                                                                          const std::string& words) {
  // Counts UTF-16 units, as platform strings do, so an emoji outside the basic plane counts as
  // two.
  const size_t length = platform::utf16Length(words);
  auto label = wordCountLimitLabel();
  // The counter stays out of the way until the text nears its limit: 190 units show nothing, while
  // 195 show "195/" followed by the maximum. Deleting back below 191 hides it again.
  if (length >= 191) {
    label->setText(qk_commentFormat("%@/%@", {std::to_string(length), std::to_string(kMaxCommentCount)}));
    label->setHidden(false);
  } else {
    label->setHidden(true);
  }
}

bool QKCommentListViewControllerVersionPublic::inputBarShouldSendText(QKInputBar&,
                                                                      const std::string& words) {
  if (qk_isWhiteSpaceString(words)) {
    QKHUDHelper::showToastWithMessage(text("Comment content cannot be empty"), view());
    return false;
  }
  return true;
}

void QKCommentListViewControllerVersionPublic::inputBarDidSendText(QKInputBar& bar, const std::string&) {
  sendCommentWithInputAttributedText(bar.attributedText());
}

void QKCommentListViewControllerVersionPublic::inputBarDidChangedWithChangedText(
    QKInputBar&,
    const std::string& changed) {
  if (changed != "@" || !fileModel_) return;
  const std::string path = fileModel_->filePath.value_or("");
  // Picks out items at the outermost level of an "ent" path by counting slashes: "/Sales" has one
  // and is refused, "/Sales/a.txt" has two and may mention people.
  const bool underEnterpriseRoot =
      fileModel_->pathType == "ent" && std::count(path.begin(), path.end(), '/') == 1;
  if (underEnterpriseRoot) {
    QKHUDHelper::showToastWithMessage(text("ent can not @ tip"), view());
    return;
  }
  QKBaseBackViewController::endEditingOnKeyWindow();
  auto picker = QKMediator::sharedInstance().serviceWithProtocolString(
      QKCommentSelectUserViewControllerProtocol::kProtocolName, false, {});
  auto select = std::dynamic_pointer_cast<QKCommentSelectUserViewControllerProtocol>(picker);
  if (!select) return;
  select->setFileModel(fileModel_);
  std::weak_ptr<QKCommentListViewControllerVersionPublic> weak =
      sharedAs<QKCommentListViewControllerVersionPublic>();
  select->setDidSelectUserBlock([weak](const platform::ObjectPtr& chosen) {
    auto self = weak.lock();
    if (!self || !chosen || !self->inputBar()) return;
    auto copy = qk_copy(*chosen);
    std::string name;
    // The picker may return either of two user types, so both casts are tried. With a third type
    // the name stays empty.
    if (auto model = std::dynamic_pointer_cast<QKCommentUserModel>(copy)) name = model->userName.value_or("");
    if (auto user = std::dynamic_pointer_cast<QKCommentUser>(copy)) name = user->userName.value_or("");
    self->inputBar()->addCommentAtUser(
        name, copy, QKUnity::colorForUserNameWithUser(copy, self->userLoginRecord()), false);
    // The picker has gone: writing goes on after the name.
    self->inputBar()->notAndBecomeFirstResponder();
  });
  QKMNavigator::sharedInstance().presentServiceWithAnimated(picker, true);
}

// Builds a local row, lists it and then posts it. Mentioned users are read from the objects bound
// to the attributed text, and their ids are joined with commas; with nobody mentioned the string
// stays empty.
void QKCommentListViewControllerVersionPublic::sendCommentWithInputAttributedText(
    const std::shared_ptr<platform::NSAttributedString>& attributed) {
  if (!attributed || qk_isWhiteSpaceString(attributed->string())) return;
  const auto& login = userLoginRecord();
  auto row = std::make_shared<QKCommentItemModel>();
  row->createTime = QKUnity::currentDateTime();
  // The signed-in user's own id: the author of what is written here.
  row->createId = login.userId;
  row->commentUser = std::make_shared<QKCommentUserModel>();
  row->commentUser->userName = login.createrName;
  row->commentUser->currentUid = login.userId.value_or("");
  row->commentUser->photoColor = login.photoColor;
  row->content = std::make_shared<QKCommentContent>();
  row->content->words = inputBar()->text();
  row->state = "1";
  std::string ids;
  for (const auto& target : qk_bindingTargets(*attributed)) {
    auto user = std::dynamic_pointer_cast<QKCommentUserModel>(target);
    if (!user) continue;
    if (!ids.empty()) ids += ",";
    ids += qk_safeStringWithAnyValue(user->currentUid);
  }
  row->userUids = ids;
  row->neid = fileModel_ ? fileModel_->neid : std::nullopt;
  // The row keeps its own copy of the reply target. That decides where it is placed in the list,
  // and a later resend uses it too, after the fields here have been cleared or changed.
  row->replyId = replyCommentId_;
  row->reply_name = reply_name_;
  hideEmptyView();
  updateViewAfterAddComment(row);
  inputBar()->setPlaceHolder(text("input comment or @ somebody"));
  requestSendTheComment(row);
}

// Serves the first send and the resend from the failed button. The same row object stays in the
// list throughout, and only its send state and id change with the outcome.
void QKCommentListViewControllerVersionPublic::requestSendTheComment(const Row& row) {
  row->commentSendType = QKComment::kSending;
  if (auto at = indexOf(row)) {
    auto path = NSIndexPath::indexPathForRow(static_cast<long>(*at), 0);
    tableView()->reloadRowsAtIndexPaths({path});
    tableView()->scrollToRowAtIndexPath(path, platform::UITableViewScrollPosition::Top, false);
  }
  // Missing values are sent as empty strings, so the request has the same fields whether or not
  // this is a reply.
  QKNetWork::CommentPost post{
      .neid = row->neid.value_or(""),
      .content = row->content ? row->content->words.value_or("") : std::string(),
      .userList = row->userUids.value_or(""),
      .replyComment = qk_safeStringWithAnyValue(row->replyId),
      .reply_name = qk_safeStringWithAnyValue(row->reply_name)};
  auto self = sharedAs<QKCommentListViewControllerVersionPublic>();
  // Finds the row again on each use, because threads may have been folded or unfolded while the
  // request ran. A row that has left the list is skipped.
  auto reload = [self, row] {
    if (auto at = self->indexOf(row))
      self->tableView()->reloadRowsAtIndexPaths({NSIndexPath::indexPathForRow(static_cast<long>(*at), 0)});
  };
  userFacade()->pinglunCreate(
      post,
      [self, row, reload](const std::shared_ptr<HttpResponse>& response) {
        // The server answered but refused the comment. The other callback covers requests that got
        // no usable answer; both mark the row as failed, which is what lets the user resend it or
        // drop it locally.
        if (!response || response->errorInfo) {
          row->commentSendType = QKComment::kFailed;
          reload();
          return toast(response && response->errorInfo ? response->errorInfo->message : std::nullopt,
                       self->view());
        }
        row->commentSendType = QKComment::kSent;
        // The id is needed later, to delete the comment on the server and to serve as the key of
        // its thread when someone replies to it.
        row->commentId = response->responseObject
                             ? qk_stringValueForKey(*response->responseObject, "id")
                             : std::string();
        reload();
        self->replyCommentId_.clear();
        self->reply_name_.clear();
      },
      [self, row, reload](const std::shared_ptr<ErrorInfo>& error) {
        row->commentSendType = QKComment::kFailed;
        reload();
        toast(messageOf(error), self->view());
      });
}

// Makes the next comment sent a reply to this row. For a top-level comment still folded it also
// fetches the thread, so the user sees what was said before.
void QKCommentListViewControllerVersionPublic::replayComment(const Row& row) {
  if (!row) return;
  if (!row->isReply() && !row->isPackComment) replyCommentList(row);
  // Threads are one level deep: answering a reply addresses the comment above it. A reply under
  // comment 12 gives 12 again, while the placeholder names the reply's author.
  replyCommentId_ = row->isReply() ? QKCommentItemModel::threadKey(row->replyId) : row->commentId.value_or("");
  reply_name_ = row->commentUser ? row->commentUser->userName.value_or("") : std::string();
  inputBar()->setPlaceHolder(text("Reply") + qk_commentFormat(" %@", {reply_name_}));
  inputBar()->notAndBecomeFirstResponder();
}

// Fetches a comment's replies and unfolds them beneath it. It leaves two things in step that
// packUpCommentList depends on: threads_ holds the replies under the comment's id, and comments_
// holds the same rows directly below the comment.
void QKCommentListViewControllerVersionPublic::replyCommentList(const Row& row) {
  if (!row || !fileModel_) return;
  auto self = sharedAs<QKCommentListViewControllerVersionPublic>();
  userFacade()->replyPingLun(
      fileModel_->neid.value_or(""), row->commentId, 0, kMaxCommentCount,
      [self, row](const std::shared_ptr<HttpResponse>& response) {
        if (!response || response->errorInfo || !response->responseObject)
          return toast(response && response->errorInfo ? response->errorInfo->message : std::nullopt,
                       self->view());
        const std::string key = row->commentId.value_or("");
        // Two quick taps can start two requests. The second answer stops here, otherwise the
        // replies would be listed twice.
        if (self->threads_.count(key)) return;
        Rows thread;
        if (const Json* list = qk_arrayValueForKey(*response->responseObject, "comments")) {
          for (const Json& item : *list) thread.push_back(QKCommentItemModel::convertModelWithDic(item));
        }
        // The server sends the newest reply first, and after the reversal it is the last one
        // shown. That row carries the fold control, so it is marked before the order changes.
        if (!thread.empty()) thread.front()->isLastComment = true;
        std::reverse(thread.begin(), thread.end());
        self->threads_[key] = thread;
        // True means the thread is unfolded. replayComment reads it to skip another fetch, and
        // deletion reads it to decide whether the replies go too.
        row->isPackComment = true;
        auto at = self->indexOf(row);
        if (!at) return;
        self->comments_.insert(self->comments_.begin() + static_cast<long>(*at) + 1, thread.begin(),
                               thread.end());
        self->tableView()->reloadData();
      },
      [self](const std::shared_ptr<ErrorInfo>& error) { toast(messageOf(error), self->view()); });
}

// Folds a thread, starting from its last reply. It relies on the replies lying in one block under
// their comment. With the comment at row 4 and three replies at rows 5 to 7, the last reply is at
// 7, so top is 7 - 3 = 4 and rows 5 to 7 are erased.
void QKCommentListViewControllerVersionPublic::packUpCommentList(const Row& lastReply) {
  if (!lastReply) return;
  const std::string key = QKCommentItemModel::threadKey(lastReply->replyId);
  auto found = threads_.find(key);
  if (found == threads_.end()) return;
  // Read before the erase below, which invalidates the iterator.
  const size_t count = found->second.size();
  threads_.erase(found);
  auto at = indexOf(lastReply);
  // Guards the unsigned subtraction that follows: a position smaller than the count would wrap
  // round to a huge index.
  if (!at || *at < count) return;
  const size_t top = *at - count;
  auto comment = comments_[top];
  comments_.erase(comments_.begin() + static_cast<long>(top) + 1,
                  comments_.begin() + static_cast<long>(top + 1 + count));
  comment->isPackComment = false;
  // Set from the rows just folded, so replies added or deleted while the thread was open are
  // reflected in the number shown on the comment.
  comment->replyNum = static_cast<int64_t>(count);
  tableView()->reloadData();
  tableView()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(static_cast<long>(top), 0),
                                      platform::UITableViewScrollPosition::Top, false);
}

// Lists a row that has just been written. A comment goes to the end; a reply goes to the end of
// its open thread or, with no replies unfolded, directly under its comment.
void QKCommentListViewControllerVersionPublic::updateViewAfterAddComment(const Row& row) {
  if (!row->isReply()) {
    comments_.push_back(row);
    upadteEmptyView();
    tableView()->insertRowsAtIndexPaths(
        {NSIndexPath::indexPathForRow(static_cast<long>(comments_.size()) - 1, 0)},
        platform::UITableViewRowAnimation::Fade);
    tableView()->reloadData();
    return;
  }
  const std::string key = QKCommentItemModel::threadKey(row->replyId);
  auto thread = threads_.find(key);
  row->isLastComment = true;
  if (thread != threads_.end() && !thread->second.empty()) {
    // The fold control moves to the new last reply.
    auto last = thread->second.back();
    last->isLastComment = false;
    thread->second.push_back(row);
    // Placed after the old last reply, so comments_ and the thread keep the same rows in the same
    // order.
    if (auto at = indexOf(last)) comments_.insert(comments_.begin() + static_cast<long>(*at) + 1, row);
  } else {
    // A thread can be present but empty when its replies were fetched and there were none. The
    // reply joins it, so that folding counts it.
    if (thread != threads_.end()) thread->second.push_back(row);
    // Replies are left out of the search, so the match is the top-level comment itself. A comment
    // still waiting for its id from the server does not match.
    auto top = std::find_if(comments_.begin(), comments_.end(),
                            [&](const Row& r) { return !r->isReply() && r->commentId == key; });
    // Its comment left the list: the reply goes at the end.
    comments_.insert(top == comments_.end() ? comments_.end() : top + 1, row);
  }
  tableView()->reloadData();
}

void QKCommentListViewControllerVersionPublic::requestDeleteComment(const Row& row) {
  auto at = indexOf(row);
  if (!at) return;
  // A row whose sending failed has nothing on the server to delete, so it is taken off the list
  // straight away.
  if (row->commentSendType == QKComment::kFailed) return updateViewAfterDeleteComment(row, *at);
  QKHUDHelper::showHUDLoadingInView(view());
  auto self = sharedAs<QKCommentListViewControllerVersionPublic>();
  userFacade()->deleteCommentWithCommentId(
      row->commentId, row->neid,
      [self, row](bool success, const std::shared_ptr<HttpResponse>& response) {
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success) {
          return toast(response && response->errorInfo ? response->errorInfo->message : std::nullopt,
                       self->view());
        }
        if (auto now = self->indexOf(row)) self->updateViewAfterDeleteComment(row, *now);
      });
}

// Removes a row from comments_ and keeps threads_ in step with it. A reply goes alone; an unfolded
// comment takes its replies along. The table is updated last, from the difference in length.
void QKCommentListViewControllerVersionPublic::updateViewAfterDeleteComment(const Row& row, size_t at) {
  const size_t before = comments_.size();
  if (row->isReply()) {
    auto thread = threads_.find(QKCommentItemModel::threadKey(row->replyId));
    if (thread == threads_.end()) {
      // A reply listed without its thread goes alone.
      comments_.erase(comments_.begin() + static_cast<long>(at));
    } else {
      auto& replies = thread->second;
      // Erased from the thread as well, or a later fold would count one reply too many and cut
      // away the wrong rows.
      replies.erase(std::remove(replies.begin(), replies.end(), row), replies.end());
      comments_.erase(comments_.begin() + static_cast<long>(at));
      if (replies.empty()) {
        // An emptied thread is dropped, because the code that adds a reply takes the last element
        // of a thread and folding needs a last reply to start from.
        threads_.erase(thread);
      } else if (row->isLastComment) {
        // The row carrying the fold control has gone, so the reply before it takes the control
        // over.
        replies.back()->isLastComment = true;
      }
    }
  } else {
    auto thread = threads_.find(row->commentId.value_or(""));
    size_t count = 0;
    if (row->isPackComment && thread != threads_.end()) {
      count = thread->second.size();
      threads_.erase(thread);
    }
    // One past the last row to erase, kept within the list. A comment at row 4 with three unfolded
    // replies gives 4 + 1 + 3 = 8, so rows 4 to 7 go.
    const size_t end = std::min(comments_.size(), at + 1 + count);
    comments_.erase(comments_.begin() + static_cast<long>(at), comments_.begin() + static_cast<long>(end));
  }
  upadteEmptyView();
  // Called after comments_ has shrunk, since a table view checks the deletion against the new row
  // count. In the example above four rows are removed, starting at row 4.
  deleleRowWith(at, before - comments_.size());
}

void QKCommentListViewControllerVersionPublic::deleleRowWith(size_t first, size_t count) {
  std::vector<NSIndexPath> paths;
  for (size_t row = first; row < first + count; ++row) paths.push_back({0, static_cast<long>(row)});
  if (!paths.empty()) tableView()->deleteRowsAtIndexPaths(paths, platform::UITableViewRowAnimation::Fade);
  tableView()->reloadData();
}

void QKCommentListViewControllerVersionPublic::upadteEmptyView() {
  if (comments_.empty())
    showEmptyViewCanReload(false);
  else
    hideEmptyView();
}

// Compares pointers, so a row is found as long as the list holds the very object the caller has. A
// refresh builds new objects, and requests still running for old ones then find nothing to update.
std::optional<size_t> QKCommentListViewControllerVersionPublic::indexOf(const Row& row) const {
  auto found = std::find(comments_.begin(), comments_.end(), row);
  if (found == comments_.end()) return std::nullopt;
  return static_cast<size_t>(found - comments_.begin());
}

QKCommentListViewControllerVersionPublic::Row QKCommentListViewControllerVersionPublic::rowAt(
    const NSIndexPath& path) const {
  if (path.row < 0 || static_cast<size_t>(path.row) >= comments_.size()) return nullptr;
  return comments_[static_cast<size_t>(path.row)];
}

long QKCommentListViewControllerVersionPublic::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(comments_.size());
}

platform::CGFloat QKCommentListViewControllerVersionPublic::tableViewHeightForRowAtIndexPath(
    platform::UITableView&,
    const NSIndexPath& path) {
  auto row = rowAt(path);
  if (!row) return 0;
  // Replies and comments are drawn by different cell classes, so the height has to come from the
  // class that tableViewCellForRowAtIndexPath will pick for the same row.
  return row->isReply() ? QKReplyTableViewCell::heightForCellWithObj(row)
                        : QKCommentTableViewCellVersionPublic::heightForCellWithObj(row);
}

std::shared_ptr<platform::UITableViewCell>
QKCommentListViewControllerVersionPublic::tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                         const NSIndexPath& path) {
  auto row = rowAt(path);
  if (!row) return nullptr;
  std::weak_ptr<QKCommentListViewControllerVersionPublic> weak =
      sharedAs<QKCommentListViewControllerVersionPublic>();
  if (row->isReply()) {
    auto cell = std::dynamic_pointer_cast<QKReplyTableViewCell>(
        table.dequeueReusableCellWithIdentifier(QKReplyTableViewCell::reuseIdentifier(), path));
    cell->updateCellWithObj(row);
    // The callbacks hold the row itself and not its path, because unfolding or folding another
    // thread moves this one. The screen is held weakly, as it owns the table and through it the
    // cells.
    cell->packUpCommentButtonTapedBlock = [weak, row] {
      if (auto self = weak.lock()) self->packUpCommentList(row);
    };
    cell->longPressBlock = [weak, row](platform::UIGestureRecognizer& gesture) {
      if (auto self = weak.lock()) self->handleLongPressedWithRow(row, gesture);
    };
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<QKCommentTableViewCellVersionPublic>(
      table.dequeueReusableCellWithIdentifier(QKCommentTableViewCellVersionPublic::reuseIdentifier(), path));
  cell->updateCellWithObj(row);
  cell->replayButtonTapedBlock = [weak, row] {
    if (auto self = weak.lock()) self->replayComment(row);
  };
  cell->longPressBlock = [weak, row](platform::UIGestureRecognizer& gesture) {
    if (auto self = weak.lock()) self->handleLongPressedWithRow(row, gesture);
  };
  cell->replayNumButtonTapedBlock = [weak, row] {
    if (auto self = weak.lock()) self->replyCommentList(row);
  };
  cell->sendFailedButtonTapedBlock = [weak, row] {
    auto self = weak.lock();
    if (!self) return;
    auto alert = qk_alertControllerWithTitle(text("Message"), text("Resend"), text("cancel"),
                                             std::nullopt, {text("Resend")});
    // The alert is answered after the cell's callback has ended, so it takes the weak pointer anew
    // and does not keep the screen alive while it waits.
    qk_showInViewController(alert, self, [weak, row](const std::shared_ptr<platform::UIAlertController>&,
                                                     const std::shared_ptr<platform::UIAlertAction>& action,
                                                     long) {
      auto again = weak.lock();
      if (again && action && action->style() == platform::UIAlertActionStyle::Default)
        again->requestSendTheComment(row);
    });
  };
  return cell;
}

void QKCommentListViewControllerVersionPublic::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                                const NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
}

void QKCommentListViewControllerVersionPublic::handleLongPressedWithRow(
    const Row& row,
    platform::UIGestureRecognizer& gesture) {
  if (!row) return;
  const bool own =
      row->commentUser && qk_isSignedInUserId(qk_safeStringWithAnyValue(row->commentUser->currentUid));
  // Delete is offered on one's own rows, and on everyone's when the file model's authable is set.
  // Without a file it is not offered.
  showMenuForRecord(row, own, fileModel_ && (own || fileModel_->authable), gesture);
}

// Null when the menu holds no record or one of another type; the three menu handlers then do
// nothing.
QKCommentListViewControllerVersionPublic::Row QKCommentListViewControllerVersionPublic::menuRow() const {
  return std::dynamic_pointer_cast<QKCommentItemModel>(menuRecord());
}

void QKCommentListViewControllerVersionPublic::didCopyMenuItemTaped() {
  if (auto row = menuRow()) copyWords(row->content ? row->content->words : std::nullopt);
}

void QKCommentListViewControllerVersionPublic::didReplyMenuItemTaped() {
  if (auto row = menuRow()) replayComment(row);
}

void QKCommentListViewControllerVersionPublic::didDeleteMenuItemTaped() {
  auto row = menuRow();
  if (!row) return;
  std::weak_ptr<QKCommentListViewControllerVersionPublic> weak =
      sharedAs<QKCommentListViewControllerVersionPublic>();
  // Holds the row chosen now, so what is deleted does not depend on the shared menu's record at
  // the time the user confirms.
  askToDelete([weak, row] {
    if (auto self = weak.lock()) self->requestDeleteComment(row);
  });
}
