/*
 * Presents a list of entries as a popover menu whose panel holds a table. The factory functions
 * construct the menu and then call prepare(), which needs a shared pointer to it. Each showing
 * first runs _reloadData() for the entries and the size, then presents; placePanel() positions the
 * panel whenever the view is laid out. A chosen row tells the delegate, dismisses the menu and
 * tells the delegate again on completion. The data source and the delegate are held weakly:
 * without them the menu is empty or uses the configured sizes.
 */
#include "ui/screens/QKPopoverMenuController.h"

#include <algorithm>

#include "platform/ui/CALayer.h"

#include "platform/ui/UITapGestureRecognizer.h"

#include <utility>

#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/ui/QKViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace {

const char* const kPopoverCellIdentifier = "QKPopoverMenuController_Table_View_Cell_ReuseIdentifier";

struct PopoverDefaultEntry {
  const char* icon;
  const char* titleKey;
};

// The position in this table is the item's type and becomes its tag, so reordering rows changes
// what callers get. Type 3, for example, is "Upload Files".
constexpr PopoverDefaultEntry kPopoverDefaultEntries[] = {
    {"more_uploadphoto", "upload photos"},
    {"more_uploadmovie", "Upload Video"},
    {"more_camer", "Upload pictures"},
    {"more_creat", "Upload Files"},
    {"more_creat", "new folder"},
    {"more_creat_template", "Create a folder structure"},
    {"newcreatenotepage_normal", "New Notes"},
    {"more_create_text", "New Text"},
};

}  // namespace

std::shared_ptr<QKPopoverMenuItem> QKPopoverMenuItem::defaultItemWithType(long type) {
  auto item = std::make_shared<QKPopoverMenuItem>();
  constexpr long count = sizeof(kPopoverDefaultEntries) / sizeof(kPopoverDefaultEntries[0]);
  // The blank item has no title and no icon. Its tag of 0 equals that of type 0, so the tag alone
  // does not tell them apart.
  if (type < 0 || type >= count) return item;
  const auto& entry = kPopoverDefaultEntries[type];
  item->title = QKUnity::getLocalizedString(std::string(entry.titleKey));
  item->icon = platform::UIImage::imageNamed(entry.icon);
  item->tag = type;
  return item;
}

QKPopoverMenuController::QKPopoverMenuController(
    std::shared_ptr<QKPopoverMenuControllerConfig> config)
    : config_(config ? std::move(config) : QKPopoverMenuControllerConfig::defaultConfig()),
      popoverController_(std::make_shared<platform::UIPopoverPresentationController>()) {
  setModalPresentationStyle(platform::UIModalPresentationStyle::Popover);
  // Reads config_ and not the parameter, which may have been moved from by now.
  popoverController_->setBackgroundColor(config_->menuBackgroudColor);
}

std::shared_ptr<QKPopoverMenuController> QKPopoverMenuController::popoverMenuControllerWithConfig(
    std::shared_ptr<QKPopoverMenuControllerConfig> config) {
  auto menu = std::make_shared<QKPopoverMenuController>(std::move(config));
  // Cannot be done in the constructor, because no shared pointer owns the menu until make_shared
  // returns.
  menu->prepare();
  return menu;
}

std::shared_ptr<QKPopoverMenuController>
QKPopoverMenuController::popoverMenuControllerUsingConfigBlock(
    const std::function<void(QKPopoverMenuControllerConfig&)>& block) {
  auto config = QKPopoverMenuControllerConfig::defaultConfig();
  // The block runs before the menu is built, since the constructor already reads the background
  // colour.
  if (block) block(*config);
  return popoverMenuControllerWithConfig(config);
}

void QKPopoverMenuController::prepare() {
  auto self = sharedAs<QKPopoverMenuController>();
  popoverController_->setDelegate(self);
  popoverController_->setPresentedViewController(self);
}

