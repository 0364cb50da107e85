/*
 * Keeps a stack of navigation items and shows the top one: its bar buttons, its title or title
 * view, and a back button named after the item below. Each change of the stack goes through
 * itemsDidChange, which updates the back button and asks for layout. Layout places the buttons and
 * records the room left between them, which drawing later uses to position the title. Bar height
 * depends on the large title setting, so the superview is asked to lay out as well.
 */
#include "platform/ui/UINavigationBar.h"

#include <algorithm>

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/ControlColors.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationItem.h"

namespace platform {

namespace {

constexpr CGFloat kBackButtonLeft = 8;
constexpr CGFloat kBackButtonWidth = 80;

}  // namespace

// Bars copy these values when constructed, so a later change affects only bars made after it.
UINavigationBar::Appearance& UINavigationBar::appearance() {
  static Appearance appearance;
  return appearance;
}

UINavigationBar::UINavigationBar()
    : barTintColor_(appearance().barTintColor),
      tintColor_(appearance().tintColor),
      titleTextAttributes_(appearance().titleTextAttributes),
      backButton_(UIButton::buttonWithType(UIButtonType::System)) {
  // The press dims the button; itemsDidChange brings the alpha back to 1 when a back item remains.
  backButton_->addAction([](UIControl& button, const UIEvent*) { button.setAlpha(kPressedAlpha); },
                         UIControlEventTouchDown);
  backButton_->addAction(
      [](UIControl& button, const UIEvent*) {
        // The bar is looked up through the superview at tap time. A shared pointer to the bar
        // cannot be had in its constructor, and this way the button holds no reference to its
        // owner.
        auto bar = std::dynamic_pointer_cast<UINavigationBar>(button.superview());
        if (bar) bar->popNavigationItemAnimated(true);
      },
      UIControlEventTouchUpInside);
}

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool) {
  items_ = std::move(items);
  itemsDidChange();
}

void UINavigationBar::pushNavigationItem(std::shared_ptr<UINavigationItem> item, bool) {
  if (!item) return;
  items_.push_back(std::move(item));
  itemsDidChange();
}

// The delegate is asked first and can refuse, which gives nullptr and leaves the stack alone. The
// did-pop call comes last, when the stack and back button already show the new state. The bottom
// item can be popped too.
std::shared_ptr<UINavigationItem> UINavigationBar::popNavigationItemAnimated(bool) {
  if (items_.empty()) return nullptr;
  auto keep = weak_from_this().lock();  // the delegate may drop the last owner
  auto item = items_.back();
  auto delegate = delegate_.lock();
  if (delegate && !delegate->navigationBarShouldPopItem(*this, *item)) return nullptr;
  // The delegate may have popped it itself.
  if (items_.empty() || items_.back() != item) return nullptr;
  items_.pop_back();
  itemsDidChange();
  if (delegate) delegate->navigationBarDidPopItem(*this, *item);
  return item;
}

std::shared_ptr<UINavigationItem> UINavigationBar::topItem() const {
  return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<UINavigationItem> UINavigationBar::backItem() const {
  return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

// Answers nullptr while the button is not in the bar. When the top item has its own left items the
// button is only hidden, so it is still returned.
std::shared_ptr<UIButton> UINavigationBar::backButton() const {
  return backButton_->superview().get() == this ? backButton_ : nullptr;
}

void UINavigationBar::setPrefersLargeTitles(bool prefers) {
  if (prefers == prefersLargeTitles_) return;
  prefersLargeTitles_ = prefers;
  if (auto superview = this->superview()) superview->setNeedsLayout();
}

bool UINavigationBar::showsLargeTitle() const {
  if (!prefersLargeTitles_ || items_.empty()) return false;
  // Goes from the top item downwards, as Automatic takes over the mode of the item below. With
  // Never at the bottom and two Automatic items above, the answer is false; if all are Automatic
  // it is true.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    switch ((*it)->largeTitleDisplayMode()) {
      case UINavigationItemLargeTitleDisplayMode::Always:
        return true;
      case UINavigationItemLargeTitleDisplayMode::Never:
        return false;
      case UINavigationItemLargeTitleDisplayMode::Automatic:
        break;
    }
  }
  return true;
}

void UINavigationBar::setTranslucent(bool translucent) {
  if (translucent == translucent_) return;
  translucent_ = translucent;
  if (auto superview = this->superview()) superview->setNeedsLayout();
}

void UINavigationBar::setBackgroundImage(std::shared_ptr<UIImage> image) {
  backgroundImage_ = std::move(image);
}

