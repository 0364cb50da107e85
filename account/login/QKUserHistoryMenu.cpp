/*
 * Shows the remembered user names in a table, either dropped down over the key window or in a view
 * its owner places. readNames takes the names from QKUserHistory and works out the table height;
 * each menu's _reloadData sets the frames and reloads the rows. Deleting a row runs that path
 * again, while choosing one goes through didChoose to a weakly held delegate. shown_ changes at
 * the start of show and dismiss, so a finished closing animation can tell whether the menu was
 * opened again. Static factories build the menus, since makeTable needs an object a shared_ptr
 * already owns.
 */
#include "account/login/QKUserHistoryMenu.h"

#include <algorithm>

#include "account/session/QKUserHistory.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

QK_CLASS(QKUserHistoryMenuCell, QKBaseTableViewCell);
QK_CLASS(QKLoggedUserListMenuCell, QKUserHistoryMenuCell);
QK_CLASS(QKUserListMenuBase, platform::UIView);
QK_CLASS(QKUserHistoryMenu, QKUserListMenuBase);
QK_CLASS(QKLoggedUserListMenuView, QKUserListMenuBase);

namespace {

const platform::UIColor kLine = qk_colorWithRGB(0xC6CDD7);

std::shared_ptr<platform::UIWindow> keyWindow() {
  return platform::UIApplication::sharedApplication().keyWindow();
}

// Changes the height alone, so an animation built on it keeps whatever origin and width the last
// layout gave the table.
void setTableHeight(platform::UITableView& table, double height) {
  auto frame = table.frame();
  frame.size.height = height;
  table.setFrame(frame);
}

}  // namespace

// --- Row ---

QKUserHistoryMenuCell::QKUserHistoryMenuCell(platform::UITableViewCellStyle style,
                                             std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)),
      titleLabel_(std::make_shared<platform::UILabel>()),
      noDataLabel_(std::make_shared<platform::UILabel>()),
      deleteButton_(std::make_shared<platform::UIButton>()) {
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  titleLabel_->setTextColor(qk_colorWithRGB(0x050F28));
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  noDataLabel_->setFont(platform::UIFont::systemFontOfSize(14));
  noDataLabel_->setTextColor(kLine);
  noDataLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  deleteButton_->setImage(platform::UIImage::imageNamed("account_clean"),
                          platform::UIControlStateNormal);
  deleteButton_->setBackgroundColor(platform::UIColor::clearColor());
  deleteButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) {
        // title_ is read at tap time, so a reused cell reports the name it shows now, not the one
        // it was first given.
        if (deleteButtonTapedBlock_) deleteButtonTapedBlock_(title_);
      },
      platform::UIControlEventTouchUpInside);
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(deleteButton_);
  contentView()->addSubview(noDataLabel_);
  setStyle(0);
}

// Fills both labels and leaves it to setStyle which one is visible, so the two setters can be
// called in either order. A missing title shows as empty text, but title_ itself stays nullopt.
void QKUserHistoryMenuCell::setTitle(std::optional<std::string> title) {
  title_ = std::move(title);
  titleLabel_->setText(title_.value_or(""));
  noDataLabel_->setText(title_.value_or(""));
}

void QKUserHistoryMenuCell::setStyle(unsigned long style) {
  style_ = style;
  // A style above 1 is stored and changes nothing else: after style 1, setting 2 still shows the
  // no-data look.
  if (style > 1) return;
  const bool noData = style == 1;
  noDataLabel_->setHidden(!noData);
  titleLabel_->setHidden(noData);
  deleteButton_->setHidden(noData);
  setUserInteractionEnabled(!noData);
  setSelectionStyle(noData ? platform::UITableViewCellSelectionStyle::None
                           : platform::UITableViewCellSelectionStyle::Default);
}

void QKUserHistoryMenuCell::placeSubViews() {
  const auto content = contentView()->bounds();
  deleteButton_->setFrame({content.size.width - 30, (content.size.height - 30) / 2, 30, 30});
  // In a 300 by 40 cell the button sits at x 270, y 5 and the title gets 270 - 20 = 250. Below a
  // width of 50 the difference turns negative, hence the floor of 0.
  titleLabel_->setFrame({10, 0, std::max(0.0, deleteButton_->frame().minX() - 10 - 10),
                         content.size.height});
  noDataLabel_->setFrame(content);
}

// --- Shared list ---

