/*
 * Keeps one record for each opened row, grouped by section in sections_, and answers questions
 * about a path by walking the records of its section. Positions of extra rows are not stored but
 * derived from the record's row and its number of cells, so opening or closing a row only has to
 * shift the records below it. recordAt finds opened rows and extraRowAt finds the rows under them;
 * the public queries build on these two. The free functions keep marks on the cells themselves,
 * which isExpandedCellAtIndexPath refreshes when it hands a cell out.
 */
#include "ui/widgets/QKExpandableProcessor.h"

#include <algorithm>

#include "platform/runtime/AssociatedObjects.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/KeyValueObserving.h"

using namespace platform;

QK_CLASS(QKExpandableIndexPathGroup, Object);
QK_CLASS(QKExpandableProcessor, Object);

namespace {
// Observers register under these very strings, so their spelling has to stay as it is.
const char kIsExpandedCellKey[] = "isExpandedCell";
const char kExpandedIndexKey[] = "qk_expadedIndex";
const char kParentPathKey[] = "qk_expadableCellIndexPath";
}  // namespace

bool qk_isExpandedCell(const UITableViewCell& cell) {
  return getAssociatedObject(cell, kIsExpandedCellKey).as<bool>();
}
// The old value is read before the write, so that observers get both sides of the change, as in "0
// -> 1".
void qk_setIsExpandedCell(UITableViewCell& cell, bool expanded) {
  setObservedAssociatedObject(cell, kIsExpandedCellKey, qk_isExpandedCell(cell), expanded);
}
long qk_expadedIndex(const UITableViewCell& cell) {
  return getAssociatedObject(cell, kExpandedIndexKey).as<long>();
}
void qk_setExpadedIndex(UITableViewCell& cell, long index) {
  setObservedAssociatedObject(cell, kExpandedIndexKey, qk_expadedIndex(cell), index);
}
// An unmarked cell gives no path rather than {0, 0}, which would be a real row.
std::optional<NSIndexPath> qk_expadableCellIndexPath(const UITableViewCell& cell) {
  return getAssociatedObject(cell, kParentPathKey).get<NSIndexPath>();
}
void qk_setExpadableCellIndexPath(UITableViewCell& cell, const NSIndexPath& path) {
  setObservedAssociatedObject(cell, kParentPathKey,
                              observedValue(qk_expadableCellIndexPath(cell)), path);
}

// The extra rows follow their row without a gap: a record at row 1 with two cells gives rows 2 and
// 3, one without cells gives an empty list.
std::vector<NSIndexPath> QKExpandableProcessor::Record::expandedIndexPaths() const {
  std::vector<NSIndexPath> out;
  for (long i = 0; i < expandedCellCount(); ++i) {
    out.push_back({indexPath.section, indexPath.row + 1 + i});
  }
  return out;
}

// Looks up without creating an entry. The result points into sections_ and is good only until that
// section is erased; it may be an empty list, since closing the last row leaves the entry behind.
const std::vector<std::shared_ptr<QKExpandableProcessor::Record>>* QKExpandableProcessor::recordsOf(
    long section) const {
  auto it = sections_.find(section);
  return it == sections_.end() ? nullptr : &it->second;
}

// Matches the displayed path of an opened row; the path of an extra row finds nothing here.
std::shared_ptr<QKExpandableProcessor::Record> QKExpandableProcessor::recordAt(
    const NSIndexPath& path) const {
  if (const auto* records = recordsOf(path.section)) {
    for (const auto& r : *records) {
      if (r->indexPath == path) return r;
    }
  }
  return nullptr;
}

// The position is also 0 when nothing is found, so callers test the record first. With three cells
// under row 5, row 7 gives position 1.
std::pair<std::shared_ptr<QKExpandableProcessor::Record>, size_t>
QKExpandableProcessor::extraRowAt(const NSIndexPath& path) const {
  if (const auto* records = recordsOf(path.section)) {
    for (const auto& r : *records) {
      auto paths = r->expandedIndexPaths();
      auto it = std::find(paths.begin(), paths.end(), path);
      if (it != paths.end()) return {r, static_cast<size_t>(it - paths.begin())};
    }
  }
  return {nullptr, 0};
}

bool QKExpandableProcessor::insertExpandedCells(Cells cells,
                                                std::vector<double> heights,
                                                bool selectable,
                                                const NSIndexPath& path) {
  long n = static_cast<long>(cells.size());
  if (auto it = sections_.find(path.section); it != sections_.end()) {
    for (auto& r : it->second) {
      // Open rows further down make room for the n new rows: opening row 1 with one cell moves an
      // open row 3 to 4.
      if (r->indexPath.row > path.row) r->indexPath.row += n;
    }
  }
  auto record = std::make_shared<Record>();
  record->indexPath = path;
  // Counts only the blocks above the path, so the records shifted just now do not affect it. With
  // two extra rows under row 1, displayed row 5 is the data source's row 3.
  record->originalIndexPath = originalIndexPathWithIndexPath(path);
  record->expandedCells = std::move(cells);
  record->expandedHeights = std::move(heights);
  record->isSelectable = selectable;
  // Appended in opening order, not row order, which is why the loops here look at the whole list
  // instead of stopping at the first larger row.
  sections_[path.section].push_back(std::move(record));
  return true;
}

