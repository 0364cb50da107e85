#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/SwipeTableCell.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "ui/widgets/QKSelectableRows.h"
#include "ui/widgets/QKSelectableTableViewCell.h"

class QKSelectableTableView;

// The checked flag a selectable table keeps on each of its data objects, so
// that a check survives reloads and cell reuse; false when never set.
bool isLst_checked(const platform::Object& object);
void setLst_checked(const platform::Object& object, bool checked);

// The aggregate selection of a selectable table or grid.
enum QKSelectedState : unsigned long {
  QKSelectedStateSome = 0,
  QKSelectedStateAll = 1,
  QKSelectedStateNone = 2,
};

// What a data source does not answer (nullopt, nullptr) takes the table's
// default.
class QKSelectableTableViewDataSource {
 public:
  virtual ~QKSelectableTableViewDataSource() = default;
  // The data objects of the section, one per row; none: the section is empty.
  virtual std::optional<std::vector<platform::ObjectPtr>> tableViewDatasInSection(
      QKSelectableTableView&,
      long /*section*/) {
    return std::nullopt;
  }
  virtual std::shared_ptr<QKSelectableTableViewCell> tableViewCellForRowAtIndexPath(
      QKSelectableTableView&,
      const platform::NSIndexPath&) {
    return nullptr;
  }
  virtual std::optional<long> numberOfSectionsInTableView(QKSelectableTableView&) {
    return std::nullopt;
  }
  virtual std::optional<std::string> tableViewTitleForHeaderInSection(QKSelectableTableView&,
                                                                      long) {
    return std::nullopt;
  }
  virtual std::optional<std::string> tableViewTitleForFooterInSection(QKSelectableTableView&,
                                                                      long) {
    return std::nullopt;
  }
};

// Every member optional; the table argument is always the selectable table.
class QKSelectableTableViewDelegate {
 public:
  virtual ~QKSelectableTableViewDelegate() = default;
  virtual void tableViewWillDisplayCellForRowAtIndexPath(QKSelectableTableView&,
                                                         platform::UITableViewCell&,
                                                         const platform::NSIndexPath&) {}
  // None: the table's rowHeight; headers and footers 0.
  virtual std::optional<double> tableViewHeightForRowAtIndexPath(QKSelectableTableView&,
                                                                 const platform::NSIndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<double> tableViewHeightForHeaderInSection(QKSelectableTableView&, long) {
    return std::nullopt;
  }
  virtual std::optional<double> tableViewHeightForFooterInSection(QKSelectableTableView&, long) {
    return std::nullopt;
  }
  virtual std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(QKSelectableTableView&,
                                                                            long) {
    return nullptr;
  }
  virtual std::shared_ptr<platform::UIView> tableViewViewForFooterInSection(QKSelectableTableView&,
                                                                            long) {
    return nullptr;
  }
  virtual void tableViewDidSelectedStateChanged(QKSelectableTableView&, unsigned long /*state*/) {}
  virtual void tableViewDidSelectingChanged(QKSelectableTableView&, bool /*selecting*/) {}
  // A tap in selection mode toggled the row.
  virtual void tableViewDidSelectChangedForCell(QKSelectableTableView&,
                                                bool /*checked*/,
                                                QKSelectableTableViewCell*,
                                                const std::optional<platform::NSIndexPath>&) {}
  // A tap outside selection mode; opening the item is the delegate's affair.
  virtual void tableViewDidSelectedCell(QKSelectableTableView&,
                                        QKSelectableTableViewCell*,
                                        const platform::NSIndexPath&) {}
  // Asked each time a cell is configured; none: no swipe buttons.
  virtual std::optional<std::vector<std::shared_ptr<platform::UIButton>>>
  tableViewSwipeButtonsForCell(QKSelectableTableView&,
                               QKSelectableTableViewCell&,
                               const platform::NSIndexPath&) {
    return std::nullopt;
  }
  virtual void tableViewDidTapedSwipeButtonWithIndex(QKSelectableTableView&,
                                                     unsigned long /*index*/,
                                                     QKSelectableTableViewCell&,
                                                     const std::optional<platform::NSIndexPath>&) {}
  virtual void scrollViewWillBeginDragging(QKSelectableTableView&) {}
  virtual void scrollViewDidEndDragging(QKSelectableTableView&, bool /*willDecelerate*/) {}
  virtual void scrollViewDidEndDecelerating(QKSelectableTableView&) {}
  virtual void scrollViewDidEndScrollingAnimation(QKSelectableTableView&) {}
  virtual void scrollViewDidScroll(QKSelectableTableView&) {}
  virtual void didEndScrollingAtTableView(QKSelectableTableView&) {}
};

// The table behind most lists: rows are the data objects its data source
// gives per section, each shown in a QKSelectableTableViewCell. In selection
// mode a tap toggles the row's check (kept on the data object) instead of
// opening it; outside it a row offers the delegate's swipe buttons. When
// selectable, a row swipe to the right enters selection mode and one to
// the left leaves it. The table is its own platform data source and
// delegate: screens talk to it through qk_dataSource and qk_delegate only.
// Main thread only.
class QKSelectableTableView : public platform::UITableView,
                              public platform::UITableViewDataSource,
                              public platform::UITableViewDelegate,
                              public platform::SwipeTableCellDelegate {
  QK_OBJECT(QKSelectableTableView)

 public:
  explicit QKSelectableTableView(const platform::CGRect& frame = {},
                                 platform::UITableViewStyle style = platform::UITableViewStyle::Plain);

  QKSelectableTableViewDataSource* qk_dataSource() const { return dataSource_.lock().get(); }
  // Both held weakly.
  void setQk_dataSource(const std::shared_ptr<QKSelectableTableViewDataSource>& source);
  QKSelectableTableViewDelegate* qk_delegate() const { return delegate_.lock().get(); }
  void setQk_delegate(const std::shared_ptr<QKSelectableTableViewDelegate>& delegate);

  // Whether row swipes may switch selection mode; setSelecting is not bound by it.
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable) { selectable_ = selectable; }
  bool isSelecting() const { return selecting_; }
  void setSelecting(bool selecting);
  unsigned long selectedState() const { return selectedState_; }
  void setSelectedState(unsigned long state);