void QKUserListMenuBase::makeTable() {
  tableView_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                       platform::UITableViewStyle::Plain);
  tableView_->setRowHeight(kRowHeight);
  tableView_->setBackgroundColor(platform::UIColor::whiteColor());
  tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  // sharedAs works only once a shared_ptr owns the view, so this cannot run in a constructor. The
  // two pointers below address the interface bases but share that same ownership, so no second
  // owner appears.
  auto self = sharedAs<QKUserListMenuBase>();
  tableView_->setDataSource(std::shared_ptr<platform::UITableViewDataSource>(
      self, static_cast<platform::UITableViewDataSource*>(this)));
  tableView_->setDelegate(std::shared_ptr<platform::UITableViewDelegate>(
      self, static_cast<platform::UITableViewDelegate*>(this)));
  // The factory captures a copy of the identifier, not the view, and so does not depend on the
  // view's lifetime.
  const std::string id = reuseIdentifier_;
  tableView_->registerCellFactory(id, [id](const std::string&) -> std::shared_ptr<platform::UITableViewCell> {
    if (id == QKLoggedUserListMenuCell::kReuseIdentifier)
      return std::make_shared<QKLoggedUserListMenuCell>();
    return std::make_shared<QKUserHistoryMenuCell>();
  });
}

void QKUserListMenuBase::readNames() {
  userNames_ = QKUserHistory::allUserNames();
  // No names still take one row, for the no-data text. So 0 names give a height of 40, 3 give 120,
  // and 7 are capped at five rows, 200, with the rest reached by scrolling.
  const long rows = std::max<long>(1, static_cast<long>(userNames_.size()));
  tableDisplayHeight_ = static_cast<double>(std::min(rows, kMaxVisibleRows)) * kRowHeight;
}

long QKUserListMenuBase::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  // Has to agree with readNames, which also counts one row when there are no names.
  return userNames_.empty() ? 1 : static_cast<long>(userNames_.size());
}

std::shared_ptr<platform::UITableViewCell> QKUserListMenuBase::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  // The cast holds because both classes made by the factory in makeTable derive from
  // QKUserHistoryMenuCell.
  auto cell = std::dynamic_pointer_cast<QKUserHistoryMenuCell>(
      table.dequeueReusableCellWithIdentifier(reuseIdentifier_, path));
  if (userNames_.empty()) {
    cell->setTitle(noDataText());
    cell->setStyle(1);
    // A reused cell may still carry the block from a name row.
    cell->setDeleteButtonTapedBlock(nullptr);
  } else {
    cell->setTitle(userNames_[static_cast<size_t>(path.row)]);
    cell->setStyle(0);
    // The menu owns the table, and its cells hold this block; a strong pointer here could close a
    // cycle and keep the menu alive.
    std::weak_ptr<QKUserListMenuBase> weak = sharedAs<QKUserListMenuBase>();
    cell->setDeleteButtonTapedBlock([weak](const std::optional<std::string>& name) {
      auto self = weak.lock();
      if (!self || !name || name->empty()) return;
      // The removal comes first because _reloadData reads the history afresh; the other way round
      // the deleted name would stay in the list.
      QKUserHistory::removeUserHistoryForUserName(name);
      self->_reloadData();
    });
  }
  qk_addLinesForCell(table, *cell, path, 0);
  return cell;
}

void QKUserListMenuBase::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                          const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  // The no-data row is also row 0, but has no entry in userNames_, so it must never reach the
  // lookup below.
  if (userNames_.empty() || path.row < 0 || static_cast<size_t>(path.row) >= userNames_.size())
    return;
  // Hands over a copy, so the name stays valid even if the delegate's reaction reloads userNames_.
  didChoose(std::string(userNames_[static_cast<size_t>(path.row)]));
}

// --- Drop-down over the window ---

QKUserHistoryMenu::QKUserHistoryMenu(std::shared_ptr<platform::UIView> target)
    : QKUserListMenuBase(QKUserHistoryMenuCell::kReuseIdentifier), target_(std::move(target)) {}

std::shared_ptr<QKUserHistoryMenu> QKUserHistoryMenu::menuWithTarget(
    std::shared_ptr<platform::UIView> target) {
  auto menu = std::make_shared<QKUserHistoryMenu>(std::move(target));
  menu->_prepare();
  // The menu has no superview yet, so this call returns at once; the frames are set when show adds
  // it to a window.
  menu->_placeSubViews();
  return menu;
}

