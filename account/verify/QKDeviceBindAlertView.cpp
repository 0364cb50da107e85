/*
 * Shows a panel over the key window with a title, a message and this device's name and identifier,
 * and copies the device lines on request. Getters build the subviews on first use and tie their
 * handlers back to the view weakly. show() works out the panel's height, attaches the view, places
 * everything and fades it in; closing fades out first and detaches afterwards. Placement relies on
 * the height from show(), so the measuring has to come first.
 */
#include "account/verify/QKDeviceBindAlertView.h"

#include "foundation/ui/QKButtonHelper.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/ui/QKViewHelper.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKDeviceBindAlertView, platform::UIView);

using platform::CGRect;
using platform::UIColor;

namespace {

UIColor textColor() { return UIColor::colorWithRed(40 / 255.0, 46 / 255.0, 61 / 255.0); }
UIColor secondaryColor() { return UIColor::colorWithRed(146 / 255.0, 156 / 255.0, 169 / 255.0); }
UIColor lineColor() { return UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4); }

std::shared_ptr<platform::UILabel> makeLabel(double size, const UIColor& colour) {
  auto label = std::make_shared<platform::UILabel>();
  label->setFont(platform::UIFont::systemFontOfSize(size));
  label->setTextColor(colour);
  return label;
}

}  // namespace

// An absent title blanks the label; it does not bring back the localized default that titleLabel()
// starts with.
void QKDeviceBindAlertView::setTitle(std::optional<std::string> title) {
  title_ = std::move(title);
  titleLabel()->setText(title_.value_or(""));
}

void QKDeviceBindAlertView::setMessage(std::optional<std::string> message) {
  // Changes the text but not the panel's height, which is measured in show(). Set the message
  // before showing, or call show() again to fit a new one.
  message_ = std::move(message);
  messageLabel()->setText(message_.value_or(""));
}

std::string QKDeviceBindAlertView::deviceNameText() const {
  return QKUnity::stringWithObjectFormat(QKUnity::getLocalizedString("Device Name:%@"),
                                         platform::UIDevice::currentDevice().name());
}

std::string QKDeviceBindAlertView::uuidText() const {
  return QKUnity::stringWithObjectFormat(QKUnity::getLocalizedString("Device ID:%@"), QKUtil::UUIDOfCurrentDevice());
}

std::string QKDeviceBindAlertView::_deviceInfoString() const { return deviceNameText() + "\n" + uuidText(); }

const std::shared_ptr<platform::UIView>& QKDeviceBindAlertView::dismissBackgroundView() {
  if (!dismissBackgroundView_) {
    dismissBackgroundView_ = std::make_shared<platform::UIView>();
    dismissBackgroundView_->setBackgroundColor(UIColor::blackColor());
    // Starts transparent, as contentView() does, so that the first fade-in has something to fade
    // from.
    dismissBackgroundView_->setAlpha(0);
    // The view owns this background, which owns the recognizer, so a strong capture would close a
    // cycle and the view would never be freed. The button handlers below capture weakly for the
    // same reason.
    std::weak_ptr<QKDeviceBindAlertView> weak = sharedAs<QKDeviceBindAlertView>();
    dismissBackgroundView_->addGestureRecognizer(std::make_shared<platform::UITapGestureRecognizer>(
        [weak](platform::UIGestureRecognizer&) {
          if (auto self = weak.lock()) self->dismiss();
        }));
  }
  return dismissBackgroundView_;
}

const std::shared_ptr<platform::UIView>& QKDeviceBindAlertView::contentView() {
  if (!contentView_) {
    contentView_ = std::make_shared<platform::UIView>();
    contentView_->setBackgroundColor(UIColor::whiteColor());
    contentView_->setAlpha(0);
    // The first call builds the whole panel through the other getters. Order matters where frames
    // overlap: the title spans the full width and the close button sits on its right end, so the
    // button is added later to lie on top.
    for (const auto& v : std::vector<std::shared_ptr<platform::UIView>>{
             titleLabel(), closeButton(), titleBottomLineView(), messageLabel(), deviceInfoContainerView(),
             deviceInfoCopyButton()}) {
      contentView_->addSubview(v);
    }
  }
  return contentView_;
}

const std::shared_ptr<platform::UILabel>& QKDeviceBindAlertView::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = makeLabel(20, textColor());
    titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    titleLabel_->setText(QKUnity::getLocalizedString("prompt"));
  }
  return titleLabel_;
}

