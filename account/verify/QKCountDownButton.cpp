/*
 * Builds the send-code button on top of a countdown borrowed from the keyed registry. A factory
 * constructs the button, then _prepare() dresses it from the config, hooks two blocks into the
 * countdown and wires the tap. Ticks and the end of the count arrive through those blocks, which
 * store the seconds and go through setCountState(); that sets the enabled flag, and with it the
 * border, and asks the owner's generator for a title. Taps take a separate path to the owner's
 * block and leave the count alone.
 */
#include "account/verify/QKCountDownButton.h"

#include "account/verify/QKCountDown.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"

QK_CLASS(QKCountDownButtonConfig, platform::Object);
QK_CLASS(QKCountDownButton, platform::UIButton);

namespace {
const platform::UIColor kBlue = qk_colorWithRGB(0x2C7DF1);
const platform::UIColor kLine = qk_colorWithRGB(0xC6CDD7);
}  // namespace

// The defaults form three looks: blue on white at rest, white on blue while pressed, grey on white
// while disabled. Change the background, border and title colours of a look together.
QKCountDownButtonConfig::QKCountDownButtonConfig()
    : defaultTitle_("发送验证码"),
      showBorder_(true),
      borderWidth_(0.5),
      titleFont_(platform::UIFont::boldSystemFontOfSize(16)),
      normalBackgroundColor_(platform::UIColor::whiteColor()),
      highlightBackgroundColor_(kBlue),
      disableBackgroundColor_(platform::UIColor::whiteColor()),
      normalBorderColor_(kBlue),
      highlightBorderColor_(platform::UIColor::whiteColor()),
      disableBorderColor_(kLine),
      normalTitleColor_(kBlue),
      highlightTitleColor_(platform::UIColor::whiteColor()),
      disableTitleColor_(kLine),
      cornerRadius_(3) {}

// A null config is replaced by a new default one, so _prepare() can read config_ without a check.
QKCountDownButton::QKCountDownButton(Passkey, const platform::CGRect& frame, std::string key,
                                     double totalSecends,
                                     std::shared_ptr<QKCountDownButtonConfig> config)
    : platform::UIButton(frame),
      key_(std::move(key)),
      totalSecends_(totalSecends),
      config_(config ? std::move(config) : QKCountDownButtonConfig::defaultConfig()) {}

std::shared_ptr<QKCountDownButton> QKCountDownButton::countDownButtonWithFrame(
    const platform::CGRect& frame, const std::string& key, double totalSecends,
    std::shared_ptr<QKCountDownButtonConfig> config) {
  auto button =
      std::make_shared<QKCountDownButton>(Passkey{}, frame, key, totalSecends, std::move(config));
  // Must come after make_shared: _prepare() calls shared_from_this(), which has no owner to return
  // while the constructor runs.
  button->_prepare();  // the countdown's blocks hold the button weakly
  return button;
}

std::shared_ptr<QKCountDownButton> QKCountDownButton::countDownButtonWithFrame(
    const platform::CGRect& frame, const std::string& key, double totalSecends,
    const ConfigUseBlock& configUseBlock) {
  // The block edits the config before the button is built because _prepare() reads the title,
  // font, corner and backgrounds once. Later edits reach only the border, which is read again at
  // each state change.
  auto config = QKCountDownButtonConfig::defaultConfig();
  if (configUseBlock) configUseBlock(*config);
  return countDownButtonWithFrame(frame, key, totalSecends, std::move(config));
}