void QKUserHistoryMenu::_prepare() {
  tableDisplayHeight_ = 0;
  tapView_ = std::make_shared<platform::UIView>();
  tapView_->setBackgroundColor(platform::UIColor::colorWithRed(0, 0, 0, 0));
  // The menu owns tapView_, which holds the recognizer, so its handler keeps only a weak pointer
  // to the menu.
  std::weak_ptr<QKUserHistoryMenu> weak = sharedAs<QKUserHistoryMenu>();
  tapView_->addGestureRecognizer(
      std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
        if (auto self = weak.lock()) self->tapViewTaped();
      }));
  makeTable();
  tableView_->layer().setBorderWidth(0.5);
  tableView_->layer().setBorderColor(kLine);
  // The cover goes in before the table. Later subviews lie in front, so the table gets the touches
  // on its rows and the cover gets those beside it.
  addSubview(tapView_);
  addSubview(tableView_);
}

void QKUserHistoryMenu::_placeSubViews() {
  if (!superview()) return;
  // The menu takes the window's bounds before the cover copies the menu's own; swapped, the cover
  // would get the old size.
  if (auto window = keyWindow()) setFrame(window->bounds());
  tapView_->setFrame(bounds());
}

void QKUserHistoryMenu::_reloadData() {
  readNames();
  platform::CGRect targetFrame;
  if (auto window = keyWindow(); window && target_) {
    // target_'s frame is in its parent's coordinates, so the parent does the conversion. A target
    // at y 10, 44 high, in a parent at window y 90 ends at 90 + 10 + 44 = 144, which is where the
    // table starts.
    auto parent = target_->superview();
    targetFrame = parent ? parent->convertRectToView(target_->frame(), window.get()) : target_->frame();
  }
  _placeSubViews();
  tableView_->setFrame({targetFrame.minX(), targetFrame.maxY(), targetFrame.size.width,
                        tableDisplayHeight_});
  layoutIfNeeded();
  tableView_->reloadData();
}

void QKUserHistoryMenu::show() {
  if (shown_) return;
  shown_ = true;
  // Taking the menu out and adding it again puts it in front of the window's other subviews, also
  // when a closing animation has not removed it yet.
  removeFromSuperview();
  if (auto window = keyWindow()) window->addSubview(sharedAs<platform::UIView>());
  // With no target there is nothing to hang the list under: only the cover is placed and the names
  // are not read.
  if (!target_) {
    _placeSubViews();
    return;
  }
  _reloadData();
  // Must follow _reloadData, which sets the full height; collapsing earlier would be overwritten
  // and the list would have nothing to grow from.
  setTableHeight(*tableView_, 0);
  tableView_->setAlpha(0);
  auto table = tableView_;
  const double height = tableDisplayHeight_;
  platform::UIView::animateWithDuration(
      0.25,
      [table, height] {
        setTableHeight(*table, height);
        table->setAlpha(1);
      },
      [table, height](bool) {
        // A dismissal still running when the menu is shown again ends by writing height 0 and
        // alpha 0. It started earlier and takes 0.2 seconds against 0.25 here, so it is due first,
        // and these lines restore the open state.
        setTableHeight(*table, height);
        table->setAlpha(1);
      });
}

void QKUserHistoryMenu::dismiss() {
  if (!shown_) return;
  // Cleared before the animation starts, so that the completion below can see a later show, which
  // sets it again.
  shown_ = false;
  if (!superview()) return;
  auto table = tableView_;
  std::weak_ptr<QKUserHistoryMenu> weak = sharedAs<QKUserHistoryMenu>();
  platform::UIView::animateWithDuration(
      0.2,
      [table] {
        setTableHeight(*table, 0);
        table->setAlpha(0);
      },
      [table, weak](bool) {
        setTableHeight(*table, 0);
        table->setAlpha(0);
        // A menu opened again meanwhile stays.
        if (auto self = weak.lock(); self && !self->isShown()) self->removeFromSuperview();
      });
}

// Returns false while closed, leaving the gesture unhandled; true means it was used as a cancel.
bool QKUserHistoryMenu::accessibilityPerformEscape() {
  if (!shown_) return false;
  tapViewTaped();
  return true;
}

// Only reports the cancel. The menu stays open until dismiss is called, so closing it is up to the
// delegate.
void QKUserHistoryMenu::tapViewTaped() {
  if (auto delegate = delegate_.lock()) delegate->didCanceledInMenu(*this);
}

void QKUserHistoryMenu::didChoose(const std::string& name) {
  if (auto delegate = delegate_.lock()) delegate->menuDidSelectedUserName(*this, name);
}

std::string QKUserHistoryMenu::noDataText() const {
  return QKUnity::getLocalizedString("No Data");
}

// --- In-place list ---

