/*
 * Runs a list of actions as a modally presented sheet. Adding or removing actions goes through
 * recount, which refreshes the row count and the table height; loading the view then stacks
 * backdrop, table and cancel bar, and each layout pass places them from the bottom up. The
 * controller is also its own transitioning delegate and lends one animator to both directions.
 * Taps on a row, the bar or the backdrop share the flag dismissing_, so the first one starts the
 * dismissal and later ones are ignored until the sheet is presented again.
 */
#include "ui/screens/QKActionSheetController.h"

#include <algorithm>
#include <utility>

#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"

namespace {

const char* const kListSheetCellIdentifier = "QKActionSheetTableViewCell";
// The table, its delegate method and the height sum in recount all use this value; rows of another
// height would no longer fit the table's frame.
constexpr double kListSheetRowHeight = 50;
constexpr double kListSheetCancelBarHeight = 49;

}  // namespace

QKActionSheetController::QKActionSheetController(std::optional<std::string>,
                                                 std::shared_ptr<platform::UIImage>) {
  setModalPresentationStyle(platform::UIModalPresentationStyle::Custom);
  // No table exists yet, so this just sets the count and the height for an empty list.
  recount();
}

std::shared_ptr<QKActionSheetController> QKActionSheetController::actionSheetControllerWithTitle(
    std::optional<std::string> title,
    std::shared_ptr<platform::UIImage> image) {
  auto sheet = std::make_shared<QKActionSheetController>(std::move(title), std::move(image));
  // Needs the finished shared pointer, so it cannot happen in the constructor. A sheet constructed
  // directly has no transitioning delegate until its creator sets one.
  sheet->setTransitioningDelegate(sheet);
  return sheet;
}

void QKActionSheetController::addAction(
    const std::shared_ptr<QKActionSheetControllerAction>& action) {
  if (action) actions_.push_back(action);
  recount();
}

void QKActionSheetController::addActionGroup(
    const std::shared_ptr<QKActionSheetControllerActionGroup>& group) {
  if (!group) return;
  // Groups are flattened into one list. Their borders are found again through each action's own
  // actionGroup() when a cell is filled.
  for (const auto& action : group->allActions()) actions_.push_back(action);
  recount();
}

void QKActionSheetController::removeAllActions() {
  actions_.clear();
  recount();
}

// Must follow each change of actions_, since the table takes its row count from actionsCount_. It
// reloads the rows but leaves the frame alone, so a new height shows at the next layout pass.
void QKActionSheetController::recount() {
  actionsCount_ = static_cast<long>(actions_.size());
  double room = isFullScreen(platform::UIDevice::currentDevice()) ? 34 : 0;
  // On an 800-point screen without extra room, 3 actions give 150 points, while 10 would need 500
  // and are held to 400; the table scrolls through the rest.
  contentHeight_ = std::min(platform::UIScreen::mainScreen().bounds().height() / 2,
                            static_cast<double>(actionsCount_) * kListSheetRowHeight + room);
  // Tests the field instead of calling tableView(), which would build the table too early, even
  // from within the constructor, where sharedAs cannot work yet.
  if (tableView_) tableView_->reloadData();
}

const std::shared_ptr<QKActionSheetControllerAnimator>& QKActionSheetController::animator() {
  if (!animator_) animator_ = std::make_shared<QKActionSheetControllerAnimator>();
  return animator_;
}

const std::shared_ptr<platform::UIView>& QKActionSheetController::backgroundView() {
  if (!backgroundView_) {
    backgroundView_ = std::make_shared<platform::UIView>();
    backgroundView_->setBackgroundColor(platform::UIColor::clearColor());
    // The closure is held by a view that this controller owns, so it keeps a weak pointer to avoid
    // a cycle. The cancel bar's block does the same.
    std::weak_ptr<QKActionSheetController> weak = sharedAs<QKActionSheetController>();
    backgroundView_->addGestureRecognizer(
        std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
          if (auto self = weak.lock()) self->dismissSheet();
        }));
  }
  return backgroundView_;
}

const std::shared_ptr<platform::UITableView>& QKActionSheetController::tableView() {
  if (!tableView_) {
    tableView_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                         platform::UITableViewStyle::Plain);
    tableView_->setBounces(false);
    tableView_->setRowHeight(kListSheetRowHeight);
    // The built-in separators are off because tableViewCellForRowAtIndexPath draws lines that
    // depend on the groups.
    tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    tableView_->registerClassForCellReuseIdentifier<QKActionSheetTableViewCell>(kListSheetCellIdentifier);
    tableView_->setDataSource(sharedAs<QKActionSheetController>());
    tableView_->setDelegate(sharedAs<QKActionSheetController>());
  }
  return tableView_;
}

const std::shared_ptr<QKActionSheetCancelToolbar>& QKActionSheetController::cancelToolbar() {
  if (!cancelToolbar_) {
    cancelToolbar_ = QKActionSheetCancelToolbar::make({});
    std::weak_ptr<QKActionSheetController> weak = sharedAs<QKActionSheetController>();
    cancelToolbar_->setCancelTapedBlock([weak] {
      if (auto self = weak.lock()) self->dismissSheet();
    });
  }
  return cancelToolbar_;
}

