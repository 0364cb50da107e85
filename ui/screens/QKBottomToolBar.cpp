/*
 * Builds the horizontal strip of item buttons at the bottom of a parent view, its cells, and the
 * action sheet that takes the items that do not fit. Layout triggers a reload, in which the
 * collection view asks the bar for counts, sizes and cells, and the bar asks its data source. A
 * tap runs from the cell's button through its block to handleTap, then to the delegate or the
 * sheet; a choice in the sheet comes back to tapItem. prepareToShow attaches the bar to its
 * parent, so it goes before showAnimated; dismissAnimated leaves the bar attached, and
 * prepareToDispose detaches it.
 */
#include "ui/screens/QKBottomToolBar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace {

constexpr double kHomeIndicatorAllowance = 34;
constexpr auto kToolBarDelay = std::chrono::milliseconds(50);

// The order matters: updateViewWithItem walks this array side by side with its own four, which
// list normal, highlighted, disabled and selected values. Reorder one and the others must follow.
const platform::UIControlState kToolBarStates[] = {
    platform::UIControlStateNormal, platform::UIControlStateHighlighted,
    platform::UIControlStateDisabled, platform::UIControlStateSelected};

}  // namespace

// --- cell

QKBottomToolBarItemCollectionViewCell::QKBottomToolBarItemCollectionViewCell() {
  // The member initializer has already created the block's slot when this body runs, so
  // iconButton() can capture it here.
  setBackgroundColor(platform::UIColor::clearColor());
  setUserInteractionEnabled(true);
  contentView()->addSubview(iconButton());
}

const std::string& QKBottomToolBarItemCollectionViewCell::reuseIdentifier() {
  // Registration and dequeuing both use this one string; if they differed, the collection view
  // would find no class for the cell.
  static const std::string identifier = std::string(kClassName) + "ReuseIdentifier";
  return identifier;
}

// Creates the button on first use. The action is added just this once, and setButtonTapedBlock
// later swaps what the slot holds, so a reused cell does not pile up handlers.
const std::shared_ptr<platform::UIButton>& QKBottomToolBarItemCollectionViewCell::iconButton() {
  if (!iconButton_) {
    iconButton_ = std::make_shared<platform::UIButton>();
    iconButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(12));
    iconButton_->setBackgroundColor(platform::UIColor::clearColor());
    for (auto state : {platform::UIControlStateNormal, platform::UIControlStateHighlighted,
                       platform::UIControlStateSelected}) {
      iconButton_->setBackgroundImage(qk_imageWithColor(platform::UIColor::clearColor()), state);
    }
    // The action shares the block's slot, not the cell.
    auto slot = buttonTapedBlock_;
    iconButton_->addAction(
        [slot](platform::UIControl&, const platform::UIEvent*) {
          // Works on a copy, because the block may cause a reload that puts a new block in the
          // slot while this one is still running.
          auto block = *slot;
          if (block) block();
        },
        platform::UIControlEventTouchUpInside);
    stackImageAboveTitle();
  }
  return iconButton_;
}

// A button draws its image to the left of its title; negative insets pull the two over each
// other's space and apart vertically. With a 24 by 24 image and a 30 by 14 title, the title gets
// left -24 and bottom -25, the image top -15 and right -30. Without a shown title the insets stay
// as they are.
void QKBottomToolBarItemCollectionViewCell::stackImageAboveTitle() {
  if (!displayTitle_ || !iconButton_) return;
  auto image = iconButton_->currentImage();
  auto imageSize = image ? image->size() : platform::CGSize{0, 0};
  // The huge limit measures the title at its natural size, without wrapping it to the button's
  // present width.
  auto titleSize = iconButton_->titleLabel()->sizeThatFits({1e6, 1e6});
  constexpr double kSpace = 2;
  iconButton_->setTitleEdgeInsets({0, -imageSize.width, -(imageSize.height + kSpace / 2), 0});
  iconButton_->setImageEdgeInsets({-(titleSize.height + kSpace / 2), 0, 0, -titleSize.width});
}

