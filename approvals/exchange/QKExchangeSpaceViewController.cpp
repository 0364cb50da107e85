/*
 * Runs a screen that lists a user's sent or received exchange tasks, filters them by state, pages
 * through them, and deletes, retries or saves them. The table's data source turns row, swipe and
 * tool bar events into calls on the controller, which holds the tasks, the list type and the state
 * filter. A list switch rebuilds the filter menu, and a menu choice requests page 1. Replies to
 * list requests are checked against a paging ticket before they touch the rows. While building_ is
 * set, callbacks from the switch and the menu start no request.
 */
#include "approvals/exchange/QKExchangeSpaceViewController.h"

#include <algorithm>

#include "account/session/QKLoginModel.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "approvals/exchange/QKExchangeActions.h"
#include "approvals/exchange/QKExchangeHelper.h"
#include "approvals/exchange/QKExchangeTaskListTableViewCell.h"
#include "files/model/QKFileListModel.h"
#include "files/service/QKFileMoveViewControllerProtocol.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStatusBar.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKEmptySet.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/widgets/QKSegmentedViewStyle.h"

namespace {

std::string spaceText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

platform::UIColor spaceLineColor() { return qk_colorWithRGB(0xC6CDD7, 0.4); }

// Shows the server's message when there is one. A null reply, or one without errorInfo, shows
// nothing, so callers can pass whatever they received.
void spaceToastError(const std::shared_ptr<HttpResponse>& response, const std::shared_ptr<platform::UIView>& view) {
  if (response && response->errorInfo) QKHUDHelper::showToastWithMessage(response->errorInfo->message, view);
}

// A missing reply counts as a failure just like one that carries errorInfo. Callers may therefore
// read the response freely once this returns false.
bool spaceFailed(const std::shared_ptr<HttpResponse>& response) { return !response || response->errorInfo; }

std::shared_ptr<platform::UIButton> spaceSwipeButton(const char* key, const platform::UIColor& color) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setTitle(spaceText(key), platform::UIControlStateNormal);
  button->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
  button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
  button->setBackgroundColor(color);
  button->setFrame({0, 0, 80, 0});
  return button;
}

// The orders of the filter's states after "All States".
const std::vector<long>& sendFilterOrder() {
  // Each number is a state: it indexes the title array, names the icon and becomes the item's tag.
  // The position is the menu row after "All States", so row 3 of the sent menu is state 6. A state
  // added here needs a title at that index in sendStateKeys.
  static const std::vector<long> order = {1, 2, 6, 3, 5, 4, 0};
  return order;
}
const std::vector<long>& receiveFilterOrder() {
  // Follows the same scheme for received tasks, whose states are numbered separately: row 1 is
  // state 0 here but state 1 in the sent menu.
  static const std::vector<long> order = {0, 3, 2, 1, 4};
  return order;
}

}  // namespace

// The space's rows, swipe buttons, tool bar and paging hooks.
class QKExchangeSpaceTasksSource : public QKBaseEditableTableViewControllerDataSource {
  QK_OBJECT(QKExchangeSpaceTasksSource)

 public:
  using Screen = QKExchangeSpaceViewController;

  // Looked up on each call and null when the table's controller is gone or of another type, which
  // is why the hooks below test it before use.
  std::shared_ptr<Screen> screen() const { return std::dynamic_pointer_cast<Screen>(editableTableViewController()); }
  Screen::Task taskAt(long row) const {
    auto host = screen();
    // Rows can outlive the data they were drawn from, since a reply may clear or shorten the
    // vector. The bounds test turns such a row into a null task instead of an invalid read.
    if (!host || row < 0 || row >= static_cast<long>(host->fileExchangeTasks_.size())) return nullptr;
    return host->fileExchangeTasks_[static_cast<size_t>(row)];
  }