void QKActionSheetController::viewDidLoad() {
  platform::UIViewController::viewDidLoad();
  _prepare();
  _placeSubViews();
}

void QKActionSheetController::_prepare() {
  auto root = view();
  // The backdrop covers the whole view and goes in first, so the table and the bar lie above it
  // and receive their own touches.
  root->addSubview(backgroundView());
  root->addSubview(tableView());
  root->addSubview(cancelToolbar());
  animator()->setAnimationView(root);
}

void QKActionSheetController::viewWillLayoutSubviews() {
  platform::UIViewController::viewWillLayoutSubviews();
  _placeSubViews();
}

void QKActionSheetController::_placeSubViews() {
  // Asking for view() here could load the view as a side effect; without one there is nothing to
  // place.
  auto root = viewIfLoaded();
  if (!root) return;
  auto bounds = root->bounds();
  backgroundView()->setFrame(bounds);
  // Places from the bottom up. With a height of 800, a bottom inset of 34 and a table of 184, the
  // bar starts at 766 - 49 = 717 and the table at 717 - 184 = 533.
  double barBottom = bounds.height() - root->safeAreaInsets().bottom;
  cancelToolbar()->setFrame({0, barBottom - kListSheetCancelBarHeight, bounds.width(), kListSheetCancelBarHeight});
  tableView()->setFrame(
      {0, barBottom - kListSheetCancelBarHeight - contentHeight_, bounds.width(), contentHeight_});
}

std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>
QKActionSheetController::animationControllerForPresentedController(platform::UIViewController&,
                                                                   platform::UIViewController&,
                                                                   platform::UIViewController&) {
  // Makes a sheet that was dismissed earlier respond to taps when it is presented again.
  dismissing_ = false;
  animator()->style = QKActionSheetControllerAnimator::kStylePresenting;
  return animator();
}

std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>
QKActionSheetController::animationControllerForDismissedController(platform::UIViewController&) {
  // The same animator object serves both directions, so its style has to be set each time before
  // it is handed out.
  animator()->style = QKActionSheetControllerAnimator::kStyleDismissing;
  return animator();
}

std::shared_ptr<QKActionSheetControllerAction> QKActionSheetController::actionAt(
    long index) const {
  // Returns null for an index outside the list; the callers handle that.
  if (index < 0 || index >= static_cast<long>(actions_.size())) return nullptr;
  return actions_[static_cast<size_t>(index)];
}

long QKActionSheetController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return actionsCount_;
}

std::shared_ptr<platform::UITableViewCell> QKActionSheetController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKActionSheetTableViewCell>(
      table.dequeueReusableCellWithIdentifier(kListSheetCellIdentifier, path));
  if (!cell) return nullptr;
  auto action = actionAt(path.row);
  cell->updateContentWithAction(action);
  auto group = action ? action->actionGroup() : nullptr;
  if (!group) {
    qk_addLinesForCell(table, *cell, path, 0, platform::UIColor::whiteColor());
    return cell;
  }
  // Encodes the row's place in its group: 2 for a group of one, 0 for the first row, 1 for the
  // last and -1 for those between. A group of three yields 0, -1, 1.
  long position = -1;
  bool first = group->isFirstAction(action), last = group->isLastAction(action);
  if (first && last) {
    position = 2;
  } else if (first) {
    position = 0;
  } else if (last) {
    position = 1;
  }
  if (position < 0) {
    // A reused cell would keep the lines of the row it showed before.
    if (auto old = qk_lineLayer(*cell)) {
      old->removeFromSuperlayer();
      qk_setLineLayer(*cell, nullptr);
    }
  } else {
    qk_addLinesForCell(
        table, *cell, path,
        QKCellLines{.leftMargin = 70,
                    .lineColor = platform::UIColor::colorWithRed(198 / 255.0, 205 / 255.0,
                                                                 215 / 255.0, 0.4),
                    .linePosition = position});
  }
  return cell;
}

platform::CGFloat QKActionSheetController::tableViewHeightForRowAtIndexPath(
    platform::UITableView&,
    const platform::NSIndexPath&) {
  return kListSheetRowHeight;
}

void QKActionSheetController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                               const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  // A second tap while the sheet slides away must not run a handler again.
  if (dismissing_) return;
  dismissing_ = true;
  auto action = actionAt(path.row);
  // The handler runs in the completion, once the sheet is gone, so it can present something
  // itself. The closure holds the action, which therefore survives even if the list is cleared
  // meanwhile.
  dismissViewControllerAnimated(true, [action] {
    if (action && action->actionHanlder) action->actionHanlder(*action);
  });
}

void QKActionSheetController::dismissSheet() {
  // Also stops a tap on the bar or backdrop from starting a second dismissal after a row was
  // chosen.
  if (dismissing_) return;
  dismissing_ = true;
  dismissViewControllerAnimated(true);
}
