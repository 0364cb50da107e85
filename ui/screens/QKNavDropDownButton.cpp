/*
 * Shows the selected entry as a button title and, on a tap, slides a list of the entries down over
 * the key window. QKDropDownMenuViews owns the overlay and its animations and knows nothing of
 * entries; the button hands it the height, the arrow's turn and the callbacks that flip
 * menuOpened_. A tap on a row first closes the menu, and the selection, the new title and
 * dismissMenuBlock_ follow when the closing animation ends. The views are made on demand and used
 * again for later openings.
 */
#include "ui/screens/QKNavDropDownButton.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

QK_CLASS(QKNavDropDownButtonConfig, platform::Object);
QK_CLASS(QKNavDropDownButtonItem, platform::Object);
QK_CLASS(QKNavDropDownButtonItemCell, QKBaseTableViewCell);
QK_CLASS(QKNavDropDownButton, platform::UIButton);

namespace {

constexpr double kButtonHeight = 30;
// Added to the status bar height to find the menu's top, for example 20 + 44 = 64.
constexpr double kNavigationBarHeight = 44;
// The dimming layer is solid black, so this alpha is what lets the screen show through while the
// menu is open.
constexpr double kDimmingAlpha = 0.4;

platform::CGRect screenBounds() {
  return platform::UIScreen::mainScreen().bounds();
}

// A view that closes the menu when tapped, and when Escape reaches it while
// it shows (a closing menu's views fade to 0 at once).
class TappableView : public platform::UIView {
 public:
  // Shares the holder of the callback instead of copying the function, so a later setTapped also
  // reaches layers that already exist.
  explicit TappableView(std::shared_ptr<QKDropDownMenuViews::Tapped> tapped) : tapped_(std::move(tapped)) {}
  bool accessibilityPerformEscape() override {
    // A layer this faint counts as gone, and the gesture is reported as unhandled, as it is when
    // no callback is set.
    if (alpha() < 0.01 || !*tapped_) return false;
    (*tapped_)();
    return true;
  }

 private:
  std::shared_ptr<QKDropDownMenuViews::Tapped> tapped_;
};

std::shared_ptr<platform::UIView> tappableView(
    const platform::UIColor& color,
    const std::shared_ptr<QKDropDownMenuViews::Tapped>& tapped) {
  auto view = std::make_shared<TappableView>(tapped);
  view->setBackgroundColor(color);
  view->addGestureRecognizer(
      std::make_shared<platform::UITapGestureRecognizer>([tapped](platform::UIGestureRecognizer&) {
        if (*tapped) (*tapped)();
      }));
  return view;
}

}  // namespace

// Multiplies a rotation into the four matrix terms and leaves the translation as it was. It reads
// from t and writes to a copy, because each pair of results needs the old values. From the
// identity, an angle of pi gives a = -1 and d = -1 with b and c near 0, so the arrow points the
// other way; a second half turn brings it back, up to rounding.
platform::CGAffineTransform qk_rotated(const platform::CGAffineTransform& t, double angle) {
  double cosine = std::cos(angle), sine = std::sin(angle);
  platform::CGAffineTransform turned = t;
  turned.a = cosine * t.a + sine * t.c;
  turned.b = cosine * t.b + sine * t.d;
  turned.c = cosine * t.c - sine * t.a;
  turned.d = cosine * t.d - sine * t.b;
  return turned;
}

// The fallback of 20 serves two cases: no key window, and a window whose top inset is 0.
double qk_dropDownStatusBarHeight() {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  double top = window ? window->safeAreaInsets().top : 0;
  return top > 0 ? top : 20;
}

// QKDropDownMenuViews ------------------------------------------------------------

const std::shared_ptr<platform::UIView>& QKDropDownMenuViews::dismissBackgroundView() {
  // The colour is the owner's to set; clear until then.
  if (!dismissBackgroundView_) {
    dismissBackgroundView_ = tappableView(platform::UIColor::clearColor(), tapped_);
  }
  return dismissBackgroundView_;
}

const std::shared_ptr<platform::UIView>& QKDropDownMenuViews::contentView() {
  if (!contentView_) {
    contentView_ = std::make_shared<platform::UIView>();
    contentView_->setBackgroundColor(platform::UIColor::clearColor());
    // Hides the list while it waits above the top edge at y = -menuHeight, so it seems to slide
    // out from under the bar.
    contentView_->setClipsToBounds(true);
  }
  return contentView_;
}

