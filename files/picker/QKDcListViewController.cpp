/*
 * Lists the data centres its caller has filled in and lets the user mark one. A tap only replaces
 * currentDcModel and reloads the table, and each cell then works out its check mark afresh from
 * that field. The choice reaches the caller through setDcModelBlock, called just before the pop
 * when the back arrow is tapped.
 */
#include "files/picker/QKDcListViewController.h"

#include <utility>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"

// The alias doubles as the localisation key and has to match exactly, case included. A missing
// alias gives an empty string.
std::string qk_dcDisplayName(const QKDcModel& dc) {
  const std::string alias = dc.alias.value_or("");
  if (alias == "VantorCloud-Global acceleration" || alias == "HybridCloud") {
    return QKUnity::getLocalizedString(alias);
  }
  return alias;
}

// A getter in spite of its name: the first call builds the table with this screen as its data
// source and delegate, and later calls return the same one.
const std::shared_ptr<platform::UITableView>& QKDcListViewController::setDcTableView() {
  if (!setDcTableView_) {
    setDcTableView_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                              platform::UITableViewStyle::Grouped);
    auto self = sharedAs<QKDcListViewController>();
    setDcTableView_->setDataSource(self);
    setDcTableView_->setDelegate(self);
    setDcTableView_->setShowsVerticalScrollIndicator(false);
    // The table's own lines are off because the cells get theirs from qk_addLinesForCell.
    setDcTableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    setDcTableView_->setBackgroundColor(qk_colorWithRGB(0xF8F8F8));
    // Zero turns the estimate off, so the content size comes from the real row height of 50.
    setDcTableView_->setEstimatedRowHeight(0);
  }
  return setDcTableView_;
}

void QKDcListViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  setTitle(QKUnity::getLocalizedString(std::string("DataCenter")));
  view()->addSubview(setDcTableView());
  // The back arrow hands the choice back before leaving.
  auto navigation = navigationController();
  // On the first screen of a stack there is nothing to pop to, so the bar is left as it is.
  if (navigation && navigation->viewControllers().size() >= 2) {
    // The screen owns the button through its navigation item, and the button owns the block. A
    // strong pointer in the block would close a cycle and keep the screen alive.
    std::weak_ptr<QKDcListViewController> weak = sharedAs<QKDcListViewController>();
    navigationItem()->setLeftBarButtonItem(
        imageBarButtonItem(platform::UIImage::imageNamed(kBackImageName), nullptr, [weak] {
          if (auto screen = weak.lock()) screen->handBackAndPop();
        }));
  }
}

void QKDcListViewController::viewWillLayoutSubviews() {
  QKBaseBackViewController::viewWillLayoutSubviews();
  setDcTableView()->setFrame(view()->bounds());
}

void QKDcListViewController::handBackAndPop() {
  // Runs before the pop, and passes null when there was neither a pick nor an initial choice.
  if (setDcModelBlock) setDcModelBlock(currentDcModel);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

long QKDcListViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(dcListArray.size());
}

std::shared_ptr<platform::UITableViewCell> QKDcListViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(kCellKey);
  if (!cell) cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, kCellKey);
  const auto row = static_cast<size_t>(path.row);
  // A row past the end gives null, and the cell is then blank and unchecked.
  const auto& dc = row < dcListArray.size() ? dcListArray[row] : nullptr;
  cell->textLabel()->setText(dc ? qk_dcDisplayName(*dc) : std::string());
  // Compares aliases, not objects, because the caller's model need not be one from the list.
  // Entries that share an alias are checked together.
  const bool chosen = dc && currentDcModel && dc->alias == currentDcModel->alias;
  cell->setAccessoryType(chosen ? platform::UITableViewCellAccessoryType::Checkmark
                                : platform::UITableViewCellAccessoryType::None);
  // The drawing layer paints no accessory type, so the mark is an image.
  std::shared_ptr<platform::UILabel> mark;
  if (chosen) {
    mark = std::make_shared<platform::UILabel>();
    mark->setText("\u2713");
    mark->setTextColor(qk_colorWithRGB(0x1E7FE3));
    mark->setFrame({0, 0, 20, 20});
  }
  // Set even when null, since a reused cell may still carry the mark of its former row.
  cell->setAccessoryView(mark);
  qk_addLinesForCell(table, *cell, path, 15, qk_colorWithRGB(0xF3F3F3));
  return cell;
}

void QKDcListViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                              const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  const auto row = static_cast<size_t>(path.row);
  if (row >= dcListArray.size()) return;
  currentDcModel = dcListArray[row];
  // Reloading removes the old check along with drawing the new one.
  table.reloadData();
}
