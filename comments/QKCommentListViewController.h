#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comments/QKCommentInputBar.h"
#include "comments/model/QKCommentProtocols.h"
#include "foundation/util/QKListingPages.h"
#include "platform/foundation/Value.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseTableViewController.h"

class QKComment;
class QKCommentUser;
class QKCommentDetailView;
class ErrorInfo;

// The comments of one file or folder with the input bar at its foot; the
// editions' screens are its subclasses. Opened through
// "QKCommentListViewControllerProtocol": set the file before the view
// loads, then present it. It reports nothing back. Main thread only.
class QKCommentListViewController : public QKBaseTableViewController,
                                    public QKInputBarDelegate,
                                    public virtual QKCommentListViewControllerProtocol,
                                    public virtual QKUserContextClient {
  QK_OBJECT(QKCommentListViewController)

 public:
  static constexpr int64_t kMaxCommentCount = 200;

  explicit QKCommentListViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}

  // "fileModel" when present; the first page, of 200.
  virtual void initWithParams(const platform::Dictionary& params);
  const std::shared_ptr<QKFileListModel>& fileModel() const override { return fileModel_; }
  void setFileModel(std::shared_ptr<QKFileListModel> file) override { fileModel_ = std::move(file); }
  std::string currentVersion() const override { return "Default"; }

  // Made by the edition on first use, through the input bar factory: the
  // comment bar's unless one is set before.
  const std::shared_ptr<QKCommentInputBar>& inputBar();
  void setInputBarFactory(std::shared_ptr<const QKInputBarFactory> factory) {
    inputBarFactory_ = std::move(factory);
  }
  const std::shared_ptr<const QKInputBarFactory>& inputBarFactory() const {
    return inputBarFactory_;
  }
  int64_t pageIndex() const { return pages_.pageIndex(); }
  int64_t pageSize() const { return pages_.pageSize(); }

  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The message menu's three items; the editions fill them.
  virtual void didCopyMenuItemTaped() {}
  virtual void didReplyMenuItemTaped() {}
  virtual void didDeleteMenuItemTaped() {}
  // The view that takes the menu's items as first responder for the screen.
  const std::shared_ptr<platform::UIView>& menuTarget();

  std::optional<platform::Dictionary> customRefreshTitleDictionary() override;

 protected:
  // The message menu of a row's record, pointing at the touch: copy, reply
  // unless it is one's own, delete when allowed.
  void showMenuForRecord(const platform::ObjectPtr& record,
                         bool own,
                         bool mayDelete,
                         platform::UIGestureRecognizer& gesture);
  // The record the menu was opened for.
  static platform::ObjectPtr menuRecord();
  void copyWords(const std::optional<std::string>& words);
  // Asks; only "delete" runs the block.
  void askToDelete(std::function<void()> confirmed);

  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text contentTitleWhenNoData() override;
  std::shared_ptr<platform::UIView> attechedContainerView() override;
  virtual std::shared_ptr<QKCommentInputBar> makeInputBar() = 0;
  // The screen is opened to comment: once it has appeared and its bar is
  // enabled, the field takes typing, unless something else is being edited.
  // Once an appearance; a sent comment does not take the field back.
  void focusCommentFieldOnOpen();

  std::shared_ptr<QKFileListModel> fileModel_;
  // The server counts comment pages from 1.
  QKListingPages pages_{kMaxCommentCount, 1};

 private:
  std::shared_ptr<const QKInputBarFactory> inputBarFactory_ = QKCommentInputBar::inputBarFactory();
  std::shared_ptr<QKCommentInputBar> inputBar_;
  std::shared_ptr<platform::UIView> menuTarget_;
  bool focusesFieldOnOpen_ = false;
};

// The private deployment's list: a chat, the oldest comment at the top and
// the newest next to the input bar, 20 a page, earlier pages by pulling the
// list down. Comments written here show at once, in the sending state, and
// are marked when the server refuses them, to be sent again or removed.
class QKCommentListViewControllerVersionPrivate : public QKCommentListViewController {
  QK_OBJECT(QKCommentListViewControllerVersionPrivate)

 public:
  static constexpr int64_t kPageSize = 20;
  static constexpr int64_t kMaxMentionCount = 10;
  static constexpr unsigned kCommentAuditType = 16;

  void initWithParams(const platform::Dictionary& params) override;
  std::string currentVersion() const override { return "VersionPrivate"; }

  const std::vector<std::shared_ptr<QKComment>>& comments() const { return comments_; }
  bool authable() const { return authable_; }
  const std::shared_ptr<QKComment>& replyComment() const { return replyComment_; }
  void setReplyComment(std::shared_ptr<QKComment> comment);
  const platform::ObjectPtr& commentSelectUserController() const { return picker_; }

  void viewWillAppear(bool animated) override;
  void prepare() override;
  void didStartRefresh() override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

  bool inputBarShouldSendText(QKInputBar&, const std::string& text) override;
  void inputBarDidSendText(QKInputBar&, const std::string& text) override;
  void inputBarDidChangedWithChangedText(QKInputBar&, const std::string& changed) override;
  void inputBarDidFrameChangedWithSize(QKInputBar&, platform::CGSize size) override;

  void didCopyMenuItemTaped() override;
  void didReplyMenuItemTaped() override;
  void didDeleteMenuItemTaped() override;

