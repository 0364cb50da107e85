/*
 * Runs the search screen: the bar's text leads to the history, to the ways to search, or to a list
 * of hits. Bar events, row taps and pull gestures each start a request on the data source, and the
 * answers meet in _handleSearchResultWithKeyword, which takes over the rows and the keyword and
 * sets the table type. From then on tableType_ tells the table callbacks how to read datasArray_,
 * so the two must change together and be followed by a reload. A tapped hit is opened in the
 * preview after its parent is looked up. The more button shows an action sheet whose items are
 * made once and later recognised by pointer.
 */
#include "files/browse/QKFullTextSearchViewController.h"

#include <algorithm>
#include <utility>

#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "commonuse/model/QKCollectServiceProtocol.h"
#include "files/browse/QKFullTextSearchHistoryTableViewCell.h"
#include "files/browse/QKFullTextSearchOption.h"
#include "files/browse/QKFullTextSearchResultTableViewCell.h"
#include "files/browse/QKFullTextSearchTitleTableViewCell.h"
#include "files/browse/records/QKSearchResultItem.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "files/service/QKFileRevisionViewControllerProtocol.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "preview/float/QKPreviewFloatManager.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

// Openers that hold the screen by its protocol name set the folder by name.
QK_CLASS(QKFullTextSearchViewController,
         QKBaseTableViewController,
         QKFullTextSearchViewControllerProtocol)
    .method("setCurrentFileModel:", &QKFullTextSearchViewController::setCurrentFileModelByName);
QK_CLASS(QKFullTextSearchViewControllerVersionPublic, QKFullTextSearchViewController);
QK_CLASS(QKFullTextSearchViewControllerVersionPrivate, QKFullTextSearchViewController);

using platform::CGFloat;
using platform::UIColor;
using platform::UIFont;
using DataSource = QKFullTextSearchDataSource;

namespace search_screen {

std::string searchLocalized(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }


// The count line above the hits: the keyword in the format's "%@", the
// number of rows in its "%lu".
std::string resultTitle(const std::string& keyword, size_t count) {
  // The keyword is filled in first and the count second, in two steps. With the format "%@: %lu",
  // the keyword plan and 12 rows the result is "plan: 12". A format without "%lu" stays as it is.
  std::string text = QKUnity::stringWithObjectFormat(searchLocalized("search result title"), keyword);
  const size_t at = text.find("%lu");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(count));
  return text;
}

// An error without a message shows nothing rather than an empty toast.
void toast(const std::shared_ptr<ErrorInfo>& error) {
  if (error && !qk_isEmptyWithString(error->message)) QKHUDHelper::showToastWithMessage(error->message);
}

}  // namespace search_screen

using namespace search_screen;

// A service of a subsystem not in this build: the user is told rather than
// nothing happening.
void QKFullTextSearchViewController::tellUnavailable() {
  QKHUDHelper::showToastWithMessage(searchLocalized("Not supported yet"));
}

// Views ------------------------------------------------------------------------

const std::shared_ptr<DataSource>& QKFullTextSearchViewController::datasource() {
  // Made on first use, so it takes the user context and the folder as they stand at that moment.
  // Later calls return the same object, which also holds the rows and the type of the last answer.
  if (!datasource_) {
    datasource_ = std::make_shared<DataSource>(userContext());
    datasource_->fileModel = currentFileModel_;
  }
  return datasource_;
}

const std::shared_ptr<QKNavSearchBar>& QKFullTextSearchViewController::searchBar() {
  if (!searchBar_) {
    const CGFloat width = platform::UIScreen::mainScreen().bounds().width();
    // The bar's own cancel button is switched off in the config block. The delegate is this
    // screen, so typing arrives in the searchBar callbacks below.
    searchBar_ = QKNavSearchBar::searchBarWithFrame(
        {0, 0, width, 44},
        [](const QKNavSearchBarConfig::Ptr& config) { config->setShowCancelButton(false); });
    searchBar_->setPlaceHolder(searchLocalized("Search"));
    searchBar_->setDelegate(sharedAs<QKFullTextSearchViewController>());
  }
  return searchBar_;
}

const std::shared_ptr<platform::UIView>& QKFullTextSearchViewController::historyHeaderView() {
  if (!historyHeaderView_) {
    const CGFloat width = platform::UIScreen::mainScreen().bounds().width();
    // Sized from the screen when first asked for, then reused each time the history shows. The
    // label keeps 15 points on both sides, which is 345 of a width of 375.
    historyHeaderView_ = std::make_shared<platform::UIView>(platform::CGRect{0, 0, width, 30});
    historyHeaderView_->setBackgroundColor(UIColor::whiteColor());
    auto label = std::make_shared<platform::UILabel>();
    label->setText(searchLocalized("Search History"));
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0));
    label->setFrame({15, 0, width - 30, 30});
    historyHeaderView_->addSubview(label);
  }
  return historyHeaderView_;
}

