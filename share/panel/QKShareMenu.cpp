/*
 * Shows a bottom menu whose rows are share actions held in a table. A config carries the measures
 * and colours, the content view is the table's data source and delegate, and the menu is the
 * sliding panel around it. Actions are added first; show() then measures them, reloads the table
 * and slides in. A tap goes the other way, from row or cell to the content view, then through its
 * delegate to the menu, which slides out and runs the completion.
 */
#include "share/panel/QKShareMenu.h"

#include <algorithm>

#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIWindow.h"

using platform::CGRect;
using platform::UIColor;

// Configuration.

std::shared_ptr<QKShareMenuConfig> QKShareMenuConfig::defaultConfig() {
  return std::make_shared<QKShareMenuConfig>();
}

// Returns a function that stores the value and hands the config back, so settings chain:
// config->setMargin()(10)->setAnimationDuration()(0.3). The function holds the config, which
// therefore lives as long as a chain is in use.
QKShareMenuConfig::NumberSetter QKShareMenuConfig::numberSetter(double QKShareMenuConfig::*field) {
  auto self = sharedAs<QKShareMenuConfig>();
  return [self, field](double value) {
    (*self).*field = value;
    return self;
  };
}

QKShareMenuConfig::ColorSetter QKShareMenuConfig::colorSetter(UIColor QKShareMenuConfig::*field) {
  auto self = sharedAs<QKShareMenuConfig>();
  return [self, field](UIColor value) {
    (*self).*field = value;
    return self;
  };
}

QKShareMenuConfig::NumberSetter QKShareMenuConfig::setCancelButtonTopMargin() {
  return numberSetter(&QKShareMenuConfig::cancelButtonTopMargin_);
}
QKShareMenuConfig::NumberSetter QKShareMenuConfig::setCancelButtonBottomMargin() {
  return numberSetter(&QKShareMenuConfig::cancelButtonBottomMargin_);
}
QKShareMenuConfig::ColorSetter QKShareMenuConfig::setSeparatorLineColor() {
  return colorSetter(&QKShareMenuConfig::separatorLineColor_);
}
QKShareMenuConfig::NumberSetter QKShareMenuConfig::setMargin() {
  return numberSetter(&QKShareMenuConfig::margin_);
}
QKShareMenuConfig::ColorSetter QKShareMenuConfig::setContentBackgroundColor() {
  return colorSetter(&QKShareMenuConfig::contentBackgroundColor_);
}
QKShareMenuConfig::ColorSetter QKShareMenuConfig::setDismissBackgroundViewColor() {
  return colorSetter(&QKShareMenuConfig::dismissBackgroundViewColor_);
}
QKShareMenuConfig::NumberSetter QKShareMenuConfig::setDismissBackgroundViewAlpha() {
  // Written out instead of using numberSetter() because the value is limited to what an alpha can
  // be: 1.5 is stored as 1 and -0.2 as 0.
  auto self = sharedAs<QKShareMenuConfig>();
  return [self](double value) {
    self->dismissBackgroundViewAlpha_ = std::clamp(value, 0.0, 1.0);
    return self;
  };
}
QKShareMenuConfig::NumberSetter QKShareMenuConfig::setAnimationDuration() {
  return numberSetter(&QKShareMenuConfig::animationDuration_);
}

// Content view.

std::shared_ptr<QKShareMenuContentView> QKShareMenuContentView::contentViewWithConfig(
    std::shared_ptr<QKShareMenuConfig> config) {
  // Built in two steps because prepareTable() needs a shared pointer to the view, and none exists
  // while its constructor runs. A view made without this function has no table, and addAction() or
  // reloadData() would dereference null.
  auto view = std::make_shared<QKShareMenuContentView>(std::move(config));
  view->prepareTable();
  return view;
}

QKShareMenuContentView::QKShareMenuContentView(std::shared_ptr<QKShareMenuConfig> config)
    : config_(config ? std::move(config) : QKShareMenuConfig::defaultConfig()) {
  setBackgroundColor(UIColor::whiteColor());
}