void QKExpandableProcessor::deleteExpandedCellsAtIndexPath(const NSIndexPath& path) {
  // Emptied first, so that a path without a record leaves no paths of an earlier close behind;
  // collapseCellAtIndexPath takes an empty list as nothing to delete.
  willRemoved_.clear();
  auto it = sections_.find(path.section);
  if (it == sections_.end()) return;
  auto& records = it->second;
  auto found = std::find_if(records.begin(), records.end(),
                            [&](const auto& r) { return r->indexPath == path; });
  if (found == records.end()) return;
  // Paths and count are taken before the erase, which drops the record they come from. They are in
  // the numbering from before the close, the one a row deletion expects.
  willRemoved_ = (*found)->expandedIndexPaths();
  long removed = (*found)->expandedCellCount();
  records.erase(found);
  for (auto& r : records) {
    if (r->indexPath.row > path.row) r->indexPath.row -= removed;
  }
}

// The lists are collected before the section is erased, with both kinds of path in the numbering
// from before the close. Nothing needs shifting, as no record of the section remains.
std::shared_ptr<QKExpandableIndexPathGroup> QKExpandableProcessor::deleteAllIndexPathsInSection(
    long section) {
  std::vector<NSIndexPath> expanded, opened;
  if (const auto* records = recordsOf(section)) {
    for (const auto& r : *records) {
      opened.push_back(r->indexPath);
      auto paths = r->expandedIndexPaths();
      expanded.insert(expanded.end(), paths.begin(), paths.end());
    }
  }
  sections_.erase(section);
  return std::make_shared<QKExpandableIndexPathGroup>(std::move(expanded), std::move(opened));
}

std::shared_ptr<QKExpandableIndexPathGroup> QKExpandableProcessor::deleteAllIndexPaths() {
  std::vector<NSIndexPath> expanded, opened;
  for (const auto& [section, records] : sections_) {
    for (const auto& r : records) {
      opened.push_back(r->indexPath);
      auto paths = r->expandedIndexPaths();
      expanded.insert(expanded.end(), paths.begin(), paths.end());
    }
  }
  sections_.clear();
  return std::make_shared<QKExpandableIndexPathGroup>(std::move(expanded), std::move(opened));
}

// Although const, this writes the marks on the cell. They are set anew on each call because the
// opened row's displayed path can move between calls. Callers tell an extra row by its mark, not
// by a null result.
std::shared_ptr<UITableViewCell> QKExpandableProcessor::isExpandedCellAtIndexPath(
    const NSIndexPath& path) const {
  auto [record, i] = extraRowAt(path);
  if (record && i < record->expandedCells.size() && record->expandedCells[i]) {
    auto cell = record->expandedCells[i];
    qk_setIsExpandedCell(*cell, true);
    qk_setExpadedIndex(*cell, static_cast<long>(i));
    qk_setExpadableCellIndexPath(*cell, record->indexPath);
    return cell;
  }
  return std::make_shared<UITableViewCell>();
}

// Only says that no record sits at the path, so an extra row also answers true;
// expandCellAtIndexPath rules those out first.
bool QKExpandableProcessor::isExpandableAtIndexPath(const NSIndexPath& path) const {
  return recordAt(path) == nullptr;
}

// An extra row has no record of its own and gets the default, whatever its opened row says.
bool QKExpandableProcessor::isSelectableAtIndexPath(const NSIndexPath& path,
                                                    bool defaultValue) const {
  auto record = recordAt(path);
  return record ? record->isSelectable : defaultValue;
}

std::vector<NSIndexPath> QKExpandableProcessor::indexPathsWhereContainsIndexPath(
    const NSIndexPath& path) const {
  auto record = recordAt(path);
  return record ? record->expandedIndexPaths() : std::vector<NSIndexPath>{};
}

long QKExpandableProcessor::numberOfExpandedRowsInSection(long section) const {
  long n = 0;
  if (const auto* records = recordsOf(section)) {
    for (const auto& r : *records) n += r->expandedCellCount();
  }
  return n;
}

NSIndexPath QKExpandableProcessor::originalIndexPathWithIndexPath(const NSIndexPath& path) const {
  long above = 0;
  if (const auto* records = recordsOf(path.section)) {
    for (const auto& r : *records) {
      // Row plus count is the block's last extra row, so a block counts once it lies wholly above
      // the path. For displayed row 9 with blocks ending at rows 3 and 8, both count: 9 - 2 - 3 =
      // 4.
      if (r->indexPath.row + r->expandedCellCount() < path.row) above += r->expandedCellCount();
    }
  }
  return {path.section, path.row - above};
}

// Hands out the cell without touching its marks; null means the path is no extra row.
std::shared_ptr<UITableViewCell> QKExpandableProcessor::expandedCellAtIndexPath(
    const NSIndexPath& path) const {
  auto [record, i] = extraRowAt(path);
  return record && i < record->expandedCells.size() ? record->expandedCells[i] : nullptr;
}

std::optional<double> QKExpandableProcessor::expandedCellHeightAtIndexPath(
    const NSIndexPath& path) const {
  auto [record, i] = extraRowAt(path);
  // Heights may be fewer than cells, so an extra row past the end of the list has none either.
  if (!record || i >= record->expandedHeights.size()) return std::nullopt;
  return record->expandedHeights[i];
}

NSIndexPath QKExpandableProcessor::correctedIndexPathWithIndexPath(const NSIndexPath& path) const {
  const auto* records = recordsOf(path.section);
  if (!records) return {0, 0};
  long above = 0;
  for (const auto& r : *records) {
    if (r->indexPath.row < path.row) above += r->expandedCellCount();
  }
  return {path.section, path.row - above};
}
