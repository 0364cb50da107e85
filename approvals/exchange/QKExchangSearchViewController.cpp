/*
 * Turns typed text into three search choices, one per field, and a chosen one into pages of
 * matching exchange tasks, which can be opened or deleted. The bar's text goes to the data source,
 * which answers either at once with options or later from the server. Both kinds of answer come
 * back through showAnswer, which copies the list and its kind into the screen before the table
 * reloads, and the table reads only that copy. The space type must be set before the data source
 * is first asked for, because it is taken over at that moment.
 */
#include "approvals/exchange/QKExchangSearchViewController.h"

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "approvals/exchange/QKExchangeActions.h"
#include "approvals/exchange/QKExchangeHelper.h"
#include "approvals/exchange/QKExchangeTaskListTableViewCell.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKExchangeSearchOption, platform::Object);
QK_CLASS(QKExchangSearchTitleTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKExchangeSearchDataSource, platform::Object);
QK_CLASS(QKExchangSearchViewController, QKBaseTableViewController, QKExchangeSearchViewControllerProtocol);

namespace {

std::string searchText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// Only tests the text: spaces around it are ignored here but stay in what the callers pass on.
// Three spaces count as blank, while " ab " counts as filled and is handed on with its spaces.
bool searchFilled(const std::string& text) { return !qk_trim(text).empty(); }

}  // namespace

// Option ----------------------------------------------------------------------------------------

QKExchangeSearchOption::QKExchangeSearchOption(std::string keyword, long searchDataType)
    : keyword(std::move(keyword)), searchDataType(searchDataType) {
  // In this body the names mean the parameters, not the members. The keyword parameter has already
  // been moved from, so only the number may be read here.
  switch (searchDataType) {
    case 2: optionTitle_ = searchText("Exchange content"); break;
    case 3: optionTitle_ = searchText("exchangePath"); break;
    case 4: optionTitle_ = searchText("Serial number"); break;
    default: break;
  }
}

std::shared_ptr<QKExchangeSearchOption> QKExchangeSearchOption::optionWithKeyword(std::string keyword,
                                                                                  long searchDataType) {
  return std::make_shared<QKExchangeSearchOption>(std::move(keyword), searchDataType);
}

QKExchangSearchTitleTableViewCell::QKExchangSearchTitleTableViewCell(platform::UITableViewCellStyle style,
                                                                     std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  // Made once per cell; reuse only changes the text.
  leftTitleLabel_ = std::make_shared<platform::UILabel>();
  leftTitleLabel_->setFont(platform::UIFont::systemFontOfSize(18));
  leftTitleLabel_->setTextColor(platform::UIColor::blackColor());
  contentView()->addSubview(leftTitleLabel_);
}

// Null is accepted and blanks the label, so a reused cell does not keep the text of its earlier
// row.
void QKExchangSearchTitleTableViewCell::setSearchOption(std::shared_ptr<QKExchangeSearchOption> option) {
  searchOption_ = std::move(option);
  leftTitleLabel_->setText(searchOption_ ? searchOption_->optionTitle() : std::string());
  setNeedsLayout();
}

void QKExchangSearchTitleTableViewCell::placeSubViews() {
  if (!leftTitleLabel_) return;
  const auto bounds = contentView()->bounds();
  // Centred vertically with 15 free on either side: in a row 50 high and 320 wide, y is (50 - 22)
  // / 2 = 14 and the width 290. The lower bound keeps the width from going negative when the
  // content is narrower than 30.
  leftTitleLabel_->setFrame({15, (bounds.height() - 22) / 2, std::max(0.0, bounds.width() - 30), 22});
}

// Data source -----------------------------------------------------------------------------------

