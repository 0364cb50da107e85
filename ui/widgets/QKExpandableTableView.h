#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "ui/widgets/QKExpandableProcessor.h"

class QKExpandableTableView;

// The rows of an expandable table, in data-source index paths.
class QKExpandableTableViewDataSource {
 public:
  virtual ~QKExpandableTableViewDataSource() = default;
  virtual std::shared_ptr<platform::UITableViewCell> expandableTableViewCellForRowAtIndexPath(
      QKExpandableTableView&,
      const platform::NSIndexPath&) = 0;
  virtual long expandableTableViewNumberOfRowsInSection(QKExpandableTableView&, long) = 0;
  // None: one section for the table, none for expanding all and initially.
  virtual std::optional<long> numberOfSectionsInExpandableTableView(QKExpandableTableView&) {
    return std::nullopt;
  }
  // None: the row cannot open.
  virtual std::optional<std::vector<std::shared_ptr<platform::UITableViewCell>>>
  expandableTableViewExpandedCellsForRowAtIndexPath(QKExpandableTableView&,
                                                    const platform::NSIndexPath&) {
    return std::nullopt;
  }
  virtual std::optional<std::string> expandableTableViewTitleForHeaderInSection(
      QKExpandableTableView&,
      long) {
    return std::nullopt;
  }
  virtual std::optional<std::string> expandableTableViewTitleForFooterInSection(
      QKExpandableTableView&,
      long) {
    return std::nullopt;
  }
};

// Every member optional.
class QKExpandableTableViewDelegate : public platform::UIScrollViewDelegate {
 public:
  // Data-source index path.
  virtual double expandableTableViewHeightForRowAtIndexPath(QKExpandableTableView&,
                                                            const platform::NSIndexPath&) {
    return 0;
  }
  // One height per extra cell; none: the row cannot open.
  virtual std::optional<std::vector<double>> expandableTableViewHeightsForExpandedRowAtIndexPath(
      QKExpandableTableView&,
      const platform::NSIndexPath&) {
    return std::nullopt;
  }
  // Displayed index paths from here on.
  virtual void expandableTableViewDidSelectRowAtIndexPath(QKExpandableTableView&,
                                                          const platform::NSIndexPath&) {}
  virtual void expandableTableViewDidSelectExpandedRowAtIndexPath(QKExpandableTableView&,
                                                                  const platform::NSIndexPath&) {}
  // The parent row's displayed index path and the extra row's position.
  virtual void expandableTableViewDidSelectExpandedRowAtIndexPathWithExpandedCell(
      QKExpandableTableView&,
      const std::optional<platform::NSIndexPath>&,
      platform::UITableViewCell&,
      long) {}
  virtual void expandableTableViewWillDisplayCell(QKExpandableTableView&,
                                                  platform::UITableViewCell&,
                                                  const platform::NSIndexPath&) {}
  virtual std::shared_ptr<platform::UIView> expandableTableViewViewForHeaderInSection(
      QKExpandableTableView&,
      long) {
    return nullptr;
  }
  virtual double expandableTableViewHeightForHeaderInSection(QKExpandableTableView&, long) {
    return 0;
  }
  virtual std::shared_ptr<platform::UIView> expandableTableViewViewForFooterInSection(
      QKExpandableTableView&,
      long) {
    return nullptr;
  }
  virtual double expandableTableViewHeightForFooterInSection(QKExpandableTableView&, long) {
    return 0;
  }
};

// A row cell with an arrow on the right that turns a quarter turn as its row opens.
class QKExpandableTableViewCell : public platform::UITableViewCell {
  QK_OBJECT(QKExpandableTableViewCell)

 public:
  explicit QKExpandableTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  bool isExpanded() const { return expanded_; }
  bool initialExpansionDisable() const { return initialExpansionDisable_; }
  const std::shared_ptr<platform::UIImageView>& arrorImageView() const { return arrow_; }
  const std::shared_ptr<platform::UIView>& customContentView() const { return custom_; }

  virtual double rightMargin() const { return 15; }
  virtual double widthForArrowImageView() const { return 15; }
  virtual bool isSelectable() const { return false; }
  virtual bool isInitiallyExpanded() const { return false; }
  virtual bool animated() const { return true; }
  virtual double animationDuration() const { return 0.3; }
  bool isInitiallyExpandedInternal() const {
    return !initialExpansionDisable_ && isInitiallyExpanded();
  }

  void open();
  void close();
  void layoutSubviews() override;

 private:
  void turnArrow(double angle);

  bool expanded_ = false;
  bool initialExpansionDisable_ = false;
  std::shared_ptr<platform::UIImageView> arrow_;
  std::shared_ptr<platform::UIView> custom_ = std::make_shared<platform::UIView>();
};

