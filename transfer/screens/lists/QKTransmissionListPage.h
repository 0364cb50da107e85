/*
 * Sets out both directions of talk between a container and its transfer pages: the container
 * drives a page through the protocol, and the page reports back through optional delegate
 * callbacks. The common page class turns table events into those reports and passes questions
 * about rows to a source, which the two concrete pages supply through source(). Edit state lives
 * in the table, while the editable flag is kept in the page and set by the source as the list
 * empties or fills. The delegate is held weakly, so something else must keep it alive.
 */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "server/api/QKUserContextClient.h"
#include "transfer/screens/lists/QKFileTransmissionDownloadDataSource.h"
#include "transfer/screens/lists/QKFileTransmissionUploadDataSource.h"
#include "ui/screens/QKBaseTableViewController.h"
#include "ui/widgets/QKScrollPageProtocols.h"
#include "ui/widgets/QKSelectableTableView.h"

// Declared ahead because the delegate's callbacks take the page by reference and the page class
// comes after them.
class QKTransmissionListPage;

// What a page of the older transfer container reports; every member
// optional, the reporting page first.
class QKTransmissionViewControllerDelegate {
 public:
  virtual ~QKTransmissionViewControllerDelegate() = default;
  // One row chosen or let go in edit mode; the container needs neither.
  virtual void subViewControllerDidSelectedAnItem(QKTransmissionListPage&, const platform::ObjectPtr&,
                                                  const platform::NSIndexPath&) {}
  virtual void subViewControllerDidUnSelectedAnItem(QKTransmissionListPage&, const platform::ObjectPtr&,
                                                    const platform::NSIndexPath&) {}
  // Carries the whole selection, not the difference. It also follows changes of edit state, so the
  // same list may arrive twice in a row.
  virtual void subViewControllerDidSelectedItemsChanged(QKTransmissionListPage&,
                                                        const std::vector<platform::ObjectPtr>&) {}
  // True when the table starts selecting, false when it stops.
  virtual void subViewControllerDidEditStateChanged(QKTransmissionListPage&, bool) {}
  // 0 some selected, 1 all, 2 none.
  virtual void subViewControllerDidSelectedStateChanged(QKTransmissionListPage&, unsigned long) {}
  // Sent when the flag really changes, not on each reload of the list.
  virtual void subViewControllerDidEditableChange(QKTransmissionListPage&, bool) {}
  // Carries no items; the receiver fetches them with bottomToolBarItems(), whose enabled states
  // have just been refreshed.
  virtual void didBottomBarReloadedAtSubViewController(QKTransmissionListPage&) {}
};

// What the container asks of its pages.
class QKTransmissionViewControllerProtocol {
 public:
  virtual ~QKTransmissionViewControllerProtocol() = default;
  virtual void setEditing(bool editing) = 0;
  virtual bool isEditing() = 0;
  // Whether the list has something to edit, which is separate from whether it is being edited now.
  virtual bool isEditable() = 0;
  virtual void selectAll() = 0;
  virtual bool isAllSelected() = 0;
  virtual void unSelectAll() = 0;
  virtual bool isAllUnSelected() = 0;
  virtual std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomToolBarItems() = 0;
  virtual void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) = 0;
  virtual void reloadData() = 0;
};

