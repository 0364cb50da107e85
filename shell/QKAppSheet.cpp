/*
 * Slides a panel in and out over the key window and hands its taps to two stored callbacks. Views
 * are made on first use by their accessors; show() attaches them, lays them out and animates,
 * while dismiss() and the exchange tap both end in _dismissWithCompletion(). The shown_ flag joins
 * these paths: it turns true before the opening animation and false before the closing one, so it
 * tells the wanted state, not what is on screen. The sheet is taken out of its window only after
 * the closing animation.
 */
#include "shell/QKAppSheet.h"

#include "account/session/QKLoginModel.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

QK_CLASS(QKAppSheet, platform::UIView);

using platform::UIColor;

namespace {
// Dividing by 255.0 keeps the fraction: 40 / 255.0 is about 0.157, where 40 / 255 in integers
// would be 0.
const UIColor kSheetTextColor = UIColor::colorWithRed(40 / 255.0, 46 / 255.0, 61 / 255.0);
}  // namespace

QKAppSheet::QKAppSheet(std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(std::move(context)) {}

std::shared_ptr<QKAppSheet> QKAppSheet::make(std::shared_ptr<const QKUserContext> context) {
  // The constructor only stores the context; the clear background and the rounded panel come from
  // _prepare(), so a sheet built without make() lacks them. Shared ownership matters too, since
  // the tap handlers and animations get their weak pointers through sharedAs().
  auto sheet = std::make_shared<QKAppSheet>(context);
  sheet->_prepare();
  return sheet;
}

void QKAppSheet::_prepare() {
  setBackgroundColor(UIColor::clearColor());
  auto& layer = contentView()->layer();
  layer.setCornerRadius(15);
  // Clipping does more than round the corners: the button, labels and line keep their full-height
  // frames while the panel is 0 high, and the mask keeps them from being drawn below it.
  layer.setMasksToBounds(true);
}

const std::shared_ptr<platform::UIView>& QKAppSheet::contentView() {
  if (!contentView_) {
    contentView_ = std::make_shared<platform::UIView>();
    contentView_->setBackgroundColor(UIColor::whiteColor());
  }
  return contentView_;
}

const std::shared_ptr<platform::UIView>& QKAppSheet::dismissBackgroundView() {
  if (!dismissBackgroundView_) {
    dismissBackgroundView_ = std::make_shared<platform::UIView>();
    dismissBackgroundView_->setBackgroundColor(UIColor::blackColor());
    dismissBackgroundView_->setAlpha(0);
    // The sheet holds the view and the view holds the recognizer, so a strong capture here would
    // close a cycle and the sheet would never be freed.
    std::weak_ptr<QKAppSheet> weakSelf = sharedAs<QKAppSheet>();
    dismissBackgroundView_->addGestureRecognizer(
        std::make_shared<platform::UITapGestureRecognizer>([weakSelf](platform::UIGestureRecognizer&) {
          if (auto self = weakSelf.lock()) self->dismiss();
        }));
  }
  return dismissBackgroundView_;
}

const std::shared_ptr<platform::UIButton>& QKAppSheet::exchangeButton() {
  if (!exchangeButton_) {
    exchangeButton_ = std::make_shared<platform::UIButton>();
    exchangeButton_->setImage(platform::UIImage::imageNamed("qk_exchange_vc_icon"),
                              platform::UIControlStateNormal);
    auto selected = platform::UIImage::imageNamed("qk_exchange_vc_selected_icon");
    exchangeButton_->setImage(selected, platform::UIControlStateSelected);
    exchangeButton_->setImage(selected, platform::UIControlStateHighlighted);
    std::weak_ptr<QKAppSheet> weakSelf = sharedAs<QKAppSheet>();
    exchangeButton_->addAction(
        [weakSelf](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weakSelf.lock()) self->exchangeButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
  }
  return exchangeButton_;
}

namespace {
std::shared_ptr<platform::UILabel> sheetLabel(const std::string& key, platform::CGFloat size) {
  auto label = std::make_shared<platform::UILabel>();
  label->setText(QKUnity::getLocalizedString(key));
  label->setFont(platform::UIFont::systemFontOfSize(size));
  label->setTextColor(kSheetTextColor);
  label->setNumberOfLines(1);
  label->setTextAlignment(platform::NSTextAlignment::kCenter);
  return label;
}
}  // namespace

const std::shared_ptr<platform::UILabel>& QKAppSheet::exchangeLabel() {
  if (!exchangeLabel_) exchangeLabel_ = sheetLabel("Exchange", 12);
  return exchangeLabel_;
}

const std::shared_ptr<platform::UILabel>& QKAppSheet::emptyLabel() {
  if (!emptyLabel_) {
    emptyLabel_ = sheetLabel("TabBar_application_empty", 18);
    emptyLabel_->setHidden(true);
  }
  return emptyLabel_;
}

const std::shared_ptr<platform::UIView>& QKAppSheet::lineView() {
  if (!lineView_) {
    lineView_ = std::make_shared<platform::UIView>();
    lineView_->setBackgroundColor(UIColor::colorWithRed(232 / 255.0, 235 / 255.0, 239 / 255.0));
  }
  return lineView_;
}

void QKAppSheet::_updateExchangeVisibility() {
  // Read afresh on each call, so a change in the login record takes effect at the next show(). The
  // empty text is the exact opposite of the button and its label, so one of the two is always
  // there to see.
  const bool exchange = userLoginRecord().dczSwitch;
  exchangeButton()->setHidden(!exchange);
  exchangeLabel()->setHidden(!exchange);
  emptyLabel()->setHidden(exchange);
}

platform::CGFloat QKAppSheet::bottomStripHeight() {
  const auto& device = platform::UIDevice::currentDevice();
  if (isPad(device)) return 83;
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  const bool phone = device.userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Phone;
  // A phone whose bottom inset is 0 gets 49, as does one without a key window; with an inset of 34
  // the answer is 83.
  if (phone && window && window->safeAreaInsets().bottom > 0) return 83;
  return 49;
}

void QKAppSheet::_placeSubViews() {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  // The sheet must be attached already, which is why show() adds it to the key window before
  // calling this.
  if (!window || !this->window()) return;
  const auto bounds = window->bounds();
  setFrame({bounds.minX(), bounds.minY(), bounds.width(), bounds.height() - bottomStripHeight()});
  dismissBackgroundView()->setFrame(this->bounds());
  // show() calls this while shown_ is still false, so the panel starts 0 high on the sheet's lower
  // edge. In a window 844 high with a strip of 83, the sheet is 761 high and the panel starts at y
  // 761; fully open it sits at 761 - 144.5 = 616.5.
  const platform::CGFloat height = shown_ ? kContentHeight : 0;
  const auto b = this->bounds();
  contentView()->setFrame({0, b.height() - height, b.width(), height});
  exchangeButton()->setFrame({25, kContentHeight / 2 - 28, 56, 56});
  // Centres the label under the button, whose middle is at x 25 + 28 = 53: a text 40 wide starts
  // at 33. Its top is at 72.25 + 28 + 10 = 110.25, 10 below the button.
  auto labelSize = exchangeLabel()->sizeThatFits({200, 20});
  exchangeLabel()->setFrame({25 + 28 - labelSize.width / 2, kContentHeight / 2 + 28 + 10,
                             labelSize.width, labelSize.height});
  auto emptySize = emptyLabel()->sizeThatFits({b.width(), 30});
  emptyLabel()->setFrame({(b.width() - emptySize.width) / 2, (kContentHeight - emptySize.height) / 2,
                          emptySize.width, emptySize.height});
  lineView()->setFrame({0, kContentHeight - 0.5, b.width(), 0.5});
}

void QKAppSheet::show() {
  if (shown_) return;
  _updateExchangeVisibility();
  // A sheet shown again while it is still sliding out has its window, so the attaching is skipped.
  // With no key window the method returns before shown_ is set, and a later call can try again.
  if (!window()) {
    auto key = platform::UIApplication::sharedApplication().keyWindow();
    if (!key) return;
    key->addSubview(sharedAs<QKAppSheet>());
    // The dimmed view goes in first so that the panel lies above it; the other way round it would
    // cover the panel and take its taps.
    addSubview(dismissBackgroundView());
    addSubview(contentView());
    contentView()->addSubview(exchangeButton());
    contentView()->addSubview(exchangeLabel());
    contentView()->addSubview(emptyLabel());
    contentView()->addSubview(lineView());
  }
  _placeSubViews();
  shown_ = true;
  auto frame = contentView()->frame();
  const auto b = bounds();
  contentView()->setFrame({frame.minX(), b.height(), frame.width(), 0});
  std::weak_ptr<QKAppSheet> weakSelf = sharedAs<QKAppSheet>();
  platform::UIView::animateWithDuration(kAnimationDuration, [weakSelf, b] {
    auto self = weakSelf.lock();
    if (!self) return;
    self->dismissBackgroundView()->setAlpha(0.4);
    self->contentView()->setFrame({0, b.height() - kContentHeight, b.width(), kContentHeight});
  });
  _updateExchangeVisibility();
}

void QKAppSheet::dismiss() {
  if (!shown_) return;
  _dismissWithCompletion(nullptr);
}

bool QKAppSheet::accessibilityPerformEscape() {
  // False tells the system that the gesture was not handled here.
  if (!shown_) return false;
  dismiss();
  return true;
}

void QKAppSheet::exchangeButtonTaped() {
  if (!shown_) return;
  // The exchange callback waits for the end of the slide-out and is looked up only then, so one
  // set during the animation is the one that runs.
  _dismissWithCompletion([weakSelf = std::weak_ptr<QKAppSheet>(sharedAs<QKAppSheet>())] {
    if (auto self = weakSelf.lock(); self && self->exchangeButtonTapedBlock_)
      self->exchangeButtonTapedBlock_();
  });
}

void QKAppSheet::_dismissWithCompletion(std::function<void()> completion) {
  // Cleared before the animation starts, so a second tap on the dimmed part or the button while
  // the panel slides out returns early. The callers check shown_; this method does not.
  shown_ = false;
  std::weak_ptr<QKAppSheet> weakSelf = sharedAs<QKAppSheet>();
  const auto b = bounds();
  platform::UIView::animateWithDuration(
      kAnimationDuration,
      [weakSelf, b] {
        auto self = weakSelf.lock();
        if (!self) return;
        self->dismissBackgroundView()->setAlpha(0);
        self->contentView()->setFrame({0, b.height(), b.width(), 0});
      },
      [weakSelf, completion = std::move(completion)](bool) {
        auto self = weakSelf.lock();
        if (!self) return;
        // After an exchange tap its own callback runs first, then the dismissal one, which is
        // called for that tap too. shown_ is read after both, so a callback that calls show()
        // keeps the sheet in its window. If the sheet has been freed by now, neither runs.
        if (completion) completion();
        if (self->dismissTapedBlock_) self->dismissTapedBlock_();
        // Shown again meanwhile: it stays.
        if (!self->shown_) self->removeFromSuperview();
      });
}