  bool editable() override { return true; }
  void didStartRefresh() override {
    if (auto host = screen()) host->requestLatestTasks();
  }
  void didStartLoadMoreIsComplete(bool) override {
    if (auto host = screen()) host->requestPreviousTasks();
  }
  void didReloadData() override {
    if (auto host = screen()) {
      host->showLoadingView();
      host->requestLatestTasks();
    }
  }
  std::shared_ptr<platform::UIImage> imageWhenNoData() override {
    return platform::UIImage::imageNamed("qk_placeholder_empty_search");
  }
  Text contentTitleWhenNoData() override {
    return qk_noDataStyleTipWithString(spaceText("Sorry, no related data exchange task was found"));
  }
  // Hands over the tasks in vector order, so path.row matches the index used by taskAt. These are
  // the same shared objects, which lets selectedTasks cast the picked entries back to tasks.
  std::optional<std::vector<platform::ObjectPtr>> tableViewDatasInSection(QKSelectableTableView&, long) override {
    auto host = screen();
    if (!host) return std::nullopt;
    return std::vector<platform::ObjectPtr>(host->fileExchangeTasks_.begin(), host->fileExchangeTasks_.end());
  }
  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(QKSelectableTableView& table,
                                                                            const platform::NSIndexPath& path) override {
    auto cell = std::dynamic_pointer_cast<QKExchangeTaskListTableViewCell>(
        table.dequeueReusableCellWithIdentifier(QKExchangeTaskListTableViewCell::reuseIdentifier()));
    // Covers the case where the table has no cell to reuse and returns nothing of the expected
    // type.
    if (!cell) cell = std::make_shared<QKExchangeTaskListTableViewCell>();
    auto task = taskAt(path.row);
    cell->updateCellWithObj(task);
    std::weak_ptr<Screen> weak = screen();
    std::weak_ptr<QKFileExchangeTask> weakTask = task;
    // Set again each time a cell is handed out, so a reused cell acts on its new row's task rather
    // than the earlier one. Both captures are weak: the cell keeps neither the screen nor a
    // dropped task alive, and a tap after either is gone does nothing.
    cell->moreButtonTapedBlock = [weak, weakTask](platform::UIButton&) {
      auto host = weak.lock();
      if (auto shown = weakTask.lock(); host && shown) host->showMoreSheetForTask(shown);
    };
    QKCellLines lines;
    lines.leftMargin = QKExchangeTaskListTableViewCell::marginLeftOfLine();
    lines.lineColor = spaceLineColor();
    lines.needHeaderLine = true;
    lines.needFooterLine = true;
    qk_addLinesForCell(table, *cell, path, lines);
    return cell;
  }
  double tableViewHeightForRowAtIndexPath(QKSelectableTableView&, const platform::NSIndexPath&) override {
    return Screen::kRowHeight;
  }
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> tableViewSwipeButtonsForCell(
      QKSelectableTableView&,
      QKSelectableTableViewCell&,
      const platform::NSIndexPath& path) override {
    auto task = taskAt(path.row);
    if (!task) return std::nullopt;
    // Delete is placed first for every task, so it has index 0. At most one further button follows
    // at index 1, and tableViewDidTapedSwipeButtonWithIndex depends on exactly this order.
    std::vector<std::shared_ptr<platform::UIButton>> buttons{
        spaceSwipeButton("delete", platform::UIColor::colorWithRed(1.0, 59.0 / 255, 48.0 / 255))};
    const auto type = static_cast<unsigned long>(QKExchangeHelper::numberOf(task->type));
    const auto state = static_cast<unsigned long>(QKExchangeHelper::numberOf(task->status));
    const platform::UIColor orange = platform::UIColor::colorWithRed(1.0, 149.0 / 255, 0);
    // Retry is tested before save, so a task that qualified for both would offer retry alone. The
    // tap handler must test in the same order, or index 1 would run a different action from the
    // one on the button.
    if (QKExchangeHelper::canRetryExchangeTask(type, state)) {
      buttons.push_back(spaceSwipeButton("exchangeRetry", orange));
    } else if (QKExchangeHelper::canArchiveExchangeTask(type, state)) {
      buttons.push_back(spaceSwipeButton("exchangeSave", orange));
    }
    return buttons;
  }
  void tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&,
                                             unsigned long index,
                                             QKSelectableTableViewCell&,
                                             const std::optional<platform::NSIndexPath>& path) override {
    // The path is optional and the row may have vanished since the swipe opened, so the task is
    // looked up again before anything is done with it.
    auto host = screen();
    auto task = path ? taskAt(path->row) : nullptr;
    if (!host || !task) return;
    const auto type = static_cast<unsigned long>(QKExchangeHelper::numberOf(task->type));
    const auto state = static_cast<unsigned long>(QKExchangeHelper::numberOf(task->status));
    if (index == 0) {
      host->_deleteExchangeTasks({task});
    } else if (index == 1) {
      // Index 1 does not say which button was shown, so the choice is worked out again from the
      // task's type and state with the tests used to build the buttons. If the state now allows
      // neither action, the tap has no effect.
      if (QKExchangeHelper::canRetryExchangeTask(type, state)) {
        host->_retryExchangeTasks({task});
      } else if (QKExchangeHelper::canArchiveExchangeTask(type, state)) {
        host->_archiveExchangeTasks({task});
      }
    }
  }
  void tableViewDidSelectedCell(QKSelectableTableView&, QKSelectableTableViewCell*,
                                const platform::NSIndexPath& path) override {
    auto host = screen();
    if (auto task = taskAt(path.row); host && task) host->openTask(task);
  }

  // Always two items: retry (sent) or save (received), then delete.
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomBarItems() override {
    auto host = screen();
    if (!host) return {};
    // Runs over the current selection and updates the enable flags of the shared item objects. The
    // flag set here is the one bottomBarTapedWithItem reads later.
    const auto selected = host->selectedTasks();
    const bool one = selected.size() == 1;
    // The 0 for an empty or multiple selection is a filler and never decides anything: both
    // conditions below test "one" first and stop there.
    const auto state =
        one ? static_cast<unsigned long>(QKExchangeHelper::numberOf(selected.front()->status)) : 0UL;
    host->deleteItem()->enable = !selected.empty();
    // Retry and save work on a single task, so picking two rows disables them while delete stays
    // enabled. With one sent task picked, the result depends on canRetryExchangeTask for its
    // state.
    host->retryItem()->enable = one && host->exchangeSpaceType_ == 0 && QKExchangeHelper::canRetryExchangeTask(0, state);
    host->archiveItem()->enable =
        one && host->exchangeSpaceType_ == 1 && QKExchangeHelper::canArchiveExchangeTask(1, state);
    return {host->exchangeSpaceType_ == 0 ? host->retryItem() : host->archiveItem(), host->deleteItem()};
  }
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override {
    auto host = screen();
    if (!host || !item) return;
    const auto selected = host->selectedTasks();
    // Items are told apart by pointer. That works because deleteItem() creates its object once and
    // returns the same one to the tool bar and to this test.
    if (item == host->deleteItem()) {
      // An empty selection is harmless here, as _deleteExchangeTasks returns at once for an empty
      // list.
      host->_deleteExchangeTasks(selected);
    } else if (selected.size() == 1 && item->enable) {
      // The item that isn't delete was chosen by list type in bottomBarItems, so the same type
      // decides here between retry and save.
      if (host->exchangeSpaceType_ == 0) {
        host->_retryExchangeTasks(selected);
      } else {
        host->_archiveExchangeTasks(selected);
      }
    }
  }
};

