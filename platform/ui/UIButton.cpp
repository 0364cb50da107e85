/*
 * A button that keeps titles, colours and images per control state and shows the current ones
 * through one label and one image view. The content setters store their value and call
 * updateContent, which fills both subviews and asks for a new size or layout. The rectangles for
 * image and title both come from placeInContent, so they agree with each other. The background
 * image is no subview; drawRect paints it.
 */
#include "platform/ui/UIButton.h"

#include <algorithm>

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/AnswerHooks.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace platform {

QK_CLASS(UIButton, UIControl);

namespace {

constexpr CGFloat kTitleFontSize = 15;
// A width no title is expected to reach, so that sizeThatFits measures the title uncut.
constexpr CGFloat kUnlimited = 1e6;

// One list for all buttons. As a local static it is built on first use, so a hook can be added
// even while other files' statics are being initialised.
AnswerHooks<bool, const UIButton&, const CGPoint&, const UIEvent*>& pointInsideHooks() {
  static AnswerHooks<bool, const UIButton&, const CGPoint&, const UIEvent*> hooks;
  return hooks;
}

UIColor systemTint() {
  return UIColor::colorWithRed(0, 122.0 / 255, 1);
}

}  // namespace

UIButton::UIButton() : UIButton(UIButtonType::Custom) {}

UIButton::UIButton(const CGRect& frame) : UIButton() {
  setFrame(frame);
}

// Creates both subviews but adds neither; updateContent does that once there is something to show.
UIButton::UIButton(UIButtonType type)
    : type_(type),
      titleLabel_(std::make_shared<UILabel>()),
      imageView_(std::make_shared<UIImageView>()) {
  setOpaque(false);
  titleLabel_->setFont(UIFont::systemFontOfSize(kTitleFontSize));
  titleLabel_->setLineBreakMode(NSLineBreakMode::kByTruncatingMiddle);
  updateContent();
}

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
  return std::shared_ptr<UIButton>(new UIButton(type));
}

void UIButton::setTitle(std::optional<std::string> title, UIControlState state) {
  titles_.set(std::move(title), state);
  updateContent();
}

std::optional<std::string> UIButton::titleForState(UIControlState state) const {
  return titles_.orNormal(state);
}

void UIButton::setAttributedTitle(std::shared_ptr<NSAttributedString> title, UIControlState state) {
  attributedTitles_.set(std::move(title), state);
  updateContent();
}

std::shared_ptr<NSAttributedString> UIButton::attributedTitleForState(UIControlState state) const {
  return attributedTitles_.orNormal(state).value_or(nullptr);
}

void UIButton::setTitleColor(std::optional<UIColor> color, UIControlState state) {
  titleColors_.set(std::move(color), state);
  updateContent();
}

// A colour set for the state or for normal wins, even when disabled. Otherwise a Custom button is
// white, and other types are grey whenever the disabled bit is set, also in combination with other
// bits, and tinted if not.
UIColor UIButton::titleColorForState(UIControlState state) const {
  if (auto color = titleColors_.orNormal(state)) return *color;
  if (type_ == UIButtonType::Custom) return UIColor::whiteColor();
  return (state & UIControlStateDisabled) ? UIColor::colorWithWhite(0.5, 0.5) : systemTint();
}

void UIButton::setImage(std::shared_ptr<UIImage> image, UIControlState state) {
  images_.set(std::move(image), state);
  updateContent();
}

