/*
 * Builds and lays out the header bars above the sections of a transfer list. The base class makes
 * a title label and an empty container; each subclass constructor fills the container with its
 * buttons and passes their taps to a block that the owner installs. Layout is driven from the
 * base: layoutSubviews() sizes the container from the subclass's contentWidth(), gives the title
 * the room that is left, then calls placeSubViews(), so the buttons are placed in a container that
 * already has its frame.
 */
#include "transfer/screens/lists/QKTransmissionSectionView.h"

#include <algorithm>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"

QK_CLASS(QKTransmissionSectionView, platform::UIView);
QK_CLASS(QKTransmissionLoadingSectionView, QKTransmissionSectionView);
QK_CLASS(QKTransmissionCompletedSectionView, QKTransmissionSectionView);

namespace {
constexpr uint32_t kHeaderColour = 0xF6F7FA;
constexpr uint32_t kTitleColour = 0x637282;
}  // namespace

QKTransmissionSectionView::QKTransmissionSectionView() {
  setBackgroundColor(qk_colorWithRGB(kHeaderColour));
  titleLabel_ = std::make_shared<platform::UILabel>();
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(12));
  titleLabel_->setTextColor(qk_colorWithRGB(kTitleColour));
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  contentView_ = std::make_shared<platform::UIView>();
  addSubview(titleLabel_);
  addSubview(contentView_);
}

void QKTransmissionSectionView::setTitle(std::string title) {
  // The parameter is spent after the move, so the label has to be fed from title_.
  title_ = std::move(title);
  titleLabel_->setText(title_);
}

// titleKey is looked up in the localized strings, and tag is the value that buttonTaped() later
// reports for this button.
std::shared_ptr<platform::UIButton> QKTransmissionSectionView::makeOptionButton(const std::string& titleKey,
                                                                                 long tag) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setBackgroundColor(qk_colorWithRGB(kHeaderColour));
  button->setTitle(QKUnity::getLocalizedString(titleKey), platform::UIControlStateNormal);
  button->setTitleColor(qk_colorWithRGB(0x1B2733), platform::UIControlStateNormal);
  button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(12));
  button->layer().setCornerRadius(2);
  button->layer().setBorderWidth(0.5);
  button->layer().setBorderColor(qk_colorWithRGB(0x979797));
  button->setClipsToBounds(true);
  button->setTag(tag);
  return button;
}

void QKTransmissionSectionView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  const platform::CGRect area = bounds();
  const double content = contentWidth();
  // With a bar 375 wide and the transferring header's 156, the container starts at 375 - 15 - 156
  // = 204 and the title gets 204 - 15 = 189. On a bar too narrow for both, the container stays at
  // 15 and the title's width falls to 0.
  const double contentLeft = std::max(15.0, area.width() - 15 - content);
  contentView_->setFrame({contentLeft, 0, content, area.height()});
  // Only the fitted height is used; the width comes from the container's left edge, so a long
  // title cannot run under the buttons.
  const double labelHeight = titleLabel_->sizeThatFits({}).height;
  titleLabel_->setFrame({15, (area.height() - labelHeight) / 2, std::max(0.0, contentLeft - 15), labelHeight});
  // Has to come last: the subclasses read the container's height here.
  placeSubViews();
}

QKTransmissionLoadingSectionView::QKTransmissionLoadingSectionView() {
  clearButton_ = makeOptionButton("clear all", kClearTag);
  startOrStopButton_ = makeOptionButton("All Start", kStartOrStopTag);
  for (const auto& button : {clearButton_, startOrStopButton_}) {
    // The action holds a bare `this`, so a button must not fire once its header is gone. An owning
    // pointer would tie header and button into a cycle.
    button->addAction(
        [this](platform::UIControl& sender, const platform::UIEvent*) {
          buttonTaped(static_cast<platform::UIButton&>(sender));
        },
        platform::UIControlEventTouchUpInside);
    contentView()->addSubview(button);
  }
  setTransmissing(false);
}

void QKTransmissionLoadingSectionView::setTransmissing(bool transmissing) {
  transmissing_ = transmissing;
  startOrStopButton_->setTitle(QKUnity::getLocalizedString(transmissing ? "All Pause" : "All Start"),
                               platform::UIControlStateNormal);
}

// Both buttons end here and are told apart by tag alone. The tap does not flip transmissing_; the
// title changes when the owner calls setTransmissing(). Without a block the tap is dropped.
void QKTransmissionLoadingSectionView::buttonTaped(const platform::UIButton& button) {
  if (optionButtonTapedBlock_) optionButtonTapedBlock_(button.tag());
}

void QKTransmissionLoadingSectionView::placeSubViews() {
  const double h = contentView()->bounds().height();
  // The offsets add up to contentWidth(), 10 + 68 + 10 + 68 = 156, so the two must be changed
  // together. At the default height of 40 the buttons sit at y = (40 - 25) / 2 = 7.5.
  clearButton_->setFrame({10, (h - 25) / 2, 68, 25});
  startOrStopButton_->setFrame({10 + 68 + 10, (h - 25) / 2, 68, 25});
}

QKTransmissionCompletedSectionView::QKTransmissionCompletedSectionView() {
  clearButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  clearButton_->setBackgroundColor(platform::UIColor::clearColor());
  clearButton_->setTitle(QKUnity::getLocalizedString("clear"), platform::UIControlStateNormal);
  clearButton_->setTitleColor(qk_colorWithRGB(kTitleColour), platform::UIControlStateNormal);
  clearButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(12));
  // Aligned right, so the word ends at the container's right edge however short its translation
  // is.
  clearButton_->setContentHorizontalAlignment(platform::UIControlContentHorizontalAlignment::Right);
  clearButton_->setClipsToBounds(true);
  clearButton_->addAction(
      [this](platform::UIControl& sender, const platform::UIEvent*) {
        clearButtonTaped(static_cast<platform::UIButton&>(sender));
      },
      platform::UIControlEventTouchUpInside);
  contentView()->addSubview(clearButton_);
}

void QKTransmissionCompletedSectionView::clearButtonTaped(platform::UIButton& button) {
  if (clearButtonTapedBlock_) clearButtonTapedBlock_(button);
}

void QKTransmissionCompletedSectionView::placeSubViews() {
  const double h = contentView()->bounds().height();
  // 10 + 40 fills the 50 of contentWidth() exactly, which puts the button's right edge on the
  // container's.
  clearButton_->setFrame({10, (h - 25) / 2, 40, 25});
}