QK_CLASS(QKExchangeSpaceTasksSource, QKBaseEditableTableViewControllerDataSource);
QK_CLASS(QKExchangeSpaceViewController, QKBaseEditableTableViewController, QKExchangeSpaceViewControllerProtocol);

QKExchangeSpaceViewController::QKExchangeSpaceViewController(
    std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(std::move(context)) {}

QKExchangeSpaceViewController::~QKExchangeSpaceViewController() = default;

void QKExchangeSpaceViewController::initWithParams(const platform::Dictionary&) {
  // A starting height for layoutFrames and emptySetContentInsets, used until
  // qk_largeNavigationBarFrameChangedWithFrame stores the bar's real height.
  navigationBarHeiht_ = 96;
}

const std::vector<std::string>& QKExchangeSpaceViewController::sendStateArray() {
  // Translated on the first call and kept, so later calls return the strings as they were then.
  // The array position is the state number, so the keys must be appended in their given order.
  if (sendStateArray_.empty()) {
    for (const auto& key : QKExchangeHelper::sendStateKeys()) sendStateArray_.push_back(QKUnity::getLocalizedString(key));
  }
  return sendStateArray_;
}

const std::vector<std::string>& QKExchangeSpaceViewController::receiveStateArray() {
  if (receiveStateArray_.empty()) {
    for (const auto& key : QKExchangeHelper::receiveStateKeys())
      receiveStateArray_.push_back(QKUnity::getLocalizedString(key));
  }
  return receiveStateArray_;
}

// Views -------------------------------------------------------------------------------------

const std::shared_ptr<QKSegmentedView>& QKExchangeSpaceViewController::segmentedControl() {
  if (!segmentedControl_) {
    auto style = std::make_shared<QKSegmentedViewStyle>();
    style->backgroundColor = platform::UIColor::whiteColor();
    style->showSeparatorLine = true;
    style->separatorLineColor = spaceLineColor();
    style->showLine = true;
    style->scrollLineColor = qk_colorWithRGB(0x2C7DF1);
    style->scrollLineHeight = 3;
    style->scrollLineCornerRadius = 1.5;
    style->adjustCoverOrLineWidth = true;
    style->titleFont = platform::UIFont::systemFontOfSize(16);
    style->normalTitleColor = qk_colorWithRGB(0x282E3D);
    style->selectedTitleColor = qk_colorWithRGB(0x2C7DF1);
    const double width = platform::UIScreen::mainScreen().bounds().width();
    // The title order fixes the meaning of the index: 0 is the sent list and 1 the received list,
    // the same numbers that exchangeSpaceType_ holds and the query sends as its type.
    segmentedControl_ = QKSegmentedView::segmentedViewWithFrame(
        {0, 0, width, kSegmentedBarHeight}, {spaceText("SendExchange"), spaceText("ReceiveExchange")}, style);
    segmentedControl_->setDelegate(sharedAs<QKExchangeSpaceViewController>());
  }
  return segmentedControl_;
}

const std::shared_ptr<platform::UIButton>& QKExchangeSpaceViewController::searchButton() {
  if (!searchButton_) {
    searchButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    searchButton_->layer().setCornerRadius(4);
    searchButton_->setBackgroundColor(qk_colorWithRGB(0xF1F2F5));
    qk_setNormalImage(*searchButton_, platform::UIImage::imageNamed("file_search_Icon"));
    searchButton_->setTitle(spaceText("Search Exchange"), platform::UIControlStateNormal);
    searchButton_->setTitleColor(qk_colorWithRGB(0x929CA9), platform::UIControlStateNormal);
    searchButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(14));
    searchButton_->setContentHorizontalAlignment(platform::UIControlContentHorizontalAlignment::Left);
    searchButton_->setImageEdgeInsets({0, 10, 0, 0});
    searchButton_->setTitleEdgeInsets({0, 20, 0, 0});
    // The button belongs to the controller, so a strong capture in its action would make the two
    // keep each other alive. The other button and menu callbacks here capture weakly for the same
    // reason.
    std::weak_ptr<QKExchangeSpaceViewController> weak = sharedAs<QKExchangeSpaceViewController>();
    searchButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->searchButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
  }
  return searchButton_;
}

const std::shared_ptr<platform::UIButton>& QKExchangeSpaceViewController::stateSelectButton() {
  if (!stateSelectButton_) {
    stateSelectButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    qk_setNormalImage(*stateSelectButton_, platform::UIImage::imageNamed("qk_exchange_stateSelect"));
    std::weak_ptr<QKExchangeSpaceViewController> weak = sharedAs<QKExchangeSpaceViewController>();
    stateSelectButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->stateSelectButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
  }
  return stateSelectButton_;
}

const std::shared_ptr<QKDropdownButton>& QKExchangeSpaceViewController::dropDownButton() {
  if (!dropDownButton_) {
    dropDownButton_ = QKDropdownButton::dropDownButtonWithConfigUseBlock(
        [](const std::shared_ptr<QKDropdownButtonConfig>& config) {
          // The sent menu has 8 entries, "All States" plus 7 states, which is one more than this
          // limit. The received menu has 6 and stays below it.
          config->maximumDisplayItemCount = 7;
          config->itemTitleSelectedColor = platform::UIColor::blackColor();
        });
    dropDownButton_->setBackgroundColor(platform::UIColor::whiteColor());
    // The filter button opens it; the strip only anchors the menu.
    dropDownButton_->titleLabel()->setHidden(true);
    dropDownButton_->arrowImageView()->setHidden(true);
    std::weak_ptr<QKExchangeSpaceViewController> weak = sharedAs<QKExchangeSpaceViewController>();
    // Carries the menu's choice to the list: the index counts rows including "All States" at 0,
    // and handleDropdownSelectedIndex turns it into a state through items_.
    dropDownButton_->setDismissMenuBlock([weak](unsigned long index, const auto&) {
      if (auto self = weak.lock()) self->handleDropdownSelectedIndex(index);
    });
  }
  return dropDownButton_;
}

