/*
 * Builds the table on first request, puts it in the view and turns its scroll events into the
 * navigation bar's shadow and the end of text editing. viewDidLoad() calls prepare() before
 * placeSubViews(), because the table must be in the view before it can be pinned to it.
 */
#include "ui/screens/QKBaseTableViewController.h"

#include <utility>

#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKScrollViewHelper.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIDevice.h"

QKBaseTableViewController::~QKBaseTableViewController() {
  // Reads the field and not tableView(), which would make a table, and ask for shared ownership of
  // this object, in the middle of its destruction.
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setDelegate(nullptr);
  }
}

const std::shared_ptr<platform::UITableView>& QKBaseTableViewController::tableView() {
  if (!tableView_) tableView_ = makeTableView();
  return tableView_;
}

std::shared_ptr<platform::UITableView> QKBaseTableViewController::makeTableView() {
  auto table =
      std::make_shared<platform::UITableView>(platform::CGRect{}, platform::UITableViewStyle::Plain);
  auto self = sharedAs<QKBaseTableViewController>();
  table->setDataSource(self);
  table->setDelegate(self);
  // Zero turns estimates off, so the content height is the sum of the real row heights.
  table->setEstimatedRowHeight(0);
  return table;
}

void QKBaseTableViewController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  prepare();
  placeSubViews();
}

void QKBaseTableViewController::viewWillAppear(bool animated) {
  QKBaseLoadingViewController::viewWillAppear(animated);
  // Sets the shadow from the present offset, since coming back to the screen need not cause a
  // scroll event.
  scrollViewDidScroll(*tableView());
}

void QKBaseTableViewController::prepare() {
  view()->addSubview(tableView());
}

void QKBaseTableViewController::placeSubViews() {
  pins_.replace(qk_pinToEdges(tableView(), view()));
}

std::weak_ptr<QKListPaging> QKBaseTableViewController::pagingSelf() {
  // The shared pointer is a temporary, so holding the result doesn't keep the screen alive.
  return std::shared_ptr<QKListPaging>(sharedAs<QKBaseTableViewController>());
}

void QKBaseTableViewController::endRefreshWithCompletion(std::function<void()> completion) {
  auto& table = *tableView();
  if (table.refreshHeader() && table.refreshHeader()->isRefreshing()) {
    table.refreshHeader()->endRefreshingWithCompletion(std::move(completion));
    return;
  }
  if (completion) completion();
}

platform::CGFloat QKBaseTableViewController::refreshControlIgnoredScrollViewContentInsetBottom() {
  return hidesBottomBarWhenPushed() && isFullScreen(platform::UIDevice::currentDevice()) ? 34 : 0;
}

void QKBaseTableViewController::scrollViewDidScroll(platform::UIScrollView& scroll) {
  // An offset of 0, or a negative one while the list is pulled down, gets the default style.
  if (shouldChangeNavigationBarShadowStyleWhenScroll() && qk_offsetY(scroll) > 0) {
    setNavigationBarShadowStyle(2);
  } else {
    setNavigationBarShadowStyle(defaultNavigationBarShadowStyle());
  }
}

void QKBaseTableViewController::scrollViewWillBeginDragging(platform::UIScrollView&) {
  endEditingOnKeyWindow();
}
