/*
 * Declares one table screen whose rows change kind, and two subclasses that differ in the actions
 * they offer for a hit. tableType_ says what the rows in datasArray_ are, and keyword_ holds the
 * words they belong to. Typing and taps on rows lead to the _show methods, which work through the
 * data source, and its answer decides the next rows. The more button of a hit fills actionItems_
 * and shows the sheet, whose dismissal callback carries out the item tapped. The folder is set
 * before the screen is presented.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/browse/QKFullTextSearchViewControllerProtocol.h"
#include "files/model/QKFileListModel.h"
#include "files/browse/QKFullTextSearchDataSource.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UILabel.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKActionSheet.h"
#include "ui/screens/QKActionSheetItem.h"
#include "ui/screens/QKBaseTableViewController.h"
#include "ui/screens/QKNavSearchBar.h"

// These classes appear below only in pointers and references, so their names are enough. Code that
// reaches into a hit or a cell must include its header itself.
class ErrorInfo;
class QKFullTextSearchResultTableViewCell;
class QKSearchResultItem;

// The search of the space of the folder open in the Files tab: the keyword
// history, the search options for the text typed, or the hits of a title or
// content search page by page, with an action sheet per hit. The edition
// subclasses decide the actions. Main thread.
class QKFullTextSearchViewController : public QKBaseTableViewController,
                                       public QKNavSearchBarDelegate,
                                       public QKActionSheetDataSource,
                                       public QKActionSheetDelegate,
                                       public virtual QKFullTextSearchViewControllerProtocol,
                                       public virtual QKUserContextClient {
  QK_OBJECT(QKFullTextSearchViewController)

 public:
  using Hit = std::shared_ptr<QKSearchResultItem>;
  using File = std::shared_ptr<QKFileListModel>;
  using Item = std::shared_ptr<QKActionSheetItem>;

  std::string currentVersion() const override { return "Default"; }
  // The reference is to the member itself, so it shows the new folder after the next set. Copy the
  // pointer to keep the old one.
  const File& currentFileModel() const override { return currentFileModel_; }
  // Only stores the folder. Rows already on screen stay as they are.
  void setCurrentFileModel(File folder) override { currentFileModel_ = std::move(folder); }
  // An object of another type casts to null, and that null then replaces the folder instead of
  // leaving the old one in place.
  void setCurrentFileModelByName(platform::ObjectPtr folder) {
    setCurrentFileModel(std::dynamic_pointer_cast<QKFileListModel>(folder));
  }

  // The source works for the user context this screen was made with, so the history shown is that
  // user's.
  const std::shared_ptr<QKFullTextSearchDataSource>& datasource();
  int64_t tableType() const { return tableType_; }
  void setTableType(int64_t type);
  // A row is read by asking for the type it holds, which gives an optional. Which type fits
  // depends on tableType_.
  const QKFullTextSearchDataSource::Rows& datasArray() const { return datasArray_; }
  const std::optional<std::string>& keyword() const { return keyword_; }

  const std::shared_ptr<QKNavSearchBar>& searchBar();
  const std::shared_ptr<platform::UIView>& historyHeaderView();
  const std::shared_ptr<platform::UIView>& footerView();
  // In the history state this label and the clean button take turns: with keywords the button
  // shows, with none the label does.
  const std::shared_ptr<platform::UILabel>& noDataLabel();
  const std::shared_ptr<platform::UIButton>& cleanSearchKeywordsButton();
  // Names the keyword and the number of hits loaded so far, not a total: with 23 matches it says
  // 20 after the first page and 23 after the second.
  const std::shared_ptr<platform::UILabel>& searchResultLabel();

  // Runs on each appearance, the first one and a return from a pushed screen alike, so one-time
  // work does not belong here.
  void viewDidAppear(bool animated) override;
  void prepare() override;
  void placeSubViews() override;
  // With the options on screen a pull sends no search. With hits on screen it repeats their
  // search.
  void didStartRefresh() override;
  void didStartLoadMoreIsComplete(bool complete) override;
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text contentTitleWhenNoData() override;
  platform::CGFloat refreshControlIgnoredScrollViewContentInsetBottom() override;
  bool shouldChangeNavigationBarShadowStyleWhenScroll() const override { return false; }
  // Inside a new navigation controller; nothing without a controller.
  void presentFromViewController(const std::shared_ptr<platform::UIViewController>& controller,
                                 bool animated = true);
  void cancelButtonTaped();

  // The search bar.
  void searchBarTextDidChange(QKNavSearchBar& bar, const std::string& text) override;
  void searchBarTextDidBeginEditing(QKNavSearchBar& bar) override;
  // The search key leads straight to title hits, without a tap on an option. With an empty field
  // it sends nothing.
  void searchBarSearchButtonClicked(QKNavSearchBar& bar) override;

  // The list.
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  // The cell class follows the kind of row: a history cell, a title cell for a search option, or a
  // result cell for a hit.
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& indexPath) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView& table,
                                                     const platform::NSIndexPath& indexPath) override;
  // A history row puts its keyword into the field, which brings up the options; an option row
  // starts its search; a hit opens in the preview.
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& indexPath) override;

  // The action sheet of a hit.
  const std::shared_ptr<QKActionSheet>& moreActionSheet();
  // A position in this list is also the position on the sheet, so the list must not change while
  // the sheet is up.
  const std::vector<Item>& actionItems() const { return actionItems_; }
  long numberOfItemsAtActionSheet(QKActionSheet& sheet) override;
  Item actionSheetItemAtIndex(QKActionSheet& sheet, long index) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet,
                                           const Item& item,
                                           long index) override;
  // The edition's items for the hit; the base offers none.
  virtual void reloadMoreActionItemsWithSearchResultItem(const Hit& hit);
  void _handleMoreButtonTapedForCell(QKFullTextSearchResultTableViewCell& cell,
                                     const platform::NSIndexPath& indexPath);
  void _showMoreActionSheetWithSearchResultItem(const Hit& hit);

  // Each getter returns the one object kept in its field, so a tapped item can be recognised by
  // comparing pointers.
  const Item& downloadActionItem();
  const Item& createDeliveryActionItem();
  const Item& shareDeliveryActionItem();
  const Item& versionListActionItem();
  const Item& locationActionItem();
  const Item& collectActionItem();
  const Item& cancelCollectActionItem();
  const Item& vOfficeOnlineEditingItem();
  const Item& wpsOnlineEditingItem();
  const Item& recollectActionItem();
  const Item& shareActionItem();
  const Item& deleteActionItem();

  void _downloadFileModelInfo(const File& file);
  void _downloadFileModels(const std::vector<File>& files);
  // A version made current there leaves the hit's size out of date, so the hits are searched again
  // on the return.
  void _showVersionOfFileModel(const File& file);
  // The search closes first, then the file service shows the file, expanded, in the Files tab.
  void _locationFileModel(const File& file);
  void _collectFileModel(const File& file, bool collectFlag);
  void _createDeliveryWithFileModel(const File& file);

  // What the user does.
  void _showHistory();
  void _cleanHistory();
  void _showOptionsWithKeyword(const std::optional<std::string>& keyword);
  void _showNormalSearchResultWithKeyword(const std::optional<std::string>& keyword);
  void _showFullTextSearchResultWithKeyword(const std::optional<std::string>& keyword);
  // The next page joins the rows already shown: 20 hits become 23.
  void _showMoreSearchResultWithKeyword(const std::optional<std::string>& keyword);
  // An image takes the other images among the hits along, in row order and with itself included. A
  // document takes none.
  void _handleResultTapedAtIndexPath(const platform::NSIndexPath& indexPath);

 protected:
  // Toast for a service not registered in this build.
  static void tellUnavailable();
  // Lets the subclasses fill the list, while other code gets the read-only view.
  std::vector<Item>& mutableActionItems() { return actionItems_; }
  // The hit actions both editions answer alike (download, share link,
  // versions, location); false when the item is none of them.
  bool performSharedHitAction(const Item& item, const File& file);
  void endEditingInKeyWindow();

 private:
  // A failure leaves rows, keyword and table type untouched and shows a message. Without hasMore
  // the footer ends the paging, even after a first page.
  void _handleSearchResultWithKeyword(const std::optional<std::string>& keyword,
                                      bool success,
                                      const std::shared_ptr<ErrorInfo>& errorInfo,
                                      bool hasMore,
                                      int64_t dataType);
  QKFullTextSearchDataSource::Completion answerHandler();
  void _usePaging(bool use);
  // Takes the field by reference, so the first call can fill it and later calls find it filled.
  Item& itemMadeOnce(Item& item, const char* title, const char* icon, const char* selectedIcon);

  File currentFileModel_;
  std::shared_ptr<QKFullTextSearchDataSource> datasource_;
  int64_t tableType_ = 0;
  // The hits are searched again when the screen shows next.
  bool needRefresh_ = false;
  QKFullTextSearchDataSource::Rows datasArray_;
  std::optional<std::string> keyword_;
  std::shared_ptr<QKNavSearchBar> searchBar_;
  std::shared_ptr<platform::UIView> historyHeaderView_;
  std::shared_ptr<platform::UIView> footerView_;
  std::shared_ptr<platform::UILabel> noDataLabel_;
  std::shared_ptr<platform::UIButton> cleanSearchKeywordsButton_;
  std::shared_ptr<platform::UILabel> searchResultLabel_;
  std::shared_ptr<QKActionSheet> moreActionSheet_;
  std::vector<Item> actionItems_;
  platform::ConstraintSet tablePins_;
  Item downloadActionItem_, createDeliveryActionItem_, shareDeliveryActionItem_,
      versionListActionItem_, locationActionItem_, collectActionItem_, cancelCollectActionItem_,
      vOfficeOnlineEditingItem_, wpsOnlineEditingItem_, recollectActionItem_, shareActionItem_,
      deleteActionItem_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// The public cloud's hit actions.
class QKFullTextSearchViewControllerVersionPublic : public QKFullTextSearchViewController {
  QK_OBJECT(QKFullTextSearchViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  // For a file with a second version the order is link, download, versions, location. A folder
  // gets no versions item.
  void reloadMoreActionItemsWithSearchResultItem(const Hit& hit) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet,
                                           const Item& item,
                                           long index) override;

 public:
  // QKUserContextClient is a virtual base, so the most derived class constructs it and the
  // parent's own initialiser for it is skipped. The context therefore has to be named twice.
  explicit QKFullTextSearchViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFullTextSearchViewController(context) {}
};

// The private deployment's hit actions: online editing and favourites too.
class QKFullTextSearchViewControllerVersionPrivate : public QKFullTextSearchViewController {
  QK_OBJECT(QKFullTextSearchViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  // The favourites item stands between versions and location, so location stays last as in the
  // public edition.
  void reloadMoreActionItemsWithSearchResultItem(const Hit& hit) override;
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet,
                                           const Item& item,
                                           long index) override;
  void _collectSearchResultItem(const Hit& hit, bool collectFlag);
  void _openTovDocsEditWith(const File& file);
  void onlineEditingWithWps(const File& file);

 public:
  // Names the virtual base for the same reason as the public subclass; a further subclass would
  // have to do so too.
  explicit QKFullTextSearchViewControllerVersionPrivate(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFullTextSearchViewController(context) {}
};
