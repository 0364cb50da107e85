/*
 * Builds the full-area views shown in place of content: notices, login prompts, preview loading
 * and preview errors. Constructors create the subviews and style them; layoutSubviews measures
 * them and places them by hand as a centred stack or around a picture. Setters that change a
 * measured text ask for a new layout. Button actions look up the view's tap block at the moment of
 * the tap, so a block can be set or changed after construction. The two login views and the two
 * error views share a base class that does the common building and placing.
 */
#include "ui/screens/QKStateViews.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

using platform::CGFloat;

namespace {

constexpr CGFloat kNoticeSpace = 12;
constexpr CGFloat kNoticeSideMargin = 20;

// The English text itself is the lookup key, so rewording it at a call site also changes which
// translation is looked up.
std::string noticeText(const char* key) {
  return QKUnity::getLocalizedString(key);
}

// The blue of the notices' buttons.
platform::UIColor noticeLinkColor() {
  return qk_colorWithRGB(0x1A91F2);
}

}  // namespace

// Without a tip the label exists but stays empty; without a button title no button is made. The
// layout relies on that null button_ to leave out its space.
QKStateNoticeView::QKStateNoticeView(const std::string& imageName,
                                     const std::optional<std::string>& tip,
                                     const std::optional<std::string>& buttonTitle) {
  setBackgroundColor(platform::UIColor::whiteColor());
  imageView_ = std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed(imageName));
  addSubview(imageView_);
  tipLabel_ = std::make_shared<platform::UILabel>();
  tipLabel_->setFont(platform::UIFont::systemFontOfSize(14));
  tipLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
  tipLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  // Zero means no line limit, so a long tip wraps and the layout makes room for its height.
  tipLabel_->setNumberOfLines(0);
  if (tip) tipLabel_->setText(*tip);
  addSubview(tipLabel_);
  if (buttonTitle) {
    button_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    button_->setTitle(*buttonTitle, platform::UIControlStateNormal);
    button_->setTitleColor(noticeLinkColor(), platform::UIControlStateNormal);
    button_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(15));
    // The button lives in this view and is tapped only while in it.
    button_->addAction(
        [this](platform::UIControl&, const platform::UIEvent*) {
          // Calling an empty std::function throws, so a tap without a block set has to be skipped.
          if (tapBlock_) tapBlock_();
        },
        platform::UIControlEventTouchUpInside);
    addSubview(button_);
  }
}

void QKStateNoticeView::setTip(const std::string& tip) {
  tipLabel_->setText(tip);
  // A new text can need another number of lines, which moves everything in the centred stack.
  setNeedsLayout();
}

void QKStateNoticeView::layoutSubviews() {
  platform::CGRect area = bounds();
  // Clamped because a view narrower than the two margins, such as one not sized yet, would give a
  // negative width.
  CGFloat width = std::max<CGFloat>(0, area.width() - 2 * kNoticeSideMargin);
  platform::CGSize image = imageView_->sizeThatFits({});
  platform::CGSize tip = tipLabel_->sizeThatFits({width, 0});
  platform::CGSize button = button_ ? button_->sizeThatFits({}) : platform::CGSize{};
  CGFloat total =
      image.height + kNoticeSpace + tip.height + (button_ ? kNoticeSpace + button.height : 0);
  // In a view 400 high with an image of 100, a tip of 20 and a button of 30, total is 100 + 12 +
  // 20 + 12 + 30 = 174. The image then starts at 200 - 87 = 113, the tip at 225 and the button at
  // 257, ending at 287.
  CGFloat y = area.midY() - total / 2;
  imageView_->setFrame({area.midX() - image.width / 2, y, image.width, image.height});
  y += image.height + kNoticeSpace;
  tipLabel_->setFrame({kNoticeSideMargin, y, width, tip.height});
  // The gap is added with or without a button; y is read after this only when there is one.
  y += tip.height + kNoticeSpace;
  if (button_) button_->setFrame({area.midX() - button.width / 2, y, button.width, button.height});
}

namespace {

// Height kept free below the picture. sizeThatFits adds it and _placeSubViews subtracts it, so
// both must use the same value.
constexpr CGFloat kPlaceholderPictureSpace = 80;
constexpr CGFloat kLoginButtonWidth = 134;
constexpr CGFloat kLoginButtonHeight = 36;
constexpr CGFloat kPlaceholderTipSpace = 12;

// When no maker is handed in: blue, white title.
std::shared_ptr<platform::UIButton> plainLoginButton(const std::optional<std::string>& title) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  if (title) button->setTitle(*title, platform::UIControlStateNormal);
  button->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
  button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(17));
  button->setBackgroundColor(noticeLinkColor());
  return button;
}

}  // namespace

