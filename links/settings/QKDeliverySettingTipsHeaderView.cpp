/*
 * Draws a one-message banner whose colours, icon, font and height come from a numbered look. The
 * show methods first apply the look through setType, then put in the text and lay out again.
 * setType also records whether the notice layout applies, and layoutSubviews reads that flag to
 * choose between a text-only arrangement and an icon beside the text. Because the height changes
 * with the look, setType writes the view's frame itself.
 */
#include "links/settings/QKDeliverySettingTipsHeaderView.h"

#include <algorithm>

#include "app/config/QKUtilNetworkLanguage.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/settings/QKDeliverySettingColors.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"

QK_CLASS(QKDeliverySettingTipsHeaderView, platform::UIView);

namespace {

struct TipsLook {
  const char* icon;
  platform::UIColor background;
  platform::UIColor text;
};

// Looks 0 to 3.
const TipsLook& tipsLookOf(long type) {
  static const TipsLook looks[] = {
      {"qk_delivery_tip_success", qk_deliverySettingRGB(217, 237, 247), qk_deliverySettingRGB(58, 135, 173)},
      {"qk_delivery_tip_warning", qk_deliverySettingRGB(255, 241, 220), qk_deliverySettingRGB(255, 171, 39)},
      {"qk_delivery_tip_failed", qk_deliverySettingRGB(242, 222, 222), qk_deliverySettingRGB(185, 74, 72)},
      {"qk_delivery_tip_success", qk_deliverySettingRGB(223, 240, 216), qk_deliverySettingRGB(70, 136, 71)},
  };
  // The index is not checked here, so callers must pass 0 to 3; setType tests that range before it
  // asks.
  return looks[type];
}

constexpr platform::CGFloat kTipsMargin = 10;
constexpr platform::CGFloat kTipsIcon = 17;

}  // namespace

std::shared_ptr<QKDeliverySettingTipsHeaderView> QKDeliverySettingTipsHeaderView::headerView() {
  return std::make_shared<QKDeliverySettingTipsHeaderView>();
}

// Sets up the font and a default text but neither icon nor background colour. Those arrive with
// the first setType call, although type_ already reads 0.
QKDeliverySettingTipsHeaderView::QKDeliverySettingTipsHeaderView()
    : platform::UIView(
          {0, 0, platform::UIScreen::mainScreen().bounds().width(), kIconLookHeight}) {
  tipImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
  messageLabel_->setFont(platform::UIFont::systemFontOfSize(15));
  messageLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  messageLabel_->setLineBreakMode(platform::NSLineBreakMode::kByWordWrapping);
  messageLabel_->setNumberOfLines(3);
  messageLabel_->setText(QKUnity::getLocalizedString(
      std::string("Links only available for company members before real-name authentication")));
  addSubview(contentView_);
  contentView_->addSubview(tipImageView_);
  contentView_->addSubview(messageLabel_);
}

void QKDeliverySettingTipsHeaderView::setType(long type) {
  type_ = type;
  // Starts from the current frame, so looks 0 to 3 change just the height and keep origin and
  // width.
  platform::CGRect frame = this->frame();
  if (type >= 0 && type <= 3) {
    const TipsLook& look = tipsLookOf(type);
    tipImageView_->setImage(platform::UIImage::imageNamed(look.icon));
    setBackgroundColor(look.background);
    messageLabel_->setTextColor(look.text);
    messageLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    messageLabel_->setFont(platform::UIFont::systemFontOfSize(15));
    frame.size.height = kIconLookHeight;
    // Must be set before layoutIfNeeded below, because layoutSubviews picks its branch by this
    // flag.
    noticeLayout_ = false;
  } else if (type == 4) {
    tipImageView_->setImage(nullptr);
    setBackgroundColor(platform::UIColor::whiteColor());
    messageLabel_->setTextColor(qk_deliverySettingRGB(146, 156, 169));
    messageLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
    // Three lines with their spacing must fit the 66-point banner.
    messageLabel_->setFont(platform::UIFont::systemFontOfSize(12));
    frame.size = {platform::UIScreen::mainScreen().bounds().width(), kNoticeLookHeight};
    noticeLayout_ = true;
  } else {
    // Leaves before the frame and layout calls, so the former look stays on screen while type()
    // reports the new number.
    return;
  }
  setFrame(frame);
  setNeedsLayout();
  layoutIfNeeded();
}