void QKExchangeSearchDataSource::showSearchOptionsWithKeyword(const std::string& keyword, Completion completion) {
  ++generation_;  // an answer still running is for another text
  // Replaces the whole list, tasks included. Each option carries the keyword itself, so a later
  // tap need not read the bar again.
  datasArray = {QKExchangeSearchOption::optionWithKeyword(keyword, 2),
                QKExchangeSearchOption::optionWithKeyword(keyword, 3),
                QKExchangeSearchOption::optionWithKeyword(keyword, 4)};
  // 1 marks a list of options. It lies below the field numbers 2 to 4, which the screen's tests
  // for 2 and above rely on.
  dataType = 1;
  // Nothing is requested, so the completion runs before this method returns. Options have no
  // further pages, hence false and 0.
  if (completion) completion(true, nullptr, keyword, false, 0);
}

void QKExchangeSearchDataSource::showSearchResultWithKeyword(const std::string& keyword, long field,
                                                             Completion completion) {
  // Set before the answer is in. The screen copies it only on success, so after a failure its own
  // kind still fits the rows it shows.
  dataType = field;
  request(keyword, field, 1, std::move(completion));
}

// Asks for the page at currentOffset, which is 2 after a first page. Keyword and field must be
// those of the list now held, since the answer is appended to it without a check.
void QKExchangeSearchDataSource::showMoreSearchResultWithKeyword(const std::string& keyword, long field,
                                                                 Completion completion) {
  dataType = field;
  request(keyword, field, currentOffset, std::move(completion));
}

// Matches by pointer, not by serial number: only the very object in the list goes, and a task that
// is not in it leaves the list unchanged.
void QKExchangeSearchDataSource::removeTask(const std::shared_ptr<QKFileExchangeTask>& task) {
  std::erase_if(datasArray, [&](const platform::ObjectPtr& object) { return object == task; });
}

void QKExchangeSearchDataSource::request(const std::string& keyword, long field, long page, Completion completion) {
  // Space type 0 searches what the user has sent, any other value what the user has received. The
  // user's name goes to that side and the other side stays empty.
  const bool sent = currentExchangeSpaceType == 0;
  const std::string me = userLoginRecord().userName.value_or("");
  QKExchangeTaskQuery query;
  query.type = currentExchangeSpaceType;
  query.sender = sent ? me : std::string();
  query.receiver = sent ? std::string() : me;
  query.status = std::string();
  // At most one of the three filters carries the keyword. With field 3 and keyword "abc", the path
  // is "abc" while content and serial number stay empty.
  query.exchangeContent = field == 2 ? keyword : std::string();
  query.exchangePath = field == 3 ? keyword : std::string();
  query.exchangeSerialNumber = field == 4 ? keyword : std::string();
  query.exchangeSender = std::string();
  query.page = page;
  query.pageSize = requestLimit;
  // Taking a new number outdates earlier requests at once. If request 4 is running and the user
  // types, the counter becomes 5; answer 4 then fails the comparison and its completion never
  // runs.
  const unsigned long generation = ++generation_;
  std::weak_ptr<QKExchangeSearchDataSource> weak = sharedAs<QKExchangeSearchDataSource>();
  userFacade()->exchangeTasksList(
      query, [weak, generation, page, keyword, completion](const std::shared_ptr<HttpResponse>& response,
                                                          QKNetWork::ExchangeTasks tasks) {
        auto self = weak.lock();
        // Has to come before the list or the offset is touched, or a late answer would mix its
        // tasks into a newer list.
        if (!self || generation != self->generation_) return;
        // A failure leaves list and offset as they were, so the same page can be asked for again.
        // Without a response there is no error object, and the completion gets null.
        if (!response || response->errorInfo) {
          if (completion) completion(false, response ? response->errorInfo : nullptr, keyword, false, 0);
          return;
        }
        // The page that was asked for decides: page 1 starts the list over, later pages are
        // appended.
        if (page == 1) {
          self->datasArray.clear();
          // Fixed at 2 rather than counted up, because a refresh after several loaded pages has to
          // continue from the second page again.
          self->currentOffset = 2;
        } else {
          self->currentOffset += 1;
        }
        self->datasArray.insert(self->datasArray.end(), tasks.begin(), tasks.end());
        // A full page is taken as a sign of another one: with a limit of 20, 20 tasks give true
        // and 7 give false. If 40 match in all, page 3 comes back empty and ends the paging.
        const bool more = static_cast<long>(tasks.size()) >= self->requestLimit;
        if (completion) completion(true, nullptr, keyword, more, self->currentOffset);
      });
}

