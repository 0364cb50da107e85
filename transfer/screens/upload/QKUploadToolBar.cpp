/*
 * Builds the bar's two buttons and arrow, places them, and passes taps on to blocks set by the
 * owner. Each subview is made by its getter on first use, and the constructor reaches all three
 * through prepare(), so they exist once the bar does. A tap travels from the button to its
 * superview, the bar, and from there to the stored block, if one is set. The free functions style
 * whatever button they are given and do not depend on the bar.
 */
#include "transfer/screens/upload/QKUploadToolBar.h"

#include <algorithm>
#include <utility>

#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"

QK_CLASS(QKUploadToolBar, platform::UIToolbar);

namespace {

using platform::CGFloat;

constexpr uint32_t kBarColor = 0xF9F9FB;
constexpr uint32_t kAccent = 0x2C7DF1;
constexpr CGFloat kMargin = 15;
constexpr CGFloat kButtonHeight = 34;
constexpr CGFloat kUploadButtonWidth = 95;

// The buttons are made while the bar is being made, before it can be held
// weakly: a tap finds its bar as the button's superview.
std::shared_ptr<QKUploadToolBar> barOf(platform::UIControl& button) {
  // Only the direct superview is tried, so the buttons must stay immediate children of the bar:
  // inside a container the cast gives null and the tap is dropped.
  return std::dynamic_pointer_cast<QKUploadToolBar>(button.superview());
}

}  // namespace

void qk_styleUploadTargetButton(platform::UIButton& button) {
  button.setBackgroundColor(platform::UIColor::clearColor());
  button.layer().setBorderWidth(1);
  button.layer().setBorderColor(qk_colorWithRGB(0xC6CDD7));
  button.layer().setCornerRadius(2);
  button.layer().setMasksToBounds(true);
  button.setTitleColor(qk_colorWithRGB(0x67707C), platform::UIControlStateNormal);
  qk_setTitleFont(button, platform::UIFont::systemFontOfSize(16));
}

// Tries 16, 15, 14 and 13 points and stops at the first that fits. The font is set before
// measuring, so a title too wide even at 13 keeps that size.
void qk_fitUploadTargetTitle(platform::UIButton& button, platform::CGFloat room) {
  const std::string title = button.titleForState(platform::UIControlStateNormal).value_or("");
  for (int size = 16; size >= 13; --size) {
    auto font = platform::UIFont::systemFontOfSize(size);
    qk_setTitleFont(button, font);
    platform::UILabel probe;
    probe.setFont(font);
    probe.setText(title);
    // The zero size asks the label for its natural width, unlimited by any frame.
    if (probe.sizeThatFits({0, 0}).width <= room) return;
  }
}

std::shared_ptr<platform::UIButton> qk_makeUploadConfirmButton() {
  auto button = std::make_shared<platform::UIButton>();
  // The accent is a background image, not a background colour, so setUploadButtonEnable can
  // replace it for the normal state.
  button->setBackgroundImage(qk_imageWithColor(qk_colorWithRGB(kAccent)),
                             platform::UIControlStateNormal);
  button->setContentEdgeInsets({5, 10, 5, 10});
  button->layer().setCornerRadius(2);
  // The corner radius alone would not clip the background image; masking cuts it to the rounded
  // shape.
  button->layer().setMasksToBounds(true);
  button->setTitle(QKUnity::getLocalizedString(std::string("Upload")),
                   platform::UIControlStateNormal);
  return button;
}

QKUploadToolBar::QKUploadToolBar() : QKUploadToolBar(platform::CGRect{}) {}

QKUploadToolBar::QKUploadToolBar(const platform::CGRect& frame) : platform::UIToolbar(frame) {
  prepare();
}

void QKUploadToolBar::prepare() {
  setBackgroundColor(qk_colorWithRGB(kBarColor));
  // The bar's own colour as its shadow: no hairline above it.
  setShadowImage(qk_imageWithColor(qk_colorWithRGB(kBarColor)));
  addSubview(selectPathButton());
  // Added after the folder button because it lies within that button's frame and has to be drawn
  // above it.
  addSubview(arrowImageView());
  addSubview(uploadButton());
}