void QKDeliverySettingTipsHeaderView::showTypedMessage(long type, const std::string& message) {
  setType(type);
  messageLabel_->setText(message);
  // setType has laid the view out with the old text. The centred arrangement measures the text, so
  // a new message needs a second pass.
  setNeedsLayout();
  layoutIfNeeded();
}

void QKDeliverySettingTipsHeaderView::showInfoMessage(const std::string& message) {
  showTypedMessage(0, message);
}
void QKDeliverySettingTipsHeaderView::showWarningMessage(const std::string& message) {
  showTypedMessage(1, message);
}
void QKDeliverySettingTipsHeaderView::showErrorMessage(const std::string& message) {
  showTypedMessage(2, message);
}
void QKDeliverySettingTipsHeaderView::showSuccessMessage(const std::string& message) {
  showTypedMessage(3, message);
}

void QKDeliverySettingTipsHeaderView::showRedazEvudeMessage(const std::string& message) {
  setType(4);
  platform::NSParagraphStyle style;
  style.lineSpacing = 4;
  style.alignment = platform::NSTextAlignment::kLeft;
  // The font is read after setType(4), so the attributed text takes the 12-point font of that look
  // rather than the 15-point one.
  messageLabel_->setAttributedText(std::make_shared<platform::NSAttributedString>(
      message, platform::NSAttributes::text(messageLabel_->font(),
                                            qk_deliverySettingRGB(146, 156, 169), style)));
  setNeedsLayout();
  layoutIfNeeded();
}

void QKDeliverySettingTipsHeaderView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  const platform::CGRect b = bounds();
  if (noticeLayout_) {
    // At 66 high and 320 wide this gives a content frame at 10, 5 that is 300 wide and 56 high.
    contentView_->setFrame({kTipsMargin, kTipsMargin / 2, b.width() - 2 * kTipsMargin,
                            b.height() - kTipsMargin});
    tipImageView_->setFrame({0, 0, 0, 0});
    messageLabel_->setFrame(contentView_->bounds());
    return;
  }
  contentView_->setFrame(b);
  const long language = QKUtil::currentSystemLanguage();
  // Chinese and Japanese centre icon and text as one group; other
  // languages start at the left edge.
  if (language == 0 || language == 2 || language == 3) {
    // Room for the text once both margins, the icon and the gap are taken off: a width of 320
    // leaves 320 - 20 - 17 - 10 = 273.
    const platform::CGFloat available = b.width() - 2 * kTipsMargin - kTipsIcon - kTipsMargin;
    const platform::CGFloat textWidth =
        std::min(messageLabel_->sizeThatFits({available, b.height()}).width, available);
    // With a text 100 wide in 320, the group measures 17 + 10 + 100 = 127, so the icon starts at
    // 96.5 and the text at 123.5.
    const platform::CGFloat left = (b.width() - (kTipsIcon + kTipsMargin + textWidth)) / 2;
    tipImageView_->setFrame({left, b.midY() - kTipsIcon / 2, kTipsIcon, kTipsIcon});
    messageLabel_->setFrame({left + kTipsIcon + kTipsMargin, 0, textWidth, b.height()});
  } else {
    tipImageView_->setFrame({kTipsMargin, b.midY() - kTipsIcon / 2, kTipsIcon, kTipsIcon});
    const platform::CGFloat left = kTipsMargin + kTipsIcon + kTipsMargin;
    messageLabel_->setFrame({left, 0, b.width() - left - kTipsMargin, b.height()});
  }
}