const std::shared_ptr<platform::UIButton>& QKDeviceBindAlertView::closeButton() {
  if (!closeButton_) {
    closeButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    qk_setNormalImage(*closeButton_, platform::UIImage::imageNamed(kCloseImage));
    std::weak_ptr<QKDeviceBindAlertView> weak = sharedAs<QKDeviceBindAlertView>();
    closeButton_->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
      if (auto self = weak.lock()) self->closeButtonTaped();
    }, platform::UIControlEventTouchUpInside);
  }
  return closeButton_;
}

const std::shared_ptr<platform::UIView>& QKDeviceBindAlertView::titleBottomLineView() {
  if (!titleBottomLineView_) {
    titleBottomLineView_ = std::make_shared<platform::UIView>();
    titleBottomLineView_->setBackgroundColor(lineColor());
  }
  return titleBottomLineView_;
}

const std::shared_ptr<platform::UILabel>& QKDeviceBindAlertView::messageLabel() {
  if (!messageLabel_) {
    messageLabel_ = makeLabel(14, textColor());
    // Zero means no line limit, so the label can wrap over the full height that _reloadData()
    // measures.
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  }
  return messageLabel_;
}

const std::shared_ptr<platform::UIView>& QKDeviceBindAlertView::deviceInfoContainerView() {
  if (!deviceInfoContainerView_) {
    deviceInfoContainerView_ = std::make_shared<platform::UIView>();
    deviceInfoContainerView_->setBackgroundColor(UIColor::whiteColor());
    qk_setCornerRadius(*deviceInfoContainerView_, 3);
    qk_setBorderWithColor(*deviceInfoContainerView_, lineColor(), 0.5);
    deviceInfoContainerView_->addSubview(deviceNameLabel());
    deviceInfoContainerView_->addSubview(uuidLabel());
  }
  return deviceInfoContainerView_;
}

const std::shared_ptr<platform::UILabel>& QKDeviceBindAlertView::deviceNameLabel() {
  if (!deviceNameLabel_) {
    deviceNameLabel_ = makeLabel(14, secondaryColor());
    // The name is read when the label is first made and is not refreshed by a later show().
    deviceNameLabel_->setText(deviceNameText());
  }
  return deviceNameLabel_;
}

const std::shared_ptr<platform::UILabel>& QKDeviceBindAlertView::uuidLabel() {
  if (!uuidLabel_) {
    uuidLabel_ = makeLabel(14, secondaryColor());
    uuidLabel_->setText(uuidText());
  }
  return uuidLabel_;
}

const std::shared_ptr<platform::UIButton>& QKDeviceBindAlertView::deviceInfoCopyButton() {
  if (!deviceInfoCopyButton_) {
    deviceInfoCopyButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    qk_setTitle(*deviceInfoCopyButton_, QKUnity::getLocalizedString("copy"));
    qk_setNormalTitleColor(*deviceInfoCopyButton_, secondaryColor());
    qk_setTitleFont(*deviceInfoCopyButton_, platform::UIFont::systemFontOfSize(16));
    std::weak_ptr<QKDeviceBindAlertView> weak = sharedAs<QKDeviceBindAlertView>();
    deviceInfoCopyButton_->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
      if (auto self = weak.lock()) self->deviceInfoCopyButtonTaped();
    }, platform::UIControlEventTouchUpInside);
  }
  return deviceInfoCopyButton_;
}

void QKDeviceBindAlertView::_reloadData() {
  // A missing and an empty message are treated alike and get the fixed height.
  if (qk_isEmptyWithString(message_)) {
    contentViewHeight_ = kHeightWithoutMessage;
    return;
  }
  // Font size and width must match those of messageLabel(), or the measured height would not fit
  // the drawn text. The huge height leaves the width as the only limit.
  const double messageHeight =
      qk_heightWithFont(*message_, platform::UIFont::systemFontOfSize(14), {kMessageWidth, 1e7});
  // 54.5 is the 44 title bar, the 0.5 line and a gap of 10; then come another gap of 10, the 60
  // device box and the 44 copy button. A message 40 high gives 208.5. _placeSubViews() repeats
  // these numbers, so change both together.
  contentViewHeight_ = messageHeight + 54.5 + 10 + 60 + 44;
}

void QKDeviceBindAlertView::_addToKeyWindow() {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  // With no key window the view stays detached, and _placeSubViews() then returns early for want
  // of a parent.
  if (!window) return;
  window->addSubview(shared_from_this()->sharedAs<platform::UIView>());
  // The background goes in first so that it lies under the panel, and a tap reaches it only
  // outside the panel.
  addSubview(dismissBackgroundView());
  addSubview(contentView());
}

