/*
 * Builds a search bar from a text field and a cancel button that is made when first shown. The
 * text and placeholder live in the field alone, and the bar passes calls on to it. What the user
 * does comes back as control events, which the bar turns into calls to its delegate. Colours and
 * the cancel title's attributes are taken from the shared appearance when a bar is constructed.
 */
#include "platform/ui/UISearchBar.h"

#include <algorithm>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/ControlColors.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITextField.h"

namespace platform {

namespace {
// The most the field takes; a low bar makes it smaller.
constexpr CGFloat kFieldHeight = 36;
constexpr CGFloat kSideMargin = 8;
constexpr CGFloat kCancelWidth = 64;
}  // namespace

// One object for all bars, made on first use. Changing it does not by itself alter bars that
// already took their look from it.
UISearchBar::Appearance& UISearchBar::appearance() {
  static Appearance appearance;
  return appearance;
}

UISearchBar::UISearchBar() : UISearchBar(CGRect(0, 0, 0, kHeight)) {}

UISearchBar::UISearchBar(const CGRect& frame)
    : UIView(frame),
      cancelButtonItem_(std::make_shared<UIBarButtonItem>("Cancel", UIBarButtonItemStyle::Plain)) {
  // Needs cancelButtonItem_, which the initialiser list has made by now, as it puts title
  // attributes on it.
  applyAppearance();
  makeField();
}

void UISearchBar::makeField() {
  field_ = std::make_shared<UITextField>();
  field_->setBackgroundColor(UIColor::whiteColor());
  field_->layer().setCornerRadius(10);
  field_->setFont(UIFont::systemFontOfSize(15));
  field_->setReturnKeyType(UIReturnKeyType::Search);
  field_->setClearButtonMode(UITextFieldViewMode::WhileEditing);
  // The text keeps off the rounded edge.
  field_->setLeftView(std::make_shared<UIView>(CGRect{0, 0, 10, kFieldHeight}));
  field_->setLeftViewMode(UITextFieldViewMode::Always);
  // The field and the button are the bar's own: their actions may hold it.
  field_->addAction([this](UIControl&, const UIEvent*) {
    if (auto* d = delegate()) d->searchBarTextDidBeginEditing(*this);
  }, UIControlEventEditingDidBegin);
  field_->addAction([this](UIControl&, const UIEvent*) {
    if (auto* d = delegate()) d->searchBarTextDidChange(*this, field_->text());
  }, UIControlEventEditingChanged);
  // The return key's event, which stands for the search button.
  field_->addAction([this](UIControl&, const UIEvent*) {
    if (auto* d = delegate()) d->searchBarSearchButtonClicked(*this);
  }, UIControlEventEditingDidEndOnExit);
  addSubview(field_);
}

const std::string& UISearchBar::text() const { return field_->text(); }

void UISearchBar::setText(std::string text) { field_->setText(std::move(text)); }

const std::string& UISearchBar::placeholder() const { return field_->placeholder(); }

void UISearchBar::setPlaceholder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }

// The button is made once and then only hidden or shown. It takes its title from the item, and its
// colour from the bar's tint or else the default one, at the moment it is made.
void UISearchBar::setShowsCancelButton(bool shows) {
  showsCancelButton_ = shows;
  if (shows && !cancelButton_) {
    cancelButton_ = std::make_shared<UIButton>();
    cancelButton_->setTitle(cancelButtonItem_->title(), UIControlStateNormal);
    cancelButton_->setTitleColor(tintColor_.value_or(controlcolors::tint()), UIControlStateNormal);
    cancelButton_->addAction([this](UIControl&, const UIEvent*) {
      if (auto* d = delegate()) d->searchBarCancelButtonClicked(*this);
    }, UIControlEventTouchUpInside);
    addSubview(cancelButton_);
  }
  if (cancelButton_) cancelButton_->setHidden(!shows);
  // The field's width depends on whether the button shows.
  setNeedsLayout();
}

void UISearchBar::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect b = bounds();
  const CGFloat cancel = showsCancelButton_ ? kCancelWidth : 0;
  // Leaves 4 points above and below in a low bar: a height of 30 gives a field of 22, one of 44 or
  // more gives the full 36. A bar under 8 high gives 0 rather than a negative height.
  const CGFloat height = std::min(kFieldHeight, std::max<CGFloat>(0, b.height() - 8));
  // A bar 320 wide gives the field 304, or 240 beside the cancel button.
  field_->setFrame({kSideMargin, (b.height() - height) / 2,
                    std::max<CGFloat>(0, b.width() - 2 * kSideMargin - cancel), height});
  field_->setTintColor(tintColor_);
  // While the button is hidden its width here is 0.
  if (cancelButton_) cancelButton_->setFrame({b.width() - cancel, 0, cancel, b.height()});
}

void UISearchBar::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  // Without a bar tint nothing is painted here.
  if (!context || !barTintColor_) return;
  context->setFillColor(*barTintColor_);
  context->fillRect(bounds());
}

void UISearchBar::applyAppearance() {
  const Appearance& look = appearance();
  barTintColor_ = look.barTintColor;
  tintColor_ = look.tintColor;
  backgroundImage_ = look.backgroundImage;
  // The attributes go to the item for each control state the appearance lists; states it does not
  // list are left as they are.
  for (const auto& [state, attributes] : look.barButtonTitleTextAttributes) {
    cancelButtonItem_->setTitleTextAttributes(attributes, state);
  }
}

std::string UISearchBar::describeSelf() const {
  std::string out;
  if (!text().empty()) out += " text=\"" + text() + "\"";
  if (!placeholder().empty()) out += " placeholder=\"" + placeholder() + "\"";
  return out;
}

}  // namespace platform