const std::shared_ptr<platform::UIView>& QKFullTextSearchViewController::footerView() {
  if (!footerView_) {
    const CGFloat width = platform::UIScreen::mainScreen().bounds().width();
    // The footer is as high as a history row. That height doesn't depend on the keyword, so a null
    // value will do.
    const CGFloat height = QKFullTextSearchHistoryTableViewCell::heightForCellWithObj(nullptr);
    footerView_ = std::make_shared<platform::UIView>(platform::CGRect{0, 0, width, height});
    footerView_->addSubview(noDataLabel());
    footerView_->addSubview(cleanSearchKeywordsButton());
    // Label and button fill the same rectangle. setTableType hides one whenever it shows the
    // other, so they are not seen on top of each other.
    noDataLabel()->setFrame(footerView_->bounds());
    cleanSearchKeywordsButton()->setFrame(footerView_->bounds());
  }
  return footerView_;
}

const std::shared_ptr<platform::UILabel>& QKFullTextSearchViewController::noDataLabel() {
  if (!noDataLabel_) {
    noDataLabel_ = std::make_shared<platform::UILabel>();
    noDataLabel_->setText(searchLocalized("No History Record"));
    noDataLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    noDataLabel_->setFont(UIFont::systemFontOfSize(14));
    noDataLabel_->setTextColor(UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0));
    // Hidden until an answer has shown that the history is empty; otherwise the text would appear
    // before anything is known.
    noDataLabel_->setHidden(true);
  }
  return noDataLabel_;
}

const std::shared_ptr<platform::UIButton>& QKFullTextSearchViewController::cleanSearchKeywordsButton() {
  if (!cleanSearchKeywordsButton_) {
    cleanSearchKeywordsButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    cleanSearchKeywordsButton_->setTitle(searchLocalized("Clear History"), platform::UIControlStateNormal);
    cleanSearchKeywordsButton_->setTitleColor(UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0),
                                              platform::UIControlStateNormal);
    // The screen owns the button and the button owns this action, so a strong pointer to the
    // screen would keep both alive for good.
    std::weak_ptr<QKFullTextSearchViewController> weak = sharedAs<QKFullTextSearchViewController>();
    cleanSearchKeywordsButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->_cleanHistory();
        },
        platform::UIControlEventTouchUpInside);
  }
  return cleanSearchKeywordsButton_;
}

const std::shared_ptr<platform::UILabel>& QKFullTextSearchViewController::searchResultLabel() {
  if (!searchResultLabel_) {
    searchResultLabel_ = std::make_shared<platform::UILabel>();
    searchResultLabel_->setFont(UIFont::systemFontOfSize(16));
    searchResultLabel_->setTextColor(UIColor::blackColor());
    searchResultLabel_->setBackgroundColor(UIColor::whiteColor());
  }
  return searchResultLabel_;
}

// Life --------------------------------------------------------------------------

void QKFullTextSearchViewController::prepare() {
  navigationItem()->setTitleView(searchBar());
  // Starts without a keyword, so a refresh or a load of more before the first answer finds an
  // empty one and ends at once.
  keyword_.reset();
  QKBaseTableViewController::prepare();
  auto& table = tableView();
  table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  // The pull header stays inside the table, below the count.
  table->setClipsToBounds(true);
  // A cell class must be registered before the table can hand out a row under its identifier and
  // index path. The identifier used here must equal the one in tableViewCellForRowAtIndexPath.
  table->template registerClassForCellReuseIdentifier<QKFullTextSearchHistoryTableViewCell>(
      QKCellConventions::reuseIdentifierFor<QKFullTextSearchHistoryTableViewCell>());
  table->template registerClassForCellReuseIdentifier<QKFullTextSearchTitleTableViewCell>(
      QKCellConventions::reuseIdentifierFor<QKFullTextSearchTitleTableViewCell>());
  // The hit cell also needs the user context for its constructor, so it is given at registration;
  // the table makes the cells by itself later.
  table->template registerClassForCellReuseIdentifier<QKFullTextSearchResultTableViewCell>(
      QKCellConventions::reuseIdentifierFor<QKFullTextSearchResultTableViewCell>(), userContext());
  // Comes after the registrations, because the answer reloads the table and would then ask for
  // cells.
  _showHistory();
  view()->setBackgroundColor(UIColor::whiteColor());
  // Added after the table has been set up, which puts the count line above it among the subviews.
  view()->addSubview(searchResultLabel());
}

void QKFullTextSearchViewController::viewDidAppear(bool animated) {
  QKBaseTableViewController::viewDidAppear(animated);
  QKPreviewFloatManager::shareInstance()->bringFloatBallToFront();
  // The keyboard comes up by itself when the bar is empty. On return from an opened hit the bar
  // still has its keyword, and the list stays in full view.
  if (qk_isEmptyWithString(searchBar()->text())) searchBar()->becomeFirstResponder();
  // The flag is cleared before the refresh, so one change leads to one new search. When the
  // history or the options are showing it is dropped without a search, since there are no hits to
  // bring up to date.
  if (needRefresh_) {
    needRefresh_ = false;
    if (tableType_ == DataSource::kTitleHits || tableType_ == DataSource::kContentHits) didStartRefresh();
  }
}

