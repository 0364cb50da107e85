/*
 * Slides a paged grid of commands up over a frosted, screen-sized backdrop, with a close button at
 * the opener's place. make() builds the menu; a showing asks the data source for the items, lays
 * the views out and animates them in. Item taps, backdrop taps, the close button and Escape meet
 * in closeThenReport(), which hides the menu first and tells the delegate afterwards. shown_
 * changes at the start of either animation, so taps during the slide away are ignored. The grid's
 * answers and the selection read the same items_, replaced in reloadData().
 */
#include "ui/screens/QKPublishPopoverMenu.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"

namespace {

const char* const kPublishCellIdentifier = "QKPublishPopoverMenuItemCollectionViewCell";
constexpr double kPublishAnimationSeconds = 0.25;
constexpr double kPublishIconSide = 45;
constexpr double kPublishIconTitleGap = 5;
constexpr double kPublishCloseSide = 45;

// An absent or empty name gives no image and never reaches the image lookup.
std::shared_ptr<platform::UIImage> publishMenuImageNamed(const std::optional<std::string>& name) {
  return qk_isEmptyWithString(name) ? nullptr : platform::UIImage::imageNamed(*name);
}

// The tab bar's height, over which the grid sits.
double publishTabBarAllowance() {
  return isFullScreen(platform::UIDevice::currentDevice()) ? 83 : 49;
}

// Changes the vertical shift alone; the rest stays at the default transform, which the animations
// below use as the resting state.
platform::CGAffineTransform publishTranslated(double ty) {
  platform::CGAffineTransform t;
  t.ty = ty;
  return t;
}

// A rotation by an angle in radians: pi / 4 gives a = b = d = 0.707 and c = -0.707.
platform::CGAffineTransform publishRotated(double angle) {
  platform::CGAffineTransform t;
  t.a = std::cos(angle);
  t.b = std::sin(angle);
  t.c = -std::sin(angle);
  t.d = std::cos(angle);
  return t;
}

}  // namespace

QKPublishPopoverMenuItemCollectionViewCell::QKPublishPopoverMenuItemCollectionViewCell(
    const platform::CGRect& frame)
    : platform::UICollectionViewCell(frame),
      centerView_(std::make_shared<platform::UIView>()),
      imageView_(std::make_shared<platform::UIImageView>()),
      titleLabel_(std::make_shared<platform::UILabel>()) {
  imageView_->setContentMode(platform::UIViewContentMode::Center);
  // The icon is 45 wide, so a radius of 22 rounds it almost to a circle; the clipping applies that
  // to the image too.
  imageView_->layer().setCornerRadius(22);
  imageView_->setClipsToBounds(true);
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(12));
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  contentView()->addSubview(centerView_);
  centerView_->addSubview(imageView_);
  centerView_->addSubview(titleLabel_);
  setNeedsLayout();
}

void QKPublishPopoverMenuItemCollectionViewCell::setItem(
    std::shared_ptr<QKPulishPopoverMenuItem> item) {
  item_ = std::move(item);
  _updateContent();
}

void QKPublishPopoverMenuItemCollectionViewCell::_updateContent() {
  // A null item leaves the cell as it was; prepareForReuse() is what blanks it.
  if (!item_) return;
  // A disabled command takes no touches, so it cannot be selected and the menu stays open.
  setUserInteractionEnabled(item_->enabled);
  if (item_->enabled) {
    imageView_->setImage(publishMenuImageNamed(item_->iconName));
    titleLabel_->setTextColor(item_->titleColor);
  } else {
    // A disabled command without an icon of its own for that state shows its normal icon, with the
    // disabled title color.
    imageView_->setImage(publishMenuImageNamed(
        qk_isEmptyWithString(item_->disableIconName) ? item_->iconName : item_->disableIconName));
    titleLabel_->setTextColor(item_->disableTitleColor);
  }
  titleLabel_->setText(item_->title.value_or(""));
  if (item_->titleFont) titleLabel_->setFont(item_->titleFont);
  imageView_->setBackgroundColor(item_->backgroundColor);
  // The title's height depends on the text just set, so the icon and title are placed again at
  // once.
  setNeedsLayout();
  layoutIfNeeded();
}

void QKPublishPopoverMenuItemCollectionViewCell::prepareForReuse() {
  platform::UICollectionViewCell::prepareForReuse();
  item_.reset();
  // Undoes what a disabled item set, so the next user of this cell does not start out deaf to
  // touches.
  setUserInteractionEnabled(true);
  imageView_->setImage(nullptr);
  titleLabel_->setText("");
}