// Screen ----------------------------------------------------------------------------------------

const std::shared_ptr<QKExchangeSearchDataSource>& QKExchangSearchViewController::datasource() {
  // Made on first use with the space type held at that moment; a later setCurrentExchangeSpaceType
  // does not reach it.
  if (!datasource_) {
    datasource_ =
        std::make_shared<QKExchangeSearchDataSource>(userContext(), currentExchangeSpaceType_);
  }
  return datasource_;
}

const std::shared_ptr<QKNavSearchBar>& QKExchangSearchViewController::searchBar() {
  if (!searchBar_) {
    // Taken from the screen, as the bar is built before it has a place in the navigation bar.
    const double width = platform::UIScreen::mainScreen().bounds().width();
    searchBar_ = QKNavSearchBar::searchBarWithFrame({0, 0, width, 44}, [](const QKNavSearchBarConfig::Ptr& config) {
      config->setShowCancelButton(false);
      config->setMarginRight()(10)
          ->setPlaceHolderMarginLeft()(2)
          ->setIconMargin()(6, 10, 6, 10)
          ->setSearchBarTextFont()(platform::UIFont::systemFontOfSize(14))
          ->setSearchBarTextColor()(qk_colorWithRGB(0x050000))
          ->setPlaceHolerTextColor()(qk_colorWithRGB(0xC6CDD7))
          ->setSearchBarTintColor()(qk_colorWithRGB(0x2C7DF1));
    });
    searchBar_->setPlaceHolder(searchText("Search Exchange"));
    searchBar_->setDelegate(sharedAs<QKExchangSearchViewController>());
  }
  return searchBar_;
}

void QKExchangSearchViewController::prepare() {
  QKBaseTableViewController::prepare();
  navigationItem()->setTitleView(searchBar());
  keyword_.clear();
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  auto& table = tableView();
  table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  table->setBackgroundColor(qk_colorWithRGB(0xF8F8F8));
  // Both kinds of cell are registered, since the one table shows options and tasks in turn. The
  // identifiers must be those that tableViewCellForRowAtIndexPath dequeues with.
  table->registerClassForCellReuseIdentifier<QKExchangSearchTitleTableViewCell>(
      QKExchangSearchTitleTableViewCell::reuseIdentifier());
  table->registerClassForCellReuseIdentifier<QKExchangeTaskListTableViewCell>(
      QKExchangeTaskListTableViewCell::reuseIdentifier());
}

void QKExchangSearchViewController::viewDidAppear(bool animated) {
  QKBaseTableViewController::viewDidAppear(animated);
  // Focus is taken only while the bar is empty, so coming back from a task's detail does not raise
  // the keyboard over the results.
  if (searchBar()->text().empty()) (void)searchBar()->becomeFirstResponder();
}

void QKExchangSearchViewController::viewWillLayoutSubviews() {
  QKBaseTableViewController::viewWillLayoutSubviews();
  // Results start 10 below the bar.
  auto bounds = view()->bounds();
  const double top = tableType_ >= 2 ? 10 : 0;
  // The height shrinks by the same amount, so in a view 600 high the table of results runs from 10
  // to 600. As this depends on the kind of list, showAnswer asks for a new layout.
  tableView()->setFrame({0, top, bounds.width(), bounds.height() - top});
}

// Presented, not pushed: the home indicator's strip counts without a tab bar to hide.
platform::CGFloat QKExchangSearchViewController::refreshControlIgnoredScrollViewContentInsetBottom() {
  return isFullScreen(platform::UIDevice::currentDevice()) ? 34 : 0;
}

std::shared_ptr<platform::UIImage> QKExchangSearchViewController::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_search");
}

QKExchangSearchViewController::Text QKExchangSearchViewController::contentTitleWhenNoData() {
  return qk_noDataStyleTipWithString(searchText("Sorry, no related data exchange task was found"));
}

