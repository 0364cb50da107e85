#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "comments/QKMyCommentsViewController.h"
#include "foundation/util/QKListingPages.h"
#include "platform/foundation/Json.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseTableViewController.h"
#include "ui/widgets/QKScrollPageProtocols.h"

class ErrorInfo;

// What the dynamics and the announcements pages share: pages of 20 from the
// server, pull-to-refresh and load-more, one row class, marking read after
// each fresh first page. A reply that cannot be read is a failure of its
// own: the reloadable empty view and a toast, never "no messages". Main
// thread only.
class QKUserMessagesListPage : public QKBaseTableViewController,
                               public QKScrollPageControllerContentSubViewControllerDelegate,
                               public QKUserMessagesSubViewControllerProtocol,
                               public virtual QKUserContextClient {
  QK_OBJECT(QKUserMessagesListPage)

 public:
  static constexpr int64_t kPageSize = 20;
  using Entries = std::vector<platform::ObjectPtr>;
  // (success, the error when not, the entries when the reply was read).
  using PageCompletion =
      std::function<void(bool, const std::shared_ptr<ErrorInfo>&, const std::optional<Entries>&)>;

  void setDelegate(const std::shared_ptr<QKUserMessagesSubViewControllerDelegate>& delegate) override {
    delegate_ = delegate;
  }
  std::shared_ptr<QKUserMessagesSubViewControllerDelegate> delegate() const { return delegate_.lock(); }
  int64_t unreadCount() const override { return unreadCount_; }
  void setUnreadCount(int64_t count) override { unreadCount_ = count; }
  int64_t countOfUnReadMessageCount() const override { return unreadCount_; }
  long countOfMessages() const { return static_cast<long>(entries_.size()); }
  bool deletable() const { return !entries_.empty(); }
  int64_t pageNumber() const { return pages_.pageIndex(); }
  const Entries& entries() const { return entries_; }

  void prepare() override;
  void didStartRefresh() override { requestLatest(); }
  void didStartLoadMoreIsComplete(bool) override { requestNext(); }
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath& path) override;

 protected:
  // The first page's number: 1 for the feed, 0 for the announcements.
  virtual int64_t firstPageNumber() const = 0;
  virtual std::string rowReuseIdentifier() const = 0;
  virtual void registerRowClass() = 0;
  virtual void requestPage(int64_t page, PageCompletion completion) = 0;
  // After each successful first page with entries.
  virtual void markRead() = 0;
  virtual bool tellsDelegateOfReload() const { return true; }
  long numberOfLinesFotButtonTitle() override { return 2; }

  void requestLatest();
  void requestNext();
  void reloadEntries();
  Entries& mutableEntries() { return entries_; }
  void tellUnreadUpdated();
  // Runs the block on the reply's parsed text: the response's object when
  // it decoded as one, else its text parsed. None when neither reads.
  static std::optional<Json> replyObject(const std::shared_ptr<class HttpResponse>& response);
  // The error of a list reply that does not read as one.
  static std::shared_ptr<ErrorInfo> unreadableReplyError();
  static void toastError(const std::shared_ptr<ErrorInfo>& error, const std::shared_ptr<platform::UIView>& view);

 private:
  void endListPaging(bool more);

  std::weak_ptr<QKUserMessagesSubViewControllerDelegate> delegate_;
  int64_t unreadCount_ = 0;
  // Counted from the edition's first page number once the page is prepared.
  QKListingPages pages_{kPageSize, 1};
  Entries entries_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
