/*
 * Unfolds a list below a target view, on top of the key window, and tells its delegate which row
 * closed it. show adds the menu to the window, reloadData measures the rows and places the table,
 * and an animation opens it. A row tap, a backdrop tap, Escape and dismiss all end in
 * dismissWithIndex, which folds the table and takes the menu off the window. Data source and
 * delegate are held weakly and locked at each use, with defaults for when they are gone.
 */
#include "ui/screens/QKDropDownListMenu.h"

#include <algorithm>

#include "foundation/ui/QKColorHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "ui/screens/QKDropDownListMenuItemTableViewCell.h"

QK_CLASS(QKDropDownListMenu, platform::UIView);

QKDropDownListMenu::QKDropDownListMenu(Passkey) {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  setFrame(window ? window->bounds() : platform::CGRect{});
}

// The frame argument is ignored, as the constructor covers the key window. prepare runs after
// make_shared because it needs shared and weak references to the menu, which do not exist yet
// inside a constructor.
std::shared_ptr<QKDropDownListMenu> QKDropDownListMenu::menuWithFrame(const platform::CGRect&) {
  auto menu = std::make_shared<QKDropDownListMenu>(Passkey{});
  menu->prepare();
  return menu;
}

void QKDropDownListMenu::prepare() {
  // The menu owns the backdrop and so the block; a strong reference here would keep the menu alive
  // for good.
  std::weak_ptr<QKDropDownListMenu> weak = sharedAs<QKDropDownListMenu>();
  dismissBackgroundView_ = std::make_shared<platform::UIView>();
  // Fully clear: it catches taps without dimming the screen.
  dismissBackgroundView_->setBackgroundColor(platform::UIColor::colorWithWhite(0, 0));
  dismissBackgroundView_->addGestureRecognizer(
      std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
        if (auto self = weak.lock()) self->dismissWithIndex(kNotFound, true);
      }));
  tableView_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                       platform::UITableViewStyle::Plain);
  tableView_->setBackgroundColor(platform::UIColor::whiteColor());
  tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  tableView_->layer().setBorderWidth(0.5);
  tableView_->layer().setBorderColor(qk_colorWithRGB(0xDADDDF));
  tableView_->setDataSource(sharedAs<QKDropDownListMenu>());
  tableView_->setDelegate(sharedAs<QKDropDownListMenu>());
  tableView_->registerClassForCellReuseIdentifier<QKDropDownListMenuItemTableViewCell>(
      QKDropDownListMenuItemTableViewCell::reuseIdentifier());
  // The backdrop goes in first, so the table lies above it and gets the taps on its rows.
  addSubview(dismissBackgroundView_);
  addSubview(tableView_);
  dismissBackgroundView_->setFrame(bounds());
}

void QKDropDownListMenu::layoutSubviews() {
  platform::UIView::layoutSubviews();
  dismissBackgroundView_->setFrame(bounds());
}

unsigned long QKDropDownListMenu::count() {
  auto source = dataSource_.lock();
  return source ? source->numberOfItemsAtDropDownListMenu(*this) : 0;
}

double QKDropDownListMenu::rowHeight(unsigned long index) {
  auto delegate = delegate_.lock();
  return delegate ? delegate->dropDownListMenuHeightForItemAtIndex(*this, index) : 40;
}

long QKDropDownListMenu::rowStyle(unsigned long index) {
  auto delegate = delegate_.lock();
  return delegate ? delegate->dropDownListMenuStyleForItemAtIndex(*this, index) : 0;
}

void QKDropDownListMenu::reloadData() {
  // The cap limits the table's height, not its rows: the table still reports all of count(), and
  // the rest are reached by scrolling. Without a delegate three rows make 3 * 40 = 120 points.
  unsigned long rows = std::min(count(), kMaximumDisplayItemCount);
  double height = 0;
  for (unsigned long i = 0; i < rows; ++i) height += rowHeight(i);
  tableDisplayHeight_ = height;
  // Taken in window coordinates, since the menu covers the window. Without a target that has a
  // superview it stays empty, and the table gets no width.
  platform::CGRect target;
  if (auto view = targetView(); view && view->superview())
    target = view->superview()->convertRectToView(view->frame(), nullptr);
  dismissBackgroundView_->setFrame(bounds());
  // The table hangs from the target's lower edge at the same width: a target at y 100 with height
  // 44 puts it at y 144.
  tableFrame_ = {target.minX(), target.maxY(), target.width(), tableDisplayHeight_};
  tableView_->setFrame(tableFrame_);
  setNeedsLayout();
  layoutIfNeeded();
  tableView_->reloadData();
}

void QKDropDownListMenu::show() {
  if (shown_) return;
  shown_ = true;
  if (superview()) removeFromSuperview();
  if (!targetView()) return;
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window) return;
  window->addSubview(sharedAs<QKDropDownListMenu>());
  // Must come before the animation, which opens the table to the tableFrame_ computed here.
  reloadData();
  auto table = tableView_;
  auto frame = tableFrame_;
  // Starts flat and clear along the target's lower edge, so the table grows downward.
  table->setFrame({frame.minX(), frame.minY(), frame.width(), 0});
  table->setAlpha(0);
  auto apply = [table, frame] {
    table->setFrame(frame);
    table->setAlpha(1);
  };
  platform::UIView::animateWithDuration(kAnimationDuration, apply, [apply](bool) { apply(); });
}