// Gives the count line its place and pins the table below it. It must run again after the table
// type or the count text changes, as both decide where the table starts.
void QKFullTextSearchViewController::placeSubViews() {
  const bool hits = tableType_ == DataSource::kTitleHits || tableType_ == DataSource::kContentHits;
  const auto bounds = view()->bounds();
  CGFloat top = 0;
  if (hits) {
    // Measured with the present text, but at least 20 high. With 20 the table starts at 10 + 20 +
    // 10 = 40; without hits it starts at 0 and the label shrinks to nothing.
    const CGFloat height = std::max<CGFloat>(20, searchResultLabel()->sizeThatFits({0, 0}).height);
    searchResultLabel()->setFrame({15, 10, std::max<CGFloat>(0, bounds.width() - 15), height});
    top = 10 + height + 10;
  } else {
    searchResultLabel()->setFrame({0, 0, 0, 0});
  }
  auto table = tableView();
  auto pins = qk_pinToEdges(table, view());
  for (auto& pin : pins) {
    if (pin->firstAttribute() == platform::NSLayoutAttribute::Top) {
      // The pins hold the table to all edges with their own constants. The top one is exchanged
      // before they are put to use, so it doesn't compete with a second top constraint.
      pin = platform::NSLayoutConstraint::constraintWithItem({.view1 = table,
                                                              .attribute1 = platform::NSLayoutAttribute::Top,
                                                              .view2 = view(),
                                                              .attribute2 = platform::NSLayoutAttribute::Top,
                                                              .constant = top});
    }
  }
  // The new set takes the place of the one from the last call. Were the old pins left active, two
  // different top distances could contradict each other.
  tablePins_.replace(std::move(pins));
  view()->setNeedsLayout();
}

std::shared_ptr<platform::UIImage> QKFullTextSearchViewController::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_placeholder_empty_search");
}

QKFullTextSearchViewController::Text QKFullTextSearchViewController::contentTitleWhenNoData() {
  return qk_noDataStyleTipWithString(searchLocalized("no search reuslt"));
}

CGFloat QKFullTextSearchViewController::refreshControlIgnoredScrollViewContentInsetBottom() {
  return isFullScreen(platform::UIDevice::currentDevice()) ? 34 : 0;
}

void QKFullTextSearchViewController::presentFromViewController(
    const std::shared_ptr<platform::UIViewController>& controller,
    bool animated) {
  if (!controller) return;
  // The search bar is the title view of this screen's navigation item, so the screen needs a
  // navigation controller around it for the bar to be seen.
  auto navigation = std::make_shared<platform::UINavigationController>(sharedAs<platform::UIViewController>());
  controller->presentViewController(navigation, animated, nullptr);
}

void QKFullTextSearchViewController::endEditingInKeyWindow() {
  // Works on the whole window, so it closes the keyboard whichever field has it, and true makes
  // the field give it up even if it would refuse. Without a key window nothing happens.
  if (auto window = platform::UIApplication::sharedApplication().keyWindow()) window->endEditing(true);
}

void QKFullTextSearchViewController::cancelButtonTaped() {
  // The keyboard is closed before the screen starts to leave.
  endEditingInKeyWindow();
  dismissViewControllerAnimated(true, nullptr);
}

// The search bar ----------------------------------------------------------------

void QKFullTextSearchViewController::searchBarTextDidChange(QKNavSearchBar&, const std::string& text) {
  // Clearing the bar leads back to the history. Other text offers the ways to search for it; no
  // search for hits is started while typing.
  if (qk_isEmptyWithString(text)) return _showHistory();
  _showOptionsWithKeyword(text);
}

void QKFullTextSearchViewController::searchBarTextDidBeginEditing(QKNavSearchBar& bar) {
  // Tapping into a bar that still has a keyword replaces the hits with the options for it. An
  // empty bar leaves the list alone.
  if (!qk_isEmptyWithString(bar.text())) _showOptionsWithKeyword(bar.text());
}

void QKFullTextSearchViewController::searchBarSearchButtonClicked(QKNavSearchBar& bar) {
  // The search key starts a title search; a content search is reached through its option row.
  // Empty text is ignored.
  if (qk_isEmptyWithString(bar.text())) return;
  _showNormalSearchResultWithKeyword(bar.text());
}

// Requests ----------------------------------------------------------------------

QKFullTextSearchDataSource::Completion QKFullTextSearchViewController::answerHandler() {
  // The common end of all requests. It holds the screen weakly, so an answer that comes after the
  // screen is closed is dropped. The type is read from the data source when the answer arrives,
  // not when the request starts, and the last argument is not needed here.
  std::weak_ptr<QKFullTextSearchViewController> weak = sharedAs<QKFullTextSearchViewController>();
  return [weak](bool success, const std::shared_ptr<ErrorInfo>& error,
                const std::optional<std::string>& keyword, bool hasMore, int64_t) {
    auto self = weak.lock();
    if (!self) return;
    self->_handleSearchResultWithKeyword(keyword, success, error, hasMore,
                                         self->datasource()->dataType);
  };
}

void QKFullTextSearchViewController::_showHistory() {
  datasource()->showSearchHistoryWithCompletion(answerHandler());
}

void QKFullTextSearchViewController::_cleanHistory() {
  datasource()->cleanSearchHistoryWithCompletion(answerHandler());
}

void QKFullTextSearchViewController::_showOptionsWithKeyword(const std::optional<std::string>& keyword) {
  datasource()->showSearchOptionsWithKeyword(keyword, answerHandler());
}