// A plain table whose rows open: a tap inserts the row's extra rows right
// below it, a second tap (or, by expansionStyle, opening another row) takes
// them out. The data source speaks in data-source index paths, taps in
// displayed ones. Main thread only.
class QKExpandableTableView : public platform::UITableView,
                              public platform::UITableViewDataSource,
                              public platform::UITableViewDelegate {
  QK_OBJECT(QKExpandableTableView)

 public:
  explicit QKExpandableTableView(const platform::CGRect& frame = {},
                                 platform::UITableViewStyle style = platform::UITableViewStyle::Plain);

  QKExpandableTableViewDataSource* qk_dataSource() const { return dataSource_.lock().get(); }
  void setQk_dataSource(const std::shared_ptr<QKExpandableTableViewDataSource>& d);
  QKExpandableTableViewDelegate* qk_delegate() const { return delegate_.lock().get(); }
  void setQk_delegate(const std::shared_ptr<QKExpandableTableViewDelegate>& d);
  // 1 closes every open row before opening one, 2 those of the same section.
  long expansionStyle() const { return expansionStyle_; }
  void setExpansionStyle(long style) { expansionStyle_ = style; }
  // How extra rows come and go when animated (from the top unless set);
  // without animation they come and go with none (5).
  long expansionAnimation() const { return expansionAnimation_; }
  void setExpansionAnimation(long animation) { expansionAnimation_ = animation; }
  bool autoRemoveSelection() const { return autoRemoveSelection_; }
  void setAutoRemoveSelection(bool remove) { autoRemoveSelection_ = remove; }
  QKExpandableProcessor& processor() { return processor_; }

  void expandAll() { expandAllAnimated(true); }
  void expandAllAnimated(bool animated);
  void expandCellAtIndexPath(const platform::NSIndexPath& path, bool animated = true);
  void collapseCellAtIndexPath(const platform::NSIndexPath& path, bool animated = true);
  std::vector<platform::NSIndexPath> collapseIndexPathsInSection(long section, bool animated = true);
  std::vector<platform::NSIndexPath> collapseAllIndexPaths(bool animated = true);
  void collapseAll(bool animated = true) { collapseAllIndexPaths(animated); }
  void collapseAllInSection(long section, bool animated = true) {
    collapseIndexPathsInSection(section, animated);
  }
  // Closes and opens again, animated, the open rows whose cells are on show
  // at these displayed index paths, so that their extra rows are asked anew.
  void reloadExpandableExpandedCellsWithIndexPaths(const std::vector<platform::NSIndexPath>& paths);
  // The same for these cells: those that have a row and are open.
  void reloadExpandableExpandedCells(const std::vector<std::shared_ptr<QKExpandableTableViewCell>>& cells);
  // Asks the data source for the extra cells of every open row again.
  void reloadData();
  void layoutSubviews() override;

  long numberOfSectionsInTableView(platform::UITableView&) override;
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView&,
      const platform::NSIndexPath&) override;
  std::optional<std::string> tableViewTitleForHeaderInSection(platform::UITableView&,
                                                              long) override;
  std::optional<std::string> tableViewTitleForFooterInSection(platform::UITableView&,
                                                              long) override;
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView&,
                                                                    long) override;
  double tableViewHeightForHeaderInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UIView> tableViewViewForFooterInSection(platform::UITableView&,
                                                                    long) override;
  double tableViewHeightForFooterInSection(platform::UITableView&, long section) override;
  double tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                          const platform::NSIndexPath&) override;
  void tableViewWillDisplayCellForRowAtIndexPath(platform::UITableView&,
                                                 platform::UITableViewCell&,
                                                 const platform::NSIndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView&,
                                        const platform::NSIndexPath&) override;
  // Scrolling, forwarded with the table as the scroll view.
  void scrollViewDidScroll(platform::UIScrollView&) override;
  void scrollViewWillBeginDragging(platform::UIScrollView&) override;
  void scrollViewDidEndDragging(platform::UIScrollView&, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::UIScrollView&) override;
  void scrollViewDidEndScrollingAnimation(platform::UIScrollView&) override;

 private:
  QKExpandableTableViewCell* expandableCellAt(const platform::NSIndexPath& path);
  void openRow(const platform::NSIndexPath& path, bool animated);
  platform::UITableViewRowAnimation rowAnimation(bool animated) const;

  std::weak_ptr<QKExpandableTableViewDataSource> dataSource_;
  std::weak_ptr<QKExpandableTableViewDelegate> delegate_;
  long expansionStyle_ = 1;
  long expansionAnimation_ = static_cast<long>(platform::UITableViewRowAnimation::Top);
  bool autoRemoveSelection_ = false;
  QKExpandableProcessor processor_;
};