void QKCountDownButton::_prepare() {
  countState_ = QKCountDownButtonCountStateNormal;
  setClipsToBounds(true);
  setTitle(config_->defaultTitle(), platform::UIControlStateNormal);
  _setBorderColor(config_->normalBorderColor());
  layer().setCornerRadius(config_->cornerRadius());
  titleLabel()->setFont(config_->titleFont());
  setBackgroundImage(qk_imageWithColor(config_->normalBackgroundColor()),
                     platform::UIControlStateNormal);
  setBackgroundImage(qk_imageWithColor(config_->highlightBackgroundColor()),
                     platform::UIControlStateHighlighted);
  setBackgroundImage(qk_imageWithColor(config_->disableBackgroundColor()),
                     platform::UIControlStateDisabled);
  setTitleColor(config_->normalTitleColor(), platform::UIControlStateNormal);
  setTitleColor(config_->highlightTitleColor(), platform::UIControlStateHighlighted);
  setTitleColor(config_->disableTitleColor(), platform::UIControlStateDisabled);
  // No title generator can be set yet, so this enables the button and colours the border while the
  // default title stands.
  setCountState(QKCountDownButtonCountStateNormal);
  _prepareCountDown();
  std::weak_ptr<QKCountDownButton> weak = sharedAs<QKCountDownButton>();
  addTarget(
      shared_from_this(),
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->buttonTaped();
      },
      platform::UIControlEventTouchUpInside);
}

void QKCountDownButton::_prepareCountDown() {
  if (countDown_) return;
  countDown_ = QKCountDownManager::manager().countDownWithKey(key_, totalSecends_);
  std::weak_ptr<QKCountDownButton> weak = sharedAs<QKCountDownButton>();
  // The countdown has room for one block of each kind, so these replace the blocks of an earlier
  // button with the same key. The capture is weak because the registry keeps the countdown, which
  // would otherwise keep the button alive too.
  countDown_->setCountChangedBlock([weak](double, double rest) {
    if (auto self = weak.lock()) self->_handleCountingWithRestOfSecends(rest);
  });
  countDown_->setCountCompleteBlock([weak](double, bool isComplete) {
    if (auto self = weak.lock()) self->_handleCountComplete(isComplete);
  });
}

void QKCountDownButton::setCountState(unsigned long state) {
  countState_ = state;
  setEnabled(state != QKCountDownButtonCountStateCounting);
  if (!titleGeneratorBlock_) return;
  auto title = titleGeneratorBlock_(state, restOfSecends_);
  // A missing or empty title keeps the one already shown.
  if (!qk_isEmptyWithString(title)) setTitle(title, platform::UIControlStateNormal);
}

void QKCountDownButton::_handleCountingWithRestOfSecends(double rest) {
  restOfSecends_ = rest;
  // Entering the counting state again on each tick is what refreshes the title. It also brings a
  // button made during a running count from normal to counting.
  setCountState(QKCountDownButtonCountStateCounting);
}

// The flag is ignored: a stopped count and one run to zero both leave the button ready for another
// send.
void QKCountDownButton::_handleCountComplete(bool) {
  restOfSecends_ = totalSecends_;
  setCountState(QKCountDownButtonCountStateComplete);
}

void QKCountDownButton::startCountDown() {
  if (countDown_->isCounting()) return;
  // Set before start(), which takes its first step at once. If the count ended within that step,
  // setting the state afterwards would leave the button disabled.
  setCountState(QKCountDownButtonCountStateCounting);
  countDown_->start();
}

void QKCountDownButton::buttonTaped() {
  if (buttonTapedBlock_) buttonTapedBlock_();
}

void QKCountDownButton::_setBorderColor(const platform::UIColor& color) {
  // With the border hidden neither width nor colour is touched, so the layer keeps what it had.
  if (!config_ || !config_->isShowBorder()) return;
  layer().setBorderWidth(config_->borderWidth());
  layer().setBorderColor(color);
}

void QKCountDownButton::setHighlighted(bool highlighted) {
  UIButton::setHighlighted(highlighted);
  if (!config_) return;
  if (highlighted) {
    _setBorderColor(config_->highlightBorderColor());
  } else {
    _setBorderColor(isEnabled() ? config_->normalBorderColor() : config_->disableBorderColor());
  }
}

void QKCountDownButton::setEnabled(bool enabled) {
  UIButton::setEnabled(enabled);
  if (!config_) return;
  if (enabled) {
    // Mirrors setHighlighted(): each setter looks at the other flag, so the border comes out the
    // same whichever changed last, except that highlighting a disabled button shows the highlight
    // colour.
    _setBorderColor(isHighlighted() ? config_->highlightBorderColor()
                                    : config_->normalBorderColor());
  } else {
    _setBorderColor(config_->disableBorderColor());
  }
}