void QKDeviceBindAlertView::_placeSubViews() {
  auto parent = superview();
  // Without a parent there are no bounds to fill or to centre the panel in.
  if (!parent) return;
  setFrame(parent->bounds());
  const CGRect bounds = this->bounds();
  dismissBackgroundView()->setFrame(bounds);
  contentView()->setFrame(CGRect((bounds.width() - kPanelWidth) / 2, (bounds.height() - contentViewHeight_) / 2,
                                 kPanelWidth, contentViewHeight_));
  titleLabel()->setFrame(CGRect(0, 0, kPanelWidth, 44));
  closeButton()->setFrame(CGRect(kPanelWidth - 44, 0, 44, 44));
  titleBottomLineView()->setFrame(CGRect(0, 44, kPanelWidth, 0.5));
  // The lower part is placed from the bottom up and the message takes what remains. For a height
  // of 208.5 the copy button starts at 164.5 and the device box at 104.5, which leaves the message
  // 104.5 - 10 - 54.5 = 40.
  const double copyTop = contentViewHeight_ - 44;
  const double panelTop = copyTop - 60;
  // The floor of 0 keeps the label's height from going negative when the panel has no room for a
  // message.
  messageLabel()->setFrame(CGRect(10, 54.5, kMessageWidth, std::max(0.0, panelTop - 10 - 54.5)));
  deviceInfoContainerView()->setFrame(CGRect(10, panelTop, kMessageWidth, 60));
  // These two frames are relative to the device box, whose 60 they split into two rows of 30.
  deviceNameLabel()->setFrame(CGRect(10, 0, kMessageWidth - 20, 30));
  uuidLabel()->setFrame(CGRect(10, 30, kMessageWidth - 20, 30));
  deviceInfoCopyButton()->setFrame(CGRect(0, copyTop, kPanelWidth, 44));
}

// Placing again on each layout pass keeps the panel centred when the parent's bounds change.
void QKDeviceBindAlertView::layoutSubviews() { _placeSubViews(); }

void QKDeviceBindAlertView::show() {
  _reloadData();
  // Skipped while the view is attached, so a repeated show() measures, places and fades in again
  // without adding the view twice.
  if (!superview()) _addToKeyWindow();
  _placeSubViews();
  _showAnimationWithCompletion(nullptr);
}

void QKDeviceBindAlertView::_showAnimationWithCompletion(std::function<void()> completion) {
  // The strong capture keeps the view alive until the animation has let go of its blocks, even if
  // the caller drops it at once.
  auto self = sharedAs<QKDeviceBindAlertView>();
  platform::UIView::animateWithDuration(
      kAnimationSeconds,
      [self] {
        self->dismissBackgroundView()->setAlpha(0.4);
        self->contentView()->setAlpha(1);
      },
      [completion](bool) {
        if (completion) completion();
      });
}

void QKDeviceBindAlertView::_hideAnimationWithCompletion(std::function<void()> completion) {
  auto self = sharedAs<QKDeviceBindAlertView>();
  platform::UIView::animateWithDuration(
      kAnimationSeconds,
      [self] {
        // The alphas take their final value as soon as this block runs, not when the fade ends;
        // accessibilityPerformEscape() relies on that to recognise a panel already closing.
        self->dismissBackgroundView()->setAlpha(0);
        self->contentView()->setAlpha(0);
      },
      [completion](bool) {
        if (completion) completion();
      });
}

void QKDeviceBindAlertView::_removeFromKeyWindow() { removeFromSuperview(); }

void QKDeviceBindAlertView::dismiss() {
  auto self = sharedAs<QKDeviceBindAlertView>();
  // Detaching waits for the fade, since removing the view first would make it vanish at once. The
  // captured pointer keeps the view alive after its parent releases it.
  _hideAnimationWithCompletion([self] { self->_removeFromKeyWindow(); });
}

// Returns whether the gesture was used. On a shown panel it starts the dismissal and gives true; a
// second escape during the fade gives false and starts no second one.
bool QKDeviceBindAlertView::accessibilityPerformEscape() {
  // Fading out already: its alpha is 0 from the start of the fade.
  if (!superview() || contentView()->alpha() < 0.01) return false;
  dismiss();
  return true;
}

void QKDeviceBindAlertView::deviceInfoCopyButtonTaped() {
  auto self = sharedAs<QKDeviceBindAlertView>();
  // The copy and its toast wait until the panel has faded and been detached, so the toast does not
  // appear beneath it. The text is built at that moment from the view, which the capture keeps
  // alive.
  _hideAnimationWithCompletion([self] {
    self->_removeFromKeyWindow();
    qk_copyToPasteboard(self->_deviceInfoString());
    QKHUDHelper::showToastWithMessage(std::string(kCopiedToast));
  });
}
