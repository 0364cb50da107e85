#include "platform/ui/UINavigationBar.h"

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationItem.h"

namespace platform {

namespace {

constexpr CGFloat kBackButtonLeft = 8;
constexpr CGFloat kBackButtonWidth = 80;

}  // namespace

UINavigationBar::Appearance& UINavigationBar::appearance() {
  static Appearance appearance;
  return appearance;
}

UINavigationBar::UINavigationBar()
    : barTintColor_(appearance().barTintColor),
      tintColor_(appearance().tintColor),
      titleTextAttributes_(appearance().titleTextAttributes),
      backButton_(UIButton::buttonWithType(UIButtonType::System)) {
  backButton_->addAction([](UIControl& button, const UIEvent*) { button.setAlpha(kPressedAlpha); },
                         UIControlEventTouchDown);
  backButton_->addAction(
      [](UIControl& button, const UIEvent*) {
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
  if (auto colour = barTintColor_ ? barTintColor_ : standardAppearance_.backgroundColor) {
    context->setFillColor(*colour);
    context->fillRect(area);
  }
  if (backgroundImage_) backgroundImage_->drawInContext(*context, area);
  auto item = topItem();
  if (!item || item->title().empty() || item->titleView()) return;
  const bool large = showsLargeTitle() && area.height() > kHeight;
  NSParagraphStyle style;
  style.alignment = large ? NSTextAlignment::kLeft : NSTextAlignment::kCenter;
  style.lineBreakMode = NSLineBreakMode::kByTruncatingTail;
  auto font = large ? UIFont::boldSystemFontOfSize(kLargeTitleFontSize)
                    : UIFont::systemFontOfSize(kTitleFontSize, UIFontWeight::kSemibold);
  std::optional<UIColor> colour = UIColor::blackColor();
  if (titleTextAttributes_) {
    if (titleTextAttributes_->font && !large) font = titleTextAttributes_->font;
    if (titleTextAttributes_->foregroundColor) colour = titleTextAttributes_->foregroundColor;
  }
  auto text = NSAttributedString::make(item->title(), NSAttributes::text(font, colour, style));
  const CGFloat lineHeight = font->lineHeight();
  CGRect line = large ? CGRect{area.minX() + kLargeTitleLeft,
                               area.maxY() - 8 - font->ascender(),
                               area.width() - 2 * kLargeTitleLeft, lineHeight}
                      : CGRect{area.minX() + kBackButtonLeft + kBackButtonWidth,
                               area.minY() + (kHeight - lineHeight) / 2,
                               area.width() - 2 * (kBackButtonLeft + kBackButtonWidth),
                               lineHeight};
  drawInRect(*context, *text, line, 1);
}

CGFloat UINavigationBar::preferredHeight() const {
  return showsLargeTitle() ? kLargeTitleHeight : kHeight;
}

void UINavigationBar::layoutSubviews() {
  backButton_->setFrame({kBackButtonLeft, 0, kBackButtonWidth, kHeight});
  auto item = topItem();
  std::shared_ptr<UIView> titleView = item ? item->titleView() : nullptr;
  auto shown = shownTitleView_.lock();
  if (shown && shown != titleView && shown->superview().get() == this) shown->removeFromSuperview();
  shownTitleView_ = titleView;
  if (!titleView) return;
  if (titleView->superview().get() != this) addSubview(titleView);
  // Beside the back button when there is one, at most a bar high.
  const CGFloat left = backItem() ? kBackButtonLeft + kBackButtonWidth : kBackButtonLeft;
  const CGFloat height = std::min<CGFloat>(kHeight, titleView->frame().height() > 0
                                                        ? titleView->frame().height()
                                                        : kHeight);
  titleView->setFrame({left, (kHeight - height) / 2,
                       std::max<CGFloat>(0, bounds().width() - left - kBackButtonLeft), height});
}

void UINavigationBar::itemsDidChange() {
  if (auto back = backItem()) {
    backButton_->setTitle(back->title().empty() ? "Back" : back->title(), UIControlStateNormal);
    // New items come in at full strength.
    backButton_->setAlpha(1);
    if (backButton_->superview().get() != this) addSubview(backButton_);
    setNeedsLayout();
    layoutIfNeeded();
  } else if (backButton_->superview().get() == this) {
    backButton_->removeFromSuperview();
  }
  setNeedsLayout();
  if (auto superview = this->superview()) superview->setNeedsLayout();
}

}  // namespace platform