// The white strip under the search that holds the filter menu's anchor.
const std::shared_ptr<platform::UIView>& QKExchangeSpaceViewController::dropBackgroundView() {
  if (!dropBackgroundView_) {
    dropBackgroundView_ = std::make_shared<platform::UIView>();
    dropBackgroundView_->setBackgroundColor(platform::UIColor::whiteColor());
    dropBackgroundView_->addSubview(dropDownButton());
  }
  return dropBackgroundView_;
}

const std::shared_ptr<platform::UIView>& QKExchangeSpaceViewController::headerView() {
  if (!headerView_) {
    const double width = platform::UIScreen::mainScreen().bounds().width();
    headerView_ = std::make_shared<platform::UIView>();
    headerView_->setFrame({0, 0, width, kHeaderHeight});
    headerView_->setBackgroundColor(platform::UIColor::clearColor());
    // These three calls also create the views. The frames below use the members directly, and
    // dropDownButton_ comes into being inside dropBackgroundView(), so the calls have to come
    // before the frame code.
    headerView_->addSubview(searchButton());
    headerView_->addSubview(stateSelectButton());
    headerView_->addSubview(dropBackgroundView());
    auto line = std::make_shared<platform::UIView>();
    line->setBackgroundColor(qk_colorWithRGB(0xE8EBEF));
    line->setFrame({0, kHeaderHeight - 0.5, width, 0.5});
    headerView_->addSubview(line);
    // The top 44 lie under the floating switch.
    const double searchTop = 56;
    // The search field takes what is left after the 56 above it, the gap of 12 below it and the
    // strip of 15. A change to kHeaderHeight therefore changes the field's height and leaves the
    // other parts as they are.
    const double searchHeight = kHeaderHeight - searchTop - 12 - 15;
    // Leaves margins of 16 at both sides and between the two controls. On a width of 375 the field
    // is 297 wide and ends at 313, and the filter button runs from 329 to 359.
    searchButton_->setFrame({16, searchTop, width - 16 - 16 - 30 - 16, searchHeight});
    // Half of the height difference is added to the top, which centres the 30 point button on the
    // search field.
    stateSelectButton_->setFrame({width - 16 - 30, searchTop + (searchHeight - 30) / 2, 30, 30});
    dropBackgroundView_->setFrame({0, searchTop + searchHeight + 12, width, 15});
    dropDownButton_->setFrame({0, 0, width, 15});
  }
  return headerView_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKExchangeSpaceViewController::receivedRulesButton() {
  if (!receivedRulesButton_) {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    button->setFrame({0, 0, 30, 30});
    qk_setNormalImage(*button, platform::UIImage::imageNamed("qk_exchange_recevieRules"));
    std::weak_ptr<QKExchangeSpaceViewController> weak = sharedAs<QKExchangeSpaceViewController>();
    button->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->receivedRulesButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
    receivedRulesButton_ = std::make_shared<platform::UIBarButtonItem>(button);
  }
  return receivedRulesButton_;
}

std::string QKExchangeSpaceViewController::navTitle() { return spaceText("Exchange"); }

std::vector<std::shared_ptr<platform::UIBarButtonItem>> QKExchangeSpaceViewController::leftNavBarItems() {
  return {};
}

std::vector<std::shared_ptr<platform::UIBarButtonItem>> QKExchangeSpaceViewController::rightNavBarItems() {
  return {receivedRulesButton()};
}

std::shared_ptr<platform::UITableView> QKExchangeSpaceViewController::makeTableView() {
  auto table = QKBaseEditableTableViewController::makeTableView();
  table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  // As the table's header view, the search area scrolls with the rows, while the switch is a
  // subview of the screen and is pinned by layoutFrames.
  table->setTableHeaderView(headerView());
  // Starts the scroll indicator below the floating switch, which would otherwise cover its upper
  // end.
  table->setScrollIndicatorInsets({kSegmentedBarHeight, 0, 0, 0});
  table->registerClassForCellReuseIdentifier<QKExchangeTaskListTableViewCell>(
      QKExchangeTaskListTableViewCell::reuseIdentifier());
  return table;
}

platform::UIEdgeInsets QKExchangeSpaceViewController::emptySetContentInsets() {
  // Built from the current bar height, so the result goes stale when the bar changes. That is why
  // the bar's frame callback reloads the empty view.
  return {navigationBarHeiht_ + kSegmentedBarHeight + statusBarHeight() + 68, 0, 0, 0};
}

void QKExchangeSpaceViewController::prepare() {
  // Setup creates the switch and fills the menu, and either may report a selection. With the flag
  // set, a menu report just records its state and a switch report is ignored, so viewDidLoad makes
  // the first request.
  building_ = true;
  QKBaseEditableTableViewController::prepare();
  usePullToRefresh();
  // Added after the base class has built its views, so that the switch lies above the table and
  // the header scrolls beneath it.
  view()->addSubview(segmentedControl());
  setEditing(false);
  _reloadDropdownButton();
  building_ = false;
}

void QKExchangeSpaceViewController::viewDidLoad() {
  QKBaseEditableTableViewController::viewDidLoad();
  // The data source has to be in place before the request, because the reply reloads the table
  // through it. The list is still empty at this point, so the loading view covers it until page 1
  // arrives.
  reloadDataSource(std::make_shared<QKExchangeSpaceTasksSource>(), false);
  showLoadingView();
  requestLatestTasks();
}

void QKExchangeSpaceViewController::placeSubViews() {
  QKBaseEditableTableViewController::placeSubViews();
  layoutFrames();
}

void QKExchangeSpaceViewController::viewDidLayoutSubviews() {
  QKBaseEditableTableViewController::viewDidLayoutSubviews();
  layoutFrames();
}

void QKExchangeSpaceViewController::layoutFrames() {
  // Places the switch directly under the navigation bar. It is called from each layout pass and
  // from the bar's frame callback, so it must give the same result when repeated.
  layoutPinnedBar(*segmentedControl(), kSegmentedBarHeight, navigationBarHeiht_);
}

void QKExchangeSpaceViewController::qk_largeNavigationBarFrameChangedWithFrame(const platform::CGRect& frame) {
  // The new height must be stored first, since both the layout and the empty view's insets read
  // it.
  navigationBarHeiht_ = frame.height();
  layoutFrames();
  view()->layoutIfNeeded();
  qk_reloadEmptySet(*this);
}

void QKExchangeSpaceViewController::viewDidAppear(bool animated) {
  QKBaseEditableTableViewController::viewDidAppear(animated);
  // Drawing the switch reports segment 0, which is the list already loading.
  if (!segmentedControl()->isDataLoaded()) {
    building_ = true;
    segmentedControl()->reloadData();
    building_ = false;
  }
}

void QKExchangeSpaceViewController::tableViewDidSelectingChanged(QKSelectableTableView& table, bool selecting) {
  QKBaseEditableTableViewController::tableViewDidSelectingChanged(table, selecting);
  // The search waits while rows are being picked.
  searchButton()->setUserInteractionEnabled(!selecting);
}

// Lists and filter ---------------------------------------------------------------------------

void QKExchangeSpaceViewController::segmentedViewDidSelectedItemAtIndex(QKSegmentedView& view, long index, bool) {
  if (building_) return;
  // Without a network the switch stops here, before the list type, the filter or the selection
  // changes, so the rows and the query settings still belong together.
  if (!QKUtil::connectedToNetwork()) {
    showNoNetworkView();
    return;
  }
  showLoadingView();
  // Leaves picking mode, because the picked rows belong to the list being left.
  setSelecting(false);
  // Blocks further switching until page 1 is answered. The reply handler in requestLatestTasks
  // enables the control again.
  view.setEnable(false);
  // Set before the menu is rebuilt, as _reloadDropdownButton reads it to choose states and titles.
  // No request is sent here directly: the way to requestLatestTasks leads through the menu's
  // selection callback.
  exchangeSpaceType_ = index == 1 ? 1 : 0;
  _reloadDropdownButton();
}

void QKExchangeSpaceViewController::_reloadDropdownButton() {
  items_.clear();
  const bool sent = exchangeSpaceType_ == 0;
  auto all = QKDropdownButtonItem::itemWithTitle(spaceText("All States"), "qk_exchang_ state_all");
  // The two lists have their own values for "all states". The tag must be the one for the current
  // list, since requestExchangeTaskList compares the recorded state with that same constant to
  // decide whether to filter.
  all->tag = static_cast<unsigned long>(sent ? QKExchangeHelper::kSendAllStates : QKExchangeHelper::kReceiveAllStates);
  items_.push_back(all);
  const auto& names = sent ? sendStateArray() : receiveStateArray();
  // For sent state 6 this takes the title at index 6, the image name ending in "send_6" and the
  // tag 6. The tag is needed because the menu row, 3 in this case, differs from the state.
  for (long state : sent ? sendFilterOrder() : receiveFilterOrder()) {
    // The image names hold a blank after "qk_exchang_".
    auto item = QKDropdownButtonItem::itemWithTitle(
        names[static_cast<size_t>(state)],
        std::string(sent ? "qk_exchang_ state_send_" : "qk_exchang_ state_receive_") + std::to_string(state));
    item->tag = static_cast<unsigned long>(state);
    items_.push_back(item);
  }
  dropDownButton()->setItems(items_);
  // Resets the filter to "All States" for the new list. items_ must be complete by now, because
  // the selection callback looks its index up there.
  dropDownButton()->setSelectedIndex(0);
}

void QKExchangeSpaceViewController::handleDropdownSelectedIndex(unsigned long index) {
  // Translates a menu row into a state: row 3 of the sent menu gives 6. An index past the end
  // records 0 instead of reading outside the vector.
  currentExchangeState_ = index < items_.size() ? static_cast<long>(items_[index]->tag) : 0;
  // The state above is recorded even during setup, so the first request already uses it. Just the
  // request is held back.
  if (building_) return;
  requestLatestTasks();
}

void QKExchangeSpaceViewController::stateSelectButtonTaped() {
  if (!dropDownButton()->isExpended()) dropDownButton()->showMenuAnimated(true);
}

void QKExchangeSpaceViewController::requestExchangeTaskList(int64_t page, Reply completion) {
  const bool sent = exchangeSpaceType_ == 0;
  const std::string me = userLoginRecord().userName.value_or("");
  const long all = sent ? QKExchangeHelper::kSendAllStates : QKExchangeHelper::kReceiveAllStates;
  QKExchangeTaskQuery query;
  query.type = exchangeSpaceType_;
  // The user's own name goes on one side of the query: as sender for the sent list, as receiver
  // for the received one. The other side stays empty.
  query.sender = sent ? me : std::string();
  query.receiver = sent ? std::string() : me;
  // A chosen state is sent as decimal text, so 6 becomes "6". The "all" value is local to the menu
  // and is replaced by an empty status rather than sent.
  query.status = currentExchangeState_ == all ? std::string() : std::to_string(currentExchangeState_);
  query.exchangeContent = std::string();
  query.exchangePath = std::string();
  query.exchangeSerialNumber = std::string();
  query.exchangeSender = std::string();
  query.page = page;
  query.pageSize = QKExchangeHelper::kPageSize;
  userFacade()->exchangeTasksList(query, std::move(completion));
}

void QKExchangeSpaceViewController::requestLatestTasks() {
  showLoadingView();
  // Starts a new run of pages and makes its ticket the one to match. If the user changes the
  // filter twice quickly, the first reply no longer matches and is dropped, so rows from the old
  // filter can't replace the new ones.
  const QKListingPages::Ticket ticket = pages_.beginFirstPage();
  std::weak_ptr<QKExchangeSpaceViewController> weak = sharedAs<QKExchangeSpaceViewController>();
  requestExchangeTaskList(ticket.page, [weak, ticket](const std::shared_ptr<HttpResponse>& response, Tasks tasks) {
    auto self = weak.lock();
    if (!self || !self->pages_.isCurrent(ticket)) return;
    self->endRefreshWithCompletion(nullptr);
    // Undoes the disabling done by the list switch. It comes before the error checks, so a failed
    // request doesn't leave the switch locked.
    self->segmentedControl()->setEnable(true);
    self->hideEmptyView();
    // With no response object the method stops before the rows are cleared, so the tasks already
    // shown remain.
    if (!response) return;
    // From here on the old rows go in either case. On an error the list is shown empty with the
    // server's message, rather than with tasks that may belong to another filter.
    self->fileExchangeTasks_.clear();
    if (response->errorInfo) {
      self->pages_.failPage(ticket);
      self->selectableTableView()->reloadData();
      self->showEmptyViewCanReload(false);
      spaceToastError(response, self->view());
      return;
    }
    // The size must be read before the next line moves the vector away. The page count also has to
    // be updated first, because canFetchMore is asked right after it.
    self->pages_.takePage(ticket, tasks.size());
    self->fileExchangeTasks_ = std::move(tasks);
    if (self->pages_.canFetchMore()) {
      self->usePullToLoadMore();
    } else {
      self->loadMoreCompleted();
    }
    self->reloadRows();
  });
}

void QKExchangeSpaceViewController::requestPreviousTasks() {
  const QKListingPages::Ticket ticket = pages_.beginNextPage();
  std::weak_ptr<QKExchangeSpaceViewController> weak = sharedAs<QKExchangeSpaceViewController>();
  requestExchangeTaskList(ticket.page, [weak, ticket](const std::shared_ptr<HttpResponse>& response, Tasks tasks) {
    auto self = weak.lock();
    if (!self) return;
    // The indicators are ended before the ticket is checked, so a reply that arrives too late
    // still stops the load-more animation it started.
    self->hideEmptyView();
    self->endRefreshWithCompletion(nullptr);
    self->endLoadMore();
    // A page of a list or filter no longer shown is not appended.
    if (!self->pages_.isCurrent(ticket)) return;
    // A failed further page leaves the loaded rows in place, unlike a failed first page, which
    // clears them.
    if (spaceFailed(response)) {
      spaceToastError(response, self->view());
      return;
    }
    // Asks the pager to accept the page before appending. When it refuses, the rows are left
    // untouched, so the list and the page count stay in step.
    if (!self->pages_.takePage(ticket, tasks.size())) return;
    self->fileExchangeTasks_.insert(self->fileExchangeTasks_.end(), tasks.begin(), tasks.end());
    self->selectableTableView()->reloadData();
    if (self->pages_.canFetchMore()) {
      self->usePullToLoadMore();
    } else {
      self->loadMoreCompleted();
    }
  });
}

void QKExchangeSpaceViewController::reloadRows() {
  // The table is reloaded before the empty view is chosen, so both reflect the same vector.
  selectableTableView()->reloadData();
  if (fileExchangeTasks_.empty()) {
    showEmptyViewCanReload(false);
  } else {
    hideEmptyView();
  }
}

// Opening, search, rules -------------------------------------------------------------------

void QKExchangeSpaceViewController::openTask(const Task& task) {
  if (!task) return;
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKExchangeSpaceViewController> weak = sharedAs<QKExchangeSpaceViewController>();
  const auto type = static_cast<unsigned long>(QKExchangeHelper::numberOf(task->type));
  // Copied out of the row now, because the reply gets a freshly fetched task object and the list
  // may have been reloaded in the meantime.
  auto receiver = task->taskReceiver;
  userFacade()->exchangeTask(
      type, task->serialNumber, [weak, receiver](const std::shared_ptr<HttpResponse>& response, Task fetched) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (spaceFailed(response)) {
          spaceToastError(response, self->view());
          return;
        }
        // The detail screen gets the receiver from the tapped row, whatever the fetched task holds
        // in that field.
        if (fetched) fetched->taskReceiver = receiver;
        // The detail screen is found by its protocol through the mediator, so this code doesn't
        // depend on the concrete class. If no such service is found, nothing opens.
        auto detail = QKMediator::sharedInstance().service<QKExchangDetailViewControllerProtocol>();
        if (!detail) return;
        detail->setFileExchangeTask(fetched);
        QKMNavigator::sharedInstance().pushServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(detail), true);
      });
}

