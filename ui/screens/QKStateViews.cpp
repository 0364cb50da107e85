#include "ui/screens/QKStateViews.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

using platform::CGFloat;

namespace {

constexpr CGFloat kNoticeSpace = 12;
constexpr CGFloat kNoticeSideMargin = 20;
constexpr CGFloat kNoticeBarHeight = 4;
constexpr CGFloat kNoticeBarWidth = 200;

std::string noticeText(const char* key) {
  return QKUnity::getLocalizedString(key);
}

// The blue of the notices' buttons.
platform::UIColor noticeLinkColor() {
  return qk_colorWithRGB(0x1A91F2);
}

}  // namespace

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
          if (tapBlock_) tapBlock_();
        },
        platform::UIControlEventTouchUpInside);
    addSubview(button_);
  }
}

void QKStateNoticeView::setTip(const std::string& tip) {
  tipLabel_->setText(tip);
  setNeedsLayout();
}

void QKStateNoticeView::layoutSubviews() {
  platform::CGRect area = bounds();
  CGFloat width = std::max<CGFloat>(0, area.width() - 2 * kNoticeSideMargin);
  platform::CGSize image = imageView_->sizeThatFits({});
  platform::CGSize tip = tipLabel_->sizeThatFits({width, 0});
  platform::CGSize button = button_ ? button_->sizeThatFits({}) : platform::CGSize{};
  CGFloat total =
      image.height + kNoticeSpace + tip.height + (button_ ? kNoticeSpace + button.height : 0);
  CGFloat y = area.midY() - total / 2;
  imageView_->setFrame({area.midX() - image.width / 2, y, image.width, image.height});
  y += image.height + kNoticeSpace;
  tipLabel_->setFrame({kNoticeSideMargin, y, width, tip.height});
  y += tip.height + kNoticeSpace;
  if (button_) button_->setFrame({area.midX() - button.width / 2, y, button.width, button.height});
}

namespace {

constexpr CGFloat kPlaceholderPictureSpace = 80;
constexpr CGFloat kLoginButtonWidth = 134;
constexpr CGFloat kLoginButtonHeight = 36;
constexpr CGFloat kPlaceholderTipSpace = 12;

QKLoginPlaceholderView::LoginButtonMaker& loginButtonMaker() {
  static QKLoginPlaceholderView::LoginButtonMaker maker;
  return maker;
}

// Until the configuration installs its style: blue, white title.
std::shared_ptr<platform::UIButton> plainLoginButton(const std::optional<std::string>& title) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  if (title) button->setTitle(*title, platform::UIControlStateNormal);
  button->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
  button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(17));
  button->setBackgroundColor(noticeLinkColor());
  return button;
}

}  // namespace

QKLoginPlaceholderView::LoginButtonMaker QKLoginPlaceholderView::setLoginButtonMaker(
    LoginButtonMaker maker) {
  return std::exchange(loginButtonMaker(), std::move(maker));
}

QKLoginPlaceholderView::QKLoginPlaceholderView(const std::string& tip,
                                               platform::UIViewContentMode pictureMode,
                                               TipPlace tipPlace)
    : tipPlace_(tipPlace) {
  _prepare(tip, pictureMode);
}

void QKLoginPlaceholderView::_prepare(const std::string& tip,
                                      platform::UIViewContentMode pictureMode) {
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

  const auto& maker = loginButtonMaker();
  const std::string title = noticeText("Login now");
  loginButton_ = maker ? maker(title) : nullptr;
  if (!loginButton_) loginButton_ = plainLoginButton(title);
  // The button lives in this view and is tapped only while in it.
  loginButton_->addAction(
      [this](platform::UIControl&, const platform::UIEvent*) { loginButtonTaped(); },
      platform::UIControlEventTouchUpInside);
  addSubview(loginButton_);
}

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

void QKLoginPlaceholderView::_placeSubViews() {
  const platform::CGRect area = bounds();
  const platform::CGRect picture{0, 0, area.width(),
                                 std::max<CGFloat>(0, area.height() - kPlaceholderPictureSpace)};
  backgroundImageView_->setFrame(picture);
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
  if (loginButtonTapedBlock_) loginButtonTapedBlock_();
}

_QKGuestLoginView::_QKGuestLoginView()
    : QKLoginPlaceholderView(noticeText("Please login to enjoy more"),
                             platform::UIViewContentMode::ScaleAspectFit,
                             TipPlace::aboveButton) {}