void QKFullTextSearchViewController::_showNormalSearchResultWithKeyword(
    const std::optional<std::string>& keyword) {
  // A refresh may have been started by a pull, so it has to be ended even when there is nothing to
  // search for; the pull header would otherwise keep waiting.
  if (qk_isEmptyWithString(keyword)) return endRefresh();
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKFullTextSearchViewController> weak = sharedAs<QKFullTextSearchViewController>();
  auto handle = answerHandler();
  datasource()->showNormalSearchResultWithKeyword(
      keyword, [weak, handle](bool success, const std::shared_ptr<ErrorInfo>& error,
                              const std::optional<std::string>& word, bool more, int64_t next) {
        auto self = weak.lock();
        if (!self) return;
        // The loading sign and the pull header are dealt with before the answer is looked at, so
        // they go away on failure too. Both belong to this screen, so there is nothing to tidy up
        // once it is gone.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        self->endRefresh();
        handle(success, error, word, more, next);
      });
}

// The content counterpart of the title search above, with the same handling of an empty keyword,
// of the loading sign and of a closed screen.
void QKFullTextSearchViewController::_showFullTextSearchResultWithKeyword(
    const std::optional<std::string>& keyword) {
  if (qk_isEmptyWithString(keyword)) return endRefresh();
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKFullTextSearchViewController> weak = sharedAs<QKFullTextSearchViewController>();
  auto handle = answerHandler();
  datasource()->showFullTextSearchResultWithKeyword(
      keyword, [weak, handle](bool success, const std::shared_ptr<ErrorInfo>& error,
                              const std::optional<std::string>& word, bool more, int64_t next) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        self->endRefresh();
        // Has to come before handle, because handle reloads the table, and the reload asks for the
        // row heights.
        QKFullTextSearchResultTableViewCell::resetCache();
        handle(success, error, word, more, next);
      });
}

void QKFullTextSearchViewController::_showMoreSearchResultWithKeyword(
    const std::optional<std::string>& keyword) {
  // Leaves before the bar is locked, since without a request no answer would come to unlock it.
  if (qk_isEmptyWithString(keyword)) return endLoadMore();
  // The bar is locked while the next page loads, so the keyword can't be edited and another search
  // started from it in the meantime. The answer unlocks it on success and on failure alike.
  searchBar()->setUserInteractionEnabled(false);
  std::weak_ptr<QKFullTextSearchViewController> weak = sharedAs<QKFullTextSearchViewController>();
  auto handle = answerHandler();
  datasource()->showMoreSearchResultWithKeyword(
      keyword, [weak, handle](bool success, const std::shared_ptr<ErrorInfo>& error,
                              const std::optional<std::string>& word, bool more, int64_t next) {
        auto self = weak.lock();
        if (!self) return;
        self->searchBar()->setUserInteractionEnabled(true);
        self->endLoadMore();
        handle(success, error, word, more, next);
      });
}

// Repeats the search whose hits are showing. It uses keyword_, the keyword of the last successful
// answer, and not the bar's text, which may have been edited since. History and options have
// nothing to fetch again, so paging is ended for them.
void QKFullTextSearchViewController::didStartRefresh() {
  if (tableType_ == DataSource::kHistory || tableType_ == DataSource::kOptions) return _usePaging(false);
  if (tableType_ == DataSource::kTitleHits) return _showNormalSearchResultWithKeyword(keyword_);
  _showFullTextSearchResultWithKeyword(keyword_);
}

// Needs no split between title and content hits as the refresh does: one data source call loads
// more of either.
void QKFullTextSearchViewController::didStartLoadMoreIsComplete(bool) {
  if (tableType_ == DataSource::kHistory || tableType_ == DataSource::kOptions) return _usePaging(false);
  _showMoreSearchResultWithKeyword(keyword_);
}

void QKFullTextSearchViewController::_handleSearchResultWithKeyword(
    const std::optional<std::string>& keyword,
    bool success,
    const std::shared_ptr<ErrorInfo>& errorInfo,
    bool hasMore,
    int64_t dataType) {
  // Done for failures too, so an empty view from an earlier search doesn't stay behind the toast.
  hideEmptyView();
  // A failed answer changes neither the keyword, the rows nor the type, so the list on screen
  // stays usable and can be refreshed again.
  if (!success) return toast(errorInfo);
  keyword_ = keyword;
  // Must come before setTableType, which looks at these rows to choose between the footer's label
  // and button.
  datasArray_ = datasource()->datas();
  setTableType(dataType);
  const bool hits = dataType == DataSource::kTitleHits || dataType == DataSource::kContentHits;
  // Comes after setTableType, because that may have just switched loading more on; the other way
  // round, the end of the list would be forgotten.
  if (!hasMore && hits) loadMoreCompleted();
  // The type is known now, so the table gets its new top before its rows are drawn.
  placeSubViews();
  tableView()->reloadData();
  if (hits) {
    // The count is the number of rows now in the list, so it grows with each page: 20 rows after
    // the first and 35 after a second one of 15.
    searchResultLabel()->setText(resultTitle(keyword.value_or(""), datasArray_.size()));
    // A second time, because the height of the count line depends on the text just set.
    placeSubViews();
    if (datasArray_.empty()) {
      // An empty result is a successful answer, so the user gets the placeholder and not an error.
      showEmptyViewCanReload(false);
      // The count stays readable above the empty view.
      view()->addSubview(searchResultLabel());
    }
  }
}