void QKBottomToolBarItemCollectionViewCell::updateViewWithItem(const platform::ObjectPtr& object) {
  auto item = std::dynamic_pointer_cast<QKBottomToolBarItem>(object);
  if (!item) return;
  item_ = item;
  auto& button = *iconButton();
  const std::shared_ptr<platform::UIImage> images[] = {item->normolImage, item->highlightImage,
                                                       item->disableImage, item->selectedImage};
  const std::optional<platform::UIColor> backgrounds[] = {
      item->normolBackgroundColor, item->highlightBackgroundColor, item->disableBackgroundColor,
      item->selectedBackgroundColor};
  const std::optional<std::string> titles[] = {item->normalTitle, item->highlightTitle,
                                               item->disableTitle, item->selectedTitle};
  const std::optional<platform::UIColor> colors[] = {
      item->normalTitleColor, item->highlightTitleColor, item->disableTitleColor,
      item->selectedTitleColor};
  for (size_t i = 0; i < std::size(kToolBarStates); ++i) {
    button.setImage(images[i], kToolBarStates[i]);
    button.setBackgroundImage(qk_imageWithColor(backgrounds[i]), kToolBarStates[i]);
    // Passing no title, rather than skipping the call, also clears a title that a reused cell
    // still carries.
    button.setTitle(displayTitle_ ? titles[i] : std::nullopt, kToolBarStates[i]);
    button.setTitleColor(colors[i], kToolBarStates[i]);
  }
  button.setSelected(item->selected);
  button.setEnabled(item->enable);
  // The new image and title may have other sizes, so the insets have to be worked out again in
  // layoutSubviews.
  setNeedsLayout();
}

void QKBottomToolBarItemCollectionViewCell::layoutSubviews() {
  platform::UICollectionViewCell::layoutSubviews();
  iconButton()->setFrame(contentView()->bounds());
  stackImageAboveTitle();
}

// --- configuration

QKBottomToolBarConfig::Ptr QKBottomToolBarConfig::defaultConfig() {
  auto config = std::make_shared<QKBottomToolBarConfig>();
  config->parentView_ = platform::UIApplication::sharedApplication().keyWindow();
  return config;
}

// --- bar

QKBottomToolBar::QKBottomToolBar(QKBottomToolBarConfig::Ptr config)
    : config_(config ? std::move(config) : QKBottomToolBarConfig::defaultConfig()) {}

std::shared_ptr<QKBottomToolBar> QKBottomToolBar::bottomToolBarWithConfig(
    QKBottomToolBarConfig::Ptr config) {
  // The constructor replaces a null configuration with the default one, so the rest of the class
  // reads config_ without a check.
  auto bar = std::make_shared<QKBottomToolBar>(std::move(config));
  auto screen = platform::UIScreen::mainScreen().bounds().size;
  // Starts below the screen at portrait width, whichever way the device is held: for a 375 by 812
  // screen the origin is y = 812 and the width 375. placeAt later replaces this frame with one
  // based on the parent.
  bar->setFrame({0, std::max(screen.width, screen.height), std::min(screen.width, screen.height),
                 bar->barHeight()});
  // prepare takes shared pointers to the bar itself, which do not exist yet inside the
  // constructor, hence the separate step. A bar made without this factory has no subviews, and
  // layoutSubviews would dereference null.
  bar->prepare();
  return bar;
}

std::shared_ptr<QKBottomToolBar> QKBottomToolBar::bottomToolBarWithConfigUseBlock(
    const std::function<void(QKBottomToolBarConfig&)>& block) {
  // The block edits a configuration that already holds the defaults, so it needs to set just the
  // options that differ.
  auto config = QKBottomToolBarConfig::defaultConfig();
  if (block) block(*config);
  return bottomToolBarWithConfig(config);
}

double QKBottomToolBar::barHeight() const {
  // With the default height of 49 this gives 83 on a device with the margin and 49 elsewhere.
  bool margin = isFullScreen(platform::UIDevice::currentDevice());
  return config_->barHeight() + (margin ? kHomeIndicatorAllowance : 0);
}

double QKBottomToolBar::slotHeight() const {
  // The defaults give floor(49 - 0.5) = 48. The frame serves only to detect an unplaced bar; its
  // height may include the home indicator strip, which slots must not cover.
  double height = frame().height() == 0 ? 0 : config_->barHeight();
  // An empty frame would give minus the border: no slot is shorter than 0.
  return std::max(0.0, std::floor(height - config_->topBorderWidth()));
}