const std::shared_ptr<platform::UIView>& QKDropDownMenuViews::contentDismissBackgroundView() {
  if (!contentDismissBackgroundView_) {
    contentDismissBackgroundView_ = tappableView(platform::UIColor::blackColor(), tapped_);
  }
  return contentDismissBackgroundView_;
}

// The row height counts only on the call that makes the table; later calls return the table as it
// was made.
const std::shared_ptr<platform::UITableView>& QKDropDownMenuViews::tableView(double rowHeight) {
  if (!tableView_) {
    tableView_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                         platform::UITableViewStyle::Plain);
    tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(platform::UIColor::whiteColor());
    tableView_->setRowHeight(rowHeight);
  }
  return tableView_;
}

// Looks at the members directly, since the accessors would make missing views just to remove them.
// The views themselves are kept, and attach adds them again for the next opening.
void QKDropDownMenuViews::dispose() {
  for (auto* view :
       {dismissBackgroundView_.get(), contentView_.get(), contentDismissBackgroundView_.get(),
        static_cast<platform::UIView*>(tableView_.get())}) {
    if (view && view->superview()) view->removeFromSuperview();
  }
}

// Puts the views in their closed state, from which the opening animation starts. With a top of 64,
// a screen 667 high and a menu 200 high, the content view begins at y 64 and is 603 high, and the
// list sits at y -200 inside it. Without a key window or a table it returns false before touching
// a view, so the caller has to make the table first.
bool QKDropDownMenuViews::attach(double top, double menuHeight, bool fadeContent) {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window || !tableView_) return false;
  auto bounds = screenBounds();
  // The order of adding is the stacking order: the full-screen layer lies behind the content view,
  // and inside that the dimming layer lies behind the list, so taps on rows reach the table.
  window->addSubview(dismissBackgroundView());
  window->addSubview(contentView());
  contentView_->addSubview(contentDismissBackgroundView());
  contentView_->addSubview(tableView_);
  dismissBackgroundView_->setAlpha(0);
  dismissBackgroundView_->setFrame({0, 0, bounds.width(), bounds.height()});
  if (fadeContent) contentView_->setAlpha(0);
  // Stays at 0 if the top lies past the bottom of the screen.
  double below = std::max(0.0, bounds.height() - top);
  contentView_->setFrame({0, top, bounds.width(), below});
  contentDismissBackgroundView_->setAlpha(0);
  contentDismissBackgroundView_->setFrame({0, 0, bounds.width(), below});
  tableView_->setFrame({0, -menuHeight, bounds.width(), menuHeight});
  return true;
}

// Runs inside the animation block, so the values set here are the ones the views move towards. It
// uses the members directly and relies on attach having made them.
void QKDropDownMenuViews::applyOpened(double menuHeight) {
  dismissBackgroundView_->setAlpha(1);
  contentView_->setAlpha(1);
  contentDismissBackgroundView_->setAlpha(kDimmingAlpha);
  tableView_->setFrame({0, 0, screenBounds().width(), menuHeight});
}

// Returns the views to the state attach gave them but leaves them in the window; dispose removes
// them after the animation. Without fadeContent the content view keeps its alpha and the list
// disappears by clipping alone.
void QKDropDownMenuViews::applyClosed(double menuHeight, bool fadeContent) {
  dismissBackgroundView_->setAlpha(0);
  if (fadeContent) contentView_->setAlpha(0);
  contentDismissBackgroundView_->setAlpha(0);
  tableView_->setFrame({0, -menuHeight, screenBounds().width(), menuHeight});
}

void QKDropDownMenuViews::wire(platform::UIControl& control,
                               std::function<void()> toggle,
                               Tapped close) {
  control.addAction(
      [toggle = std::move(toggle)](platform::UIControl&, const platform::UIEvent*) { toggle(); },
      platform::UIControlEventTouchUpInside);
  setTapped(std::move(close));
}

bool QKDropDownMenuViews::open(const std::shared_ptr<platform::UIControl>& control,
                               double top,
                               const Motion& motion,
                               std::function<void()> opened) {
  // The blocks capture these copies, because the motion passed in may be a temporary that ends
  // with the call.
  const double menuHeight = motion.menuHeight;
  const double duration = motion.duration;
  const std::function<void()> turn = motion.turn;
  // Has to fail before the control is disabled, since no completion would follow to enable it
  // again.
  if (!attach(top, menuHeight, motion.fadeContent)) return false;
  // Keeps taps on the control from toggling the menu in the middle of the animation.
  control->setEnabled(false);
  // The control owns these views: holding it keeps them alive.
  platform::UIView::animateWithDuration(
      duration,
      [this, control, menuHeight, turn] {
        applyOpened(menuHeight);
        if (turn) turn();
      },
      [control, opened = std::move(opened)](bool) {
        control->setEnabled(true);
        if (opened) opened();
      });
  return true;
}