void QKFullTextSearchViewController::setTableType(int64_t type) {
  // The same type again needs no new header, footer or paging. History is the exception: after a
  // clear the type is unchanged, yet the footer must switch from the button to the label.
  if (type == tableType_ && type != DataSource::kHistory) return;
  tableType_ = type;
  auto& table = tableView();
  switch (type) {
    case DataSource::kHistory: {
      table->setTableHeaderView(historyHeaderView());
      table->setTableFooterView(footerView());
      // With three keywords the clear button shows; after they are cleared the rows are empty and
      // the label takes its place.
      const bool any = !datasArray_.empty();
      noDataLabel()->setHidden(any);
      cleanSearchKeywordsButton()->setHidden(!any);
      _usePaging(false);
      break;
    }
    case DataSource::kOptions:
      // The history's header and footer are taken off, as they would otherwise frame the options.
      table->setTableHeaderView(nullptr);
      table->setTableFooterView(nullptr);
      _usePaging(false);
      break;
    case DataSource::kTitleHits:
    case DataSource::kContentHits:
      table->setTableHeaderView(nullptr);
      table->setTableFooterView(nullptr);
      _usePaging(true);
      break;
    default:
      // An unknown type leaves the table's header, footer and paging as they are. The row
      // callbacks answer such a type with no cell and no height.
      break;
  }
}

// Switches pull to refresh and pull to load more together. There is no separate way to turn them
// off here: both are marked as completed instead.
void QKFullTextSearchViewController::_usePaging(bool use) {
  if (use) {
    usePullToRefresh();
    usePullToLoadMore();
    return;
  }
  refreshCompleted();
  loadMoreCompleted();
}

// The list ----------------------------------------------------------------------

long QKFullTextSearchViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  // Count, cells, heights and taps all read datasArray_, so a change to it must be followed by
  // reloadData; otherwise the table works with an old count.
  return static_cast<long>(datasArray_.size());
}

std::shared_ptr<platform::UITableViewCell> QKFullTextSearchViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& indexPath) {
  // A negative row turns into a very large number here, so the one comparison below catches it as
  // well as a row past the end.
  const size_t row = static_cast<size_t>(indexPath.row);
  if (row >= datasArray_.size()) return nullptr;
  const platform::Value& object = datasArray_[row];
  switch (tableType_) {
    case DataSource::kHistory: {
      auto cell = std::dynamic_pointer_cast<QKFullTextSearchHistoryTableViewCell>(
          table.dequeueReusableCellWithIdentifier(
              QKCellConventions::reuseIdentifierFor<QKFullTextSearchHistoryTableViewCell>(), indexPath));
      if (!cell) return nullptr;
      // History rows are plain strings, so the value is passed as it is; options and hits are
      // objects and are unwrapped with object() before they reach their cells.
      cell->updateCellWithObj(object);
      qk_addLinesForCell(table, *cell, indexPath, 15);
      return cell;
    }
    case DataSource::kOptions: {
      auto cell = std::dynamic_pointer_cast<QKFullTextSearchTitleTableViewCell>(
          table.dequeueReusableCellWithIdentifier(
              QKCellConventions::reuseIdentifierFor<QKFullTextSearchTitleTableViewCell>(), indexPath));
      if (!cell) return nullptr;
      cell->updateCellWithObj(object.object());
      qk_addLinesForCell(table, *cell, indexPath, 0);
      return cell;
    }
    case DataSource::kTitleHits:
    case DataSource::kContentHits: {
      auto cell = std::dynamic_pointer_cast<QKFullTextSearchResultTableViewCell>(
          table.dequeueReusableCellWithIdentifier(
              QKCellConventions::reuseIdentifierFor<QKFullTextSearchResultTableViewCell>(), indexPath));
      if (!cell) return nullptr;
      // The cell keeps the block, so a strong pointer to the cell would be a cycle, and one to the
      // screen would let a row keep the screen alive.
      std::weak_ptr<QKFullTextSearchViewController> weakSelf = sharedAs<QKFullTextSearchViewController>();
      std::weak_ptr<QKFullTextSearchResultTableViewCell> weakCell = cell;
      // Copied by value, because the reference handed to this method is gone by the time of a tap.
      // A reused cell gets a new block with its new path, so it doesn't answer for its former row.
      const platform::NSIndexPath path = indexPath;
      cell->setMoreButtonTapedBlock([weakSelf, weakCell, path](const std::shared_ptr<platform::UIButton>&) {
        auto self = weakSelf.lock();
        auto row = weakCell.lock();
        if (self && row) self->_handleMoreButtonTapedForCell(*row, path);
      });
      cell->updateCellWithObj(object.object());
      qk_addLinesForCell(table, *cell, indexPath, 0);
      return cell;
    }
    default:
      return nullptr;
  }
}

// Asked for rows that may have no cell yet, so the heights come from static methods. History and
// option rows have a fixed height; a hit is measured from its data, and a hit row outside the list
// gets 0.
CGFloat QKFullTextSearchViewController::tableViewHeightForRowAtIndexPath(
    platform::UITableView&,
    const platform::NSIndexPath& indexPath) {
  const size_t row = static_cast<size_t>(indexPath.row);
  switch (tableType_) {
    case DataSource::kHistory:
      return QKFullTextSearchHistoryTableViewCell::heightForCellWithObj(nullptr);
    case DataSource::kOptions:
      return QKFullTextSearchTitleTableViewCell::heightForCellWithObj(nullptr);
    case DataSource::kTitleHits:
    case DataSource::kContentHits:
      return row < datasArray_.size()
                 ? QKFullTextSearchResultTableViewCell::heightForCellWithObj(datasArray_[row].object())
                 : 0;
    default:
      return 0;
  }
}

