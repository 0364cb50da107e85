/*
 * Lays out and wires a two-button toolbar: a stretching select button on the left and a
 * fixed-width confirm button on the right. Titles and enabled flags are pulled from the data
 * source in reloadData(), which ends by asking for a layout, because the select title is fitted to
 * its room there. A tap goes from the button's action through barOf() to the matching Taped
 * method, which asks the delegate for leave and then reports the tap. Both helpers are locked from
 * weak pointers at each use, so either may be gone, and a default answer then stands in.
 */
#include "transfer/screens/picker/QKImagePickerToolBar.h"

#include <algorithm>
#include <utility>

#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "transfer/screens/upload/QKUploadToolBar.h"

QK_CLASS(QKImagePickerImageButton, platform::UIButton);
QK_CLASS(QKImagePickerToolBar, platform::UIToolbar);
QK_CLASS(QKImagePickerBottomToolBar, platform::UIToolbar);

namespace {

using platform::CGFloat;
using platform::CGRect;

constexpr uint32_t kBarColor = 0xF9F9FB;

// The buttons are made while the bar is being made, before it can be held
// weakly: a tap finds its bar as the button's superview.
std::shared_ptr<QKImagePickerToolBar> barOf(platform::UIControl& button) {
  // Null when the button has no superview or sits in another kind of view, and the tap is then
  // dropped. The lookup holds only while the buttons are direct subviews of the bar.
  return std::dynamic_pointer_cast<QKImagePickerToolBar>(button.superview());
}

}  // namespace

CGRect QKImagePickerImageButton::imageRectForContentRect(const CGRect& contentRect) const {
  CGRect rect = platform::UIButton::imageRectForContentRect(contentRect);
  // Only x moves; size and vertical place stay as the base class gives them. With content from 10
  // to 240 and an image 12 wide, x becomes 240 - 12 = 228.
  rect.origin.x = contentRect.maxX() - rect.width();
  return rect;
}

CGRect QKImagePickerImageButton::titleRectForContentRect(const CGRect& contentRect) const {
  CGRect rect = platform::UIButton::titleRectForContentRect(contentRect);
  rect.origin.x = contentRect.minX();
  return rect;
}

QKImagePickerToolBar::QKImagePickerToolBar() : QKImagePickerToolBar(CGRect{}) {}

QKImagePickerToolBar::QKImagePickerToolBar(const CGRect& frame) : platform::UIToolbar(frame) {
  _prepare();
}

void QKImagePickerToolBar::_prepare() {
  setBackgroundImage(qk_imageWithColor(qk_colorWithRGB(kBarColor)));
  // An empty shadow image: no hairline above the bar.
  setShadowImage(qk_imageWithColor(platform::UIColor::clearColor()));
  // The accessors make the buttons on their first call, so both exist and are subviews once
  // construction ends.
  addSubview(selectButton());
  addSubview(confirmButton());
}