QKLoggedUserListMenuView::QKLoggedUserListMenuView(const platform::CGRect& frame)
    : QKUserListMenuBase(QKLoggedUserListMenuCell::kReuseIdentifier) {
  setFrame(frame);
}

std::shared_ptr<QKLoggedUserListMenuView> QKLoggedUserListMenuView::menuWithFrame(
    const platform::CGRect& frame) {
  auto menu = std::make_shared<QKLoggedUserListMenuView>(frame);
  menu->makeTable();
  menu->setBackgroundColor(platform::UIColor::whiteColor());
  menu->layer().setShadowColor(platform::UIColor::blackColor());
  menu->layer().setShadowOpacity(0.1f);
  menu->layer().setShadowOffset({0, 10});
  menu->layer().setShadowRadius(5);
  menu->addSubview(menu->tableView_);
  return menu;
}

// Width flows from this view to the table, height from the table to this view. With a width of 300
// and three names the table becomes 300 by 120 and the view 120 high, whatever height its owner
// gave it. A second pass yields the same frames, so the layout settles.
void QKLoggedUserListMenuView::layoutSubviews() {
  QKUserListMenuBase::layoutSubviews();
  auto frame = tableView_->frame();
  tableView_->setFrame({0, 0, bounds().size.width, frame.size.height});
  auto own = this->frame();
  own.size.height = tableView_->frame().size.height;  // its bottom follows the table's
  setFrame(own);
}

void QKLoggedUserListMenuView::_reloadData() {
  readNames();
  // The height is set before the layout pass, because layoutSubviews copies it to the view.
  setTableHeight(*tableView_, tableDisplayHeight_);
  setNeedsLayout();
  layoutIfNeeded();
  tableView_->reloadData();
}

void QKLoggedUserListMenuView::show() {
  if (shown_) return;
  shown_ = true;
  _reloadData();
  setHidden(false);
  setTableHeight(*tableView_, 0);
  setAlpha(0);
  // The animation holds the view weakly; if it is released meanwhile, the blocks do nothing.
  std::weak_ptr<QKLoggedUserListMenuView> weak = sharedAs<QKLoggedUserListMenuView>();
  const double height = tableDisplayHeight_;
  platform::UIView::animateWithDuration(0.2, [weak, height] {
    auto self = weak.lock();
    if (!self) return;
    setTableHeight(*self->tableView_, height);
    self->setAlpha(1);
    // Changing the table's height does not resize this view by itself; the layout pass requested
    // here does.
    self->setNeedsLayout();
  });
}

void QKLoggedUserListMenuView::dismiss() {
  if (!shown_) return;
  shown_ = false;
  std::weak_ptr<QKLoggedUserListMenuView> weak = sharedAs<QKLoggedUserListMenuView>();
  platform::UIView::animateWithDuration(
      0.2,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        setTableHeight(*self->tableView_, 0);
        self->setAlpha(0);
      },
      [weak](bool) {
        // Hidden only after the fade, and not at all if show ran again in the meantime.
        if (auto self = weak.lock(); self && !self->isShown()) self->setHidden(true);
      });
}

std::shared_ptr<platform::UIView> QKLoggedUserListMenuView::hitTest(const platform::CGPoint& point,
                                                                   const platform::UIEvent* event) {
  if (auto hit = QKUserListMenuBase::hitTest(point, event)) return hit;
  // The normal hit test also finds nothing for a hidden or disabled view, so without this check
  // the search below would let such a view take touches.
  if (isHidden() || !isUserInteractionEnabled()) return nullptr;
  const auto& children = subviews();
  // Goes from the front subview to the back. With this view 0 high and the table 120, a touch at y
  // 60 misses the view but lands in the table. The far edges are excluded: x 300 is outside a
  // width of 300.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const auto local = convertPointToView(point, it->get());
    const auto b = (*it)->bounds();
    if (local.x >= b.minX() && local.x < b.maxX() && local.y >= b.minY() && local.y < b.maxY())
      return (*it)->hitTest(local, event);
  }
  return nullptr;
}

void QKLoggedUserListMenuView::didChoose(const std::string& name) {
  if (auto delegate = delegate_.lock()) delegate->menuViewDidSelectedUserName(*this, name);
}

std::optional<std::string> QKLoggedUserListMenuView::passwordForUserName(
    const std::optional<std::string>& name) {
  return QKUserHistory::passwordForUserName(name);
}

void QKLoggedUserListMenuView::recordLoggedUser(const std::optional<Json>& user) {
  QKUserHistory::recordHistoryForUser(user);
}