void QKDropDownMenuViews::close(const std::shared_ptr<platform::UIControl>& control,
                                const Motion& motion,
                                std::function<void(bool finished)> closed) {
  const double menuHeight = motion.menuHeight;
  const bool fadeContent = motion.fadeContent;
  const double duration = motion.duration;
  const std::function<void()> turn = motion.turn;
  control->setEnabled(false);
  platform::UIView::animateWithDuration(
      duration,
      [this, control, menuHeight, fadeContent, turn] {
        applyClosed(menuHeight, fadeContent);
        if (turn) turn();
      },
      [this, control, closed = std::move(closed)](bool finished) {
        // These steps run whatever the finished flag says, so an interrupted animation still
        // clears the window and enables the control. The callback comes last and finds both done.
        dispose();
        control->setEnabled(true);
        if (closed) closed(finished);
      });
}

// QKNavDropDownButtonItem ----------------------------------------------------------

std::shared_ptr<QKNavDropDownButtonItem> QKNavDropDownButtonItem::itemWithTitle(
    std::string title,
    std::shared_ptr<platform::UIImage> icon,
    std::shared_ptr<platform::UIImage> selectedIcon) {
  auto item = std::make_shared<QKNavDropDownButtonItem>();
  item->title = std::move(title);
  item->icon = std::move(icon);
  item->selectedIcon = std::move(selectedIcon);
  return item;
}

// QKNavDropDownButtonItemCell -------------------------------------------------------

QKNavDropDownButtonItemCell::QKNavDropDownButtonItemCell(platform::UITableViewCellStyle style,
                                                         std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(qk_colorWithRGB(0xF6F7FA));
  contentView()->addSubview(titleLabel());
  contentView()->addSubview(iconImageView());
}

const std::shared_ptr<platform::UILabel>& QKNavDropDownButtonItemCell::titleLabel() {
  if (!titleLabel_) titleLabel_ = std::make_shared<platform::UILabel>();
  return titleLabel_;
}

const std::shared_ptr<platform::UIImageView>& QKNavDropDownButtonItemCell::iconImageView() {
  if (!iconImageView_) {
    iconImageView_ = std::make_shared<platform::UIImageView>();
    iconImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
  }
  return iconImageView_;
}

void QKNavDropDownButtonItemCell::updateCellWithItem(
    std::shared_ptr<QKNavDropDownButtonItem> item,
    std::shared_ptr<QKNavDropDownButtonConfig> config,
    bool selected) {
  // Both are stored before setItemSelected runs, as it takes the icon and the title colour from
  // them.
  item_ = std::move(item);
  config_ = std::move(config);
  titleLabel()->setText(item_ ? item_->title : std::string());
  setItemSelected(selected);
}

// Without an item the icon is cleared; without a config the title keeps its last colour. A
// selected item that has no selectedIcon shows no icon, as there is no fallback to the plain one.
void QKNavDropDownButtonItemCell::setItemSelected(bool selected) {
  itemSelected_ = selected;
  iconImageView()->setImage(item_ ? (selected ? item_->selectedIcon : item_->icon) : nullptr);
  if (config_)
    titleLabel()->setTextColor(selected ? config_->itemTitleSelectedColor
                                        : config_->itemTitleColor);
}

// Lets go of the item and config, so a cell waiting for reuse does not keep them alive. The
// selected flag and title colour stay until updateCellWithItem sets them again.
void QKNavDropDownButtonItemCell::prepareForReuse() {
  QKBaseTableViewCell::prepareForReuse();
  config_ = nullptr;
  item_ = nullptr;
  iconImageView()->setImage(nullptr);
  titleLabel()->setText({});
}

void QKNavDropDownButtonItemCell::placeSubViews() {
  auto bounds = contentView()->bounds();
  constexpr double kInset = 20;
  constexpr double kIconSide = 20;
  auto fitted = titleLabel()->sizeThatFits({bounds.width(), bounds.height()});
  // The title gets what three insets and the icon leave: in a cell 375 wide, 375 - 60 - 20 = 295.
  // The outer max gives 0 instead of a negative width in a very narrow cell.
  double titleWidth =
      std::max(0.0, std::min(fitted.width, bounds.width() - 3 * kInset - kIconSide));
  titleLabel()->setFrame(
      {kInset, (bounds.height() - fitted.height) / 2, titleWidth, fitted.height});
  iconImageView()->setFrame({bounds.width() - kInset - kIconSide, (bounds.height() - kIconSide) / 2,
                             kIconSide, kIconSide});
}

