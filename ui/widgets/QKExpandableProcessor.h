#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UITableViewCell.h"

// Marks on the cells of extra rows: whether a cell is one, its position among
// the extra rows of its row, and the displayed index path of that row. A cell
// never marked reads false, 0 and none. Each setter announces the change to
// key-value observers of "isExpandedCell", "qk_expadedIndex" or
// "qk_expadableCellIndexPath".
bool qk_isExpandedCell(const platform::UITableViewCell& cell);
void qk_setIsExpandedCell(platform::UITableViewCell& cell, bool expanded);
long qk_expadedIndex(const platform::UITableViewCell& cell);
void qk_setExpadedIndex(platform::UITableViewCell& cell, long index);
std::optional<platform::NSIndexPath> qk_expadableCellIndexPath(const platform::UITableViewCell& cell);
void qk_setExpadableCellIndexPath(platform::UITableViewCell& cell,
                                  const platform::NSIndexPath& path);

// The rows a close takes away: the opened rows and their extra rows.
class QKExpandableIndexPathGroup : public platform::Object {
  QK_OBJECT(QKExpandableIndexPathGroup)

 public:
  QKExpandableIndexPathGroup(std::vector<platform::NSIndexPath> expandedIndexPaths,
                             std::vector<platform::NSIndexPath> indexPaths)
      : expandedIndexPaths(std::move(expandedIndexPaths)), indexPaths(std::move(indexPaths)) {}

  std::vector<platform::NSIndexPath> expandedIndexPaths;
  std::vector<platform::NSIndexPath> indexPaths;
};

// The bookkeeping of the rows an expandable table has opened. Two numberings
// meet here: displayed index paths (extra rows included) and the data
// source's (without them). Main thread only.
class QKExpandableProcessor : public platform::Object {
  QK_OBJECT(QKExpandableProcessor)

 public:
  using Cells = std::vector<std::shared_ptr<platform::UITableViewCell>>;

  // One opened row.
  struct Record {
    platform::NSIndexPath indexPath;          // displayed, kept up to date
    platform::NSIndexPath originalIndexPath;  // the data source's, fixed
    Cells expandedCells;
    std::vector<double> expandedHeights;
    bool isSelectable = false;
    long expandedCellCount() const { return static_cast<long>(expandedCells.size()); }
    std::vector<platform::NSIndexPath> expandedIndexPaths() const;
  };

  // The caller makes sure the row is a data-source row not open yet.
  bool insertExpandedCells(Cells cells,
                           std::vector<double> heights,
                           bool selectable,
                           const platform::NSIndexPath& path);
  void deleteExpandedCellsAtIndexPath(const platform::NSIndexPath& path);
  std::shared_ptr<QKExpandableIndexPathGroup> deleteAllIndexPathsInSection(long section);
  std::shared_ptr<QKExpandableIndexPathGroup> deleteAllIndexPaths();

  // The extra row's cell, marked, or a new blank cell that reads as no extra row.
  std::shared_ptr<platform::UITableViewCell> isExpandedCellAtIndexPath(
      const platform::NSIndexPath& path) const;
  bool isExpandableAtIndexPath(const platform::NSIndexPath& path) const;
  bool isSelectableAtIndexPath(const platform::NSIndexPath& path, bool defaultValue) const;
  std::vector<platform::NSIndexPath> indexPathsWhereContainsIndexPath(
      const platform::NSIndexPath& path) const;
  long numberOfExpandedRowsInSection(long section) const;
  // Meaningful for data-source rows only.
  platform::NSIndexPath originalIndexPathWithIndexPath(const platform::NSIndexPath& path) const;
  std::shared_ptr<platform::UITableViewCell> expandedCellAtIndexPath(
      const platform::NSIndexPath& path) const;
  std::optional<double> expandedCellHeightAtIndexPath(const platform::NSIndexPath& path) const;
  platform::NSIndexPath correctedIndexPathWithIndexPath(const platform::NSIndexPath& path) const;

  const std::vector<platform::NSIndexPath>& willRemovedIndexPaths() const { return willRemoved_; }
  // Records by section, each in the order the rows were opened.
  std::map<long, std::vector<std::shared_ptr<Record>>>& expandableDatasPerSection() {
    return sections_;
  }

 private:
  const std::vector<std::shared_ptr<Record>>* recordsOf(long section) const;
  std::shared_ptr<Record> recordAt(const platform::NSIndexPath& path) const;
  // The record and the position of the extra row `path` among its rows.
  std::pair<std::shared_ptr<Record>, size_t> extraRowAt(const platform::NSIndexPath& path) const;

  std::map<long, std::vector<std::shared_ptr<Record>>> sections_;
  std::vector<platform::NSIndexPath> willRemoved_;
};