const std::shared_ptr<platform::UIButton>& QKUploadToolBar::selectPathButton() {
  if (!selectPathButton_) {
    auto button = std::make_shared<platform::UIButton>();
    qk_styleUploadTargetButton(*button);
    button->setContentHorizontalAlignment(platform::UIControlContentHorizontalAlignment::Left);
    // The arrow covers the strip from 10 to 16 points off the button's right edge, so the right
    // inset of 20 keeps the title 4 points clear of it.
    button->setContentEdgeInsets({0, 10, 0, 20});
    button->addAction(
        [](platform::UIControl& sender, const platform::UIEvent*) {
          if (auto bar = barOf(sender)) bar->selectButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
    selectPathButton_ = std::move(button);
  }
  return selectPathButton_;
}

const std::shared_ptr<platform::UIImageView>& QKUploadToolBar::arrowImageView() {
  if (!arrowImageView_) {
    arrowImageView_ =
        std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed(kArrowImageName));
  }
  return arrowImageView_;
}

const std::shared_ptr<platform::UIButton>& QKUploadToolBar::uploadButton() {
  if (!uploadButton_) {
    auto button = qk_makeUploadConfirmButton();
    button->addAction(
        [](platform::UIControl& sender, const platform::UIEvent*) {
          if (auto bar = barOf(sender)) bar->buttonItemTaped();
        },
        platform::UIControlEventTouchUpInside);
    uploadButton_ = std::move(button);
  }
  return uploadButton_;
}

// No text clears the title. The font size is not chosen here but in layoutSubviews.
void QKUploadToolBar::setPath(std::optional<std::string> path) {
  path_ = std::move(path);
  selectPathButton()->setTitle(path_, platform::UIControlStateNormal);
}

// Leaves uploadButtonEnable_ and the colour as they were, so the two getters can disagree; the
// button itself follows whichever setter ran last.
void QKUploadToolBar::setEnable(bool enable) {
  enable_ = enable;
  uploadButton()->setEnabled(enable);
}

void QKUploadToolBar::setUploadButtonEnable(bool enable) {
  uploadButtonEnable_ = enable;
  uploadButton()->setEnabled(enable);
  uploadButton()->setBackgroundImage(
      qk_imageWithColor(enable ? qk_colorWithRGB(kAccent) : qk_colorWithRGB(kAccent, 0.7)),
      platform::UIControlStateNormal);
}

// A button without a title passes an empty text to the block.
void QKUploadToolBar::buttonItemTaped() {
  if (itemTapedBlock_) itemTapedBlock_(selectPathButton()->currentTitle().value_or(""));
}

void QKUploadToolBar::selectButtonTaped() {
  if (selectButtonTapedBlock_) selectButtonTapedBlock_();
}

void QKUploadToolBar::layoutSubviews() {
  // The superclass lays out first, so that the frames set below have the last word.
  platform::UIToolbar::layoutSubviews();
  const auto bounds = this->bounds();
  const CGFloat top = (bounds.height() - kButtonHeight) / 2;
  const CGFloat uploadLeft = bounds.width() - kMargin - kUploadButtonWidth;
  uploadButton()->setFrame({uploadLeft, top, kUploadButtonWidth, kButtonHeight});
  // The width left is the bar's width minus 140, so a bar narrower than that would give a negative
  // one; it is held at 0.
  selectPathButton()->setFrame(
      {kMargin, top, std::max<CGFloat>(0, uploadLeft - kMargin - kMargin), kButtonHeight});
  const auto insets = selectPathButton()->contentEdgeInsets();
  // The title may use the button's width less its insets: a bar 320 wide gives a button of 180 and
  // room for 180 - 10 - 20 = 150. This must follow the setFrame above, whose width it reads.
  qk_fitUploadTargetTitle(*selectPathButton(),
                          selectPathButton()->frame().width() - insets.left - insets.right);
  // The 25 points are the 15 between the buttons plus 10 inside the folder button's right edge.
  arrowImageView()->setFrame({uploadLeft - 25 - 6, (bounds.height() - 10) / 2, 6, 10});
}
