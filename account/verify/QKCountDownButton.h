/*
 * Declares a button made through factories from a key, a total and a look. The look is a config
 * object whose options are stamped out by one macro, each readable, settable directly or
 * chainable. The button shares its countdown with the keyed registry and mirrors the state and the
 * seconds left, while its owner supplies one block that makes titles and one that hears taps. Set
 * the title block before startCountDown(), which already asks it for the first counting title.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "ui/screens/QKChainableConfig.h"

class QKCountDown;

// The look of a send-code button; options chain as
// config->setDefaultTitle()("Send")->setCornerRadius()(4).
class QKCountDownButtonConfig : public QKChainableConfig<QKCountDownButtonConfig> {
  QK_OBJECT(QKCountDownButtonConfig)

 public:
  QKCountDownButtonConfig();
  static std::shared_ptr<QKCountDownButtonConfig> defaultConfig() {
    return std::make_shared<QKCountDownButtonConfig>();
  }

// One use makes a private field, a getter and two setters: cornerRadius gives cornerRadius(),
// setCornerRadius()(4) for chaining and setCornerRadius(4). The expansion ends under private:, so
// whatever follows the list must open its own access section.
#define QK_COUNTDOWN_OPTION(Type, name, Name)                    \
 public:                                                         \
  const Type& name() const { return name##_; }                   \
  Setter<Type> set##Name() { return chain(&QKCountDownButtonConfig::name##_); } \
  void set##Name(Type value) { name##_ = std::move(value); }     \
                                                                 \
 private:                                                        \
  Type name##_;

  // The fields are initialised in the order of this list, which the constructor's initialiser list
  // follows. A new option needs a default there, or a bool or double would start with an
  // indeterminate value.
  QK_COUNTDOWN_OPTION(std::string, defaultTitle, DefaultTitle)
  QK_COUNTDOWN_OPTION(bool, showBorder, ShowBorder)
  QK_COUNTDOWN_OPTION(double, borderWidth, BorderWidth)
  QK_COUNTDOWN_OPTION(std::shared_ptr<platform::UIFont>, titleFont, TitleFont)
  QK_COUNTDOWN_OPTION(platform::UIColor, normalBackgroundColor, NormalBackgroundColor)
  QK_COUNTDOWN_OPTION(platform::UIColor, highlightBackgroundColor, HighlightBackgroundColor)
  QK_COUNTDOWN_OPTION(platform::UIColor, disableBackgroundColor, DisableBackgroundColor)
  QK_COUNTDOWN_OPTION(platform::UIColor, normalBorderColor, NormalBorderColor)
  QK_COUNTDOWN_OPTION(platform::UIColor, highlightBorderColor, HighlightBorderColor)
  QK_COUNTDOWN_OPTION(platform::UIColor, disableBorderColor, DisableBorderColor)
  QK_COUNTDOWN_OPTION(platform::UIColor, normalTitleColor, NormalTitleColor)
  QK_COUNTDOWN_OPTION(platform::UIColor, highlightTitleColor, HighlightTitleColor)
  QK_COUNTDOWN_OPTION(platform::UIColor, disableTitleColor, DisableTitleColor)
  QK_COUNTDOWN_OPTION(double, cornerRadius, CornerRadius)
#undef QK_COUNTDOWN_OPTION

 public:
  bool isShowBorder() const { return showBorder_; }
};

// A button starts as normal and then alternates between counting and complete; it does not return
// to normal after its first count.
enum : unsigned long {
  QKCountDownButtonCountStateNormal = 1,
  QKCountDownButtonCountStateCounting = 2,
  QKCountDownButtonCountStateComplete = 3,
};

// The send-code button of the verification screens: disabled while its
// countdown runs, showing the owner's title for each count state. Its
// countdown comes from the registry under the owner's key, so a button made
// again for the same key shows the seconds still to go. A tap only reaches
// the owner's block; the owner starts the countdown once a code went out.
// Main thread only.
class QKCountDownButton : public platform::UIButton {
  QK_OBJECT(QKCountDownButton)

  struct Passkey {};

 public:
  using TitleGeneratorBlock =
      std::function<std::optional<std::string>(unsigned long countState, double restOfSecends)>;
  using ConfigUseBlock = std::function<void(QKCountDownButtonConfig& config)>;

  // Public so that make_shared can call it; the private Passkey steers callers to the factories,
  // which also run the preparation this leaves out.
  QKCountDownButton(Passkey, const platform::CGRect& frame, std::string key, double totalSecends,
                    std::shared_ptr<QKCountDownButtonConfig> config);

  // The config is shared, not copied, so one object given to two buttons serves both. Null means
  // the default look.
  static std::shared_ptr<QKCountDownButton> countDownButtonWithFrame(
      const platform::CGRect& frame, const std::string& key, double totalSecends,
      std::shared_ptr<QKCountDownButtonConfig> config);
  // A lambda picks this overload. A bare nullptr converts equally well to a config pointer and to
  // a block, so it does not compile without a type.
  static std::shared_ptr<QKCountDownButton> countDownButtonWithFrame(
      const platform::CGRect& frame, const std::string& key, double totalSecends,
      const ConfigUseBlock& configUseBlock);
  static std::shared_ptr<QKCountDownButton> countDownButtonWithFrame(
      const platform::CGRect& frame, const std::string& key,
      std::shared_ptr<QKCountDownButtonConfig> config) {
    // The 60 sets the countdown's length only for a key that has none yet; a kept countdown goes
    // on with its own total.
    return countDownButtonWithFrame(frame, key, 60, std::move(config));
  }
  static std::shared_ptr<QKCountDownButton> countDownButtonWithFrame(
      const platform::CGRect& frame, const std::string& key, const ConfigUseBlock& configUseBlock) {
    return countDownButtonWithFrame(frame, key, 60, configUseBlock);
  }

  // Starts the countdown unless it runs already.
  void startCountDown();

  const std::string& key() const { return key_; }
  double totalSecends() const { return totalSecends_; }
  double restOfSecends() const { return restOfSecends_; }
  const std::shared_ptr<QKCountDownButtonConfig>& config() const { return config_; }
  const std::shared_ptr<QKCountDown>& countDown() const { return countDown_; }
  unsigned long countState() const { return countState_; }
  // Setting the block does not refresh the title; it is first asked at the next state change, then
  // on each tick.
  void setTitleGeneratorBlock(TitleGeneratorBlock block) { titleGeneratorBlock_ = std::move(block); }
  void setButtonTapedBlock(std::function<void()> block) { buttonTapedBlock_ = std::move(block); }

  void setHighlighted(bool highlighted) override;
  void setEnabled(bool enabled) override;

 private:
  void _prepare();
  void _prepareCountDown();
  void setCountState(unsigned long state);
  void _handleCountingWithRestOfSecends(double rest);
  void _handleCountComplete(bool isComplete);
  void _setBorderColor(const platform::UIColor& color);
  void buttonTaped();

  std::string key_;
  double totalSecends_ = 60;
  // 0 until the first tick, then the seconds last reported, and totalSecends_ again once the count
  // ends.
  double restOfSecends_ = 0;
  std::shared_ptr<QKCountDownButtonConfig> config_;
  // Shared with the registry and with other buttons of the same key. It is set during preparation,
  // which is why startCountDown() uses it without a null check.
  std::shared_ptr<QKCountDown> countDown_;
  unsigned long countState_ = QKCountDownButtonCountStateNormal;
  TitleGeneratorBlock titleGeneratorBlock_;
  std::function<void()> buttonTapedBlock_;
};