void QKBottomToolBar::prepare() {
  setBackgroundColor(config_->barBackgroundColor());
  if (config_->showShadow()) {
    layer().setShadowColor(platform::UIColor::blackColor());
    layer().setShadowRadius(8);
    layer().setShadowOpacity(0.2f);
    layer().setShadowOffset({0, 8});
    // The shadow falls outside the bar's bounds, so clipping would cut it off.
    setClipsToBounds(false);
  }
  topBorderView_ = std::make_shared<platform::UIView>();
  topBorderView_->setBackgroundColor(config_->topBorderColor());
  auto layout = std::make_shared<platform::UICollectionViewFlowLayout>();
  layout->scrollDirection = platform::UICollectionViewScrollDirection::Horizontal;
  // Both spacings have to be 0 for the cells of a filled bar, whose widths add up to the bar's
  // width, to fit without scrolling.
  layout->minimumInteritemSpacing = 0;
  layout->minimumLineSpacing = 0;
  contentCollectionView_ = std::make_shared<platform::UICollectionView>(platform::CGRect{}, layout);
  contentCollectionView_->setBackgroundColor(platform::UIColor::whiteColor());
  contentCollectionView_->registerClass(
      [] { return std::make_shared<QKBottomToolBarItemCollectionViewCell>(); },
      QKBottomToolBarItemCollectionViewCell::reuseIdentifier());
  addSubview(topBorderView_);
  addSubview(contentCollectionView_);
  contentCollectionView_->setDataSource(sharedAs<QKBottomToolBar>());
  contentCollectionView_->setDelegate(sharedAs<QKBottomToolBar>());
}

// The collection view's height comes from the barHeight option and not from the bounds, so the
// extra 34 points at the bottom stay free of items. The reload is needed because filled slots take
// their width from the bounds, which may just have changed.
void QKBottomToolBar::layoutSubviews() {
  double width = bounds().width();
  double border = config_->topBorderWidth();
  topBorderView_->setFrame({0, 0, width, border});
  contentCollectionView_->setFrame(
      {0, border, width, std::max(0.0, config_->barHeight() - border)});
  reloadData();
}

void QKBottomToolBar::reloadData() {
  contentCollectionView_->reloadData();
  // Lays the cells out now instead of in the next layout pass, so they are up to date when
  // reloadData returns.
  contentCollectionView_->layoutIfNeeded();
}

// Counts as empty when the data source is gone or answers with a negative number.
long QKBottomToolBar::itemCount() {
  auto source = dataSource_.lock();
  return source ? std::max(0L, source->numberOfItemsAtBottomToolBar(*this)) : 0;
}

// Also records that a More slot is in use, which isMoreSlot and moreList rely on. With a maximum
// of 5, five items give 5 cells, while seven give 6: five items and More.
long QKBottomToolBar::cellCount() {
  long n = itemCount();
  long max = config_->maxDisplayItemCount();
  if (n > max) {
    moreItemDisplay_ = true;
    return std::max(0L, max) + 1;
  }
  return n;
}

bool QKBottomToolBar::isMoreSlot(long index) const {
  // Slots count from 0, so with a maximum of 5 the More slot is index 5, right after the last item
  // shown.
  return moreItemDisplay_ && index == config_->maxDisplayItemCount();
}

std::shared_ptr<QKBottomToolBarItem> QKBottomToolBar::itemAt(long index) {
  auto source = dataSource_.lock();
  // An index past the data source's list (a stale cell) is not asked for.
  if (!source || index < 0 || index >= itemCount()) return nullptr;
  return source->bottomToolBarItemAtIndex(*this, index);
}

// Collects the items from the maximum on, in data source order: with 8 items and a maximum of 5,
// those at 5, 6 and 7. The More slot itself takes no item away from this list.
std::vector<std::shared_ptr<QKBottomToolBarItem>> QKBottomToolBar::moreList() {
  std::vector<std::shared_ptr<QKBottomToolBarItem>> list;
  long n = itemCount();
  long max = config_->maxDisplayItemCount();
  if (!moreItemDisplay_ || n <= max) return list;
  for (long i = std::max(0L, max); i < n; ++i) {
    if (auto item = itemAt(i)) list.push_back(std::move(item));
  }
  return list;
}

long QKBottomToolBar::collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) {
  return cellCount();
}

std::shared_ptr<platform::UICollectionViewCell>
QKBottomToolBar::collectionViewCellForItemAtIndexPath(platform::UICollectionView& view,
                                                      const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKBottomToolBarItemCollectionViewCell>(
      view.dequeueReusableCellWithReuseIdentifier(
          QKBottomToolBarItemCollectionViewCell::reuseIdentifier(), path));
  if (!cell) return nullptr;
  // Has to come before updateViewWithItem, which reads the flag to decide whether to set the
  // titles.
  cell->setDisplayTitle(config_->displayTitle());
  long index = path.row;
  if (isMoreSlot(index)) {
    cell->updateViewWithItem(QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeMore));
  } else {
    cell->updateViewWithItem(itemAt(index));
  }
  // The bar owns the collection view, which holds the cells and so this block; a strong pointer
  // here would keep the bar alive in a cycle. The block captures the index, not the item, so a tap
  // looks up the item that is there by then.
  std::weak_ptr<QKBottomToolBar> weak = sharedAs<QKBottomToolBar>();
  cell->setButtonTapedBlock([weak, index] {
    if (auto self = weak.lock()) self->handleTap(index);
  });
  return cell;
}

