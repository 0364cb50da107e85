#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITableViewHeaderFooterView.h"

namespace platform {

class UITableView;

enum class UITableViewStyle { Plain = 0, Grouped = 1 };
enum class UITableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class UITableViewCellSeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };
// How inserted and deleted rows come and go.
enum class UITableViewRowAnimation : long {
  Fade = 0,
  Right = 1,
  Left = 2,
  Top = 3,
  Bottom = 4,
  None = 5,
  Middle = 6,
  Automatic = 100,
};

// A height the table works out itself (see UITableView).
inline constexpr CGFloat UITableViewAutomaticDimension = -1;

class UITableViewDataSource {
 public:
  virtual ~UITableViewDataSource() = default;
  virtual long numberOfSectionsInTableView(UITableView&) { return 1; }
  virtual long tableViewNumberOfRowsInSection(UITableView&, long section) = 0;
  virtual std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&,
                                                                          const NSIndexPath&) = 0;
  virtual std::optional<std::string> tableViewTitleForHeaderInSection(UITableView&, long) {
    return std::nullopt;
  }
  virtual std::optional<std::string> tableViewTitleForFooterInSection(UITableView&, long) {
    return std::nullopt;
  }
};

// Every member is optional; the defaults answer as if there were no delegate.
class UITableViewDelegate : public UIScrollViewDelegate {
 public:
  virtual CGFloat tableViewHeightForRowAtIndexPath(UITableView&, const NSIndexPath&);
  virtual CGFloat tableViewHeightForHeaderInSection(UITableView&, long section);
  virtual CGFloat tableViewHeightForFooterInSection(UITableView&, long section);
  virtual std::shared_ptr<UIView> tableViewViewForHeaderInSection(UITableView&, long) {
    return nullptr;
  }
  virtual std::shared_ptr<UIView> tableViewViewForFooterInSection(UITableView&, long) {
    return nullptr;
  }
  virtual void tableViewWillDisplayCellForRowAtIndexPath(UITableView&,
                                                         UITableViewCell&,
                                                         const NSIndexPath&) {}
  // The row to select in place of the given one, or nullopt for none.
  virtual std::optional<NSIndexPath> tableViewWillSelectRowAtIndexPath(UITableView&,
                                                                       const NSIndexPath& path) {
    return path;
  }
  virtual void tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath&) {}
  virtual void tableViewDidDeselectRowAtIndexPath(UITableView&, const NSIndexPath&) {}
};

// Rows in sections, from a data source, in a vertical scroll view. The table
// asks for the cells of the rows it shows, at layout (and whenever cells are
// asked for after a change), and keeps the cells that scroll out for reuse by
// identifier. Heights come from the delegate, else from rowHeight (44) and
// the section header and footer heights; an automatic header or footer
// height is its view's height, 28 for a title, and else 0 in a plain table
// and 18 in a grouped one. Updates of rows reload the whole table at once.
class UITableView : public UIScrollView {
  QK_OBJECT(UITableView)

 public:
  explicit UITableView(const CGRect& frame = {}, UITableViewStyle style = UITableViewStyle::Plain);

  UITableViewStyle style() const { return style_; }