  // Key: the section number as decimal text.
  const std::map<std::string, std::vector<platform::ObjectPtr>>& datas() const {
    return rows_.datas();
  }

  // Rebuilds the rows from the data source, then reloads.
  void reloadData();
  void selectAllCells();
  void deSelectAllCells();
  std::vector<platform::ObjectPtr> allDatas() const;
  std::vector<platform::ObjectPtr> selectedDatas() const;

  // Platform data source and delegate.
  long numberOfSectionsInTableView(platform::UITableView&) override;
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView&,
      const platform::NSIndexPath& path) override;
  std::optional<std::string> tableViewTitleForHeaderInSection(platform::UITableView&,
                                                              long section) override;
  std::optional<std::string> tableViewTitleForFooterInSection(platform::UITableView&,
                                                              long section) override;
  double tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                          const platform::NSIndexPath& path) override;
  double tableViewHeightForHeaderInSection(platform::UITableView&, long section) override;
  double tableViewHeightForFooterInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView&,
                                                                    long section) override;
  std::shared_ptr<platform::UIView> tableViewViewForFooterInSection(platform::UITableView&,
                                                                    long section) override;
  void tableViewWillDisplayCellForRowAtIndexPath(platform::UITableView&,
                                                 platform::UITableViewCell& cell,
                                                 const platform::NSIndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView&,
                                        const platform::NSIndexPath& path) override;
  void scrollViewDidScroll(platform::UIScrollView&) override;
  void scrollViewWillBeginDragging(platform::UIScrollView&) override;
  void scrollViewDidEndDragging(platform::UIScrollView&, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::UIScrollView&) override;
  void scrollViewDidEndScrollingAnimation(platform::UIScrollView&) override;

  // Swipe cell delegate: only the right-hand buttons, and not while selecting.
  bool swipeTableCellCanSwipe(platform::SwipeTableCell&, platform::SwipeDirection) override;
  bool swipeTableCellTappedButtonAtIndex(platform::SwipeTableCell& cell,
                                         long index,
                                         platform::SwipeDirection,
                                         bool) override;

 private:
  void rebuildDatas();
  platform::ObjectPtr dataAtIndexPath(const std::optional<platform::NSIndexPath>& path) const;
  void handleCellSwipWithDirection(unsigned long direction);
  void refreshSelectState();
  void setVisableCellsSelecting(bool selecting, bool animated);
  void setVisableCellsChecked(bool checked, bool animated);
  void checkAll(bool checked);
  void adoptAsPlatformSource();

  std::weak_ptr<QKSelectableTableViewDataSource> dataSource_;
  std::weak_ptr<QKSelectableTableViewDelegate> delegate_;
  bool selectable_ = true;
  bool selecting_ = false;
  unsigned long selectedState_ = QKSelectedStateSome;
  bool rebuiltForReload_ = false;
  QKSelectableRows rows_{isLst_checked, setLst_checked};
};