// Ends in showAnswer before it returns, since options need no request. It also outdates a search
// still running in the data source.
void QKExchangSearchViewController::showOptions(const std::string& text) {
  std::weak_ptr<QKExchangSearchViewController> weak = sharedAs<QKExchangSearchViewController>();
  datasource()->showSearchOptionsWithKeyword(text, [weak](bool ok, const auto& error, const std::string& keyword, bool more, long) {
    if (auto self = weak.lock()) self->showAnswer(ok, error, keyword, more);
  });
}

// Going back into the bar while results are shown swaps them for the options of the text it holds.
void QKExchangSearchViewController::searchBarTextDidBeginEditing(QKNavSearchBar& bar) {
  if (searchFilled(bar.text())) showOptions(bar.text());
}

// Blank text changes nothing: the rows of the last keyword stay on screen.
void QKExchangSearchViewController::searchBarTextDidChange(QKNavSearchBar&, const std::string& text) {
  if (searchFilled(text)) showOptions(text);
}

// Starts no search, because the field is known only once an option is tapped. It just closes the
// keyboard to uncover the options.
void QKExchangSearchViewController::searchBarSearchButtonClicked(QKNavSearchBar& bar) {
  if (searchFilled(bar.text())) (void)bar.resignFirstResponder();
}

// Serves a tapped option as well as a pull to refresh; either way the search starts again at page
// 1.
void QKExchangSearchViewController::requestFirstPage(const std::string& keyword, long field) {
  if (!searchFilled(keyword)) {
    // A pull may have led here, so the refresh is ended even though nothing is requested.
    endRefreshWithCompletion(nullptr);
    return;
  }
  (void)searchBar()->resignFirstResponder();
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKExchangSearchViewController> weak = sharedAs<QKExchangSearchViewController>();
  datasource()->showSearchResultWithKeyword(keyword, field, [weak](bool ok, const auto& error, const std::string& found,
                                                                   bool more, long) {
    auto self = weak.lock();
    if (!self) return;
    // Loading view and refresh are ended before success is looked at, so that a failed answer ends
    // them too.
    QKHUDHelper::hideHUDLoadingInView(self->view());
    self->endRefreshWithCompletion(nullptr);
    self->showAnswer(ok, error, found, more);
  });
}

void QKExchangSearchViewController::didStartRefresh() {
  // Options are made locally and cannot be refreshed; the pull is simply ended.
  if (tableType_ < 2) {
    endRefreshWithCompletion(nullptr);
    return;
  }
  // Repeats the search behind the rows on screen: keyword_ is that of the last successful answer,
  // not the text now in the bar.
  requestFirstPage(keyword_, datasource()->dataType);
}

void QKExchangSearchViewController::didStartLoadMoreIsComplete(bool) {
  if (tableType_ < 2) {
    loadMoreCompleted();
    return;
  }
  std::weak_ptr<QKExchangSearchViewController> weak = sharedAs<QKExchangSearchViewController>();
  datasource()->showMoreSearchResultWithKeyword(keyword_, datasource()->dataType,
                                                [weak](bool ok, const auto& error, const std::string& found, bool more, long) {
                                                  auto self = weak.lock();
                                                  if (!self) return;
                                                  // Comes first so that a failed page ends the loading
                                                  // as well; showAnswer then settles whether more can
                                                  // be loaded.
                                                  self->endLoadMore();
                                                  self->showAnswer(ok, error, found, more);
                                                });
}

// The common end of options, first pages and further pages. A failure hides the empty view and
// shows its message, if there is one; rows, keyword and kind stay as they are.
void QKExchangSearchViewController::showAnswer(bool success, const std::shared_ptr<ErrorInfo>& error,
                                               const std::string& keyword, bool hasMore) {
  hideEmptyView();
  if (!success) {
    if (error) QKHUDHelper::showToastWithMessage(error->message, view());
    return;
  }
  // All three are set before the reload, because row count, choice of cell and row height read
  // them.
  keyword_ = keyword;
  datasArray_ = datasource()->datas();
  tableType_ = datasource()->dataType;
  if (tableType_ >= 2) {
    usePullToRefresh();
    // Decided anew with every list of tasks: a page of 20 keeps loading available, a last page of
    // 7 closes it.
    if (hasMore) {
      usePullToLoadMore();
    } else {
      loadMoreCompleted();
    }
  } else {
    endRefreshWithCompletion(nullptr);
    loadMoreCompleted();
  }
  view()->setNeedsLayout();
  tableView()->reloadData();
  // Only a search can come back empty, since there are always three options.
  if (tableType_ >= 2 && datasArray_.empty()) showEmptyViewCanReload(false);
}