std::optional<platform::CGSize> QKBottomToolBar::collectionViewLayoutSizeForItemAtIndexPath(
    platform::UICollectionView&,
    const platform::NSIndexPath& path) {
  double width = 0;
  if (config_->itemAlignment() == QKBottomToolBarItemAlignmentLeft) {
    auto delegate = delegate_.lock();
    // The delegate is asked for the More slot's index too; without an answer the slot takes
    // itemWidth.
    auto asked = delegate ? delegate->widthOfItemAtIndex(path.row) : std::nullopt;
    width = asked.value_or(config_->itemWidth());
  } else {
    long cells = cellCount();
    // The More slot counts as one of the equal shares: a 375 point bar gives 5 cells 75 points
    // each and 6 cells 62.5.
    width = cells > 0 ? bounds().width() / static_cast<double>(cells) : 0;
  }
  return platform::CGSize{width, slotHeight()};
}

void QKBottomToolBar::handleTap(long index) {
  if (isMoreSlot(index)) {
    // The list may have shrunk since the cells were made; with nothing left over, neither the
    // delegate nor the sheet hears of the tap.
    if (moreList().empty()) return;
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->bottomToolBarTapMoreItem(*this)) showMoreItems();
    return;
  }
  tapItem(index);
}

void QKBottomToolBar::tapItem(long index) {
  // A slot that no longer maps to an item (the list shrank) reaches no one.
  if (index < 0 || index >= itemCount()) return;
  if (auto delegate = delegate_.lock()) delegate->bottomToolBarTapItem(*this, itemAt(index), index);
}

// Built on first use and kept, so later openings reuse the same sheet; its entries change through
// moreActionItems_, which it reads by way of the bar.
const std::shared_ptr<QKActionSheet>& QKBottomToolBar::moreActionSheet() {
  if (!moreActionSheet_) {
    moreActionSheet_ = QKActionSheet::actionSheetWithConfigUseBlock([](QKActionSheetConfig& c) {
      auto grey = platform::UIColor::colorWithRed(248 / 255.0, 248 / 255.0, 248 / 255.0);
      c
          .setTitleSeparatorColor()(platform::UIColor::colorWithRed(
              198 / 255.0, 205 / 255.0, 215 / 255.0, static_cast<double>(0.4f)))
          ->setContentBackgroundColor()(grey)
          ->setTitleBackgroundColor()(grey)
          ->setDisplayTitle()(false)
          ->setItemHeight()(100)
          ->setItemImageSize()(56)
          ->setItemSpaceBetweenImageAndTitle()(8)
          ->setItemLineSpace()(0);
    });
    moreActionSheet_->setCancelTitle(QKUnity::getLocalizedString(std::string("cancel")));
    moreActionSheet_->setDataSource(sharedAs<QKBottomToolBar>());
    moreActionSheet_->setDelegate(sharedAs<QKBottomToolBar>());
  }
  return moreActionSheet_;
}

void QKBottomToolBar::showMoreItems() {
  auto list = moreList();
  if (list.empty()) return;
  // Rebuilt at each opening, before show(), so the sheet lists the titles and enabled states of
  // this moment and not those of an earlier opening.
  moreActionItems_.clear();
  for (const auto& item : list) {
    auto entry = QKActionSheetItem::defaultItem();
    entry->iconName = item->bigImageName;
    entry->selectedIconName = item->selectedBigImageName;
    entry->disableIconName = item->disableBigImageName;
    entry->title = item->normalTitle;
    entry->enabled = item->enable;
    moreActionItems_.push_back(std::move(entry));
  }
  moreActionSheet()->show();
}

long QKBottomToolBar::numberOfItemsAtActionSheet(QKActionSheet&) {
  return static_cast<long>(moreActionItems_.size());
}

std::shared_ptr<QKActionSheetItem> QKBottomToolBar::actionSheetItemAtIndex(QKActionSheet&,
                                                                           long index) {
  if (index < 0 || index >= static_cast<long>(moreActionItems_.size())) return nullptr;
  return moreActionItems_[static_cast<size_t>(index)];
}