void QKDropDownListMenu::showWithTargetView(const std::shared_ptr<platform::UIView>& view) {
  setTargetView(view);
  show();
}

// False tells the caller that the menu did not use the escape.
bool QKDropDownListMenu::accessibilityPerformEscape() {
  if (!shown_) return false;
  dismissWithIndex(kNotFound, true);
  return true;
}

void QKDropDownListMenu::dismiss() {
  // Closed this way, the delegate gets the will-dismiss call with kNotFound but no did-dismiss
  // call.
  dismissWithIndex(kNotFound, false);
}

void QKDropDownListMenu::dismissWithIndex(unsigned long index, bool tellDid) {
  if (!shown_) return;
  // Cleared before the fold starts, so a second tap during the animation returns above and the
  // delegate is not told twice.
  shown_ = false;
  if (!superview()) return;
  if (auto delegate = delegate_.lock())
    delegate->dropDownListMenuWillDismissWithItemAtIndex(*this, index);
  // The animation blocks share this strong reference, so the menu outlives its removal from the
  // window even if the window was its last owner.
  auto self = sharedAs<QKDropDownListMenu>();
  auto fold = [self] {
    auto frame = self->tableView_->frame();
    self->tableView_->setFrame({frame.minX(), frame.minY(), frame.width(), 0});
    self->tableView_->setAlpha(0);
  };
  platform::UIView::animateWithDuration(
      kAnimationDuration, fold, [self, fold, index, tellDid](bool) {
        fold();
        self->removeFromSuperview();
        if (!tellDid) return;
        // Locked afresh, because the delegate may have gone away during the fold.
        if (auto delegate = self->delegate_.lock())
          delegate->dropDownListMenuDidDismissWithItemAtIndex(*self, index);
      });
}

// The delegate is asked first and then does the deleting itself; without a delegate nothing
// happens. The table is not reloaded here.
void QKDropDownListMenu::deleteItemAtIndex(unsigned long index) {
  auto delegate = delegate_.lock();
  if (!delegate || !delegate->dropDownListMenuShouldDeleteItemAtIndex(*this, index)) return;
  delegate->dropDownListMenuDeleteItemAtIndex(*this, index);
}

long QKDropDownListMenu::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(count());
}

std::shared_ptr<platform::UITableViewCell> QKDropDownListMenu::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& path) {
  // The cast gives null for no cell or one of another class, and a new cell is made instead.
  auto cell = std::dynamic_pointer_cast<QKDropDownListMenuItemTableViewCell>(
      table.dequeueReusableCellWithIdentifier(
          QKDropDownListMenuItemTableViewCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<QKDropDownListMenuItemTableViewCell>();
  auto index = static_cast<unsigned long>(path.row);
  cell->setStyle(rowStyle(index));
  // The table may lay out rows it counted before the owner's last change:
  // never ask the owner for a row it no longer has.
  auto source = dataSource_.lock();
  // With three items left, a row with index 3 fails this test and gets an empty title.
  bool exists = source && index < count();
  cell->setTitle(exists ? source->dropDownListMenuTitleOfItemAtIndex(*this, index) : std::string());
  // Weak, because the menu owns the table, which holds the cells and their blocks. The block is
  // set on each fill, so a reused cell drops the index of its earlier row.
  std::weak_ptr<QKDropDownListMenu> weak = sharedAs<QKDropDownListMenu>();
  cell->setDeleteButtonTapedBlock([weak, index] {
    if (auto self = weak.lock()) self->deleteItemAtIndex(index);
  });
  return cell;
}

platform::CGFloat QKDropDownListMenu::tableViewHeightForRowAtIndexPath(
    platform::UITableView&,
    const platform::NSIndexPath& path) {
  // The same heights that reloadData adds up, so the table's frame fits its rows up to the cap.
  return rowHeight(static_cast<unsigned long>(path.row));
}

// Returning nothing refuses the selection, so the did-select call does not follow and the menu
// stays open.
std::optional<platform::NSIndexPath> QKDropDownListMenu::tableViewWillSelectRowAtIndexPath(
    platform::UITableView&,
    const platform::NSIndexPath& path) {
  // A notice row takes no touches.
  if (rowStyle(static_cast<unsigned long>(path.row)) == 2) return std::nullopt;
  return path;
}

void QKDropDownListMenu::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                          const platform::NSIndexPath& path) {
  // The highlight is cleared before the fold, so the row is not still selected when the menu opens
  // again.
  table.deselectRowAtIndexPath(path, true);
  // The row's index reaches the delegate twice, before the fold and after the menu has left the
  // window.
  dismissWithIndex(static_cast<unsigned long>(path.row), true);
}