// Kind 0 means that no answer has succeeded yet.
long QKExchangSearchViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return tableType_ == 0 ? 0 : static_cast<long>(datasArray_.size());
}

std::shared_ptr<platform::UITableViewCell> QKExchangSearchViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  // A row past the end gives a null object. It matches no option and ends as a task cell without a
  // task, so the table still receives a cell.
  const auto object = path.row < static_cast<long>(datasArray_.size()) ? datasArray_[static_cast<size_t>(path.row)]
                                                                         : nullptr;
  // The object's own type picks the cell, not tableType_.
  if (auto option = std::dynamic_pointer_cast<QKExchangeSearchOption>(object)) {
    auto cell = std::dynamic_pointer_cast<QKExchangSearchTitleTableViewCell>(
        table.dequeueReusableCellWithIdentifier(QKExchangSearchTitleTableViewCell::reuseIdentifier()));
    if (!cell) cell = std::make_shared<QKExchangSearchTitleTableViewCell>();
    cell->setSearchOption(option);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<QKExchangeTaskListTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKExchangeTaskListTableViewCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<QKExchangeTaskListTableViewCell>();
  auto task = std::dynamic_pointer_cast<QKFileExchangeTask>(object);
  cell->updateCellWithObj(task);
  std::weak_ptr<QKExchangSearchViewController> weak = sharedAs<QKExchangSearchViewController>();
  std::weak_ptr<QKFileExchangeTask> weakTask = task;
  // Set on each use, as a reused cell would otherwise still open the sheet for its earlier task.
  // The captures are weak because the cell belongs to the screen's own table, and a strong pointer
  // back would keep the screen alive. If the task is gone by then, the tap does nothing.
  cell->moreButtonTapedBlock = [weak, weakTask](platform::UIButton&) {
    auto self = weak.lock();
    auto shown = weakTask.lock();
    if (!self || !shown) return;
    auto& sheet = self->moreActionSheet();
    // One sheet serves all rows, so it carries the task along; actionSheetDidDismissedAfterTapItem
    // reads it back from there.
    sheet->setObject(shown);
    sheet->setTitle(shown->exchangeContent);
    sheet->show();
  };
  return cell;
}

double QKExchangSearchViewController::tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                                        const platform::NSIndexPath&) {
  // Options and tasks are not shown together, so the kind of list is enough and the row does not
  // matter.
  return tableType_ == 1 ? 50 : 73.5;
}

void QKExchangSearchViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                     const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  if (path.row < 0 || path.row >= static_cast<long>(datasArray_.size())) return;
  const auto& object = datasArray_[static_cast<size_t>(path.row)];
  if (auto option = std::dynamic_pointer_cast<QKExchangeSearchOption>(object)) {
    (void)searchBar()->resignFirstResponder();
    // The local option pointer keeps the keyword, passed by reference, alive even if the list is
    // replaced meanwhile. Numbers outside 2 to 4 name no field and start nothing.
    if (option->searchDataType >= 2 && option->searchDataType <= 4) requestFirstPage(option->keyword, option->searchDataType);
    return;
  }
  auto task = std::dynamic_pointer_cast<QKFileExchangeTask>(object);
  if (!task) return;
  std::weak_ptr<QKExchangSearchViewController> weak = sharedAs<QKExchangSearchViewController>();
  // The row's own record is not passed on: the task is fetched by type and serial number, and the
  // detail gets that answer.
  userFacade()->exchangeTask(
      static_cast<unsigned long>(QKExchangeHelper::numberOf(task->type)), task->serialNumber,
      [weak](const std::shared_ptr<HttpResponse>& response, std::shared_ptr<QKFileExchangeTask> fetched) {
        auto self = weak.lock();
        if (!self) return;
        if (!response || response->errorInfo) {
          // With a response present, the test above guarantees that errorInfo is set. Without one
          // the tap ends without a message.
          if (response) QKHUDHelper::showToastWithMessage(response->errorInfo->message);
          return;
        }
        auto detail = QKMediator::sharedInstance().service<QKExchangDetailViewControllerProtocol>();
        if (!detail) return;
        // Handed over before the push, so that the detail already has its task when it appears.
        detail->setFileExchangeTask(fetched);
        QKMNavigator::sharedInstance().pushServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(detail), true);
      });
}