void QKShareMenuContentView::prepareTable() {
  tableView_ = std::make_shared<platform::UITableView>(CGRect{}, platform::UITableViewStyle::Plain);
  tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  tableView_->setBounces(false);
  // Zero turns row height estimates off, so the table works with the exact heights from the
  // delegate method below.
  tableView_->setEstimatedRowHeight(0);
  auto self = sharedAs<QKShareMenuContentView>();
  tableView_->setDataSource(std::static_pointer_cast<platform::UITableViewDataSource>(self));
  tableView_->setDelegate(std::static_pointer_cast<platform::UITableViewDelegate>(self));
  addSubview(tableView_);
}

// Takes any object but keeps only share actions that name a cell class; others are ignored without
// notice. The table and the height are not refreshed here, which show() does later.
void QKShareMenuContentView::addAction(const std::shared_ptr<platform::Object>& object) {
  auto action = std::dynamic_pointer_cast<QKShareMenuAction>(object);
  if (!action) return;
  // A bare action has no row to show it with.
  const QKShareMenuCellClass cellClass = action->menuCellClass();
  if (cellClass.reuseIdentifier.empty() || !cellClass.make) return;
  actions_.push_back(action);
  // Has to be known to the table before a reload, since cells are dequeued by this identifier.
  tableView_->registerCellFactory(cellClass.reuseIdentifier, cellClass.make);
  // Highest priority first, and equal ones stay in the order they were added: priorities 1, 5, 1
  // become 5, then the first 1, then the second.
  std::stable_sort(actions_.begin(), actions_.end(), [](const auto& a, const auto& b) {
    return a->positionPriority > b->positionPriority;
  });
}

void QKShareMenuContentView::removeAllActions() {
  // Only the list is emptied. The table's rows and viewHeight_ keep their old state until
  // reloadData() and relayoutViews() are called.
  actions_.clear();
}

// Sums the row heights into viewHeight_, plus 34 on a full-screen device: two rows of 100 give
// 200, or 234 there. Must run again whenever the actions change.
void QKShareMenuContentView::relayoutViews() {
  double height = 0;
  for (const auto& action : actions_) height += action->actionMenuHeight();
  if (isFullScreen(platform::UIDevice::currentDevice())) height += 34;
  viewHeight_ = height;
  setNeedsLayout();
}

void QKShareMenuContentView::reloadData() {
  tableView_->reloadData();
}

void QKShareMenuContentView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect bounds = this->bounds();
  const double margin = config_->margin();
  // The margin comes off both sides, so a width of 375 with margin 10 leaves a table 355 wide. The
  // max() calls keep the size from going negative while the view is still smaller than its
  // margins, such as before its first real layout.
  tableView_->setFrame({margin, 0, std::max(0.0, bounds.size.width - 2 * margin),
                        std::max(0.0, bounds.size.height - config_->cancelButtonTopMargin())});
}

std::shared_ptr<QKShareMenuAction> QKShareMenuContentView::actionAt(long row) const {
  // The table may still ask for a row from before the list was changed. Callers get null for it
  // and must check.
  if (row < 0 || row >= static_cast<long>(actions_.size())) return nullptr;
  return actions_[static_cast<size_t>(row)];
}

long QKShareMenuContentView::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(actions_.size());
}

std::shared_ptr<platform::UITableViewCell> QKShareMenuContentView::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  auto action = actionAt(path.row);
  if (!action) return std::make_shared<platform::UITableViewCell>();
  auto cell = std::dynamic_pointer_cast<QKShareMenuActionTableViewCell>(
      table.dequeueReusableCellWithIdentifier(action->menuCellClass().reuseIdentifier, path));
  // A row without an action or with a foreign cell type still gets a blank cell, as the table
  // needs one for each row it asks about.
  if (!cell) return std::make_shared<platform::UITableViewCell>();
  // Set on every pass, not just at creation, because a reused cell may last have shown another
  // action.
  cell->setDelegate(std::static_pointer_cast<QKShareMenuActionTableViewCellDelegate>(
      sharedAs<QKShareMenuContentView>()));
  cell->updateCellWithAction(action);
  qk_addLinesForCell(table, *cell, path,
                     QKCellLines{.leftMargin = 0,
                                 .lineColor = config_->separatorLineColor(),
                                 .needHeaderLine = true,
                                 .needFooterLine = true});
  return cell;
}