QKLoginPlaceholderView::QKLoginPlaceholderView(const std::string& tip,
                                               platform::UIViewContentMode pictureMode,
                                               TipPlace tipPlace,
                                               LoginButtonMaker* loginButtonMaker)
    : tipPlace_(tipPlace) {
  // Creates all the subviews; tipPlace_ is not needed here, only later when they are placed.
  _prepare(tip, pictureMode, loginButtonMaker);
}

void QKLoginPlaceholderView::_prepare(const std::string& tip,
                                      platform::UIViewContentMode pictureMode,
                                      LoginButtonMaker* loginButtonMaker) {
  setBackgroundColor(platform::UIColor::whiteColor());
  backgroundImageView_ =
      std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("GuestBackground"));
  backgroundImageView_->setContentMode(pictureMode);
  addSubview(backgroundImageView_);

  tipLabel_ = std::make_shared<platform::UILabel>();
  tipLabel_->setFont(platform::UIFont::systemFontOfSize(16));
  tipLabel_->setTextColor(qk_colorWithRGB(0x67707C));
  tipLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  tipLabel_->setText(tip);
  addSubview(tipLabel_);

  const std::string title = noticeText("Login now");
  // The maker is optional and may also return null. In both cases the plain button steps in, so
  // loginButton_ is set from here on and the layout uses it without a check.
  loginButton_ = loginButtonMaker ? loginButtonMaker->loginButtonWithTitle(title) : nullptr;
  if (!loginButton_) loginButton_ = plainLoginButton(title);
  // The button lives in this view and is tapped only while in it.
  loginButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) { loginButtonTaped(); },
      platform::UIControlEventTouchUpInside);
  addSubview(loginButton_);
}

// Ignores the proposed size and answers with the natural one. A picture of 300 by 200 gives a
// height of 280; the layout takes the 80 off again, so the picture is shown at its own height. The
// width is the largest of picture, button and one-line tip, so none of them is cut.
platform::CGSize QKLoginPlaceholderView::sizeThatFits(const platform::CGSize&) const {
  const platform::CGSize picture = backgroundImageView_->sizeThatFits({});
  const CGFloat width =
      std::max({picture.width, kLoginButtonWidth, tipLabel_->sizeThatFits({}).width});
  return {width, picture.height + kPlaceholderPictureSpace};
}

void QKLoginPlaceholderView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  _placeSubViews();
}

// Places the parts from the picture's bottom edge upwards: first the picture, then the button
// measured from its lower edge, then the tip measured from the button. Each step uses the frame
// before it, so the order matters.
void QKLoginPlaceholderView::_placeSubViews() {
  const platform::CGRect area = bounds();
  const platform::CGRect picture{0, 0, area.width(),
                                 std::max<CGFloat>(0, area.height() - kPlaceholderPictureSpace)};
  backgroundImageView_->setFrame(picture);
  // With the tip below, the button moves up by the tip's gap, so the tip starts right at the
  // picture's lower edge. For a view 280 high the picture ends at 200, the button spans 152 to 188
  // and the tip starts at 200. With the tip above, the button spans 164 to 200 and a tip 20 high
  // starts at 132.
  const CGFloat buttonBottom =
      tipPlace_ == TipPlace::belowButton ? picture.maxY() - kPlaceholderTipSpace : picture.maxY();
  const platform::CGRect button{area.midX() - kLoginButtonWidth / 2,
                                buttonBottom - kLoginButtonHeight, kLoginButtonWidth,
                                kLoginButtonHeight};
  loginButton_->setFrame(button);
  // One line, as wide as its text, centred.
  const platform::CGSize tip = tipLabel_->sizeThatFits({});
  const CGFloat tipTop = tipPlace_ == TipPlace::belowButton
                             ? button.maxY() + kPlaceholderTipSpace
                             : button.minY() - kPlaceholderTipSpace - tip.height;
  tipLabel_->setFrame({area.midX() - tip.width / 2, tipTop, tip.width, tip.height});
}

void QKLoginPlaceholderView::loginButtonTaped() {
  // Without a block the tap has no effect.
  if (loginButtonTapedBlock_) loginButtonTapedBlock_();
}