void QKPublishPopoverMenuItemCollectionViewCell::layoutSubviews() {
  platform::UICollectionViewCell::layoutSubviews();
  auto bounds = contentView()->bounds();
  double titleHeight = titleLabel_->sizeThatFits({bounds.width(), 1e6}).height;
  double height = kPublishIconSide + kPublishIconTitleGap + titleHeight;
  // Centers icon and title as one block. In a cell of 93.75 x 93.75 with a title 14 high the block
  // is 45 + 5 + 14 = 64 high and starts at 14.875.
  centerView_->setFrame({0, (bounds.height() - height) / 2, bounds.width(), height});
  imageView_->setFrame({(bounds.width() - kPublishIconSide) / 2, 0, kPublishIconSide, kPublishIconSide});
  titleLabel_->setFrame({0, kPublishIconSide + kPublishIconTitleGap, bounds.width(), titleHeight});
}

// Sets the frame and nothing else. The subviews come from prepare(), so a menu has to be obtained
// through make() before it is laid out or shown.
QKPublishPopoverMenu::QKPublishPopoverMenu()
    : platform::UIView(platform::UIScreen::mainScreen().bounds()) {}

std::shared_ptr<QKPublishPopoverMenu> QKPublishPopoverMenu::make() {
  auto menu = std::make_shared<QKPublishPopoverMenu>();
  // Comes after make_shared because prepare() hands out pointers to the menu, which cannot be had
  // inside the constructor.
  menu->prepare();
  menu->_placeSubViews();
  return menu;
}

// A square a quarter of the screen's width, so four fit side by side: 93.75 on a screen 375 wide.
platform::CGSize QKPublishPopoverMenu::_itemSize() {
  double side = platform::UIScreen::mainScreen().bounds().width() * 0.25;
  return {side, side};
}

double QKPublishPopoverMenu::_collectionViewHeight() {
  return 2 * _itemSize().height + 1;
}

void QKPublishPopoverMenu::prepare() {
  // The menu owns the recognizer and the button, so their handlers hold it weakly; strong pointers
  // would form a cycle.
  std::weak_ptr<QKPublishPopoverMenu> weak = sharedAs<QKPublishPopoverMenu>();
  backgroundView_ = std::make_shared<platform::UIView>();
  backgroundView_->setBackgroundColor(platform::UIColor::colorWithWhite(1, 0));
  effectView_ = std::make_shared<platform::UIVisualEffectView>(platform::UIBlurEffectStyle::Light);
  // The stand-in draws no blur: a frosted white keeps the list behind from
  // showing through the commands' titles.
  effectView_->setBackgroundColor(platform::UIColor::colorWithWhite(0.97, 0.92));
  tapGesture_ =
      std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
        if (auto self = weak.lock()) self->handleTapdGesture();
      });
  // The recognizer sits on the backdrop, a sibling beneath the grid, so a touch in the grid is not
  // taken for a tap outside.
  effectView_->addGestureRecognizer(tapGesture_);
  contentView_ = std::make_shared<platform::UIView>();
  contentView_->setBackgroundColor(platform::UIColor::clearColor());
  collectionViewLayout_ = std::make_shared<QKPublishPopoverMenuHorizontalFlowLayout>();
  collectionViewLayout_->scrollDirection = platform::UICollectionViewScrollDirection::Horizontal;
  collectionViewLayout_->minimumLineSpacing = 0;
  collectionViewLayout_->minimumInteritemSpacing = 0;
  collectionViewLayout_->itemSize = _itemSize();
  collectionView_ =
      std::make_shared<platform::UICollectionView>(platform::CGRect{}, collectionViewLayout_);
  collectionView_->setBackgroundColor(platform::UIColor::clearColor());
  // A page is the grid's width, which takes four items side by side.
  collectionView_->setPagingEnabled(true);
  collectionView_->setBounces(false);
  collectionView_->setShowsHorizontalScrollIndicator(false);
  collectionView_->setShowsVerticalScrollIndicator(false);
  collectionView_->registerClass(
      [] { return std::make_shared<QKPublishPopoverMenuItemCollectionViewCell>(); },
      kPublishCellIdentifier);
  collectionView_->setDataSource(sharedAs<QKPublishPopoverMenu>());
  collectionView_->setDelegate(sharedAs<QKPublishPopoverMenu>());
  closeButton_ = std::make_shared<platform::UIButton>();
  closeButton_->setImage(platform::UIImage::imageNamed("qk_home_menu_close"),
                         platform::UIControlStateNormal);
  closeButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->handleCloseButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  // Later views lie on top: the grid above the backdrop, and the close button above everything.
  addSubview(backgroundView_);
  addSubview(effectView_);
  addSubview(contentView_);
  contentView_->addSubview(collectionView_);
  addSubview(closeButton_);
}