void QKExchangeSpaceViewController::searchButtonTaped() {
  // Backs up the disabled search button: while the list is being edited the tap is ignored, so
  // search can't cover a selection in progress.
  if (isEditing()) return;
  auto search = QKMediator::sharedInstance().service<QKExchangeSearchViewControllerProtocol>();
  if (!search) return;
  // Passed before presenting, so the search screen starts on the same list type as this one.
  search->setCurrentExchangeSpaceType(exchangeSpaceType_);
  QKMNavigator::sharedInstance().presentServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(search), false);
}

void QKExchangeSpaceViewController::receivedRulesButtonTaped() {
  auto rules = QKMediator::sharedInstance().service<QKExchangeRulesViewControllerProtocol>();
  if (rules) QKMNavigator::sharedInstance().pushServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(rules), true);
}

QKExchangeSpaceViewController::Tasks QKExchangeSpaceViewController::selectedTasks() {
  Tasks tasks;
  for (const auto& object : selectedDatas()) {
    // Entries that aren't exchange tasks are skipped, so callers get non-null tasks and can read
    // the first one's fields without a check.
    if (auto task = std::dynamic_pointer_cast<QKFileExchangeTask>(object)) tasks.push_back(task);
  }
  return tasks;
}

// More sheet ---------------------------------------------------------------------------------

