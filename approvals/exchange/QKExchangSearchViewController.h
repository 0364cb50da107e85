/*
 * Declares the task search: the choice of a field, the row that shows it, the source of options
 * and task pages, and the screen that joins them. Source and screen each hold a list and a number
 * for its kind, where 0 is nothing yet, 1 is options and 2 to 4 are tasks found by that field. The
 * source changes its own pair as requests go out and come in; the screen takes both over only when
 * an answer succeeds. Source, bar and sheet are created on first use through their accessors.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "approvals/exchange/QKExchangeScreensProtocols.h"
#include "approvals/model/QKFileExchange.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKActionSheet.h"
#include "ui/screens/QKActionSheetItem.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/screens/QKBaseTableViewController.h"
#include "ui/screens/QKNavSearchBar.h"

// One field a typed keyword may match: 2 the content, 3 the path, 4 the
// serial number.
class QKExchangeSearchOption : public platform::Object {
  QK_OBJECT(QKExchangeSearchOption)

 public:
  // Derives the title from the number once. Both fields are public, but changing searchDataType
  // later does not change the title.
  QKExchangeSearchOption(std::string keyword, long searchDataType);
  static std::shared_ptr<QKExchangeSearchOption> optionWithKeyword(std::string keyword, long searchDataType);

  std::string keyword;
  long searchDataType = 0;
  // Empty for any other field.
  const std::string& optionTitle() const { return optionTitle_; }

 private:
  std::string optionTitle_;
};

// The row for one option, showing just its title. The keyword is not displayed but stays reachable
// through the option.
class QKExchangSearchTitleTableViewCell : public QKBaseTableViewCell {
  QK_OBJECT(QKExchangSearchTitleTableViewCell)

 public:
  // The defaults let the screen build a cell without arguments when the table has none to reuse.
  explicit QKExchangSearchTitleTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});
  // Used for registering as well as dequeuing, so that both always agree.
  static std::string reuseIdentifier() { return "QKExchangSearchTitleTableViewCellReuseIdentifier"; }
  void setSearchOption(std::shared_ptr<QKExchangeSearchOption> option);
  const std::shared_ptr<QKExchangeSearchOption>& searchOption() const { return searchOption_; }
  const std::shared_ptr<platform::UILabel>& leftTitleLabel() const { return leftTitleLabel_; }

 protected:
  void placeSubViews() override;

 private:
  // Null until an option is set, and again after setSearchOption with null.
  std::shared_ptr<QKExchangeSearchOption> searchOption_;
  std::shared_ptr<platform::UILabel> leftTitleLabel_;
};

// The options for a keyword, or one field's matching tasks page by page.
// Only the answer to the newest request reaches its completion.
class QKExchangeSearchDataSource : public platform::Object,
                                   public virtual QKUserContextClient {
  QK_OBJECT(QKExchangeSearchDataSource)

 public:
  // (success, error, keyword, has more, offset).
  using Completion = std::function<void(bool, const std::shared_ptr<ErrorInfo>&, const std::string&, bool, long)>;

  // The space type is copied here, so the source does not follow later changes in the screen that
  // made it.
  explicit QKExchangeSearchDataSource(std::shared_ptr<const QKUserContext> context,
                                      unsigned long spaceType)
      : QKUserContextClient(std::move(context)), currentExchangeSpaceType(spaceType) {}

  // 0 searches sent tasks, any other value received ones.
  unsigned long currentExchangeSpaceType = 0;
  // The kind of the list last asked for. It can run ahead of datasArray while a request is under
  // way or after one has failed.
  long dataType = 0;
  // The next page to load, counted from 1, not a count of rows: 2 after the first page, 3 after
  // the second. It advances only on success.
  long currentOffset = 1;
  // Serves both as the page size sent and as the measure of a full page, so the two cannot drift
  // apart.
  long requestLimit = 20;
  // Holds options or tasks under their common base; the reader tells them apart by a dynamic cast.
  std::vector<platform::ObjectPtr> datasArray;
  // Returns a copy, so a list already taken does not change when a page is appended or a task
  // removed.
  std::vector<platform::ObjectPtr> datas() const { return datasArray; }

  // Calls back before it returns, unlike the two below, which wait for the server.
  void showSearchOptionsWithKeyword(const std::string& keyword, Completion completion);
  void showSearchResultWithKeyword(const std::string& keyword, long searchDataType, Completion completion);
  void showMoreSearchResultWithKeyword(const std::string& keyword, long searchDataType, Completion completion);
  void removeTask(const std::shared_ptr<QKFileExchangeTask>& task);

 private:
  // Shared by first and further pages; the page number alone decides whether the answer replaces
  // the list or extends it.
  void request(const std::string& keyword, long field, long page, Completion completion);
  // Goes up with each option list and each request. An answer counts only if the number it was
  // sent with is still the current one.
  unsigned long generation_ = 0;
};

// The search over the sent or the received tasks by content, path or
// serial number; results open the detail and may be deleted. Main thread only.
class QKExchangSearchViewController : public QKBaseTableViewController,
                                      public QKNavSearchBarDelegate,
                                      public QKActionSheetDataSource,
                                      public QKActionSheetDelegate,
                                      public QKExchangeSearchViewControllerProtocol,
                                      public virtual QKUserContextClient {
  QK_OBJECT(QKExchangSearchViewController)

 public:
  explicit QKExchangSearchViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}
  std::string currentVersion() const override { return "Default"; }

  unsigned long currentExchangeSpaceType() const override { return currentExchangeSpaceType_; }
  // Has to be called before datasource() is first used, because the source keeps the value it was
  // made with.
  void setCurrentExchangeSpaceType(unsigned long type) override { currentExchangeSpaceType_ = type; }
  long tableType() const { return tableType_; }
  const std::vector<platform::ObjectPtr>& datasArray() const { return datasArray_; }
  const std::string& keyword() const { return keyword_; }
  const std::shared_ptr<QKExchangeSearchDataSource>& datasource();
  const std::shared_ptr<QKNavSearchBar>& searchBar();
  const std::shared_ptr<QKActionSheet>& moreActionSheet();

  // The field is one of 2, 3 or 4. A blank keyword sends nothing and just ends a running refresh.
  void requestFirstPage(const std::string& keyword, long field);
  void showAnswer(bool success, const std::shared_ptr<ErrorInfo>& error, const std::string& keyword, bool hasMore);
  // Asks for confirmation first; the row goes only after the server has reported success.
  void deleteTask(const std::shared_ptr<QKFileExchangeTask>& task);

  void prepare() override;
  void viewDidAppear(bool animated) override;
  void viewWillLayoutSubviews() override;
  platform::CGFloat refreshControlIgnoredScrollViewContentInsetBottom() override;
  bool shouldChangeNavigationBarShadowStyleWhenScroll() const override { return false; }
  void didStartRefresh() override;
  void didStartLoadMoreIsComplete(bool) override;
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text contentTitleWhenNoData() override;

  void searchBarTextDidBeginEditing(QKNavSearchBar& bar) override;
  void searchBarTextDidChange(QKNavSearchBar& bar, const std::string& text) override;
  void searchBarSearchButtonClicked(QKNavSearchBar& bar) override;

  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                            const platform::NSIndexPath& path) override;
  double tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::NSIndexPath& path) override;

  // Has to match actionSheetItemAtIndex, which has an item for index 0 alone.
  long numberOfItemsAtActionSheet(QKActionSheet&) override { return 1; }
  std::shared_ptr<QKActionSheetItem> actionSheetItemAtIndex(QKActionSheet&, long index) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const std::shared_ptr<QKActionSheetItem>& item,
                                           long index) override;

 private:
  void showOptions(const std::string& text);
  unsigned long currentExchangeSpaceType_ = 0;
  // Decides row height, top margin, and whether refreshing and loading more do anything.
  long tableType_ = 0;
  // The screen's own copy of the source's list and the one the table reads. After a change in the
  // source it must be taken again before a reload.
  std::vector<platform::ObjectPtr> datasArray_;
  // Belongs to the rows on screen and may differ from the bar's text. Refresh and further pages
  // search for this one.
  std::string keyword_;
  std::shared_ptr<QKExchangeSearchDataSource> datasource_;
  std::shared_ptr<QKNavSearchBar> searchBar_;
  std::shared_ptr<QKActionSheet> moreActionSheet_;
  // Created along with moreActionSheet_ and null before; a tapped item is recognised by this
  // pointer.
  std::shared_ptr<QKActionSheetItem> deleteActionItem_;
};