_QKInvalidSessionView::_QKInvalidSessionView()
    : QKLoginPlaceholderView(noticeText("Login has expired, please log in again"),
                             platform::UIViewContentMode::ScaleToFill,
                             TipPlace::belowButton) {}

QKLoadingPreviewView::QKLoadingPreviewView(long loadingStyle)
    : QKStateNoticeView(loadingStyle == 1 ? "" : "qk_preview_loading",
                        loadingStyle == 1 ? std::optional<std::string>("0.00%") : std::nullopt,
                        std::nullopt),
      style_(loadingStyle) {
  if (style_ != 1) return;
  track_ = std::make_shared<platform::UIView>();
  track_->setBackgroundColor(qk_colorWithRGB(0xE5E8ED));
  addSubview(track_);
  bar_ = std::make_shared<platform::UIView>();
  bar_->setBackgroundColor(noticeLinkColor());
  track_->addSubview(bar_);
}

void QKLoadingPreviewView::setProgress(double progress, bool) {
  if (style_ != 1) return;
  progress_ = std::clamp(progress, 0.0, 1.0);
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", progress_ * 100);
  setTip(text);
}

void QKLoadingPreviewView::layoutSubviews() {
  QKStateNoticeView::layoutSubviews();
  if (style_ != 1) return;
  platform::CGRect tip = tipLabel()->frame();
  track_->setFrame({bounds().midX() - kNoticeBarWidth / 2,
                    tip.minY() - kNoticeSpace - kNoticeBarHeight, kNoticeBarWidth,
                    kNoticeBarHeight});
  bar_->setFrame({0, 0, kNoticeBarWidth * progress_, kNoticeBarHeight});
}

QKLoadingPreviewErrorView::QKLoadingPreviewErrorView()
    : QKStateNoticeView("qk_placeholder_preview_loading_error",
                        noticeText("Ah, something went wrong..."),
                        noticeText("Refresh retry")) {}

_QKPreviewNotSupportView::_QKPreviewNotSupportView()
    : QKStateNoticeView("",
                        noticeText("The current file format does not support preview"),
                        noticeText("Open with other applications")) {}

void _QKPreviewNotSupportView::setTipString(const std::optional<std::string>& tip) {
  setTip(tip && !tip->empty() ? *tip
                              : noticeText("The current file format does not support preview"));
}

namespace {

// A missing title is the default one, without underline, in the notices' blue.
std::shared_ptr<platform::NSAttributedString> openTitleOrDefault(
    std::shared_ptr<platform::NSAttributedString> title) {
  if (title) return title;
  return platform::NSAttributedString::make(
      noticeText("Open with other applications"),
      platform::NSAttributes::text(platform::UIFont::systemFontOfSize(15), noticeLinkColor()));
}

}  // namespace

void _QKPreviewNotSupportView::setOpenButtonTitle(
    std::shared_ptr<platform::NSAttributedString> title) {
  button()->setAttributedTitle(openTitleOrDefault(std::move(title)),
                               platform::UIControlStateNormal);
  setNeedsLayout();
}

void _QKPreviewNotSupportView::setOpenButtonHighlightTitle(
    std::shared_ptr<platform::NSAttributedString> title) {
  button()->setAttributedTitle(openTitleOrDefault(std::move(title)),
                               platform::UIControlStateHighlighted);
}

QKLoadingOnlineEditErrorView::QKLoadingOnlineEditErrorView()
    : QKStateNoticeView("qk_placeholder_preview_loading_error",
                        noticeText("Ah, something went wrong..."),
                        std::nullopt) {
  messageLabel_ = std::make_shared<platform::UILabel>();
  messageLabel_->setFont(platform::UIFont::systemFontOfSize(13));
  messageLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
  messageLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  messageLabel_->setNumberOfLines(0);
  addSubview(messageLabel_);
}

void QKLoadingOnlineEditErrorView::setErrorMessage(const std::optional<std::string>& message) {
  message_ = message.value_or("");
  messageLabel_->setText(message_);
  setNeedsLayout();
}

void QKLoadingOnlineEditErrorView::layoutSubviews() {
  QKStateNoticeView::layoutSubviews();
  CGFloat width = std::max<CGFloat>(0, bounds().width() - 2 * kNoticeSideMargin);
  platform::CGSize size = messageLabel_->sizeThatFits({width, 0});
  messageLabel_->setFrame(
      {kNoticeSideMargin, tipLabel()->frame().maxY() + kNoticeSpace, width, size.height});
}