const std::shared_ptr<QKImagePickerImageButton>& QKImagePickerToolBar::selectButton() {
  if (!selectButton_) {
    auto button = std::make_shared<QKImagePickerImageButton>();
    // A long folder name keeps its start and its end.
    button->titleLabel()->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingMiddle);
    button->titleLabel()->setTextAlignment(platform::NSTextAlignment::kLeft);
    button->setImage(platform::UIImage::imageNamed(kArrowImageName), platform::UIControlStateNormal);
    qk_styleUploadTargetButton(*button);
    button->setContentEdgeInsets({0, 10, 0, 10});
    // The action captures nothing, so the button, which the bar owns, holds no reference back and
    // no ownership cycle arises.
    button->addAction(
        [](platform::UIControl& sender, const platform::UIEvent*) {
          if (auto bar = barOf(sender)) bar->selectButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
    selectButton_ = std::move(button);
  }
  return selectButton_;
}

const std::shared_ptr<platform::UIButton>& QKImagePickerToolBar::confirmButton() {
  if (!confirmButton_) {
    auto button = qk_makeUploadConfirmButton();
    button->addAction(
        [](platform::UIControl& sender, const platform::UIEvent*) {
          if (auto bar = barOf(sender)) bar->confirmButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
    confirmButton_ = std::move(button);
  }
  return confirmButton_;
}

std::optional<std::string> QKImagePickerToolBar::_titleForSelectButton() {
  auto source = qk_dataSource();
  return source ? source->titleForSelectButtonAtToolBar(*this) : std::nullopt;
}

std::optional<std::string> QKImagePickerToolBar::_titleForConfirmButton() {
  auto source = qk_dataSource();
  return source ? source->titleForConfirmButtonAtToolBar(*this) : std::nullopt;
}

bool QKImagePickerToolBar::_useEnableForSelectButton() {
  auto source = qk_dataSource();
  // A missing data source and an unanswered question both mean disabled.
  return source && source->useEnableForSelectButtonAtToolBar(*this).value_or(false);
}

bool QKImagePickerToolBar::_useEnableForConfirmButton() {
  auto source = qk_dataSource();
  return source && source->useEnableForConfirmButtonAtToolBar(*this).value_or(false);
}

bool QKImagePickerToolBar::_shouldTapSelectButton() {
  auto delegate = qk_delegate();
  // The default is the reverse of the enabled one: without a delegate, or without an answer from
  // it, the tap is allowed.
  return !delegate || delegate->shouldTapSelectButtonAtToolBar(*this).value_or(true);
}

bool QKImagePickerToolBar::_shouldTapConfirmButton() {
  auto delegate = qk_delegate();
  return !delegate || delegate->shouldTapConfirmButtonAtToolBar(*this).value_or(true);
}

void QKImagePickerToolBar::reloadData() {
  // The title is set even when there is none, so a reload without a data source also clears the
  // title the confirm button was made with.
  selectButton()->setTitle(_titleForSelectButton(), platform::UIControlStateNormal);
  selectButtonEnable_ = _useEnableForSelectButton();
  selectButton()->setEnabled(selectButtonEnable_);
  confirmButton()->setTitle(_titleForConfirmButton(), platform::UIControlStateNormal);
  conformButtonEnable_ = _useEnableForConfirmButton();
  confirmButton()->setEnabled(conformButtonEnable_);
  setNeedsLayout();
}

void QKImagePickerToolBar::selectButtonTaped() {
  if (!_shouldTapSelectButton()) return;
  // Leave is also given when no delegate exists, so the pointer is tested again here; the tap then
  // ends unheard.
  if (auto delegate = qk_delegate()) delegate->didTapedSelectButtonAtToolBar(*this);
}

void QKImagePickerToolBar::confirmButtonTaped() {
  if (!_shouldTapConfirmButton()) return;
  if (auto delegate = qk_delegate()) delegate->didTapedConfirmButtonAtToolBar(*this);
}

void QKImagePickerToolBar::layoutSubviews() {
  platform::UIToolbar::layoutSubviews();
  const CGRect bounds = this->bounds();
  // On a bar of 375 by 49, top is (49 - 34) / 2 = 7.5 and confirmLeft is 375 - 10 - 95 = 270,
  // which leaves the select button 270 - 10 - 10 = 250.
  const CGFloat top = (bounds.height() - kButtonHeight) / 2;
  const CGFloat confirmLeft = bounds.width() - kMargin - kConfirmButtonWidth;
  confirmButton()->setFrame({confirmLeft, top, kConfirmButtonWidth, kButtonHeight});
  // Three margins and the confirm button take 125 points; on a narrower bar the width stops at 0
  // instead of going negative.
  selectButton()->setFrame(
      {kMargin, top, std::max<CGFloat>(0, confirmLeft - kMargin - kMargin), kButtonHeight});
  // The arrow's picture and its gap take their share of the room.
  const auto insets = selectButton()->contentEdgeInsets();
  const auto arrow = selectButton()->imageForState(platform::UIControlStateNormal);
  const CGFloat arrowWidth = arrow ? arrow->size().width + 8 : 0;
  // Must come after setFrame(), whose width it reads. A 250-point button leaves its title 250 - 10
  // - 10 = 230, less the arrow's width and 8 more when there is an image.
  qk_fitUploadTargetTitle(*selectButton(),
                          selectButton()->frame().width() - insets.left - insets.right - arrowWidth);
}