// The picture keeps its proportions here, and the tip stands over the button.
_QKGuestLoginView::_QKGuestLoginView(LoginButtonMaker* loginButtonMaker)
    : QKLoginPlaceholderView(noticeText("Please login to enjoy more"),
                             platform::UIViewContentMode::ScaleAspectFit,
                             TipPlace::aboveButton,
                             loginButtonMaker) {}

// Differs from the guest view in its text, in stretching the picture to fill its frame and in
// putting the tip under the button.
_QKInvalidSessionView::_QKInvalidSessionView(LoginButtonMaker* loginButtonMaker)
    : QKLoginPlaceholderView(noticeText("Login has expired, please log in again"),
                             platform::UIViewContentMode::ScaleToFill,
                             TipPlace::belowButton,
                             loginButtonMaker) {}

namespace {

// Takes components from 0 to 255 and gives an opaque colour. The divisor is 255.0 because integer
// division would turn each value below 255 into 0; 51, for example, becomes 0.2.
platform::UIColor rgb(int r, int g, int b) {
  return platform::UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}
platform::UIColor accentBlue() {
  return rgb(44, 125, 241);
}
platform::UIColor titleDark() {
  return rgb(27, 39, 51);
}
platform::UIColor secondaryGrey() {
  return rgb(99, 114, 130);
}

// A line count of 0 lets the text wrap without limit; the callers' layouts then measure its
// height.
std::shared_ptr<platform::UILabel> centredLabel(CGFloat size, platform::UIColor colour, long lines) {
  auto label = std::make_shared<platform::UILabel>();
  label->setFont(platform::UIFont::systemFontOfSize(size));
  label->setTextColor(colour);
  label->setTextAlignment(platform::NSTextAlignment::kCenter);
  label->setNumberOfLines(lines);
  return label;
}

constexpr CGFloat kLoadingSide = 40;
constexpr CGFloat kBarInset = 62;
constexpr CGFloat kBarHeight = 6;
constexpr CGFloat kSubtitleInset = 24;
constexpr CGFloat kReloadWidth = 150;
constexpr CGFloat kReloadHeight = 40;
constexpr CGFloat kIconSide = 50;

// The plain and the underlined form differ only in the underline, so pressing the button shows the
// line without shifting the text.
std::shared_ptr<platform::NSAttributedString> openTitle(bool underlined) {
  auto attributes = platform::NSAttributes::text(platform::UIFont::systemFontOfSize(16), accentBlue());
  if (underlined) attributes.underlineStyle = 1;
  return platform::NSAttributedString::make(noticeText("Open with other applications"), attributes);
}

}  // namespace

// The style picks one of two sets of subviews for the life of the view: 0 builds the animated
// image, any other value the bar with its label. Only the chosen set is created, so later code
// must test the style before it touches either.
QKLoadingPreviewView::QKLoadingPreviewView(long loadingStyle) : style_(loadingStyle) {
  if (style_ == 0) {
    loadingImageView_ = std::make_shared<platform::AnimatedImageView>();
    loadingImageView_->setImage(qk_imageWithGIFName("qk_preview_loading"));
    addSubview(loadingImageView_);
    return;
  }
  progressBar_ = std::make_shared<platform::StripedProgressBar>();
  progressBar_->setType(platform::StripedProgressBar::Type::flat);
  progressBar_->setTrackTintColor(platform::UIColor::clearColor());
  progressBar_->setProgressTintColors({accentBlue()});
  progressBar_->setHideStripes(false);
  progressBar_->setHideTrack(true);
  progressBar_->setHideGloss(true);
  progressBar_->setProgressBarCornerRadius(3);
  progressBar_->setProgress(0);
  progressBar_->setIndicatorTextDisplayMode(platform::StripedProgressBar::IndicatorTextDisplayMode::none);
  addSubview(progressBar_);
  progressLabel_ = centredLabel(14, secondaryGrey(), 1);
  addSubview(progressLabel_);
}

void QKLoadingPreviewView::setProgress(double progress, bool animated) {
  // In style 0 there is no bar or label to update, so this has to come before they are used.
  if (style_ == 0) return;
  progressBar_->setProgress(progress, animated);
  char text[48];
  // Progress is a fraction: 0.4567 reads "45.67%" and 1 reads "100.00%". The size argument makes
  // snprintf cut off an overlong text instead of writing past the buffer.
  std::snprintf(text, sizeof text, "%.2f%%", progress * 100);
  progressLabel_->setText(text);
  // The label is empty until the first call, so its height, and with it the centring, can change.
  setNeedsLayout();
}

double QKLoadingPreviewView::progress() const {
  // The animated style has no bar and answers 0, whatever was passed to setProgress.
  return progressBar_ ? progressBar_->progress() : 0;
}

