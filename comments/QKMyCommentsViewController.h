#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/UILabel.h"
#include "comments/QKUserMessageTableViewCell.h"
#include "foundation/util/QKListingPages.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/screens/QKBaseTableViewController.h"
#include "ui/widgets/QKScrollPageProtocols.h"

class QKComment;
class QKMyCommentsViewController;

// What a page of the messages screen tells it.
class QKUserMessagesSubViewControllerDelegate {
 public:
  virtual ~QKUserMessagesSubViewControllerDelegate() = default;
  virtual void didMessagesReloadedAtSubViewController(platform::UIViewController&) {}
  virtual void didUnReadMessageUpdatedAtSubViewController(platform::UIViewController&) {}
};

// A page of the messages screen: its badge count and whom it tells.
class QKUserMessagesSubViewControllerProtocol {
 public:
  virtual ~QKUserMessagesSubViewControllerProtocol() = default;
  virtual void setDelegate(const std::shared_ptr<QKUserMessagesSubViewControllerDelegate>& delegate) = 0;
  virtual int64_t unreadCount() const = 0;
  virtual void setUnreadCount(int64_t count) = 0;
  virtual int64_t countOfUnReadMessageCount() const = 0;
};

// A comment notice among the messages: the line of who commented where,
// the time, the file's icon.
class QKUserMessageCommentTableViewCell : public QKUserMessageTableViewCell {
  QK_OBJECT(QKUserMessageCommentTableViewCell)

 public:
  using QKUserMessageTableViewCell::QKUserMessageTableViewCell;

  static std::string reuseIdentifier() {
    return reuseIdentifierFor<QKUserMessageCommentTableViewCell>();
  }
  void updateCellWithObj(const platform::ObjectPtr& object) override;
};

// The signed-in user's comment notices, 20 a page in the server's order:
// marked read after each fresh load, cleared all on request, a tap opens
// the file's preview. The messages screen makes it and sets the unread
// count. Main thread only.
class QKMyCommentsViewController : public QKBaseTableViewController,
                                   public QKScrollPageControllerContentSubViewControllerDelegate,
                                   public QKUserMessagesSubViewControllerProtocol,
                                   public virtual QKUserContextClient {
  QK_OBJECT(QKMyCommentsViewController)

 public:
  static constexpr int64_t kPageSize = 20;

  void setDelegate(const std::shared_ptr<QKUserMessagesSubViewControllerDelegate>& delegate) override {
    delegate_ = delegate;
  }
  int64_t unreadCount() const override { return unreadCount_; }
  void setUnreadCount(int64_t count) override { unreadCount_ = count; }
  int64_t pageNumber() const { return pages_.pageIndex(); }
  const std::vector<std::shared_ptr<QKComment>>& comments() const { return comments_; }

  bool deletable() const { return !comments_.empty(); }
  long countOfMessages() const { return static_cast<long>(comments_.size()); }
  int64_t countOfUnReadMessageCount() const override { return unreadCount_; }
  void deleteAllMessages() { deleteAllComments(); }
  // Asks first; only "determine" clears.
  void deleteAllComments();

  void prepare() override;
  void didStartRefresh() override;
  void didStartLoadMoreIsComplete(bool complete) override;
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

 protected:
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text buttonTitleWhenNoData() override;

 private:
  void requestLatestComments();
  void requestPreviousComments();
  void requestUpdateComments();
  void reloadData();

  std::weak_ptr<QKUserMessagesSubViewControllerDelegate> delegate_;
  int64_t unreadCount_ = 0;
  // The server counts these pages from 1.
  QKListingPages pages_{kPageSize, 1};
  std::vector<std::shared_ptr<QKComment>> comments_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