void QKFullTextSearchViewController::tableViewDidSelectRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& indexPath) {
  // Comes before the checks, so the highlight fades even when the tap leads to nothing.
  table.deselectRowAtIndexPath(indexPath, true);
  const size_t row = static_cast<size_t>(indexPath.row);
  if (row >= datasArray_.size()) return;
  switch (tableType_) {
    case DataSource::kHistory: {
      const std::string* keyword = datasArray_[row].string();
      if (!keyword || qk_isEmptyWithString(*keyword)) return;
      // No search is started here. The bar gets the focus first and then the keyword, and the user
      // goes on from there.
      searchBar()->becomeFirstResponder();
      searchBar()->setText(*keyword);
      return;
    }
    case DataSource::kOptions: {
      auto option = std::dynamic_pointer_cast<QKFullTextSearchOption>(datasArray_[row].object());
      if (!option) return;
      // The keyboard is closed before the search starts, so it doesn't cover the hits.
      endEditingInKeyWindow();
      // The option carries its own keyword, the one its row was made for, so the bar is not read
      // again. An option of another type does nothing.
      if (option->optionType == QKFullTextSearchOption::kTitle) {
        _showNormalSearchResultWithKeyword(option->keyword);
      } else if (option->optionType == QKFullTextSearchOption::kContent) {
        _showFullTextSearchResultWithKeyword(option->keyword);
      }
      return;
    }
    case DataSource::kTitleHits:
    case DataSource::kContentHits:
      return _handleResultTapedAtIndexPath(indexPath);
    default:
      return;
  }
}

// Opening a hit -------------------------------------------------------------------

void QKFullTextSearchViewController::_handleResultTapedAtIndexPath(const platform::NSIndexPath& indexPath) {
  const size_t row = static_cast<size_t>(indexPath.row);
  if (row >= datasArray_.size()) return;
  auto hit = std::dynamic_pointer_cast<QKSearchResultItem>(datasArray_[row].object());
  if (!hit) return;
  File tapped = hit->copyToFileModel();
  std::vector<File> neighbours;
  // For an image the other image hits go along in list order. With a.jpg, b.txt and c.png, a tap
  // on c.png gives a.jpg and c.png. For a file of another type the list stays empty.
  if (hit->filePath && QKUnity::isImageType(*hit->filePath)) {
    for (const platform::Value& each : datasArray_) {
      auto other = std::dynamic_pointer_cast<QKSearchResultItem>(each.object());
      if (!other) continue;
      File file = other->copyToFileModel();
      if (!file->filePath || !QKUnity::isImageType(*file->filePath)) continue;
      // Each hit yields its own file model, so the tapped one is found by comparison and replaced
      // by the very object the request is made with. The preview then has the same object in both
      // places.
      neighbours.push_back(file->isEqualToFileModel(tapped) ? tapped : file);
    }
  }
  QKHUDHelper::showHUDLoadingInView(view());
  // Held until the parent look-up answers.
  auto self = sharedAs<QKFullTextSearchViewController>();
  // The success flag and the error are not looked at: the preview opens with whatever parent came
  // back, even none, since the file itself is already known.
  userFacade()->requestParentMetadataWithFileModel(
      tapped, [self, tapped, neighbours](bool, const std::shared_ptr<ErrorInfo>&, const File& parent) {
        // Comes first, so the loading sign is gone even when there is no preview service.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        auto request = std::make_shared<QKPreviewRequest>(tapped);
        request->fileModels = neighbours;
        request->parentFileModel = parent;
        request->editable = true;
        auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
        if (!preview) return tellUnavailable();
        preview->previewFileWithRequest(request, [](const std::shared_ptr<QKPreviewResponse>& response) {
          // Speaks up when the preview reports a failure; a null response or a success needs no
          // word.
          if (response && !response->isSucceed) toast(response->error);
        });
      });
}

// The action sheet ----------------------------------------------------------------

const std::shared_ptr<QKActionSheet>& QKFullTextSearchViewController::moreActionSheet() {
  // The sheet is built once and used for all hits. What changes between them is its object, its
  // title and actionItems_, set in _showMoreActionSheetWithSearchResultItem.
  if (!moreActionSheet_) {
    const UIColor grey = UIColor::colorWithRed(248 / 255.0, 248 / 255.0, 248 / 255.0);
    moreActionSheet_ = QKActionSheet::actionSheetWithConfigUseBlock([grey](QKActionSheetConfig& config) {
      config.setItemHeight()(100);
      config.setItemImageSize()(56);
      config.setItemSpaceBetweenImageAndTitle()(8);
      config.setItemLineSpace()(0);
      config.setContentBackgroundColor()(grey);
      config.setTitleBackgroundColor()(grey);
    });
    moreActionSheet_->setCancelTitle(searchLocalized("cancel"));
    // The sheet asks this screen for its items, so actionItems_ must be ready before the sheet is
    // shown.
    moreActionSheet_->setDataSource(sharedAs<QKFullTextSearchViewController>());
    moreActionSheet_->setDelegate(sharedAs<QKFullTextSearchViewController>());
  }
  return moreActionSheet_;
}

