/*
 * Builds and drives the consent dialog: a dark mask over the host and a card with a title, a text
 * with links and two buttons. The constructor fills the views with localized defaults, the setters
 * replace the texts, and showInView attaches the views, lays them out and fades them in. A tap on
 * a link name is reported at once and leaves the dialog up. A button goes through answer() and
 * hide(), so that the delegate hears the choice after the dialog has left its superview.
 */
#include "shell/QKPrivacyAgreementView.h"

#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/NSParagraphStyle.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/TextEngine.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CAKeyframeAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

QK_CLASS(QKPrivacyAgreementView, platform::UIView);

namespace {

using platform::CGFloat;
using platform::CGRect;
using platform::NSRange;
using platform::UIColor;

constexpr uint32_t kTextColor = 0x1B2733;
constexpr uint32_t kCardColor = 0xE2E5E8;
constexpr uint32_t kLinkColor = 0x0A64FA;
constexpr CGFloat kLineSpacing = 4;

// The UTF-16 range of the first occurrence; nothing when there is none.
std::optional<NSRange> firstRange(const std::string& text, const std::string& part) {
  // An empty part would be found at position 0 and give a link of no length.
  if (part.empty()) return std::nullopt;
  size_t at = text.find(part);
  if (at == std::string::npos) return std::nullopt;
  // find() counts bytes while the ranges count UTF-16 units, so the text before the match is
  // measured again: a name after "é " starts at byte 3 but at unit 2.
  return NSRange{platform::utf16Length(text.substr(0, at)), platform::utf16Length(part)};
}

}  // namespace

QKPrivacyAgreementView::QKPrivacyAgreementView() {
  mask_ = std::make_shared<platform::UIView>();
  mask_->setBackgroundColor(UIColor::blackColor());
  // The mask and the card start transparent, so that the first showing has something to fade in
  // from; hide() brings both back to 0 for the next.
  mask_->setAlpha(0);

  card_ = std::make_shared<platform::UIView>();
  card_->setBackgroundColor(qk_colorWithRGB(kCardColor));
  card_->layer().setCornerRadius(3);
  card_->layer().setMasksToBounds(true);
  card_->setAlpha(0);

  top_ = std::make_shared<platform::UIView>();
  top_->setBackgroundColor(UIColor::whiteColor());

  titleLabel_ = std::make_shared<platform::UILabel>();
  titleLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  titleLabel_->setTextColor(qk_colorWithRGB(kTextColor));
  titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  titleLabel_->setText(QKUnity::getLocalizedString("User agreement title"));

  textView_ = std::make_shared<QKTapRangeLabel>();
  textView_->setTextContainerInset({7, 17, 7, 17});
  textView_->setFont(platform::UIFont::systemFontOfSize(14));
  textView_->setTextColor(qk_colorWithRGB(kTextColor));
  showText(QKUnity::getLocalizedString("User agreement content"));

  auto makeButton = [](const std::string& titleKey, uint32_t titleColor) {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    qk_setTitle(*button, QKUnity::getLocalizedString(titleKey));
    qk_setNormalBackgroundColor(*button, UIColor::whiteColor());
    qk_setHighlightBackgroundColor(*button, qk_colorWithRGB(kCardColor));
    qk_setNormalTitleColor(*button, qk_colorWithRGB(titleColor));
    return button;
  };
  refuseButton_ = makeButton("Do Not Use", 0x637282);
  // The actions capture a plain this because the view owns its buttons; a shared pointer here
  // would keep the two alive through each other.
  refuseButton_->addAction([this](platform::UIControl&, const platform::UIEvent*) {
    refuseButtonTaped();
  }, platform::UIControlEventTouchUpInside);
  agreeButton_ = makeButton("Agree", 0x2C7DF1);
  agreeButton_->addAction([this](platform::UIControl&, const platform::UIEvent*) {
    agreeButtonTaped();
  }, platform::UIControlEventTouchUpInside);
}

void QKPrivacyAgreementView::showText(const std::string& text) {
  platform::NSParagraphStyle style;
  style.lineSpacing = kLineSpacing;
  auto attributed = platform::NSMutableAttributedString::make(
      text, platform::NSAttributes::text(platform::UIFont::systemFontOfSize(14),
                                         qk_colorWithRGB(kTextColor), style));
  // The old ranges belong to the previous text and would take taps at places where the new one has
  // no link.
  textView_->removeAllTapRanges();
  const std::pair<const char*, long> links[] = {
      {"Service agreement link name", kServiceAgreement},
      {"Privacy agreement link name", kPrivacyPolicy},
  };
  // The link names are looked up in the text in the current language. A name that does not occur
  // gets neither colour nor tap, and of a repeated name the first occurrence alone becomes a link.
  for (const auto& [key, kind] : links) {
    std::optional<NSRange> range = firstRange(text, QKUnity::getLocalizedString(key));
    if (!range) continue;
    platform::NSAttributes link;
    link.foregroundColor = qk_colorWithRGB(kLinkColor);
    attributed->addAttributes(link, *range);
    textView_->addTapRange(*range, [this, kind = kind](NSRange) {
      if (auto delegate = delegate_.lock()) {
        delegate->privacyAgreementViewDidCheckAgreementWithType(*this, kind);
      }
    });
  }
  textView_->setAttributedText(attributed);
}