// One page of the older container: one transfer list in a selectable table
// of its own, whose rows, taps, swipes, headers and actions are those of
// the transfer screen's list. Its edit state is its table's selecting
// state, reported to the container. Main thread only.
class QKTransmissionListPage : public QKBaseTableViewController,
                               public QKSelectableTableViewDataSource,
                               public QKSelectableTableViewDelegate,
                               public QKScrollPageControllerContentSubViewControllerDelegate,
                               public QKTransmissionViewControllerProtocol,
                               public virtual QKUserContextClient {
  QK_OBJECT(QKTransmissionListPage)

 public:
  using List = QKFileTransmissionListDataSource::List;

  // The raw pointer does not keep the delegate alive, so use it at once and do not store it. It is
  // null when no delegate is set or the delegate is gone.
  QKTransmissionViewControllerDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKTransmissionViewControllerDelegate>& d) { delegate_ = d; }
  // The screen that shows the page, which presents its alerts: the
  // container, else the page itself.
  std::shared_ptr<platform::UIViewController> presenter();
  // The list shown (tests set their own before the page loads).
  void setTransmission(List list) { source()->setTransmission(std::move(list)); }

  std::shared_ptr<QKSelectableTableView> selectableTableView();
  // Like the two section view accessors below, this goes through source(), so calling it early
  // makes the source.
  const std::shared_ptr<QKTransmissionTableViewSource>& dataSource() { return source()->dataSource(); }
  const std::shared_ptr<QKTransmissionLoadingSectionView>& loadingSectionView() {
    return source()->loadingSectionView();
  }
  const std::shared_ptr<QKTransmissionCompletedSectionView>& completedSectionView() {
    return source()->completedSectionView();
  }
  // Public because the page's source calls it from showListState(), and the source is not derived
  // from the page.
  void setEditable(bool editable);

  // QKTransmissionViewControllerProtocol.
  void setEditing(bool editing) override;
  bool isEditing() override;
  bool isEditable() override { return editable_; }
  void selectAll() override;
  bool isAllSelected() override;
  void unSelectAll() override;
  bool isAllUnSelected() override;
  std::vector<std::shared_ptr<QKBottomToolBarItem>> bottomToolBarItems() override;
  void bottomBarTapedWithItem(const std::shared_ptr<QKBottomToolBarItem>& item) override;
  // Reloads the list's source; the table's edit state is not touched here.
  void reloadData() override { source()->reloadData(); }

  void prepare() override;
  std::shared_ptr<platform::UIView> attechedContainerView() override { return tableView(); }
  // The picture and title for an empty list come from the source, so the download and upload pages
  // can differ without overriding these.
  std::shared_ptr<platform::UIImage> imageWhenNoData() override { return source()->imageWhenNoData(); }
  Text contentTitleWhenNoData() override { return source()->contentTitleWhenNoData(); }

  // The selectable table, passed on to the list.
  using QKBaseTableViewController::numberOfSectionsInTableView;
  using QKBaseTableViewController::tableViewCellForRowAtIndexPath;
  using QKBaseTableViewController::tableViewHeightForHeaderInSection;
  using QKBaseTableViewController::tableViewHeightForRowAtIndexPath;
  using QKBaseTableViewController::tableViewViewForHeaderInSection;
  using QKBaseTableViewController::scrollViewDidScroll;
  using QKBaseTableViewController::scrollViewWillBeginDragging;
  std::optional<std::vector<platform::ObjectPtr>> tableViewDatasInSection(QKSelectableTableView&, long) override;
  // The base class has a method of this name for a plain table. Declaring this overload would hide
  // it, and the using lines above keep both visible; the same holds for the other names listed
  // there.
  std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(QKSelectableTableView&,
                                                                            const platform::NSIndexPath&) override;
  std::optional<long> numberOfSectionsInTableView(QKSelectableTableView&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(QKSelectableTableView&,
                                                         const platform::NSIndexPath&) override;
  std::optional<std::vector<std::shared_ptr<platform::UIButton>>> tableViewSwipeButtonsForCell(
      QKSelectableTableView&, QKSelectableTableViewCell&, const platform::NSIndexPath&) override;
  void tableViewDidSelectedCell(QKSelectableTableView&, QKSelectableTableViewCell*,
                                const platform::NSIndexPath&) override;
  // The path is optional and an empty one is passed on as it is, leaving the source to decide what
  // a swipe tap without a position means.
  void tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&, unsigned long, QKSelectableTableViewCell&,
                                             const std::optional<platform::NSIndexPath>&) override;
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(QKSelectableTableView&, long) override;
  std::optional<double> tableViewHeightForHeaderInSection(QKSelectableTableView&, long) override;
  void tableViewDidSelectingChanged(QKSelectableTableView&, bool selecting) override;
  void tableViewDidSelectedStateChanged(QKSelectableTableView&, unsigned long state) override;
  void tableViewDidSelectChangedForCell(QKSelectableTableView&, bool, QKSelectableTableViewCell*,
                                        const std::optional<platform::NSIndexPath>&) override;

 protected:
  // The list's data source, made by the page's kind.
  virtual const std::shared_ptr<QKFileTransmissionListDataSource>& source() = 0;
  // Calls source(), which is pure virtual in this class, so it must not run from this class's
  // constructor.
  std::shared_ptr<platform::UITableView> makeTableView() override;
  // Called after a change of edit state, of selection state or of a single row, so those three
  // paths report in the same order.
  void _reloadBottomToolBar();

 private:
  // Weak, so a container that owns its pages and is also their delegate can still be freed.
  std::weak_ptr<QKTransmissionViewControllerDelegate> delegate_;
  // Stays false until the source first reports a list with items.
  bool editable_ = false;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// The older download page: the download list without "Third party opens".
class QKTransmissionDownloadViewController : public QKTransmissionListPage {
  QK_OBJECT(QKTransmissionDownloadViewController)

 public:
  // The same object as source() under its own type, for callers that need what the download source
  // adds.
  std::shared_ptr<QKFileTransmissionDownloadDataSource> listDataSource();

 protected:
  const std::shared_ptr<QKFileTransmissionListDataSource>& source() override;

 private:
  // Kept under the base type because source() returns a reference to it. A pointer of the derived
  // type would need a converted temporary, and a reference to that would dangle.
  std::shared_ptr<QKFileTransmissionListDataSource> source_;

 public:
  // The virtual base is initialised by the class actually built, and the page class's own
  // initialiser for it is skipped then. Hence the context is given to both.
  explicit QKTransmissionDownloadViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKTransmissionListPage(context) {}
};

// The older upload page.
class QKTransmissionUploadViewController : public QKTransmissionListPage {
  QK_OBJECT(QKTransmissionUploadViewController)

 public:
  std::shared_ptr<QKFileTransmissionUploadDataSource> listDataSource();

 protected:
  // Returns a reference to the member below, so it stays valid as long as the page does.
  const std::shared_ptr<QKFileTransmissionListDataSource>& source() override;

 private:
  std::shared_ptr<QKFileTransmissionListDataSource> source_;

 public:
  // Passes the context twice for the same reason as the download page.
  explicit QKTransmissionUploadViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKTransmissionListPage(context) {}
};