// QKNavDropDownButton ---------------------------------------------------------------

QKNavDropDownButton::QKNavDropDownButton(Passkey, std::shared_ptr<QKNavDropDownButtonConfig> config)
    : config_(config ? std::move(config) : QKNavDropDownButtonConfig::defaultConfing()) {}

// A null config is replaced by the defaults in the constructor, so the other methods use config_
// without a check.
std::shared_ptr<QKNavDropDownButton> QKNavDropDownButton::dropDownButtonWithConfig(
    std::shared_ptr<QKNavDropDownButtonConfig> config) {
  auto button = std::make_shared<QKNavDropDownButton>(Passkey{}, std::move(config));
  // Cannot move into the constructor: prepare() needs a shared pointer to the button, which exists
  // only once make_shared has returned.
  button->prepare();
  return button;
}

std::shared_ptr<QKNavDropDownButton> QKNavDropDownButton::dropDownButtonWithConfigUseBlock(
    const ConfigBlock& block) {
  auto config = QKNavDropDownButtonConfig::defaultConfing();
  if (block) block(config);
  return dropDownButtonWithConfig(std::move(config));
}

void QKNavDropDownButton::prepare() {
  menuOpened_ = false;
  // The button stores the toggle and, through views_, the close callback, so strong captures would
  // make it keep itself alive.
  std::weak_ptr<QKNavDropDownButton> weak = sharedAs<QKNavDropDownButton>();
  views_.wire(
      *this,
      [weak] {
        // The flag flips when an animation ends, and the button takes no taps until then, so a tap
        // here finds the menu fully open or fully closed.
        auto self = weak.lock();
        if (self && self->menuOpened_)
          self->dismissMenuAnimated(true);
        else if (self)
          self->showMenuAnimated(true);
      },
      [weak] {
        if (auto self = weak.lock()) self->dismissMenuAnimated(true);
      });
  // Read once here; a colour changed in the config later does not reach the layer.
  views_.dismissBackgroundView()->setBackgroundColor(config_->dismissBackgroundColor);
}

// Use this instead of views_.tableView: the row class, data source and delegate are set only if
// this call is the one that makes the table.
const std::shared_ptr<platform::UITableView>& QKNavDropDownButton::tableView() {
  return views_.tableViewFor<QKNavDropDownButtonItemCell>(sharedAs<QKNavDropDownButton>(),
                                                          config_->itemHeight);
}

// The index is stored first, so the title and rows redraw with it, and the report comes last.
// Selecting the current index again still reloads and reports, unlike a tap on the row already
// selected. An open menu stays open.
bool QKNavDropDownButton::setSelectedIndex(unsigned long index) {
  if (!entries_.select(index)) return false;
  reloadData();
  handleSelectItemAtIndex(index);
  return true;
}

// With rows of 50 and a maximum of 4, six entries give 200 and two give 100.
double QKNavDropDownButton::menuHeight() const {
  return entries_.menuHeight(config_->itemHeight, config_->maximumDisplayItemCount);
}

void QKNavDropDownButton::reloadData() {
  updateButton();
  tableView()->reloadData();
}

void QKNavDropDownButton::layoutSubviews() {
  platform::UIButton::layoutSubviews();
  updateButton();
}

void QKNavDropDownButton::updateButton() {
  const auto& items = entries_.items();
  // With no entries the button keeps the title, frame and enabled state it had.
  if (items.empty()) return;
  auto item = entries_.selectedItem();
  // Both branches yield a temporary string, which this reference keeps alive to the end of the
  // method.
  const std::string& title = item ? item->title : std::string();
  auto maxCount = static_cast<int64_t>(config_->maximumDisplayTitleCount);
  std::string shown = qk_truncatingTailWithMaxLength(title, maxCount);
  platform::NSAttributes attributes;
  attributes.font = titleLabel()->font();
  double w =
      platform::boundingRectWithSize(shown, {0, kButtonHeight},
                                     platform::NSStringDrawingUsesLineFragmentOrigin, attributes)
          .width();
  // A lone entry leaves nothing to choose, so the button is disabled and centred by the screen's
  // width: a title 80 wide on a screen of 375 starts at x = 147.5.
  if (items.size() == 1) {
    setFrame({(screenBounds().width() - w) * 0.5, 7, w, kButtonHeight});
    setTitle(title, platform::UIControlStateNormal);
    setImage(nullptr, platform::UIControlStateNormal);
    setEnabled(false);
    return;
  }
  double space = config_->buttonSpaceBetweenTitleAndIcon;
  double icon = config_->buttonIconWidth;
  auto frame = this->frame();
  // The origin stays where it is and only the size follows the title: 80 + 10 + 15 = 105 wide.
  setFrame({frame.minX(), frame.minY(), w + space + icon, kButtonHeight});
  setTitle(shown, platform::UIControlStateNormal);
  setImage(platform::UIImage::imageNamed("file_dirion_down"), platform::UIControlStateNormal);
  // A button puts its image before its title, and these insets swap the two. Opposite values left
  // and right move a part without resizing it. With a title of 80, a space of 10 and an icon of
  // 15, the title moves left by 20 and the icon right by 85, so they end at 0 to 80 and 90 to 105,
  // with the 10 points between them.
  setTitleEdgeInsets({0, -(icon + space * 0.5), 0, icon + space * 0.5});
  setImageEdgeInsets({0, w + space * 0.5, 0, -(w + space * 0.5)});
  setEnabled(true);
}

