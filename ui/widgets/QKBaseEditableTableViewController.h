#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "ui/screens/QKBaseTableViewController.h"
#include "ui/screens/QKBottomToolBar.h"
#include "ui/widgets/QKSelectableTableView.h"
#include "ui/widgets/QKSelectionModeControls.h"

class QKBaseEditableTableViewController;

// The exchangeable content of an editable list screen: its rows, empty
// state, paging hooks and the tool-bar actions for the current selection.
// Every member has a neutral answer; subclasses override what they need.
// The screen owns its data source, which sees the screen only weakly.
class QKBaseEditableTableViewControllerDataSource : public platform::Object {
  QK_OBJECT(QKBaseEditableTableViewControllerDataSource)

 public:
  using Text = QKBaseLoadingViewController::Text;

  std::shared_ptr<QKBaseEditableTableViewController> editableTableViewController() const {
    return controller_.lock();
  }
  void setEditableTableViewController(const std::shared_ptr<QKBaseEditableTableViewController>& c) {
    controller_ = c;
  }

  virtual bool pullToRefreshEnable() { return true; }
  // Whether a row swipe may start multi-select.
  virtual bool editable() { return true; }
  // The tool-bar items for the current selection.
  virtual std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomBarItems() { return {}; }

  virtual long numberOfSectionsInTableView(QKSelectableTableView&) { return 1; }
  virtual std::optional<std::vector<platform::ObjectPtr>> tableViewDatasInSection(
      QKSelectableTableView&,
      long) {
    return std::nullopt;
  }
  virtual std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView&,
      const platform::NSIndexPath&) {
    return nullptr;
  }
  virtual double tableViewHeightForRowAtIndexPath(QKSelectableTableView&,
                                                  const platform::NSIndexPath&) {
    return 0;
  }
  virtual std::optional<std::vector<std::shared_ptr<platform::UIButton>>>
  tableViewSwipeButtonsForCell(QKSelectableTableView&,
                               QKSelectableTableViewCell&,
                               const platform::NSIndexPath&) {
    return std::nullopt;
  }
  virtual void tableViewDidSelectedCell(QKSelectableTableView&,
                                        QKSelectableTableViewCell*,
                                        const platform::NSIndexPath&) {}
  virtual void tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&,
                                                     unsigned long,
                                                     QKSelectableTableViewCell&,
                                                     const std::optional<platform::NSIndexPath>&) {}
  virtual std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(QKSelectableTableView&,
                                                                            long) {
    return nullptr;
  }
  virtual double tableViewHeightForHeaderInSection(QKSelectableTableView&, long) { return 0; }

  virtual std::shared_ptr<platform::UIImage> imageWhenNoData() { return nullptr; }
  virtual Text contentTitleWhenNoData() { return nullptr; }
  virtual float verticalOffset() { return 0; }

  // The screen's lifecycle, passed on.
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool) {}
  virtual void viewDidAppear(bool) {}
  virtual void viewWillDisappear(bool) {}
  virtual void viewDidDisappear(bool) {}

  // For the screen subclasses: register cells, and load after a switch.
  virtual void registerCellClassWithTableView(platform::UITableView&) {}
  virtual void prepareData() {}
  // For the data source's own use; the screen never calls it.
  virtual void reloadData() {}

  virtual void didStartRefresh() {}
  virtual void didReloadData() {}
  virtual void didStartLoadMoreIsComplete(bool) {}
  virtual void didReLogin() {}
  virtual void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>&) {}

 private:
  std::weak_ptr<QKBaseEditableTableViewController> controller_;
};