// Made on first use, which is normally _reloadData(), before the view has loaded. Calling it needs
// the menu to be owned by a shared pointer.
const std::shared_ptr<platform::UITableView>& QKPopoverMenuController::tableView() {
  if (!tableView_) {
    tableView_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                         platform::UITableViewStyle::Plain);
    tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    tableView_->setBounces(false);
    tableView_->registerClassForCellReuseIdentifier<platform::UITableViewCell>(kPopoverCellIdentifier);
    tableView_->setDataSource(sharedAs<QKPopoverMenuController>());
    tableView_->setDelegate(sharedAs<QKPopoverMenuController>());
  }
  return tableView_;
}

void QKPopoverMenuController::viewDidLoad() {
  platform::UIViewController::viewDidLoad();
  view()->setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.25));
  // The view keeps the recognizer and the controller keeps the view, so a strong pointer in the
  // block would close a cycle.
  std::weak_ptr<QKPopoverMenuController> weak = sharedAs<QKPopoverMenuController>();
  view()->addGestureRecognizer(
      std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
        if (auto self = weak.lock()) (void)self->popoverController_->tapOutside();
      }));
  panel_ = std::make_shared<platform::UIView>();
  panel_->setBackgroundColor(config_->menuBackgroudColor);
  panel_->layer().setCornerRadius(8);
  panel_->setClipsToBounds(true);
  panel_->addSubview(tableView());
  view()->addSubview(panel_);
  placePanel();
}

void QKPopoverMenuController::viewWillLayoutSubviews() {
  platform::UIViewController::viewWillLayoutSubviews();
  placePanel();
}

void QKPopoverMenuController::placePanel() {
  auto root = viewIfLoaded();
  // Uses the view only if it is loaded, so that placing the panel does not itself trigger loading.
  if (!root || !panel_) return;
  const auto bounds = root->bounds();
  constexpr platform::CGFloat kMargin = 8, kArrowGap = 6;
  // Keeps a margin of 8 on both sides: in a view 375 wide, a preferred 400 is cut to 359 and a
  // preferred 160 stays.
  const platform::CGFloat width = std::min(preferredContentSize().width, bounds.width() - 2 * kMargin);
  const platform::CGFloat height = std::min(preferredContentSize().height, bounds.height() - 2 * kMargin);
  // Below the anchor, the arrow pointing up at it; centred without one.
  platform::CGRect anchor{bounds.midX(), bounds.midY() - height / 2 - kArrowGap, 0, 0};
  // Without a source view the prepared anchor centres the panel. In a view 800 high with a panel
  // of 200 it lies at 400 - 100 - 6 = 294, and adding the gap of 6 puts the panel at 300 to 500.
  if (auto source = popoverController_->sourceView()) {
    anchor = source->convertRectToView(popoverController_->sourceRect(), root.get());
  }
  // An anchor centred at 360 in a view 375 wide would put a panel of 160 at 280; the clamp moves
  // it to 207. The bounds cannot cross, as the width was already limited by both margins.
  const platform::CGFloat x = std::clamp(anchor.midX() - width / 2, kMargin, bounds.width() - kMargin - width);
  // The panel is not flipped above a low anchor but pushed up. In a view 800 high, a panel of 200
  // under an anchor ending at 700 moves from 706 to 592 and can overlap the anchor.
  const platform::CGFloat y = std::clamp(anchor.maxY() + kArrowGap, kMargin, bounds.height() - kMargin - height);
  panel_->setFrame({x, y, width, height});
  tableView()->setFrame(panel_->bounds());
}

void QKPopoverMenuController::_reloadData() {
  // Cleared first, so a data source that has gone leaves an empty menu and not the entries of the
  // last showing.
  items_.clear();
  if (auto source = dataSource_.lock()) {
    for (auto& item : source->menuItemsForPopoverMenuController(*this)) items_.push_back(item);
  }
  auto delegate = delegate_.lock();
  double width = config_->defaultPreferredContentWidth;
  if (delegate) {
    width = delegate->preferredContentWidthForPopoverMenuController(*this).value_or(width);
  }
  double height = 0;
  // Sums the same rowHeight() that the table asks for later, so three rows of 44 give 132. A
  // delegate has to answer the same both times for the panel to fit its rows.
  for (long i = 0; i < static_cast<long>(items_.size()); ++i) height += rowHeight(i);
  setPreferredContentSize({width, height});
  tableView()->reloadData();
}