  // The row's actions, as its callbacks run them.
  void handleLongPressedAtIndexPath(const platform::NSIndexPath& path,
                                    platform::UIGestureRecognizer& gesture);
  void handleAvatarLongPressedAtIndexPath(const platform::NSIndexPath& path);
  void handleContentDoubleTapedAtIndexPath(const platform::NSIndexPath& path);
  void handleSendFailedButtonTapedAtIndexPath(const platform::NSIndexPath& path);
  // The detail view last shown.
  const std::shared_ptr<QKCommentDetailView>& detailView() const { return detailView_; }

  // Whether the user may be mentioned: not oneself nor anyone mentioned
  // already (with the toast); never without an id.
  bool canAddCommentUserWithUserId(const std::string& userId);
  // The picker's veto: a user that may not be mentioned shows why.
  bool _handleShouldSelectCommentUser(const platform::ObjectPtr& chosen);
  // The table's bottom follows the input bar's height.
  void _moveTableViewWithFooterHeight(double height, double duration, platform::UIViewAnimationOptions options);

 protected:
  std::shared_ptr<QKCommentInputBar> makeInputBar() override;

 private:
  using Comments = std::vector<std::shared_ptr<QKComment>>;
  using PageCompletion = std::function<void(bool, const Comments&, int64_t total,
                                            const std::shared_ptr<ErrorInfo>&)>;

  void requestCommentsWithPageIndex(int64_t page, int64_t size, PageCompletion completion);
  void requestLatestComments();
  void requestPreviousComments();
  void refreshInputBarWithTotalCommentCount(int64_t total);
  void sendCommentWithInputAttributedText(const std::shared_ptr<platform::NSAttributedString>& text);
  void sendTheComment(const std::shared_ptr<QKComment>& comment);
  void deleteTheComment(const std::shared_ptr<QKComment>& comment);
  void replyTheComment(const std::shared_ptr<QKComment>& comment);
  void selectUser();
  void addCommentUser(const std::shared_ptr<QKCommentUser>& user, bool containsAtChar);
  void updateViewAfterAddComment(const std::shared_ptr<QKComment>& comment);
  void updateTableViewCellWithComment(const std::shared_ptr<QKComment>& comment);
  void upadteEmptyView();
  void scrollToBottom(bool animated);
  std::shared_ptr<QKComment> commentAt(const platform::NSIndexPath& path) const;
  std::optional<size_t> indexOf(const std::shared_ptr<QKComment>& comment) const;
  std::shared_ptr<QKCommentUser> signedInUser() const;
  std::shared_ptr<QKComment> menuComment() const;

  Comments comments_;
  bool authable_ = false;
  std::shared_ptr<QKComment> replyComment_;
  platform::ObjectPtr picker_;
  std::shared_ptr<QKCommentDetailView> detailView_;

 public:
  explicit QKCommentListViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommentListViewController(context) {}
};

class QKCommentItemModel;

// The public cloud's list: top-level comments with their reply threads,
// folded into a count under each comment, unfolded on request and folded
// again here. 200 a page by offset.
class QKCommentListViewControllerVersionPublic : public QKCommentListViewController {
  QK_OBJECT(QKCommentListViewControllerVersionPublic)

 public:
  using Row = std::shared_ptr<QKCommentItemModel>;
  using Rows = std::vector<Row>;

  std::string currentVersion() const override { return "VersionPublic"; }

  const Rows& comments() const { return comments_; }
  // The unfolded threads by the text of their comment's id.
  const std::map<std::string, Rows>& reCommentsMuDic() const { return threads_; }
  const std::string& replyCommentId() const { return replyCommentId_; }
  const std::shared_ptr<platform::UILabel>& wordCountLimitLabel();

  void prepare() override;
  void didStartRefresh() override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

  bool inputBarShouldSendText(QKInputBar&, const std::string& text) override;
  void inputBarDidSendText(QKInputBar&, const std::string& text) override;
  void inputBarDidChangedWithText(QKInputBar&, const std::string& text) override;
  void inputBarDidChangedWithChangedText(QKInputBar&, const std::string& changed) override;

  // The rows' actions, as their callbacks run them.
  void replayComment(const Row& row);
  void replyCommentList(const Row& row);
  void packUpCommentList(const Row& lastReply);
  void requestDeleteComment(const Row& row);
  void requestSendTheComment(const Row& row);
  void handleLongPressedWithRow(const Row& row, platform::UIGestureRecognizer& gesture);

  void didCopyMenuItemTaped() override;
  void didReplyMenuItemTaped() override;
  void didDeleteMenuItemTaped() override;

 protected:
  std::shared_ptr<QKCommentInputBar> makeInputBar() override;

 private:
  void requestPage(int64_t page, std::function<void(bool, const Rows&, const std::shared_ptr<ErrorInfo>&)> done);
  void requestLatestComments();
  void requestPreviousComments();
  void sendCommentWithInputAttributedText(const std::shared_ptr<platform::NSAttributedString>& text);
  void updateViewAfterAddComment(const Row& row);
  void updateViewAfterDeleteComment(const Row& row, size_t at);
  // The rows gone from the list, faded out, then the table reloaded.
  void deleleRowWith(size_t first, size_t count);
  void upadteEmptyView();
  std::optional<size_t> indexOf(const Row& row) const;
  Row rowAt(const platform::NSIndexPath& path) const;
  Row menuRow() const;

  Rows comments_;
  std::map<std::string, Rows> threads_;
  std::string replyCommentId_;
  std::string reply_name_;
  std::shared_ptr<platform::UILabel> wordCountLimitLabel_;

 public:
  explicit QKCommentListViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommentListViewController(context) {}
};