// A table screen with a multi-select mode, whose rows come from an
// exchangeable data source. The edit button (or a row swipe) starts
// multi-select: the bar then shows select all / unselect all, cancel and a
// title counting the checked rows, and a bottom tool bar rises in the key
// window with the data source's actions. Main thread only.
class QKBaseEditableTableViewController : public QKBaseTableViewController,
                                          public QKBottomToolBarDataSource,
                                          public QKBottomToolBarDelegate,
                                          public QKSelectableTableViewDataSource,
                                          public QKSelectableTableViewDelegate {
  QK_OBJECT(QKBaseEditableTableViewController)

 public:
  QKBaseEditableTableViewController() = default;

  const std::shared_ptr<QKBaseEditableTableViewControllerDataSource>& dataSource() const {
    return dataSource_;
  }
  // Leaves multi-select, takes the data source's refresh and swipe choices
  // and reloads; loading is the caller's next step (prepareData).
  void reloadDataSource(const std::shared_ptr<QKBaseEditableTableViewControllerDataSource>& source,
                        bool animated);

  // The table, a QKSelectableTableView.
  std::shared_ptr<QKSelectableTableView> selectableTableView();

  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable);
  bool isSelecting() const { return selecting_; }
  void setSelecting(bool selecting);
  bool isEditing() const { return editing_; }
  void setEditing(bool editing);

  const std::vector<std::shared_ptr<QKBottomToolBarItem>>& bottomBarItems() const {
    return bottomBarItems_;
  }
  const std::shared_ptr<platform::UIBarButtonItem>& cancelButtonItem();
  const std::shared_ptr<platform::UIBarButtonItem>& checkAllButtonItem();
  // Its custom view is the 30 x 30 button; subclasses place it.
  const std::shared_ptr<platform::UIBarButtonItem>& editButton();
  const std::shared_ptr<QKBottomToolBar>& bottomToolBar();

  std::vector<platform::ObjectPtr> selectedDatas();

  void editButtonTaped();
  void cancelButtonTaped();
  void checkAllButtonTaped();

  // The bar outside multi-select.
  virtual std::vector<std::shared_ptr<platform::UIBarButtonItem>> leftNavBarItems() { return {}; }
  virtual std::vector<std::shared_ptr<platform::UIBarButtonItem>> rightNavBarItems() { return {}; }
  virtual std::string navTitle() { return title(); }

  void prepare() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void didStartRefresh() override;
  void didStartLoadMoreIsComplete(bool complete) override;
  void didReloadData() override;
  void didReLogin() override;
  std::shared_ptr<platform::UIImage> imageWhenNoData() override;
  Text contentTitleWhenNoData() override;
  float verticalOffset() override;

  // Tool bar.
  long numberOfItemsAtBottomToolBar(QKBottomToolBar&) override;
  std::shared_ptr<QKBottomToolBarItem> bottomToolBarItemAtIndex(QKBottomToolBar&,
                                                                long index) override;
  void bottomToolBarTapItem(QKBottomToolBar&,
                            const std::shared_ptr<QKBottomToolBarItem>& item,
                            long index) override;

  // Selectable table. The plain table's members of the same names stay visible.
  using QKBaseTableViewController::numberOfSectionsInTableView;
  using QKBaseTableViewController::tableViewCellForRowAtIndexPath;
  using QKBaseTableViewController::tableViewHeightForHeaderInSection;
  using QKBaseTableViewController::tableViewHeightForRowAtIndexPath;
  using QKBaseTableViewController::tableViewViewForHeaderInSection;
  std::optional<std::vector<platform::ObjectPtr>> tableViewDatasInSection(QKSelectableTableView&,
                                                                          long section) override;
  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView&,
      const platform::NSIndexPath& path) override;
  std::optional<long> numberOfSectionsInTableView(QKSelectableTableView&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(QKSelectableTableView&,
                                                         const platform::NSIndexPath&) override;
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> tableViewSwipeButtonsForCell(
      QKSelectableTableView&,
      QKSelectableTableViewCell&,
      const platform::NSIndexPath&) override;
  void tableViewDidSelectedCell(QKSelectableTableView&,
                                QKSelectableTableViewCell*,
                                const platform::NSIndexPath&) override;
  void tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&,
                                             unsigned long,
                                             QKSelectableTableViewCell&,
                                             const std::optional<platform::NSIndexPath>&) override;
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(QKSelectableTableView&,
                                                                    long) override;
  std::optional<double> tableViewHeightForHeaderInSection(QKSelectableTableView&, long) override;
  void tableViewDidSelectingChanged(QKSelectableTableView&, bool selecting) override;
  void tableViewDidSelectedStateChanged(QKSelectableTableView&, unsigned long state) override;
  void tableViewDidSelectChangedForCell(QKSelectableTableView&,
                                        bool,
                                        QKSelectableTableViewCell*,
                                        const std::optional<platform::NSIndexPath>&) override;
  void scrollViewDidScroll(QKSelectableTableView& table) override;
  void scrollViewWillBeginDragging(QKSelectableTableView& table) override;

  using QKBaseTableViewController::scrollViewDidScroll;
  using QKBaseTableViewController::scrollViewWillBeginDragging;

 protected:
  std::shared_ptr<platform::UITableView> makeTableView() override;
  // The status bar's height, or where it would stand when hidden.
  double statusBarHeight() const;
  // Pins `bar` under a large-title bar `navigationBarHeight` high and moves
  // the table's top inset with it, so the rows start below both; a table
  // scrolled to its top stays there.
  void layoutPinnedBar(platform::UIView& bar, double barHeight, double navigationBarHeight);

 private:
  void refreshTitle();
  void refreshBottomToolBar();
  QKSelectionModeControls& selectionControls();

  std::shared_ptr<QKBaseEditableTableViewControllerDataSource> dataSource_;
  bool selectable_ = false;
  bool selecting_ = false;
  bool editing_ = false;
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomBarItems_;
  std::unique_ptr<QKSelectionModeControls> selectionControls_;
  std::shared_ptr<platform::UIBarButtonItem> editButton_;
  double pinnedBarInset_ = 0;
};