// Turns a sheet index back into a data source index: with a maximum of 5, entry 2 is item 7. It
// calls tapItem directly, since handleTap would take entry 0, index 5, for the More slot and open
// the sheet again.
void QKBottomToolBar::actionSheetDidDismissedAfterTapItem(QKActionSheet&,
                                                          const std::shared_ptr<QKActionSheetItem>&,
                                                          long index) {
  if (index < 0) return;
  // The sheet's first entry shares the More slot's index: it is an item.
  tapItem(config_->maxDisplayItemCount() + index);
}

// Works in the parent's coordinates and does nothing without a parent. In a parent 812 points
// high, a bar of 83 sits at y = 729 when visible and at y = 812, just past the edge, when hidden.
void QKBottomToolBar::placeAt(Position position) {
  position_ = position;
  auto parent = superview();
  if (!parent) return;
  double height = barHeight();
  double bottom = parent->bounds().height();
  setFrame({0, position == Position::Visible ? bottom - height : bottom, parent->bounds().width(),
            height});
}

void QKBottomToolBar::prepareToShow() {
  layer().removeAllAnimations();
  auto parent = config_->parentView();
  // Calling this again for the same parent does not add the bar twice. If the parent view is gone,
  // the bar stays where it is.
  if (parent && superview() != parent) parent->addSubview(sharedAs<QKBottomToolBar>());
  placeAt(config_->alwaysDisplay() ? Position::Visible : Position::Hidden);
}

void QKBottomToolBar::showAnimated(bool animated) {
  if (shown_) return;
  // Set at once and not after the delay, so a second call within those 50 milliseconds starts
  // nothing.
  shown_ = true;
  switch (config_->showAnimation()) {
    case QKBottomToolBarAnimationNone:
      setAlpha(1);
      placeAt(Position::Visible);
      break;
    // Each case sets the starting state: a fade begins in place but transparent, a slide begins
    // opaque below the parent's edge.
    case QKBottomToolBarAnimationFade:
      setAlpha(0);
      placeAt(Position::Visible);
      break;
    case QKBottomToolBarAnimationSlide:
      setAlpha(1);
      placeAt(Position::Hidden);
      break;
    default:
      break;
  }
  std::weak_ptr<QKBottomToolBar> weak = sharedAs<QKBottomToolBar>();
  double duration = animated ? config_->showAnimationDuration() : 0;
  // The weak pointer lets the bar be released during the delay; the animation block below then
  // holds it strongly while it works on it.
  platform::DispatchQueue::main().after(kToolBarDelay, [weak, duration] {
    auto self = weak.lock();
    if (!self) return;
    self->placeAt(Position::Visible);
    platform::UIView::animateWithDuration(duration, [self] {
      self->setAlpha(1);
      if (auto parent = self->superview()) parent->layoutIfNeeded();
    });
  });
}

void QKBottomToolBar::dismissAnimated(bool animated) {
  if (!shown_) return;
  shown_ = false;
  if (!superview()) return;
  std::weak_ptr<QKBottomToolBar> weak = sharedAs<QKBottomToolBar>();
  double duration = animated ? config_->dismissAnimationDuration() : 0;
  // Read now, so changing the option during the delay does not affect a dismissal already under
  // way.
  long animation = config_->dismissAnimation();
  platform::DispatchQueue::main().after(kToolBarDelay, [weak, duration, animation] {
    auto self = weak.lock();
    if (!self) return;
    double alpha = self->alpha();
    switch (animation) {
      case QKBottomToolBarAnimationNone:
        self->placeAt(Position::Visible);
        alpha = 1;
        break;
      // A fade ends transparent but still in its visible place, while a slide ends opaque past the
      // edge.
      case QKBottomToolBarAnimationFade:
        self->placeAt(Position::Visible);
        alpha = 0;
        break;
      case QKBottomToolBarAnimationSlide:
        self->placeAt(Position::Hidden);
        alpha = 1;
        break;
      default:
        break;
    }
    platform::UIView::animateWithDuration(duration, [self, alpha] {
      self->setAlpha(alpha);
      if (auto parent = self->superview()) parent->layoutIfNeeded();
    });
  });
}

void QKBottomToolBar::prepareToDispose() {
  layer().removeAllAnimations();
  auto parent = superview();
  if (!parent) return;
  auto frame = this->frame();
  frame.origin.y = parent->frame().maxY();
  setFrame(frame);
  // Cleared so that the bar can be attached and shown again later; showAnimated would otherwise
  // return at once.
  shown_ = false;
  // Stays last: the parent may hold the final reference to the bar, and nothing here touches a
  // member after it.
  removeFromSuperview();
}