// Turns on from the arrow's present angle, so the call made on opening needs its partner on
// closing to bring the arrow back. Without an image view it does nothing.
void QKNavDropDownButton::turnArrow() {
  if (auto arrow = imageView())
    arrow->setTransform(qk_rotated(arrow->transform(), std::numbers::pi));
}

void QKNavDropDownButton::showMenuAnimated(bool) {
  if (menuOpened_) return;
  if (menuWillOpenBlock_ && !menuWillOpenBlock_()) return;
  // Brings the title and rows up to date with entries set since the last reload, and makes the
  // table, without which attach would refuse to open.
  reloadData();
  views_.dispose();
  auto self = sharedAs<QKNavDropDownButton>();
  // The menu counts as open only when the animation has ended. If there is no key window, the last
  // block never runs and menuOpened_ stays false.
  views_.open(self, qk_dropDownStatusBarHeight() + kNavigationBarHeight,
              {.menuHeight = menuHeight(),
               .fadeContent = true,
               .duration = config_->animationDuration,
               .turn = [self] { self->turnArrow(); }},
              [self] { self->menuOpened_ = true; });
}

void QKNavDropDownButton::dismissMenuAnimated(bool animated) {
  dismissMenuAnimated(animated, nullptr);
}

void QKNavDropDownButton::dismissMenuAnimated(bool, std::function<void(bool finished)> completion) {
  // With the menu not open, which includes the time it is still sliding down, the completion is
  // dropped without being called.
  if (!menuOpened_) return;
  auto self = sharedAs<QKNavDropDownButton>();
  views_.close(
      self,
      {.menuHeight = menuHeight(),
       .fadeContent = true,
       .duration = config_->animationDuration,
       .turn = [self] { self->turnArrow(); }},
      [self, completion = std::move(completion)](bool finished) {
        // Cleared before the completion runs, so a completion that shows the menu again is not
        // turned away.
        self->menuOpened_ = false;
        if (completion) completion(finished);
      });
}

void QKNavDropDownButton::handleSelectItemAtIndex(unsigned long index) {
  // Both callers have selected the index beforehand, so it names an entry here.
  if (dismissMenuBlock_) dismissMenuBlock_(index, entries_.itemAt(index));
}

long QKNavDropDownButton::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(entries_.items().size());
}

std::shared_ptr<platform::UITableViewCell> QKNavDropDownButton::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& path) {
  return entries_.rowFor<QKNavDropDownButtonItemCell>(table, path, config_);
}

void QKNavDropDownButton::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                           const platform::NSIndexPath& path) {
  // Removes the table's own highlight; the lasting mark is the icon and colour the cell gets when
  // the table reloads.
  table.deselectRowAtIndexPath(path, true);
  std::weak_ptr<QKNavDropDownButton> weak = sharedAs<QKNavDropDownButton>();
  auto row = static_cast<unsigned long>(path.row);
  // The pick is applied after the menu has closed, even if the animation was interrupted. A tap on
  // the selected row only closes the menu, and select refuses a row that is gone because the
  // entries shrank in the meantime.
  dismissMenuAnimated(true, [weak, row](bool) {
    auto self = weak.lock();
    if (!self || row == self->entries_.selectedIndex() || !self->entries_.select(row)) return;
    self->updateButton();
    self->handleSelectItemAtIndex(row);
    // Comes after the callback, so the rows also show any entries the callback has replaced.
    self->tableView()->reloadData();
  });
}