void QKPublishPopoverMenu::setSourceView(const std::shared_ptr<platform::UIView>& view) {
  sourceView_ = view;
  // The button moves in the next layout pass, which reads the new opener.
  setNeedsLayout();
}

void QKPublishPopoverMenu::_placeSubViews() {
  auto bounds = this->bounds();
  backgroundView_->setFrame(bounds);
  effectView_->setFrame(bounds);
  // Frames are set with the transform put aside, as the platform's frame
  // is that of the untransformed view.
  auto contentTransform = contentView_->transform();
  // After a hide the content keeps its downward shift, so the next showing is laid out with that
  // transform still set. Setting the frame under it would misplace the grid.
  contentView_->setTransform({});
  double height = _collectionViewHeight();
  // The grid ends where the tab bar begins. On a screen of 375 x 812 with an allowance of 83 its
  // top is 812 - 83 - 188.5 = 540.5.
  contentView_->setFrame(
      {0, bounds.height() - publishTabBarAllowance() - height, bounds.width(), height});
  contentView_->setTransform(contentTransform);
  collectionView_->setFrame(contentView_->bounds());
  // Without an opener the button is centered across the screen, 24.5 below the tab bar's top,
  // which is half of 49. With 375 x 812 and an allowance of 83 that is (187.5, 753.5).
  platform::CGPoint centre{platform::UIScreen::mainScreen().bounds().width() / 2,
                           platform::UIScreen::mainScreen().bounds().height() - publishTabBarAllowance() +
                               24.5};
  if (auto source = sourceView()) {
    auto sourceBounds = source->bounds();
    // The opener may sit in another part of the view tree, so its middle is converted to the
    // menu's coordinates.
    centre = source->convertPointToView({sourceBounds.midX(), sourceBounds.midY()}, this);
  }
  closeButton_->setFrame(
      {centre.x - kPublishCloseSide / 2, centre.y - kPublishCloseSide / 2, kPublishCloseSide, kPublishCloseSide});
}

void QKPublishPopoverMenu::layoutSubviews() {
  // The opener may be set after creation: the close button follows it.
  _placeSubViews();
}

void QKPublishPopoverMenu::show() {
  showAnimated(true);
  if (!superview()) {
    if (auto window = platform::UIApplication::sharedApplication().keyWindow()) {
      window->addSubview(sharedAs<QKPublishPopoverMenu>());
    }
  }
}

void QKPublishPopoverMenu::showAnimated(bool animated) {
  if (shown_) return;
  // Joins the key window only when it has no superview, so a menu already placed in a view stays
  // there.
  if (!superview()) {
    if (auto window = platform::UIApplication::sharedApplication().keyWindow()) {
      window->addSubview(sharedAs<QKPublishPopoverMenu>());
    }
  }
  _showAnimated(animated, [](bool) {});
}

void QKPublishPopoverMenu::dismissAnimated(bool animated,
                                           std::function<void(bool finished)> completion) {
  // A hidden menu, or one already sliding away, returns here and the completion is not run.
  if (!shown_) return;
  // A strong pointer on purpose of lifetime: the menu lives until the animation's completion has
  // run, even if its owner drops it meanwhile.
  auto self = sharedAs<QKPublishPopoverMenu>();
  _hideAnimated(animated, [self, completion = std::move(completion)](bool finished) {
    // A show during the hide keeps the menu on screen.
    if (!self->shown_ && self->superview()) self->removeFromSuperview();
    if (completion) completion(finished);
  });
}

void QKPublishPopoverMenu::reloadData() {
  // If the data source is gone, the items of the last load stay. The list is replaced before the
  // grid reloads, as the grid asks for its count and cells from it.
  if (auto source = dataSource_.lock()) items_ = source->menuItemsAtPopoverMenu(*this);
  collectionView_->reloadData();
}