  UITableViewDataSource* dataSource() const;
  UITableViewDelegate* delegate() const;
  // Both held weakly; the delegate is the scroll view's delegate as well.
  void setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource);
  void setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate);

  CGFloat rowHeight() const { return rowHeight_; }
  void setRowHeight(CGFloat height);
  CGFloat estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(CGFloat height) { estimatedRowHeight_ = height; }
  CGFloat sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(CGFloat height);
  CGFloat sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(CGFloat height);

  // Above the first section and below the last, at their own heights.
  const std::shared_ptr<UIView>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<UIView> view);
  const std::shared_ptr<UIView>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<UIView> view);

  UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(UITableViewCellSeparatorStyle style) { separatorStyle_ = style; }
  // A light grey unless set.
  const std::optional<UIColor>& separatorColor() const { return separatorColor_; }
  void setSeparatorColor(std::optional<UIColor> color) { separatorColor_ = color; }
  const UIEdgeInsets& separatorInset() const { return separatorInset_; }
  void setSeparatorInset(const UIEdgeInsets& insets) { separatorInset_ = insets; }
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

  // Forgets the counts, heights and cells, and asks again.
  void reloadData();
  void reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& paths);
  void reloadSections(const std::vector<long>& sections);
  // The rows show their end state at once; the animation asked for is kept
  // (lastRowAnimation) for what looks at the table.
  void insertRowsAtIndexPaths(const std::vector<NSIndexPath>& paths,
                              UITableViewRowAnimation animation = UITableViewRowAnimation::Automatic);
  void deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& paths,
                              UITableViewRowAnimation animation = UITableViewRowAnimation::Automatic);
  // The animation of the last insertion or deletion of rows; none before one.
  std::optional<UITableViewRowAnimation> lastRowAnimation() const { return lastRowAnimation_; }
  void beginUpdates() {}
  void endUpdates() { reloadData(); }

  long numberOfSections();
  long numberOfRowsInSection(long section);

  // In the table's content coordinates; empty for a row that is not there.
  CGRect rectForRowAtIndexPath(const NSIndexPath& path);
  CGRect rectForHeaderInSection(long section);
  CGRect rectForFooterInSection(long section);
  std::optional<NSIndexPath> indexPathForRowAtPoint(const CGPoint& point);

  // Only the rows on show have cells.
  std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const NSIndexPath& path);
  std::vector<std::shared_ptr<UITableViewCell>> visibleCells();
  std::vector<NSIndexPath> indexPathsForVisibleRows();
  std::optional<NSIndexPath> indexPathForCell(const UITableViewCell& cell);
  // The header or footer view on show for the section, if any.
  std::shared_ptr<UIView> headerViewForSection(long section);
  std::shared_ptr<UIView> footerViewForSection(long section);

  // A cell kept for reuse, made ready by prepareForReuse; nullptr when none.
  std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // As above, else a new one from the factory registered for the identifier
  // (a programming error without one).
  std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                     const NSIndexPath& path);
  using CellFactory =
      std::function<std::shared_ptr<UITableViewCell>(const std::string& identifier)>;
  void registerCellFactory(const std::string& identifier, CellFactory factory);
  // Cells of the class, made with (default style, identifier).
  template <class Cell>
  void registerClassForCellReuseIdentifier(const std::string& identifier) {
    registerCellFactory(identifier, [](const std::string& id) {
      return std::make_shared<Cell>(UITableViewCellStyle::Default, id);
    });
  }
  // Cells whose constructor takes an argument first: made with (it, default
  // style, identifier).
  template <class Cell, class MadeWith>
  void registerClassForCellReuseIdentifier(const std::string& identifier, MadeWith madeWith) {
    registerCellFactory(identifier, [madeWith = std::move(madeWith)](const std::string& id) {
      return std::make_shared<Cell>(madeWith, UITableViewCellStyle::Default, id);
    });
  }

  // Section header and footer views, kept for reuse by identifier once a
  // reload lets them go: a kept one made ready by prepareForReuse, else a
  // new one from the factory registered for the identifier, else nullptr.
  std::shared_ptr<UITableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(
      const std::string& identifier);
  using HeaderFooterViewFactory =
      std::function<std::shared_ptr<UITableViewHeaderFooterView>(const std::string& identifier)>;
  void registerHeaderFooterViewFactory(const std::string& identifier,
                                       HeaderFooterViewFactory factory);
  // Views of the class, made with the identifier.
  template <class View>
  void registerClassForHeaderFooterViewReuseIdentifier(const std::string& identifier) {
    registerHeaderFooterViewFactory(
        identifier, [](const std::string& id) { return std::make_shared<View>(id); });
  }

  // In code: the delegate hears nothing.
  void selectRowAtIndexPath(std::optional<NSIndexPath> path,
                            bool animated,
                            UITableViewScrollPosition position);
  void deselectRowAtIndexPath(const NSIndexPath& path, bool animated);
  const std::optional<NSIndexPath>& indexPathForSelectedRow() const { return selected_; }
  // What a finger's tap on a row does: when the table allows selection and
  // a finger can reach it, the delegate may redirect or refuse the row, the
  // row selected before is deselected (the delegate told), then the row is
  // selected and the delegate told. Answers the row selected.
  std::optional<NSIndexPath> selectRowByTouch(const NSIndexPath& path);

  void scrollToRowAtIndexPath(const NSIndexPath& path,
                              UITableViewScrollPosition position,
                              bool animated);

  void layoutSubviews() override;
  // Without a background colour: the platform's white, or the grouped
  // style's grey.
  void drawRect(const CGRect& rect) const override;

 protected:
  void contentOffsetDidChange() override;

 private:
  struct Section {
    long rowCount() const { return static_cast<long>(rowTops.size()); }
    // The first row that may reach down past `y`: every row above it ends
    // at or above `y`, as the tops only grow.
    size_t firstRowEndingBelow(CGFloat y) const;
    // The end of the rows that start above `y`.
    size_t endOfRowsStartingAbove(CGFloat y) const;

    CGFloat top = 0;  // of the header
    CGFloat headerHeight = 0;
    std::vector<CGFloat> rowTops;
    std::vector<CGFloat> rowHeights;
    CGFloat footerTop = 0;
    CGFloat footerHeight = 0;
    std::optional<std::string> headerTitle;
    std::optional<std::string> footerTitle;
    std::shared_ptr<UIView> headerView;
    std::shared_ptr<UIView> footerView;
  };

  // Counts and heights, once per reload.
  void updateGeometry();
  // Brings the cells and section views on show in line with the offset.
  void updateVisibleViews();
  // updateVisibleViews unless the views on show are up to date (which they
  // never are while the geometry is not: a reload clears both).
  void ensureVisibleViews();
  void enqueue(std::shared_ptr<UITableViewCell> cell);
  void enqueueHeaderFooterView(const std::shared_ptr<UIView>& view);
  CGFloat resolvedHeaderHeight(long section, const Section& s, bool header);
  const Section* sectionAt(long section);

  UITableViewStyle style_;
  std::weak_ptr<UITableViewDataSource> dataSource_;
  std::weak_ptr<UITableViewDelegate> delegate_;
  CGFloat rowHeight_ = 44;
  CGFloat estimatedRowHeight_ = 0;
  CGFloat sectionHeaderHeight_ = UITableViewAutomaticDimension;
  CGFloat sectionFooterHeight_ = UITableViewAutomaticDimension;
  std::shared_ptr<UIView> tableHeaderView_;
  std::shared_ptr<UIView> tableFooterView_;
  UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyle::SingleLine;
  std::optional<UIColor> separatorColor_ = UIColor::colorWithRed(0.78, 0.78, 0.8);
  UIEdgeInsets separatorInset_{0, 15, 0, 0};
  bool allowsSelection_ = true;

  bool geometryValid_ = false;
  bool visibleValid_ = false;
  std::vector<Section> sections_;
  std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> visible_;
  std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> reusable_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<UITableViewHeaderFooterView>>>
      reusableHeaderFooterViews_;
  std::map<std::string, HeaderFooterViewFactory> headerFooterFactories_;
  std::optional<NSIndexPath> selected_;
  std::optional<UITableViewRowAnimation> lastRowAnimation_;
};

}  // namespace platform