const std::shared_ptr<QKActionSheet>& QKExchangeSpaceViewController::moreActionSheet() {
  // One sheet serves all rows. Its data source is this controller, which answers from
  // actionItems_, so the contents change per task without a new sheet.
  if (!moreActionSheet_) {
    moreActionSheet_ = QKExchangeActions::makeMoreSheet();
    moreActionSheet_->setDataSource(sharedAs<QKExchangeSpaceViewController>());
    moreActionSheet_->setDelegate(sharedAs<QKExchangeSpaceViewController>());
  }
  return moreActionSheet_;
}

const std::shared_ptr<QKActionSheetItem>& QKExchangeSpaceViewController::sheetItem(
    std::shared_ptr<QKActionSheetItem>& slot, const char* title, const char* icon, const char* selectedIcon) {
  // The slot is a reference to one of the controller's members, filled on the first call. Later
  // calls return the same object and ignore the texts passed in, which lets the tap handler
  // recognise an item by pointer.
  if (!slot) {
    slot = QKActionSheetItem::defaultItem();
    slot->title = spaceText(title);
    slot->iconName = std::string(icon);
    slot->selectedIconName = std::string(selectedIcon);
  }
  return slot;
}

const std::shared_ptr<QKActionSheetItem>& QKExchangeSpaceViewController::deleteActionItem() {
  return sheetItem(deleteActionItem_, "delete", "qk_actionsheet_delete", "qk_actionsheet_delete_selected");
}

