/*
 * Shows a text either whole or cut to a set number of lines, and reports the height it needs.
 * Setting a text splits it into lines and caches them; loadTextToLabel then chooses what to show
 * from that cache and the extended flag. The button only flips the flag and refills, without
 * splitting again. The view therefore needs its final width before the text is set.
 */
#include "ui/screens/QKExpandedLabel.h"

#include <cmath>
#include <limits>

#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/CTFramesetter.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKExpandedLabel, platform::UIView);

namespace {

constexpr double kExtendButtonWidth = 35;
constexpr double kExtendButtonHeight = 22;

}  // namespace

// The font and colour must be set before textLabel() runs, as it copies both into the label. The
// button is added second so that it lies above the text.
QKExpandedLabel::QKExpandedLabel() : font_(defaultTextFont()), textColor_(defaultTextColor()) {
  addSubview(textLabel());
  addSubview(extendButton());
}

std::shared_ptr<platform::UIFont> QKExpandedLabel::defaultTextFont() {
  return platform::UIFont::systemFontOfSize(16);
}

platform::UIColor QKExpandedLabel::defaultTextColor() {
  return platform::UIColor::colorWithRed(27.0 / 255, 39.0 / 255, 51.0 / 255);
}

platform::UIColor QKExpandedLabel::defaultExtendButtonColor() {
  return platform::UIColor::colorWithRed(10.0 / 255, 100.0 / 255, 250.0 / 255);
}

std::shared_ptr<platform::UIFont> QKExpandedLabel::defaultExtendButtonTitleFont() {
  return platform::UIFont::systemFontOfSize(16);
}

std::string QKExpandedLabel::buttonTitleWithExtended(bool extended) {
  return QKUnity::getLocalizedString(extended ? "Put away" : "Unfold");
}

std::string QKExpandedLabel::truncateString(const std::string& text) {
  size_t length = platform::utf16Length(text);
  // Capping the count keeps the unsigned subtraction from wrapping round. Lengths are in UTF-16
  // units: 12 keeps 2, while 8 keeps none and leaves just "...".
  size_t dropped = std::min(length, kTruncatedCharacterCount);
  return qk_substringWithString(text, 0, length - dropped) + "...";
}

const std::shared_ptr<platform::UILabel>& QKExpandedLabel::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<platform::UILabel>();
    textLabel_->setFont(font_);
    textLabel_->setTextColor(textColor_);
    textLabel_->setNumberOfLines(0);
  }
  return textLabel_;
}

const std::shared_ptr<platform::UIButton>& QKExpandedLabel::extendButton() {
  if (!extendButton_) {
    extendButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    extendButton_->setTitle(buttonTitleWithExtended(extended_), platform::UIControlStateNormal);
    extendButton_->setTitleColor(defaultExtendButtonColor(), platform::UIControlStateNormal);
    if (extendButton_->titleLabel())
      extendButton_->titleLabel()->setFont(defaultExtendButtonTitleFont());
    // The label's own button: it goes with the label.
    extendButton_->addAction(
        [this](platform::UIControl&, const platform::UIEvent*) { extendButtonPress(); },
        platform::UIControlEventTouchUpInside);
  }
  return extendButton_;
}

void QKExpandedLabel::setText(const std::string& text) {
  // An unchanged text returns early, which also preserves the unfolded state.
  if (text == text_) return;
  text_ = text;
  extended_ = false;
  // linesString reads text_, and loadTextToLabel reads the cache, so these steps must stay in this
  // order.
  linesStringCache_ = linesString();
  loadTextToLabel();
}

void QKExpandedLabel::extendButtonPress() {
  extended_ = !extended_;
  extendButton()->setTitle(buttonTitleWithExtended(extended_), platform::UIControlStateNormal);
  loadTextToLabel();
}

// Lays the text out in the label's own font at the current width. The near-unlimited height keeps
// lines from being left out. Each piece keeps its line break, so joining pieces restores the
// original text.
std::vector<std::string> QKExpandedLabel::linesString() {
  platform::NSAttributes attributes;
  attributes.font = textLabel()->font();
  auto text = platform::NSAttributedString::make(text_, attributes);
  auto framesetter = platform::CTFramesetter::createWithAttributedString(text);
  auto frame =
      framesetter->createFrame({0, 0}, {0, 0, bounds().width(), std::numeric_limits<float>::max()});
  std::vector<std::string> lines;
  for (const auto& line : frame->lines()) lines.push_back(text->substring(line.stringRange));
  return lines;
}

void QKExpandedLabel::loadTextToLabel() {
  size_t n = linesStringCache_.size();
  // A single line returns before the measuring below, so the delegate is not called and
  // heightCache_ keeps its earlier value.
  if (n == 1) {
    textLabel()->setText(text_);
    extendButton()->setHidden(true);
    return;
  }
  // With the default of 4, five lines fold and show the button; four are shown whole without it.
  if (n > defaultLines_) {
    extendButton()->setHidden(false);
    extendButton()->setTitle(buttonTitleWithExtended(extended_), platform::UIControlStateNormal);
    if (extended_) {
      textLabel()->setText(text_);
    } else {
      std::string folded;
      // The index stays within the cache because n is greater than defaultLines_ here.
      for (size_t i = 0; i < defaultLines_; ++i) folded += linesStringCache_[i];
      textLabel()->setText(truncateString(folded));
    }
  } else {
    textLabel()->setText(text_);
    extendButton()->setHidden(true);
  }
  platform::NSAttributes attributes;
  attributes.font = font_;
  auto rect = platform::boundingRectWithSize(
      textLabel()->text(), {bounds().width(), 0},
      platform::NSStringDrawingUsesLineFragmentOrigin | platform::NSStringDrawingUsesFontLeading,
      attributes);
  // Rounded up to whole points plus 3 of slack, so 76.4 becomes 80.
  double height = std::ceil(rect.height()) + 3;
  if (height == heightCache_) return;
  // Stored before the call, so a delegate that reads heightCache() sees the new value.
  heightCache_ = height;
  if (auto delegate = delegate_.lock()) delegate->expandedLabelDidChangeHeight(*this, height);
}

void QKExpandedLabel::layoutSubviews() {
  auto bounds = this->bounds();
  // The label covers the whole view and the button sits over its bottom right corner: in 300 by
  // 100 it starts at 265, 78. The characters dropped when folding make room for it.
  textLabel()->setFrame(bounds);
  extendButton()->setFrame({bounds.width() - kExtendButtonWidth,
                            bounds.height() - kExtendButtonHeight, kExtendButtonWidth,
                            kExtendButtonHeight});
}