void UINavigationBar::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  const CGRect area = bounds();
  // The bar's own tint goes before the standard appearance's background colour; with neither,
  // nothing is filled. The background image is drawn over the fill.
  if (auto colour = barTintColor_ ? barTintColor_ : standardAppearance_.backgroundColor) {
    context->setFillColor(*colour);
    context->fillRect(area);
  }
  if (backgroundImage_) backgroundImage_->drawInContext(*context, area);
  auto item = topItem();
  if (!item || item->title().empty() || item->titleView()) return;
  // The preference alone is not enough: until the bar has actually been made taller, the title is
  // drawn small so that it fits.
  const bool large = showsLargeTitle() && area.height() > kHeight;
  NSParagraphStyle style;
  style.alignment = large ? NSTextAlignment::kLeft : NSTextAlignment::kCenter;
  style.lineBreakMode = NSLineBreakMode::kByTruncatingTail;
  auto font = large ? UIFont::boldSystemFontOfSize(kLargeTitleFontSize)
                    : UIFont::systemFontOfSize(kTitleFontSize, UIFontWeight::kSemibold);
  std::optional<UIColor> colour = UIColor::blackColor();
  if (titleTextAttributes_) {
    // A custom font replaces only the small title's font, while a custom colour applies to both
    // sizes.
    if (titleTextAttributes_->font && !large) font = titleTextAttributes_->font;
    if (titleTextAttributes_->foregroundColor) colour = titleTextAttributes_->foregroundColor;
  }
  auto text = NSAttributedString::make(item->title(), NSAttributes::text(font, colour, style));
  const CGFloat lineHeight = font->lineHeight();
  // Puts the large title's baseline 8 points above the bottom edge: with the bottom at 96 and an
  // ascender of 32, the line starts at 56 and its baseline lies at 88.
  CGRect line = large ? CGRect{area.minX() + kLargeTitleLeft,
                               area.maxY() - 8 - font->ascender(),
                               area.width() - 2 * kLargeTitleLeft, lineHeight}
                      : titleTextFrame(lineHeight, sizeOfAttributedString(*text).width);
  drawInRect(*context, *text, line, 1);
}

CGRect UINavigationBar::titleTextFrame(CGFloat lineHeight, CGFloat textWidth) const {
  const CGRect area = bounds();
  const CGFloat y = area.minY() + (kHeight - lineHeight) / 2;
  // Before the first layout: clear of a back button on either side.
  const CGFloat left = titleLeft_ < 0 ? kBackButtonLeft + kBackButtonWidth : titleLeft_;
  // Without a layout the right side mirrors the left. The maximum keeps right from falling below
  // left, so the width below cannot become negative.
  const CGFloat right = std::max(left, titleRight_ < 0 ? area.width() - left : titleRight_);
  // Centred on the bar when the text fits there between the items; else
  // moved just enough to clear them; a text longer than the room truncates.
  const CGFloat width = std::min(textWidth, right - left);
  // In a bar 320 wide with room from 88 to 260, a text 160 wide would centre at 80, which is under
  // the back button, so it moves to 88. A text 100 wide stays centred at 110. The upper limit is
  // never below the lower one, as clamp requires, because the width is at most the room.
  const CGFloat x = std::clamp((area.width() - width) / 2, left, right - width);
  return {area.minX() + x, y, width, lineHeight};
}

CGFloat UINavigationBar::preferredHeight() const {
  return showsLargeTitle() ? kLargeTitleHeight : kHeight;
}

void UINavigationBar::layoutSubviews() {
  backButton_->setFrame({kBackButtonLeft, 0, kBackButtonWidth, kHeight});
  layoutItems();
}

std::shared_ptr<UIView> UINavigationBar::viewForItem(const std::shared_ptr<UIBarButtonItem>& item) {
  if (item->customView()) return item->customView();
  // An item keeps its button from one layout to the next instead of getting a new one each time.
  // The ownButton test matters for an item that has lost its custom view: that old view must not
  // be returned, since the caller casts the result to a button.
  for (const auto& shown : itemViews_) {
    if (shown.item == item && shown.ownButton) return shown.view;
  }
  auto button = UIButton::buttonWithType(UIButtonType::System);
  // Held weakly, so a button does not keep its item alive; a tap after the item is gone does
  // nothing.
  std::weak_ptr<UIBarButtonItem> weak = item;
  button->addAction(
      [weak](UIControl&, const UIEvent*) {
        if (auto tapped = weak.lock()) tapped->sendAction();
      },
      UIControlEventTouchUpInside);
  return button;
}