void QKLoadingPreviewView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  const platform::CGRect area = bounds();
  if (style_ == 0) {
    loadingImageView_->setFrame(
        {area.midX() - kLoadingSide / 2, area.midY() - kLoadingSide / 2, kLoadingSide, kLoadingSide});
    return;
  }
  const platform::CGSize label = progressLabel_->sizeThatFits({area.width(), 0});
  // Centres bar, gap of 14 and label as one block. With a view 400 high and a label of 16 the
  // block is 36, so the bar starts at 182 and the label at 202. In a width of 320 the bar gets 320
  // - 124 = 196.
  const CGFloat top = area.midY() - (kBarHeight + 14 + label.height) / 2;
  progressBar_->setFrame({kBarInset, top, std::max<CGFloat>(0, area.width() - 2 * kBarInset), kBarHeight});
  progressLabel_->setFrame({0, top + kBarHeight + 14, area.width(), label.height});
}

// The title is the same for all errors; the derived views supply the subtitle and whatever stands
// under it.
QKPreviewErrorBaseView::QKPreviewErrorBaseView(const std::string& subtitle) {
  setBackgroundColor(platform::UIColor::whiteColor());
  errorImageView_ = std::make_shared<platform::UIImageView>(
      platform::UIImage::imageNamed("qk_placeholder_preview_loading_error"));
  addSubview(errorImageView_);
  titleLabel_ = centredLabel(16, titleDark(), 0);
  titleLabel_->setText(noticeText("Ah, something went wrong..."));
  addSubview(titleLabel_);
  subTitleLabel_ = centredLabel(13, secondaryGrey(), 0);
  subTitleLabel_->setText(subtitle);
  addSubview(subTitleLabel_);
}

// Centres image, title and subtitle together with an element the caller places itself, and returns
// the top for that element. The caller must frame it with the height it passed in, or the stack is
// off centre. Only the height of below is used, not its width.
CGFloat QKPreviewErrorBaseView::placeStack(CGFloat gap, platform::CGSize below) {
  const platform::CGRect area = bounds();
  const platform::CGSize image = errorImageView_->sizeThatFits({});
  const platform::CGSize title = titleLabel_->sizeThatFits({area.width(), 0});
  const CGFloat width = std::max<CGFloat>(0, area.width() - 2 * kSubtitleInset);
  // Measured with the same width the frame gets below, so the wrapped lines fit the height.
  const platform::CGSize subtitle = subTitleLabel_->sizeThatFits({width, 0});
  const CGFloat total = image.height + 16 + title.height + 18 + subtitle.height + gap + below.height;
  // Say the view is 473 high, the image 100, title 20, subtitle 30, gap 49 and the element below
  // 40. The total is 273, so the image starts at 100, the title at 216 and the subtitle at 254.
  // The result is 333, and the element ends at 373, leaving 100 free at both ends.
  CGFloat y = area.midY() - total / 2;
  errorImageView_->setFrame({area.midX() - image.width / 2, y, image.width, image.height});
  y += image.height + 16;
  titleLabel_->setFrame({0, y, area.width(), title.height});
  y += title.height + 18;
  subTitleLabel_->setFrame({kSubtitleInset, y, width, subtitle.height});
  return y + subtitle.height + gap;
}

// The adjacent literals join into one lookup key, line break included, so a translation must be
// stored under exactly that text.
QKLoadingPreviewErrorView::QKLoadingPreviewErrorView()
    : QKLoadingPreviewErrorView(noticeText(
          "A connection issue or file corruption can cause the preview to fail to load. Try again "
          "after \n5 minutes, or contact customer service")) {}

QKLoadingPreviewErrorView::QKLoadingPreviewErrorView(const std::string& reason)
    : QKPreviewErrorBaseView(reason) {
  reloadButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  reloadButton_->setBackgroundColor(platform::UIColor::clearColor());
  // The background colour doesn't depend on the control's state, so the grey for a pressed button
  // is given as an image for the highlighted state.
  reloadButton_->setBackgroundImage(qk_imageWithColor(rgb(238, 238, 238)),
                                    platform::UIControlStateHighlighted);
  reloadButton_->setTitle(noticeText("Refresh retry"), platform::UIControlStateNormal);
  reloadButton_->setTitleColor(titleDark(), platform::UIControlStateNormal);
  reloadButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
  reloadButton_->layer().setCornerRadius(2);
  reloadButton_->layer().setBorderColor(rgb(146, 156, 169));
  // One device pixel on every scale.
  reloadButton_->layer().setBorderWidth(1.0 / platform::graphicsMainScreenScale());
  reloadButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) {
        if (reloadButtonTapedBlock_) reloadButtonTapedBlock_();
      },
      platform::UIControlEventTouchUpInside);
  addSubview(reloadButton_);
}