std::shared_ptr<UIImage> UIButton::imageForState(UIControlState state) const {
  return images_.orNormal(state).value_or(nullptr);
}

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state) {
  backgroundImages_.set(std::move(image), state);
  updateContent();
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(UIControlState state) const {
  return backgroundImages_.orNormal(state).value_or(nullptr);
}

void UIButton::setContentEdgeInsets(const UIEdgeInsets& insets) {
  contentInsets_ = insets;
  setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(const UIEdgeInsets& insets) {
  titleInsets_ = insets;
  setNeedsLayout();
}

void UIButton::setImageEdgeInsets(const UIEdgeInsets& insets) {
  imageInsets_ = insets;
  setNeedsLayout();
}

void UIButton::stateDidChange() {
  updateContent();
}

void UIButton::updateContent() {
  // Both old values are taken before the subviews change, for the comparison at the end.
  const std::string oldTitle = titleLabel_->text();
  const auto oldImage = imageView_->image();
  // An attributed title wins over a plain one, and the title colour is then not applied.
  if (auto attributed = currentAttributedTitle()) {
    titleLabel_->setAttributedText(std::move(attributed));
  } else {
    titleLabel_->setText(currentTitle().value_or(""));
    titleLabel_->setTextColor(currentTitleColor());
  }
  imageView_->setImage(currentImage());
  // The image view goes below the title label.
  if (imageView_->image() && !imageView_->superview()) {
    // Either order of arrival ends the same: with the label present the image goes in at index 0,
    // and without it the label is appended later, above the image. Neither view is removed again
    // when its content goes.
    if (titleLabel_->superview()) {
      insertSubview(imageView_, 0);
    } else {
      addSubview(imageView_);
    }
  }
  if (!titleLabel_->text().empty() && !titleLabel_->superview()) addSubview(titleLabel_);
  // The button's own size follows its title and image.
  if (titleLabel_->text() != oldTitle || imageView_->image() != oldImage) {
    invalidateIntrinsicContentSize();
  } else {
    setNeedsLayout();
  }
}

CGSize UIButton::imageSize() const {
  auto image = currentImage();
  return image ? image->size() : CGSize{};
}

CGSize UIButton::titleSize(CGFloat width) const {
  if (titleLabel_->text().empty() || width <= 0) return {};
  return titleLabel_->sizeThatFits({width, 0});
}

// Places image and title side by side, each in its own inset area. In a 100 by 40 content without
// insets, a 20 by 20 image and a title wanting 50 by 18, both centred, give the image x 15, y 10
// and the title x 35, y 11.
void UIButton::placeInContent(const CGRect& contentRect, CGRect* image, CGRect* title) const {
  CGRect imageArea = UIEdgeInsetsInsetRect(contentRect, imageInsets_);
  CGRect titleArea = UIEdgeInsetsInsetRect(contentRect, titleInsets_);
  CGSize imageWanted = imageSize();
  // Insets can exceed the area and make its width negative; the inner max keeps clamp's upper
  // bound from falling below 0, which would be undefined. Width and height are limited separately,
  // so a large image may lose its proportions.
  CGFloat iw = std::clamp<CGFloat>(imageWanted.width, 0, std::max<CGFloat>(0, imageArea.width()));
  CGFloat ih = std::clamp<CGFloat>(imageWanted.height, 0, std::max<CGFloat>(0, imageArea.height()));
  // The title gets the room its area leaves beside the image.
  CGFloat room = std::max<CGFloat>(0, titleArea.width() - iw);
  CGSize titleWanted = titleSize(room);
  CGFloat tw = std::min(titleWanted.width, room);
  CGFloat th = std::clamp<CGFloat>(titleWanted.height, 0, std::max<CGFloat>(0, titleArea.height()));

  CGFloat ix = 0, tx = 0;
  switch (contentHorizontalAlignment()) {
    case UIControlContentHorizontalAlignment::Left:
    case UIControlContentHorizontalAlignment::Leading:
      ix = imageArea.minX();
      tx = titleArea.minX() + iw;
      break;
    case UIControlContentHorizontalAlignment::Right:
    case UIControlContentHorizontalAlignment::Trailing:
      ix = imageArea.maxX() - tw - iw;
      tx = titleArea.maxX() - tw;
      break;
    case UIControlContentHorizontalAlignment::Fill:
      ix = imageArea.minX();
      // The image keeps its width and the title takes all the room, 80 in the example above.
      tx = titleArea.minX() + iw;
      tw = room;
      break;
    case UIControlContentHorizontalAlignment::Center:
      ix = imageArea.midX() - (iw + tw) / 2;
      // Each is centred by its own area, so a left title inset of 10 moves the title by 5 and
      // leaves the image where it was, as long as the title still fits.
      tx = titleArea.midX() - (iw + tw) / 2 + iw;
      break;
  }

  // Takes the height by reference because Fill replaces it. Both calls must therefore come before
  // the rectangles are written.
  auto vertical = [this](const CGRect& area, CGFloat& h) {
    switch (contentVerticalAlignment()) {
      case UIControlContentVerticalAlignment::Top:
        return area.minY();
      case UIControlContentVerticalAlignment::Bottom:
        return area.maxY() - h;
      case UIControlContentVerticalAlignment::Fill:
        h = std::max<CGFloat>(0, area.height());
        return area.minY();
      case UIControlContentVerticalAlignment::Center:
        break;
    }
    return area.midY() - h / 2;
  };
  CGFloat iy = vertical(imageArea, ih);
  CGFloat ty = vertical(titleArea, th);
  if (image) *image = {ix, iy, iw, ih};
  if (title) *title = {tx, ty, tw, th};
}

CGRect UIButton::backgroundRectForBounds(const CGRect& bounds) const {
  return bounds;
}

CGRect UIButton::contentRectForBounds(const CGRect& bounds) const {
  return UIEdgeInsetsInsetRect(bounds, contentInsets_);
}

CGRect UIButton::titleRectForContentRect(const CGRect& contentRect) const {
  CGRect title;
  placeInContent(contentRect, nullptr, &title);
  return title;
}

CGRect UIButton::imageRectForContentRect(const CGRect& contentRect) const {
  CGRect image;
  placeInContent(contentRect, &image, nullptr);
  return image;
}

void UIButton::layoutSubviews() {
  CGRect content = contentRectForBounds(bounds());
  imageView_->setFrame(imageRectForContentRect(content));
  titleLabel_->setFrame(titleRectForContentRect(content));
}

// Ignores the offered size and the image and title insets. A 20 by 20 image, a 50 by 18 title and
// content insets of 10 at the sides and 5 above and below give 90 by 30.
CGSize UIButton::sizeThatFits(const CGSize&) const {
  CGSize image = imageSize(), title = titleSize(kUnlimited);
  return {image.width + title.width + contentInsets_.left + contentInsets_.right,
          std::max(image.height, title.height) + contentInsets_.top + contentInsets_.bottom};
}

void UIButton::drawRect(const CGRect&) const {
  if (auto background = currentBackgroundImage()) {
    background->drawInRect(backgroundRectForBounds(bounds()));
  }
}

void UIButton::addPointInsideHook(PointInsideHook hook) {
  pointInsideHooks().add(std::move(hook));
}

bool UIButton::pointInside(const CGPoint& point, const UIEvent* event) const {
  // A hook's answer is final, yes or no; the control's own test runs only when none answers.
  if (auto answer = pointInsideHooks().ask(*this, point, event)) return *answer;
  return UIControl::pointInside(point, event);
}

std::string UIButton::describeSelf() const {
  std::string out = UIControl::describeSelf();
  if (!titleLabel_->text().empty()) out += " title=\"" + titleLabel_->text() + "\"";
  return out;
}

}  // namespace platform