platform::CGFloat QKShareMenuContentView::tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                                           const platform::NSIndexPath& path) {
  auto action = actionAt(path.row);
  // The same height that relayoutViews() sums, so the rows and the measured total agree.
  return action ? action->actionMenuHeight() : 0;
}

// Tapping a row closes the menu first and runs the action's block after the slide. If the action
// does not allow dismissing by tap, or the delegate is gone, the row is only deselected and the
// block does not run.
void QKShareMenuContentView::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                              const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  auto action = actionAt(path.row);
  auto delegate = delegate_.lock();
  if (!action || !action->canTapToDismissMenu() || !delegate) return;
  // Holds the action itself, so the block can still run if the list is cleared during the slide.
  delegate->contentViewWantDismissMenuWithCompletionHandler(*this, [action] {
    if (action->didTapedBlock) action->didTapedBlock();
  });
}

void QKShareMenuContentView::actionTableViewCellWantDismissMenuWithCompletionHandler(
    QKShareMenuActionTableViewCell&, std::function<void()> completion) {
  // Lets a cell close the menu for something tapped inside it. With no delegate left the
  // completion is dropped, not run.
  if (auto delegate = delegate_.lock())
    delegate->contentViewWantDismissMenuWithCompletionHandler(*this, std::move(completion));
}

// Panel.

std::shared_ptr<QKShareMenu> QKShareMenu::shareMenuWithConfig(std::shared_ptr<QKShareMenuConfig> config) {
  return std::make_shared<QKShareMenu>(std::move(config));
}

std::shared_ptr<QKShareMenu> QKShareMenu::shareMenuWithConfigUseBlock(
    const std::function<void(QKShareMenuConfig&)>& block) {
  auto config = QKShareMenuConfig::defaultConfig();
  // Runs before the menu exists, so everything set in the block is in place when the content view
  // is first built from the config.
  if (block) block(*config);
  return shareMenuWithConfig(config);
}

QKShareMenu::QKShareMenu(std::shared_ptr<QKShareMenuConfig> config)
    : config_(config ? std::move(config) : QKShareMenuConfig::defaultConfig()) {}

// Created on first use, because the delegate needs a shared pointer to the menu and so cannot be
// set in the constructor. The content view holds its delegate weakly, so the two do not keep each
// other alive.
const std::shared_ptr<QKShareMenuContentView>& QKShareMenu::contentView() {
  if (!contentView_) {
    contentView_ = QKShareMenuContentView::contentViewWithConfig(config_);
    contentView_->setDelegate(
        std::static_pointer_cast<QKShareMenuContentViewDelegate>(sharedAs<QKShareMenu>()));
  }
  return contentView_;
}

void QKShareMenu::addAction(const std::shared_ptr<platform::Object>& action) {
  contentView()->addAction(action);
}

void QKShareMenu::addActions(const std::vector<std::shared_ptr<platform::Object>>& actions) {
  for (const auto& action : actions) addAction(action);
}

// Looks among the window's direct subviews instead of keeping a pointer. A menu that is sliding
// out still counts until it has been removed.
std::shared_ptr<QKShareMenu> QKShareMenu::shownMenu() {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window) return nullptr;
  for (const auto& view : window->subviews()) {
    if (auto menu = std::dynamic_pointer_cast<QKShareMenu>(view)) return menu;
  }
  return nullptr;
}

// Measures before slideIn(), which lays the panel out at once and needs the content's height by
// then. Without a key window the height is still updated, but nothing is shown. Calling it on a
// menu already in the window adds no second copy; it refreshes the rows and plays the slide again.
void QKShareMenu::show() {
  const bool inWindow = enterKeyWindow();
  contentView()->relayoutViews();
  if (!inWindow) return;
  contentView()->reloadData();
  slideIn(config_->animationDuration(), config_->dismissBackgroundViewAlpha());
}

void QKShareMenu::contentViewWantDismissMenuWithCompletionHandler(QKShareMenuContentView&,
                                                                  std::function<void()> completion) {
  slideOut(std::move(completion));
}

// Both ways out end here: a row passes its block as the completion, while dismiss() passes null,
// so closing by the dimming view runs no action.
void QKShareMenu::slideOut(std::function<void()> completion) {
  slideOutOver(config_->animationDuration(), std::move(completion));
}