const std::shared_ptr<QKActionSheetItem>& QKExchangeSpaceViewController::retryActionItem() {
  return sheetItem(retryActionItem_, "exchangeRetry", "qk_exchange_retry_normal", "qk_exchange_retry_selected");
}

const std::shared_ptr<QKActionSheetItem>& QKExchangeSpaceViewController::archiveActionItem() {
  return sheetItem(archiveActionItem_, "exchangeSave", "qk_actionsheet_archive", "qk_actionsheet_archive_selected");
}

const std::shared_ptr<QKBottomToolBarItem>& QKExchangeSpaceViewController::deleteItem() {
  // Created once so that the enable flag and the pointer stay the same between bottomBarItems and
  // the tap that follows. The retry and save items are kept for the same reason.
  if (!deleteItem_) deleteItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeDelete);
  return deleteItem_;
}

const std::shared_ptr<QKBottomToolBarItem>& QKExchangeSpaceViewController::retryItem() {
  if (!retryItem_) retryItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeExchangeRetry);
  return retryItem_;
}

const std::shared_ptr<QKBottomToolBarItem>& QKExchangeSpaceViewController::archiveItem() {
  if (!archiveItem_) archiveItem_ = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeExchangeSave);
  return archiveItem_;
}

void QKExchangeSpaceViewController::showMoreSheetForTask(const Task& task) {
  if (!task) return;
  const auto state = static_cast<unsigned long>(QKExchangeHelper::numberOf(task->status));
  actionItems_.clear();
  // A sent task in state 4 gets retry and delete. Others get save and delete if
  // canArchiveExchangeTask agrees, or else delete alone, so the sheet has one or two items and
  // delete comes last.
  if (exchangeSpaceType_ == 0 && state == 4) {
    actionItems_ = {retryActionItem(), deleteActionItem()};
  } else if (QKExchangeHelper::canArchiveExchangeTask(exchangeSpaceType_, state)) {
    actionItems_ = {archiveActionItem(), deleteActionItem()};
  } else {
    actionItems_ = {deleteActionItem()};
  }
  auto& sheet = moreActionSheet();
  // The sheet carries the task to actionSheetDidDismissedAfterTapItem, which has no row to look it
  // up by. Object and items must be set before show(), as the sheet is shared and would otherwise
  // still hold the last task.
  sheet->setObject(task);
  sheet->setTitle(task->exchangeContent);
  sheet->show();
}

long QKExchangeSpaceViewController::numberOfItemsAtActionSheet(QKActionSheet&) {
  return static_cast<long>(actionItems_.size());
}