void QKPublishPopoverMenu::_showAnimated(bool animated, std::function<void(bool)> completion) {
  shown_ = true;
  reloadData();
  // Lays out before the starting transforms are set below, so the frames are those of the resting
  // state.
  setNeedsLayout();
  layoutIfNeeded();
  backgroundView_->setAlpha(0);
  effectView_->setAlpha(0);
  contentView_->setAlpha(0);
  closeButton_->setAlpha(1);
  // Starts two item heights lower, 187.5 on a screen 375 wide, and the animation brings it back to
  // no shift.
  contentView_->setTransform(publishTranslated(2 * _itemSize().height));
  closeButton_->setTransform(publishRotated(std::numbers::pi / 4));
  // Without animation the same block runs with a duration of 0, so both ways end in the same
  // state.
  auto self = sharedAs<QKPublishPopoverMenu>();
  // The platform's spring (damping 0.8, velocity 0.2) ends where this does.
  platform::UIView::animateWithDuration(
      animated ? kPublishAnimationSeconds : 0, 0, 0,
      [self] {
        self->backgroundView_->setAlpha(1);
        self->effectView_->setAlpha(1);
        self->contentView_->setTransform({});
        self->contentView_->setAlpha(1);
        self->closeButton_->setTransform({});
      },
      std::move(completion));
}

void QKPublishPopoverMenu::_hideAnimated(bool animated, std::function<void(bool)> completion) {
  // Cleared before the animation, so a tap or Escape during the slide is no longer acted on.
  shown_ = false;
  // The close button goes at once instead of fading; the next showing sets its alpha back to 1.
  closeButton_->setAlpha(0);
  auto self = sharedAs<QKPublishPopoverMenu>();
  platform::UIView::animateWithDuration(
      animated ? kPublishAnimationSeconds : 0,
      [self] {
        self->backgroundView_->setAlpha(0);
        self->effectView_->setAlpha(0);
        self->contentView_->setTransform(publishTranslated(2 * _itemSize().height));
        self->contentView_->setAlpha(0);
      },
      std::move(completion));
}

void QKPublishPopoverMenu::closeThenReport(std::function<void(QKPublishPopoverMenu&)> then) {
  // Only the first tap of a showing is reported: later ones come while it
  // slides away.
  if (!shown_) return;
  auto self = sharedAs<QKPublishPopoverMenu>();
  // The report runs in the dismissal's completion, after the menu has left its superview, so the
  // delegate can open another screen right away. It runs whether or not the animation finished.
  dismissAnimated(true, [self, then = std::move(then)](bool) { then(*self); });
}

void QKPublishPopoverMenu::handleTapdGesture() {
  closeThenReport([](QKPublishPopoverMenu& menu) {
    // The delegate is looked up when the slide is over, not at the tap; one that has gone by then
    // is not told.
    if (auto delegate = menu.delegate_.lock()) delegate->didCanceledForPopoverMenu(menu);
  });
}

void QKPublishPopoverMenu::handleCloseButtonTaped() {
  handleTapdGesture();
}

bool QKPublishPopoverMenu::accessibilityPerformEscape() {
  // A hidden menu leaves Escape to others; a shown one takes it as a cancel.
  if (!shown_) return false;
  handleTapdGesture();
  return true;
}

long QKPublishPopoverMenu::collectionViewNumberOfItemsInSection(platform::UICollectionView&, long) {
  return static_cast<long>(items_.size());
}

std::shared_ptr<platform::UICollectionViewCell>
QKPublishPopoverMenu::collectionViewCellForItemAtIndexPath(platform::UICollectionView& view,
                                                           const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKPublishPopoverMenuItemCollectionViewCell>(
      view.dequeueReusableCellWithReuseIdentifier(kPublishCellIdentifier, path));
  // A row outside the current items gives a cell without content instead of reading past the list.
  if (cell && path.row >= 0 && path.row < static_cast<long>(items_.size())) {
    cell->setItem(items_[static_cast<size_t>(path.row)]);
  }
  return cell;
}

void QKPublishPopoverMenu::collectionViewDidSelectItemAtIndexPath(
    platform::UICollectionView& view,
    const platform::NSIndexPath& path) {
  view.deselectItemAtIndexPath(path, true);
  // Item and index are kept by value, as reloadData() could replace items_ before the report runs.
  // A row out of range is reported with a null item, so the delegate has to allow for that.
  std::shared_ptr<QKPulishPopoverMenuItem> item;
  if (path.row >= 0 && path.row < static_cast<long>(items_.size())) {
    item = items_[static_cast<size_t>(path.row)];
  }
  long index = path.row;
  closeThenReport([item, index](QKPublishPopoverMenu& menu) {
    if (auto delegate = menu.delegate_.lock()) {
      delegate->popoverMenuDidDismissByTapItem(menu, item, index);
    }
  });
}