// No value is remembered as such, but the label keeps the text it shows; the next two setters
// treat their texts the same way.
void QKPrivacyAgreementView::setTitle(const std::optional<std::string>& title) {
  title_ = title;
  if (title) titleLabel_->setText(*title);
}

void QKPrivacyAgreementView::setContent(const std::optional<std::string>& content) {
  content_ = content;
  if (content) showText(*content);
}

void QKPrivacyAgreementView::setCancelContent(const std::optional<std::string>& cancelContent) {
  cancelContent_ = cancelContent;
  if (cancelContent) qk_setTitle(*refuseButton_, *cancelContent);
}

void QKPrivacyAgreementView::showInView(const std::shared_ptr<platform::UIView>& view) {
  // A dialog that is already up stays in its host, whatever view is passed, and just plays its
  // appearance again.
  if (!superview()) {
    std::shared_ptr<platform::UIView> host = view;
    if (!host) host = platform::UIApplication::sharedApplication().keyWindow();
    // With neither a view nor a key window nothing has changed yet, so a later call can still show
    // the dialog.
    if (!host) return;
    host->addSubview(sharedAs<platform::UIView>());
    // The inner views are attached once and stay attached when the dialog is removed, so a later
    // showing reuses them.
    if (!built_) {
      addSubview(mask_);
      addSubview(card_);
      card_->addSubview(top_);
      card_->addSubview(refuseButton_);
      card_->addSubview(agreeButton_);
      top_->addSubview(titleLabel_);
      top_->addSubview(textView_);
      built_ = true;
    }
  }
  // Lets the buttons answer again after an earlier showing ended with an answer.
  answering_ = false;
  setNeedsLayout();
  layoutIfNeeded();

  // The card pops: natural size, a little larger, a little smaller, natural.
  auto pop = platform::CAKeyframeAnimation::animationWithKeyPath("transform.scale");
  // Over 0.5 s the scale stays at 1 until 0.125 s, reaches 1.1 at 0.25 s and 0.9 at 0.375 s, and
  // is back at 1 when the fade in below ends.
  pop->setValues({1.0, 1.0, 1.1, 0.9, 1.0});
  pop->setKeyTimes({0, 0.25, 0.5, 0.75, 1});
  pop->setDuration(0.5);
  card_->layer().addAnimation(pop, "show");
  platform::UIView::animateWithDuration(0.5, [this] {
    mask_->setAlpha(0.5);
    card_->setAlpha(1);
  });
}

void QKPrivacyAgreementView::layoutSubviews() {
  auto host = superview();
  if (!host) return;
  // The frame is taken from the host at each layout, so a frame set from outside does not last.
  // The card is then centred: in a host 390 wide, a card of 280 starts at 195 - 140 = 55.
  setFrame(host->bounds());
  const CGRect all = bounds();
  mask_->setFrame(all);
  card_->setFrame({all.midX() - kCardWidth / 2, all.midY() - kCardHeight / 2, kCardWidth,
                   kCardHeight});
  top_->setFrame({0, 0, kCardWidth, kTopHeight});
  titleLabel_->setFrame({0, 26, kCardWidth, 24});
  textView_->setFrame({6, 55, kCardWidth - 12, kTopHeight - 55 - 23});
  // One device pixel, 0.5 points at scale 2, is left free above and between the buttons. The
  // card's grey shows through there and draws the separating lines.
  const CGFloat pixel = 1 / platform::UIScreen::mainScreen().scale();
  const CGFloat buttonTop = kTopHeight + pixel;
  const CGFloat buttonWidth = (kCardWidth - pixel) / 2;
  refuseButton_->setFrame({0, buttonTop, buttonWidth, kCardHeight - buttonTop});
  agreeButton_->setFrame({buttonWidth + pixel, buttonTop, buttonWidth, kCardHeight - buttonTop});
}

void QKPrivacyAgreementView::refuseButtonTaped() { answer(false); }

void QKPrivacyAgreementView::agreeButtonTaped() { answer(true); }

void QKPrivacyAgreementView::answer(bool agreed) {
  if (answering_) return;  // a second tap while it fades
  answering_ = true;
  // The superview may hold the last reference to the dialog; this one keeps it alive until the
  // delegate has been told.
  auto self = sharedAs<QKPrivacyAgreementView>();
  hide([self, agreed] {
    if (auto delegate = self->delegate_.lock()) {
      delegate->privacyAgreementViewDidDismissAfterAggreed(*self, agreed);
    }
  });
}

// Closes without an answer: the delegate is not called.
void QKPrivacyAgreementView::dismiss() { hide(nullptr); }

void QKPrivacyAgreementView::hide(std::function<void()> then) {
  auto self = sharedAs<QKPrivacyAgreementView>();
  platform::UIView::animateWithDuration(
      0.3,
      [self] {
        self->mask_->setAlpha(0);
        self->card_->setAlpha(0);
      },
      [self, then = std::move(then)](bool) {
        // Removal comes before the callback, so the delegate finds the dialog without a superview.
        // The completion's flag is ignored, so both steps happen whether or not the fade ran to
        // its end.
        self->removeFromSuperview();
        if (then) then();
      });
}