void UINavigationBar::layoutItems() {
  auto top = topItem();
  const std::vector<std::shared_ptr<UIBarButtonItem>> none;
  const auto& left = top ? top->leftBarButtonItems() : none;
  const auto& right = top ? top->rightBarButtonItems() : none;
  // Left items take the back button's place.
  backButton_->setHidden(!left.empty());

  std::vector<ItemView> shown;
  const CGFloat width = bounds().width();
  constexpr CGFloat kEdge = 8, kGap = 8, kMinimumWidth = 44;
  // The two edges move towards each other as items are placed. At a width of 320 they start at 8
  // and 312; a 44-point item on the left moves the left edge to 60, one on the right sits at 268
  // and moves the right edge to 260. The first right item is therefore the outermost.
  CGFloat leftX = kEdge, rightX = width - kEdge;
  auto place = [&](const std::shared_ptr<UIBarButtonItem>& item, bool fromLeft) {
    if (!item) return;
    if (item->systemItem()) {
      // A fixed space shifts the edge by exactly its width, without the usual gap. Other system
      // items take no room.
      if (*item->systemItem() == UIBarButtonSystemItem::FixedSpace) {
        (fromLeft ? leftX : rightX) += fromLeft ? item->width() : -item->width();
      }
      return;
    }
    auto view = viewForItem(item);
    item->setShownIn(std::static_pointer_cast<UIView>(weak_from_this().lock()));
    CGSize size = view->frame().size;
    const bool own = !item->customView();
    if (own) {
      auto button = std::static_pointer_cast<UIButton>(view);
      // An item with an image shows no title. These values are set again on each layout, which is
      // how changes to an item reach a reused button.
      button->setTitle(item->image() ? std::string() : item->title(), UIControlStateNormal);
      button->setImage(item->image(), UIControlStateNormal);
      button->setTitleColor(tintColor_.value_or(controlcolors::tint()), UIControlStateNormal);
      button->setEnabled(item->isEnabled());
      size = button->sizeThatFits({0, kHeight});
      size = {std::max(kMinimumWidth, size.width), kHeight};
    } else if (size.width <= 0 || size.height <= 0) {
      // A custom view that has a size keeps it; one with an empty frame is measured instead.
      size = view->sizeThatFits({0, kHeight});
    }
    size.height = std::min(size.height, kHeight);
    const CGFloat x = fromLeft ? leftX : rightX - size.width;
    view->setFrame({x, (kHeight - size.height) / 2, size.width, size.height});
    if (fromLeft) {
      leftX += size.width + kGap;
    } else {
      rightX -= size.width + kGap;
    }
    shown.push_back({item, view, own});
  };
  for (const auto& item : left) place(item, true);
  for (const auto& item : right) place(item, false);

  for (const auto& old : itemViews_) {
    const bool kept = std::any_of(shown.begin(), shown.end(),
                                  [&](const ItemView& now) { return now.view == old.view; });
    // A view that has since moved to another superview is left there. Views still shown are not
    // removed, so they stay in the hierarchy without being taken out and added again.
    if (!kept && old.view->superview().get() == this) old.view->removeFromSuperview();
  }
  for (const auto& now : shown) {
    if (now.view->superview().get() != this) addSubview(now.view);
  }
  itemViews_ = std::move(shown);
  // The back button's area counts only when it is visible, that is with a back item and no left
  // items: the title then starts at 88. With neither, it starts at the edge margin of 8.
  const CGFloat titleLeft = left.empty() && backItem() ? kBackButtonLeft + kBackButtonWidth : leftX;
  titleLeft_ = titleLeft;
  titleRight_ = rightX;
  layoutTitleView(titleLeft, rightX);
}

void UINavigationBar::layoutTitleView(CGFloat left, CGFloat right) {
  auto item = topItem();
  std::shared_ptr<UIView> titleView = item ? item->titleView() : nullptr;
  auto shown = shownTitleView_.lock();
  // The previous title view is removed only if it is still in this bar, as the app may have put it
  // elsewhere.
  if (shown && shown != titleView && shown->superview().get() == this) shown->removeFromSuperview();
  shownTitleView_ = titleView;
  if (!titleView) return;
  if (titleView->superview().get() != this) addSubview(titleView);
  // Between the bar's items (or beside the back button), at most a bar high.
  if (right <= left) right = bounds().width() - kBackButtonLeft;
  // A title view without a height yet gets the full bar height.
  const CGFloat height = std::min<CGFloat>(kHeight, titleView->frame().height() > 0
                                                        ? titleView->frame().height()
                                                        : kHeight);
  titleView->setFrame({left, (kHeight - height) / 2, std::max<CGFloat>(0, right - left), height});
}

void UINavigationBar::itemsDidChange() {
  // The top item's buttons follow its changes.
  if (auto top = topItem()) {
    std::weak_ptr<Object> weak = weak_from_this();
    // The handler holds the bar weakly: the bar owns the item, so a strong reference back would
    // keep both alive.
    top->setChangeHandler([weak] {
      if (auto bar = std::static_pointer_cast<UIView>(weak.lock())) bar->setNeedsLayout();
    });
  }
  setNeedsLayout();
  if (auto back = backItem()) {
    backButton_->setTitle(back->title().empty() ? "Back" : back->title(), UIControlStateNormal);
    // New items come in at full strength.
    backButton_->setAlpha(1);
    if (backButton_->superview().get() != this) addSubview(backButton_);
    setNeedsLayout();
    // Laying out at once gives the back button its frame and updates the title's room without
    // waiting for the next pass.
    layoutIfNeeded();
  } else if (backButton_->superview().get() == this) {
    backButton_->removeFromSuperview();
  }
  setNeedsLayout();
  // A different top item can switch between large and normal titles, which changes the preferred
  // height.
  if (auto superview = this->superview()) superview->setNeedsLayout();
}

}  // namespace platform