long QKFullTextSearchViewController::numberOfItemsAtActionSheet(QKActionSheet&) {
  return static_cast<long>(actionItems_.size());
}

QKFullTextSearchViewController::Item QKFullTextSearchViewController::actionSheetItemAtIndex(QKActionSheet&,
                                                                                         long index) {
  // The sign is tested before the cast, which would turn a negative index into a large positive
  // one. An index outside the list gives no item.
  if (index < 0 || static_cast<size_t>(index) >= actionItems_.size()) return nullptr;
  return actionItems_[static_cast<size_t>(index)];
}

// Called before the sheet shows, as the place where a subclass can fill actionItems_ for the hit.
// Here it adds nothing, and with no items the sheet doesn't come up.
void QKFullTextSearchViewController::reloadMoreActionItemsWithSearchResultItem(const Hit&) {}

// Does nothing here. A subclass that overrides it can pass the item to performSharedHitAction
// first and deal with the rest itself.
void QKFullTextSearchViewController::actionSheetDidDismissedAfterTapItem(QKActionSheet&, const Item&, long) {}

void QKFullTextSearchViewController::_handleMoreButtonTapedForCell(QKFullTextSearchResultTableViewCell&,
                                                                   const platform::NSIndexPath& indexPath) {
  // The path dates from when the cell was filled, so it is checked against the present rows; a
  // list that has become shorter in between makes the tap a no-op.
  const size_t row = static_cast<size_t>(indexPath.row);
  if (row >= datasArray_.size()) return;
  auto hit = std::dynamic_pointer_cast<QKSearchResultItem>(datasArray_[row].object());
  if (hit) _showMoreActionSheetWithSearchResultItem(hit);
}

void QKFullTextSearchViewController::_showMoreActionSheetWithSearchResultItem(const Hit& hit) {
  auto& sheet = moreActionSheet();
  // The hit travels with the sheet as its object. Object, title and items are set before show,
  // because the sheet is reused and would otherwise appear with those of the last hit.
  sheet->setObject(hit);
  // The title is the file's name without its folders: /docs/plan.txt gives plan.txt. A hit without
  // a path is titled from an empty text.
  sheet->setTitle(QKFilePathText::lastComponent(hit->filePath.value_or("")));
  reloadMoreActionItemsWithSearchResultItem(hit);
  if (!actionItems_.empty()) sheet->show();
}

// Fills the given member on the first call and returns that same member from then on. The slot
// comes in by reference, so the new item stays in the screen, and its title keeps the language it
// was made in. A stable pointer matters: performSharedHitAction tells the items apart by it.
QKFullTextSearchViewController::Item& QKFullTextSearchViewController::itemMadeOnce(Item& item,
                                                                                   const char* title,
                                                                                   const char* icon,
                                                                                   const char* selectedIcon) {
  if (!item) {
    item = QKActionSheetItem::defaultItem();
    item->title = searchLocalized(title);
    item->iconName = std::string(icon);
    item->selectedIconName = std::string(selectedIcon);
  }
  return item;
}

const QKFullTextSearchViewController::Item& QKFullTextSearchViewController::downloadActionItem() {
  return itemMadeOnce(downloadActionItem_, "Download", "qk_actionsheet_download",
                      "qk_actionsheet_download_selected");
}
const QKFullTextSearchViewController::Item& QKFullTextSearchViewController::createDeliveryActionItem() {
  return itemMadeOnce(createDeliveryActionItem_, "Create link", "qk_actionsheet_create_delivery",
                      "qk_actionsheet_create_delivery_selected");
}
// Has the icons of the create item but its own title and pointer. performSharedHitAction treats
// both alike and leads to the same delivery call.
const QKFullTextSearchViewController::Item& QKFullTextSearchViewController::shareDeliveryActionItem() {
  return itemMadeOnce(shareDeliveryActionItem_, "Share Link", "qk_actionsheet_create_delivery",
                      "qk_actionsheet_create_delivery_selected");
}
const QKFullTextSearchViewController::Item& QKFullTextSearchViewController::versionListActionItem() {
  return itemMadeOnce(versionListActionItem_, "historic version", "qk_actionsheet_version_history",
                      "qk_actionsheet_version_history_selected");
}
const QKFullTextSearchViewController::Item& QKFullTextSearchViewController::locationActionItem() {
  return itemMadeOnce(locationActionItem_, "File Location", "qk_actionsheet_location",
                      "qk_actionsheet_location_selected");
}
const QKFullTextSearchViewController::Item& QKFullTextSearchViewController::collectActionItem() {
  return itemMadeOnce(collectActionItem_, "Add To Favorite", "qk_actionsheet_collect",
                      "qk_actionsheet_collect_seleted");
}
const QKFullTextSearchViewController::Item& QKFullTextSearchViewController::cancelCollectActionItem() {
  // The same icon serves for the normal and the selected state.
  return itemMadeOnce(cancelCollectActionItem_, "Unsubscribe", "qk_actionsheet_uncollect",
                      "qk_actionsheet_uncollect");
}
// The two online editing items differ in title and pointer but share their icons. Neither is
// handled by performSharedHitAction, which returns false for them.
const QKFullTextSearchViewController::Item& QKFullTextSearchViewController::vOfficeOnlineEditingItem() {
  return itemMadeOnce(vOfficeOnlineEditingItem_, "Docs edit", "qk_actionsheet_coedit",
                      "qk_actionsheet_coedit_selected");
}
const QKFullTextSearchViewController::Item& QKFullTextSearchViewController::wpsOnlineEditingItem() {
  return itemMadeOnce(wpsOnlineEditingItem_, "Online_editing", "qk_actionsheet_coedit",
                      "qk_actionsheet_coedit_selected");
}
// Shows the same title as collectActionItem with other icons. They are separate objects, so code
// that handles a tap must compare with the right one.
const QKFullTextSearchViewController::Item& QKFullTextSearchViewController::recollectActionItem() {
  return itemMadeOnce(recollectActionItem_, "Add To Favorite", "qk_actionsheet_recollect",
                      "qk_actionsheet_recollect_selected");
}
// Looks just like shareDeliveryActionItem but is another object. performSharedHitAction doesn't
// know it and returns false, which leaves it to the caller.
const QKFullTextSearchViewController::Item& QKFullTextSearchViewController::shareActionItem() {
  return itemMadeOnce(shareActionItem_, "Share Link", "qk_actionsheet_create_delivery",
                      "qk_actionsheet_create_delivery_selected");
}
const QKFullTextSearchViewController::Item& QKFullTextSearchViewController::deleteActionItem() {
  return itemMadeOnce(deleteActionItem_, "delete", "qk_actionsheet_delete", "qk_actionsheet_delete_selected");
}