std::shared_ptr<QKActionSheetItem> QKExchangeSpaceViewController::actionSheetItemAtIndex(QKActionSheet&, long index) {
  if (index < 0 || index >= static_cast<long>(actionItems_.size())) return nullptr;
  return actionItems_[static_cast<size_t>(index)];
}

void QKExchangeSpaceViewController::actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet,
                                                                        const std::shared_ptr<QKActionSheetItem>& item,
                                                                        long) {
  auto task = std::dynamic_pointer_cast<QKFileExchangeTask>(sheet.object());
  // The null test on the item matters: sheet items are created on demand, so a null item would
  // compare equal to an action whose slot is still empty.
  if (!task || !item) return;
  if (item == deleteActionItem_) {
    _deleteExchangeTasks({task});
  } else if (item == retryActionItem_) {
    _retryExchangeTasks({task});
  } else if (item == archiveActionItem_) {
    _archiveExchangeTasks({task});
  }
}

// Actions ------------------------------------------------------------------------------------

void QKExchangeSpaceViewController::_deleteExchangeTasks(const Tasks& tasks) {
  if (tasks.empty()) return;
  auto alert = qk_alertControllerWithTitle(
      spaceText("Are you sure you want to delete this exchange mission"),
      spaceText("The mission that has not been sent or transferred will be terminated and cannot be restored"),
      spaceText("cancel"), spaceText("determine"), {});
  std::weak_ptr<QKExchangeSpaceViewController> weak = sharedAs<QKExchangeSpaceViewController>();
  qk_showInViewController(
      alert, sharedAs<QKExchangeSpaceViewController>(),
      [weak, tasks](const std::shared_ptr<platform::UIAlertController>& shown,
                    const std::shared_ptr<platform::UIAlertAction>&, long index) {
        auto self = weak.lock();
        // Goes on for the confirming button alone. Cancel has another index and ends here without
        // a request.
        if (!self || index != qk_destructiveButtonIndex(shown)) return;
        QKHUDHelper::showHUDLoadingInView(self->view());
        self->userFacade()->exchangeTasksBatchDelete(std::to_string(self->exchangeSpaceType_), tasks,
                                                           self->actionReply("MixShare_toast_delete_successfully"));
      });
}

void QKExchangeSpaceViewController::_retryExchangeTasks(const Tasks& tasks) {
  // Just the first task is retried. The callers keep to that: the swipe and the sheet pass one
  // task, and the tool bar calls this with exactly one selected.
  if (tasks.empty() || !tasks.front()) return;
  QKHUDHelper::showHUDLoadingInView(view());
  userFacade()->exchangeTaskSendRetry(tasks.front()->serialNumber, userLoginRecord().accountId,
                                                  actionReply("Retry successful"));
}

// A delete's or retry's reply: the server's message, or the done text and
// page 1 again.
std::function<void(const std::shared_ptr<HttpResponse>&)> QKExchangeSpaceViewController::actionReply(
    const char* doneKey) {
  std::weak_ptr<QKExchangeSpaceViewController> weak = sharedAs<QKExchangeSpaceViewController>();
  // doneKey is captured as a bare pointer and read when the reply arrives, so it must point to
  // text that lives that long. The string literals passed by the callers do.
  return [weak, doneKey](const std::shared_ptr<HttpResponse>& response) {
    auto self = weak.lock();
    if (!self) return;
    // Hides the loading indicator the caller put up, before the outcome is examined, so that a
    // failure doesn't leave it covering the screen.
    QKHUDHelper::hideHUDLoadingInView(self->view());
    if (spaceFailed(response)) {
      spaceToastError(response, self->view());
      return;
    }
    QKHUDHelper::showToastWithMessage(spaceText(doneKey), self->view());
    // Starting again at page 1 also replaces the rows, so a deleted task disappears and a retried
    // one shows the state the server now reports.
    self->requestLatestTasks();
  };
}

void QKExchangeSpaceViewController::_archiveExchangeTasks(const Tasks& tasks) {
  if (tasks.empty() || !tasks.front()) return;
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKExchangeSpaceViewController> weak = sharedAs<QKExchangeSpaceViewController>();
  auto task = tasks.front();
  // Saving takes two steps: the task's file listing is fetched here, then _moveExchangeFiles lets
  // the user pick where it goes. The first lambda tells the fetch whether this screen still
  // exists, and the strong task capture keeps the task alive across a list reload.
  QKExchangeActions::fetchSnapshot(
      task, [weak] { return !weak.expired(); },
      [weak, task](const std::shared_ptr<HttpResponse>& failed, std::shared_ptr<QKExchangeFileList> listing) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // A null listing is the failure signal. The accompanying response may hold a message, and
        // without one the operation ends with no toast.
        if (!listing) {
          spaceToastError(failed, self->view());
          return;
        }
        auto files = QKExchangeActions::fileModelsOf(*listing);
        // A listing that yields no files ends with a toast, so the picker isn't opened with
        // nothing to save.
        if (files.empty()) {
          QKHUDHelper::showToastWithMessage(std::string("空文件夹无法转存!"), self->view());
          return;
        }
        self->_moveExchangeFiles(files, task);
      });
}

void QKExchangeSpaceViewController::_moveExchangeFiles(const std::vector<std::shared_ptr<QKFileListModel>>& files,
                                                       const Task& task) {
  std::weak_ptr<QKExchangeSpaceViewController> weak = sharedAs<QKExchangeSpaceViewController>();
  // The callback reloads page 1 so that the list shows the task's state after saving. It holds the
  // screen weakly, because the picker may outlast it.
  QKExchangeActions::presentSavePicker(files, task, [weak] {
    if (auto self = weak.lock()) self->requestLatestTasks();
  });
}