double QKPopoverMenuController::rowHeight(long index) {
  auto delegate = delegate_.lock();
  double fallback = config_->defaultItemHeight;
  if (!delegate) return fallback;
  return delegate->popoverMenuControllerHeightForItemAtIndex(*this, index).value_or(fallback);
}

// Gives null for an index outside the entries; callers must also expect null where the data source
// supplied a null entry.
std::shared_ptr<QKPopoverMenuItem> QKPopoverMenuController::itemAt(long index) const {
  if (index < 0 || index >= static_cast<long>(items_.size())) return nullptr;
  return items_[static_cast<size_t>(index)];
}

void QKPopoverMenuController::showMenuFromViewController(
    const std::shared_ptr<platform::UIViewController>& controller,
    bool animated,
    std::function<void()> completion) {
  if (!controller) return;
  // Lets rows be chosen again when a menu that was closed by a choice is shown once more.
  closing_ = false;
  // Has to come before presenting, because placePanel() takes its size from the preferred content
  // size set there.
  _reloadData();
  controller->presentViewController(sharedAs<QKPopoverMenuController>(), animated,
                                    std::move(completion));
}

void QKPopoverMenuController::dismissMenuControllerAnimated(bool animated,
                                                            std::function<void()> completion) {
  // The delegate hears nothing from here; a row choice passes its second message in as the
  // completion.
  dismissViewControllerAnimated(animated, std::move(completion));
}

long QKPopoverMenuController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(items_.size());
}

std::shared_ptr<platform::UITableViewCell> QKPopoverMenuController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(kPopoverCellIdentifier, path);
  if (!cell) return nullptr;
  auto item = itemAt(path.row);
  cell->setSelectedBackgroundView(viewWithColor(config_->menuItemSelectedBackgroudColor));
  cell->setBackgroundColor(config_->menuItemBackgroudColor);
  // Image and text are set even when there is nothing to show, since a reused cell would otherwise
  // keep those of its former row.
  cell->imageView()->setImage(item ? item->icon : nullptr);
  auto& label = cell->textLabel();
  label->setText(item ? item->title.value_or("") : "");
  label->setFont(platform::UIFont::systemFontOfSize(15));
  label->setBackgroundColor(platform::UIColor::clearColor());
  label->setTextColor(config_->menuItemTitleColor);
  qk_addLinesForCell(table, *cell, path, 50,
                     platform::UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4));
  return cell;
}

platform::CGFloat QKPopoverMenuController::tableViewHeightForRowAtIndexPath(
    platform::UITableView&,
    const platform::NSIndexPath& path) {
  return rowHeight(path.row);
}

void QKPopoverMenuController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                               const platform::NSIndexPath& path) {
  // Done before the check below, so that an ignored tap does not leave its row highlighted.
  table.deselectRowAtIndexPath(path, true);
  // A second tap while the menu closes is no second choice.
  if (closing_) return;
  closing_ = true;
  // The item and the index are copies, so they stay valid for the completion even if the entries
  // are reloaded meanwhile.
  auto item = itemAt(path.row);
  long index = path.row;
  if (auto delegate = delegate_.lock()) {
    delegate->popoverMenuControllerDidSelectMenuItem(*this, item, index);
  }
  // Held until told: an owner may let the menu go once it is shown.
  auto self = sharedAs<QKPopoverMenuController>();
  dismissMenuControllerAnimated(true, [self, item, index] {
    // Locked again and not kept from the tap, so a delegate that goes away during the dismissal is
    // not held alive and is simply not told.
    auto delegate = self->delegate_.lock();
    if (delegate) delegate->popoverMenuControllerDidDismissedWithSelectMenuItem(*self, item, index);
  });
}

std::optional<platform::UIModalPresentationStyle>
QKPopoverMenuController::adaptivePresentationStyleForPresentationController(
    platform::UIPopoverPresentationController&) {
  // None turns off the adaptation that would make a popover fill the screen on phones.
  return platform::UIModalPresentationStyle::None;
}

bool QKPopoverMenuController::popoverPresentationControllerShouldDismissPopover(
    platform::UIPopoverPresentationController&) {
  // Read at the time of asking, so a change made through config() applies to a menu already
  // showing.
  return config_->canTapToDismiss;
}