void QKLoadingPreviewErrorView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  // The button's size goes in first so that the stack leaves room for it; the returned y is then
  // the button's top, 49 points under the subtitle.
  const CGFloat y = placeStack(49, {kReloadWidth, kReloadHeight});
  reloadButton_->setFrame({bounds().midX() - kReloadWidth / 2, y, kReloadWidth, kReloadHeight});
}

_QKPreviewNotSupportView::_QKPreviewNotSupportView() {
  setBackgroundColor(platform::UIColor::whiteColor());
  // Starts without a picture. The layout gives it a fixed square, so the other parts keep their
  // places whether or not an icon has been set.
  fileIconImageView_ = std::make_shared<platform::UIImageView>();
  addSubview(fileIconImageView_);
  tipsLabel_ = centredLabel(16, rgb(40, 46, 61), 0);
  tipsLabel_->setText(noticeText("The current file format does not support preview"));
  addSubview(tipsLabel_);
  openButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  openButton_->setBackgroundColor(platform::UIColor::clearColor());
  openButton_->setTitleColor(accentBlue(), platform::UIControlStateNormal);
  openButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
  // Each state gets its own attributed title, the highlighted one underlined as feedback for the
  // press.
  openButton_->setAttributedTitle(openTitle(false), platform::UIControlStateNormal);
  openButton_->setAttributedTitle(openTitle(true), platform::UIControlStateHighlighted);
  openButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) {
        if (openButtonTapedBlock_) openButtonTapedBlock_();
      },
      platform::UIControlEventTouchUpInside);
  addSubview(openButton_);
}

void _QKPreviewNotSupportView::setTipString(const std::optional<std::string>& tip) {
  // A missing tip and an empty one are treated alike and bring back the standard text, so the
  // label is not left blank by this setter.
  tipsLabel_->setText(tip && !tip->empty() ? *tip
                                           : noticeText("The current file format does not support preview"));
  setNeedsLayout();
}

void _QKPreviewNotSupportView::setOpenButtonTitle(std::shared_ptr<platform::NSAttributedString> title) {
  // Null restores the standard title. The button's frame follows its fitting size, hence the new
  // layout.
  openButton_->setAttributedTitle(title ? title : openTitle(false), platform::UIControlStateNormal);
  setNeedsLayout();
}

void _QKPreviewNotSupportView::setOpenButtonHighlightTitle(
    std::shared_ptr<platform::NSAttributedString> title) {
  // Null restores the underlined standard title; the title for the normal state is not touched.
  openButton_->setAttributedTitle(title ? title : openTitle(true), platform::UIControlStateHighlighted);
}

void _QKPreviewNotSupportView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  const platform::CGRect area = bounds();
  const platform::CGSize tip = tipsLabel_->sizeThatFits({area.width(), 0});
  const platform::CGSize button = openButton_->sizeThatFits({});
  // In a view 300 high with a tip of 20 and a button of 30, total is 50 + 10 + 20 + 10 + 30 = 120.
  // The icon starts at 90, the tip at 150 and the button at 180, ending at 210.
  const CGFloat total = kIconSide + 10 + tip.height + 10 + button.height;
  CGFloat y = area.midY() - total / 2;
  fileIconImageView_->setFrame({area.midX() - kIconSide / 2, y, kIconSide, kIconSide});
  y += kIconSide + 10;
  tipsLabel_->setFrame({0, y, area.width(), tip.height});
  y += tip.height + 10;
  openButton_->setFrame({area.midX() - button.width / 2, y, button.width, button.height});
}

// The text passed here stays in the subtitle until setErrorMessage is first called, which replaces
// it.
QKLoadingOnlineEditErrorView::QKLoadingOnlineEditErrorView()
    : QKPreviewErrorBaseView(noticeText("Docs edit failed error message:")) {}

void QKLoadingOnlineEditErrorView::setErrorMessage(const std::optional<std::string>& message) {
  // Keeps the optional as given, so a missing message can still be told from an empty one although
  // both leave the subtitle blank.
  message_ = message;
  subTitleLabel()->setText(message.value_or(""));
  setNeedsLayout();
}

void QKLoadingOnlineEditErrorView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  (void)placeStack(0, {});
}