const std::shared_ptr<QKActionSheet>& QKExchangSearchViewController::moreActionSheet() {
  // Sheet and delete item are made together, so the item exists by the time the sheet asks for it.
  if (!moreActionSheet_) {
    moreActionSheet_ = QKExchangeActions::makeMoreSheet();
    moreActionSheet_->setDataSource(sharedAs<QKExchangSearchViewController>());
    moreActionSheet_->setDelegate(sharedAs<QKExchangSearchViewController>());
    deleteActionItem_ = QKActionSheetItem::defaultItem();
    deleteActionItem_->title = searchText("delete");
    deleteActionItem_->iconName = std::string("qk_actionsheet_delete");
    deleteActionItem_->selectedIconName = std::string("qk_actionsheet_delete_selected");
  }
  return moreActionSheet_;
}

std::shared_ptr<QKActionSheetItem> QKExchangSearchViewController::actionSheetItemAtIndex(QKActionSheet&, long index) {
  return index == 0 ? deleteActionItem_ : nullptr;
}

void QKExchangSearchViewController::actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet,
                                                                        const std::shared_ptr<QKActionSheetItem>& item,
                                                                        long) {
  auto task = std::dynamic_pointer_cast<QKFileExchangeTask>(sheet.object());
  // Compared by pointer, so the localized title plays no part.
  if (task && item == deleteActionItem_) deleteTask(task);
}

void QKExchangSearchViewController::deleteTask(const std::shared_ptr<QKFileExchangeTask>& task) {
  if (!task) return;
  auto alert = qk_alertControllerWithTitle(searchText("Message"), searchText("confirm deletion"), searchText("cancel"),
                                           searchText("determine"), {});
  std::weak_ptr<QKExchangSearchViewController> weak = sharedAs<QKExchangSearchViewController>();
  // Alert and request both hold the task strongly, so it survives a list that is replaced while
  // the user decides or the server works.
  qk_showInViewController(alert, sharedAs<QKExchangSearchViewController>(),
                          [weak, task](const std::shared_ptr<platform::UIAlertController>& shown,
                                       const std::shared_ptr<platform::UIAlertAction>&, long index) {
                            auto self = weak.lock();
                            // Any button but the confirming one ends here, with nothing sent.
                            if (!self || index != qk_destructiveButtonIndex(shown)) return;
                            self->userFacade()->exchangeTasksBatchDelete(
                                std::to_string(self->currentExchangeSpaceType_), {task},
                                [weak, task](const std::shared_ptr<HttpResponse>& response) {
                                  auto again = weak.lock();
                                  if (!again) return;
                                  if (!response || response->errorInfo) {
                                    if (response)
                                      QKHUDHelper::showToastWithMessage(response->errorInfo->message, again->view());
                                    return;
                                  }
                                  // The row leaves the results at once.
                                  again->datasource()->removeTask(task);
                                  // The screen holds its own copy, so the data source is changed
                                  // first and copied again. The reload follows, or the table would
                                  // go on showing the old rows.
                                  again->datasArray_ = again->datasource()->datas();
                                  again->tableView()->reloadData();
                                  if (again->datasArray_.empty()) again->showEmptyViewCanReload(false);
                                  QKHUDHelper::showToastWithMessage(searchText("MixShare_toast_delete_successfully"),
                                                                    again->view());
                                });
                          });
}
