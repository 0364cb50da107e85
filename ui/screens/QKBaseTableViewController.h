#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UITableView.h"
#include "ui/screens/QKBaseLoadingViewController.h"
#include "ui/screens/QKListPaging.h"

// The base of the app's paged table screens: it owns the table, fills its
// view with it, installs the pull-to-refresh header and the load-more
// footer when the subclass asks, and turns their pulls into the hooks
// didStartRefresh and didStartLoadMoreIsComplete. The subclass requests and
// counts its pages itself. Main thread only.
class QKBaseTableViewController : public QKBaseLoadingViewController,
                                  public QKListPaging,
                                  public platform::UITableViewDataSource,
                                  public platform::UITableViewDelegate {
  QK_OBJECT(QKBaseTableViewController)

 public:
  QKBaseTableViewController() = default;
  ~QKBaseTableViewController() override;

  // Made on first use, plain style, this screen its data source and
  // delegate, every height asked.
  const std::shared_ptr<platform::UITableView>& tableView();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Adds the table to the view; pins it to the view's edges.
  virtual void prepare();
  virtual void placeSubViews();

  // Runs the completion once the header has ended, or at once when nothing
  // refreshes.
  void endRefreshWithCompletion(std::function<void()> completion);

  virtual bool refreshHeaderCompatibleWithLargeTitle() { return false; }
  virtual platform::CGFloat refreshControlIgnoredScrollViewContentInsetTop() { return 0; }
  virtual platform::CGFloat refreshControlIgnoredScrollViewContentInsetBottom();

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override { return 0; }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView&,
      const platform::NSIndexPath&) override {
    return nullptr;
  }
  void scrollViewDidScroll(platform::UIScrollView& scroll) override;
  void scrollViewWillBeginDragging(platform::UIScrollView& scroll) override;

 protected:
  // What tableView() makes on first use; a subclass may make another kind
  // of table and wire it itself.
  virtual std::shared_ptr<platform::UITableView> makeTableView();

  platform::UIScrollView& pagingList() override { return *tableView(); }
  std::weak_ptr<QKListPaging> pagingSelf() override;
  bool pagingCompatibleWithLargeTitle() override { return refreshHeaderCompatibleWithLargeTitle(); }
  std::optional<platform::CGFloat> pagingIgnoredInsetTop() override {
    return refreshControlIgnoredScrollViewContentInsetTop();
  }
  std::optional<platform::CGFloat> pagingIgnoredInsetBottom() override {
    return refreshControlIgnoredScrollViewContentInsetBottom();
  }

 private:
  std::shared_ptr<platform::UITableView> tableView_;
  platform::ConstraintSet pins_;
};