// Actions both editions share ---------------------------------------------------------

void QKFullTextSearchViewController::_downloadFileModelInfo(const File& file) {
  // A missing file is dropped here, so it doesn't get into the list as a null entry.
  if (file) _downloadFileModels({file});
}

void QKFullTextSearchViewController::_downloadFileModels(const std::vector<File>& files) {
  // The service is looked up at each call and not kept. When none is registered the user is told,
  // as in the other actions here.
  auto transmission = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
  if (!transmission) return tellUnavailable();
  transmission->addDownloadTransmissionsWithFileModels(files);
}

void QKFullTextSearchViewController::_createDeliveryWithFileModel(const File& file) {
  auto delivery = QKMediator::sharedInstance().service<QKDeliveryServiceProtocol>();
  if (!delivery) return tellUnavailable();
  delivery->createDeliveryWithFileModel(file);
}

void QKFullTextSearchViewController::_showVersionOfFileModel(const File& file) {
  auto versions = QKMediator::sharedInstance().service<QKFileRevisionViewControllerProtocol>();
  if (!versions) return tellUnavailable();
  // File and parent are set before the screen is pushed, so it has both when it appears. The
  // parent is currentFileModel_, the folder this search belongs to, and not one looked up for the
  // hit.
  versions->setFileModel(file);
  versions->setParentFileModel(currentFileModel_);
  // A version made current is a new version of the file: its hit shows the
  // new date and size once the search shows again.
  std::weak_ptr<QKFullTextSearchViewController> weak = sharedAs<QKFullTextSearchViewController>();
  // Just sets a flag, because this screen is covered at that time; viewDidAppear acts on it after
  // the return. The weak pointer keeps the block from holding the search screen.
  versions->setDidDateChangedBlock([weak] {
    if (auto self = weak.lock()) self->needRefresh_ = true;
  });
  // The service is known by its protocol, while the navigator takes a platform object, hence the
  // cast.
  QKMNavigator::sharedInstance().pushServiceWithAnimated(std::dynamic_pointer_cast<platform::Object>(versions),
                                                         true);
}

// Carries out an action if it is one of those both editions have, and says whether it did. False
// means nothing was done and the caller still has to handle the item. The comparison is by
// pointer, so the item must come from this screen's own getters.
bool QKFullTextSearchViewController::performSharedHitAction(const Item& item, const File& file) {
  if (item == downloadActionItem()) {
    _downloadFileModelInfo(file);
  } else if (item == createDeliveryActionItem() || item == shareDeliveryActionItem()) {
    _createDeliveryWithFileModel(file);
  } else if (item == versionListActionItem()) {
    _showVersionOfFileModel(file);
  } else if (item == locationActionItem()) {
    _locationFileModel(file);
  } else {
    return false;
  }
  return true;
}

void QKFullTextSearchViewController::_locationFileModel(const File& file) {
  // The copy is made before the screen goes away, and the block captures nothing but this copy, so
  // it doesn't depend on the screen or its hits. A null file stays null and is passed on as such.
  File copy = file ? file->qk_copy() : nullptr;
  naviPopBackAnimated(true, [copy] {
    // Looked up inside the block, so if there is no file service the message comes from there,
    // after the request to leave the screen has been made.
    auto files = QKMediator::sharedInstance().service<QKFileServiceProtocol>();
    if (!files) return tellUnavailable();
    files->locateFileWithFileModel(copy, true, true);
  });
}

// Serves both directions, adding and removing, with collectFlag handed on as given. The empty
// callback means the list is not reloaded when the answer comes.
void QKFullTextSearchViewController::_collectFileModel(const File& file, bool collectFlag) {
  auto collect = QKMediator::sharedInstance().service<QKCollectServiceProtocol>();
  if (!collect) return tellUnavailable();
  collect->collectFileModel(file, collectFlag, [](bool) {});
}
