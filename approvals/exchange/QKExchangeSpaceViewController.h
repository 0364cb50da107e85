/*
 * Declares a controller that keeps one list of exchange tasks at a time, picked by a list type and
 * a state filter, and the views around that list. Fetches go through one private request function,
 * which takes a page number and hands the response and its tasks to a completion. The page
 * counter, the type, the state and the task list together describe what is on screen, so code that
 * changes one has to keep the others in step. The sheet, the switch and the navigation bar report
 * back through the delegate overrides.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "approvals/exchange/QKExchangeHelper.h"
#include "approvals/exchange/QKExchangeScreensProtocols.h"
#include "approvals/model/QKFileExchange.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKListingPages.h"
#include "server/api/QKUserContextClient.h"
#include "transport/HttpResponse.h"
#include "foundation/ui/QKViewControllerHelper.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "ui/screens/QKActionSheet.h"
#include "ui/screens/QKActionSheetItem.h"
#include "ui/screens/QKDropdownButton.h"
#include "ui/widgets/QKBaseEditableTableViewController.h"
#include "ui/widgets/QKSegmentedView.h"

// The exchange space: the tasks the user sent and received, each list paged
// by 20 from the server and filtered by state, with delete, retry and save
// from a row's swipe, its more sheet or the selection mode's tool bar. A
// row opens the task freshly fetched. Only the reply to the newest page-1
// request of the list and filter shown applies. Main thread only.
class QKExchangeSpaceViewController : public QKBaseEditableTableViewController,
                                      public QKSegmentedViewDelegate,
                                      public QKLargeNavigationBarFrameObserving,
                                      public QKActionSheetDataSource,
                                      public QKActionSheetDelegate,
                                      public QKExchangeSpaceViewControllerProtocol,
                                      public virtual QKUserContextClient {
  QK_OBJECT(QKExchangeSpaceViewController)

 public:
  using Task = std::shared_ptr<QKFileExchangeTask>;
  using Tasks = std::vector<Task>;
  static constexpr double kSegmentedBarHeight = 44;
  static constexpr double kHeaderHeight = 112;
  // A QKExchangeTaskListTableViewCell laid out 81 high puts its time at 81 - 12 - 16 = 53, the
  // same top as its status line at 12 + 18 + 3 + 16 + 4 = 53, so one takes the other's place
  // without a jump.
  static constexpr double kRowHeight = 81;

  // QKUserContextClient is a virtual base, so the most derived class initialises it. A subclass
  // must do that in its own constructor, because the initialiser given here is then skipped.
  explicit QKExchangeSpaceViewController(std::shared_ptr<const QKUserContext> context);
  ~QKExchangeSpaceViewController() override;
  virtual void initWithParams(const platform::Dictionary& params);
  std::string currentVersion() const override { return "Default"; }

  unsigned long exchangeSpaceType() const { return exchangeSpaceType_; }
  long currentExchangeState() const { return currentExchangeState_; }
  int64_t pageIndex() const { return pages_.pageIndex(); }
  // Refers to the live list, not a copy. A caller that keeps it across a load sees the new
  // contents, and iterators into it may no longer hold.
  const Tasks& fileExchangeTasks() const { return fileExchangeTasks_; }
  const std::vector<std::shared_ptr<QKDropdownButtonItem>>& items() const { return items_; }
  const std::vector<std::string>& sendStateArray();
  const std::vector<std::string>& receiveStateArray();

  // The view getters hand out a reference to the pointer field itself. Copy the pointer to keep a
  // view alive beyond the controller. They are not const, so calling one may change the
  // controller.
  const std::shared_ptr<QKSegmentedView>& segmentedControl();
  const std::shared_ptr<platform::UIView>& headerView();
  const std::shared_ptr<platform::UIButton>& searchButton();
  const std::shared_ptr<platform::UIButton>& stateSelectButton();
  const std::shared_ptr<platform::UIView>& dropBackgroundView();
  const std::shared_ptr<QKDropdownButton>& dropDownButton();
  const std::shared_ptr<platform::UIBarButtonItem>& receivedRulesButton();
  const std::shared_ptr<QKActionSheet>& moreActionSheet();
  const std::vector<std::shared_ptr<QKActionSheetItem>>& actionItems() const { return actionItems_; }
  const std::shared_ptr<QKActionSheetItem>& deleteActionItem();
  const std::shared_ptr<QKActionSheetItem>& retryActionItem();
  const std::shared_ptr<QKActionSheetItem>& archiveActionItem();
  // The selection tool bar's items.
  const std::shared_ptr<QKBottomToolBarItem>& deleteItem();
  const std::shared_ptr<QKBottomToolBarItem>& retryItem();
  const std::shared_ptr<QKBottomToolBarItem>& archiveItem();

  // Loading.
  void requestLatestTasks();
  void requestPreviousTasks();
  void _reloadDropdownButton();
  void handleDropdownSelectedIndex(unsigned long index);

  // Actions on tasks.
  void openTask(const Task& task);
  void showMoreSheetForTask(const Task& task);
  void _deleteExchangeTasks(const Tasks& tasks);
  void _retryExchangeTasks(const Tasks& tasks);
  void _archiveExchangeTasks(const Tasks& tasks);
  void _moveExchangeFiles(const std::vector<std::shared_ptr<QKFileListModel>>& files, const Task& task);
  void searchButtonTaped();
  void receivedRulesButtonTaped();
  void stateSelectButtonTaped();
  // Returned by value, so an action keeps the set it began with even if fileExchangeTasks_ is
  // replaced meanwhile. The tasks themselves are still shared with the list.
  Tasks selectedTasks();

  // Screen.
  std::string navTitle() override;
  std::vector<std::shared_ptr<platform::UIBarButtonItem>> leftNavBarItems() override;
  std::vector<std::shared_ptr<platform::UIBarButtonItem>> rightNavBarItems() override;
  // The same figure as kSegmentedBarHeight with its sign turned, but written as a number of its
  // own, so a change to the constant does not reach it.
  platform::CGFloat refreshControlIgnoredScrollViewContentInsetTop() override { return -44; }
  bool refreshHeaderCompatibleWithLargeTitle() override { return true; }
  std::shared_ptr<platform::UIView> attechedContainerView() override { return view(); }
  platform::UIEdgeInsets emptySetContentInsets() override;
  long defaultNavigationBarShadowStyle() const override { return 0; }
  bool shouldChangeNavigationBarShadowStyleWhenScroll() const override { return false; }
  bool displayLargeTitle() const override { return true; }
  void segmentedViewDidSelectedItemAtIndex(QKSegmentedView&, long index, bool isTrigger) override;
  void qk_largeNavigationBarFrameChangedWithFrame(const platform::CGRect& frame) override;
  void prepare() override;
  void viewDidLoad() override;
  void placeSubViews() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  void tableViewDidSelectingChanged(QKSelectableTableView& table, bool selecting) override;

  // More sheet.
  long numberOfItemsAtActionSheet(QKActionSheet&) override;
  std::shared_ptr<QKActionSheetItem> actionSheetItemAtIndex(QKActionSheet&, long index) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet,
                                           const std::shared_ptr<QKActionSheetItem>& item,
                                           long index) override;

 protected:
  std::shared_ptr<platform::UITableView> makeTableView() override;

 private:
  // The friend can reach the private members below, so renaming or retyping one may break that
  // class too.
  friend class QKExchangeSpaceTasksSource;
  using Reply = std::function<void(const std::shared_ptr<HttpResponse>&, Tasks)>;
  // The tasks reach the completion by value, so a handler may move them into the list without a
  // further copy.
  void requestExchangeTaskList(int64_t page, Reply completion);
  void reloadRows();
  // Gives back a handler to be run later with the response. doneKey is a bare pointer, so pass a
  // string literal, which lives as long as the program.
  std::function<void(const std::shared_ptr<HttpResponse>&)> actionReply(const char* doneKey);
  void layoutFrames();
  // Takes the field by reference so that one function can serve the three sheet items, and returns
  // a reference to that field, valid while the controller lives.
  const std::shared_ptr<QKActionSheetItem>& sheetItem(std::shared_ptr<QKActionSheetItem>& slot,
                                                      const char* title,
                                                      const char* icon,
                                                      const char* selectedIcon);

  unsigned long exchangeSpaceType_ = 0;
  long currentExchangeState_ = 7;
  // The task list counts pages from 1. A reply to a request begun before
  // the latest first page is dropped.
  QKListingPages pages_{QKExchangeHelper::kPageSize, 1};
  // Set while the screen is being built: the switch's and the filter's
  // first reports load nothing, viewDidLoad loads once.
  bool building_ = false;
  Tasks fileExchangeTasks_;
  std::vector<std::shared_ptr<QKDropdownButtonItem>> items_;
  std::vector<std::string> sendStateArray_, receiveStateArray_;
  // Holds 96 until another height is assigned, so a layout that runs before the first navigation
  // bar frame is reported still has a value to work with.
  double navigationBarHeiht_ = 96;
  std::shared_ptr<QKSegmentedView> segmentedControl_;
  std::shared_ptr<platform::UIView> headerView_;
  std::shared_ptr<platform::UIButton> searchButton_;
  std::shared_ptr<platform::UIButton> stateSelectButton_;
  std::shared_ptr<platform::UIView> dropBackgroundView_;
  std::shared_ptr<QKDropdownButton> dropDownButton_;
  std::shared_ptr<platform::UIBarButtonItem> receivedRulesButton_;
  std::shared_ptr<QKActionSheet> moreActionSheet_;
  std::shared_ptr<QKActionSheetItem> deleteActionItem_, retryActionItem_, archiveActionItem_;
  // The sheet asks for a count and then for items by index, so both answers have to come from the
  // same list in the same order.
  std::vector<std::shared_ptr<QKActionSheetItem>> actionItems_;
  // Delete, retry and archive exist twice, since the sheet and the tool bar take different item
  // types. A change to one action's look has to be made in both sets.
  std::shared_ptr<QKBottomToolBarItem> deleteItem_, retryItem_, archiveItem_;
};
