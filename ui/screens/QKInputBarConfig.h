#pragma once

#include <memory>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "ui/screens/QKChainableConfig.h"

// The look and behaviour of the text input bar at the bottom of a screen
// (the comment bar). Options change only through their chainable setters;
// defaultConfig() is the one way to a configuration.
class QKInputBarConfig : public QKChainableConfig<QKInputBarConfig> {
  QK_OBJECT(QKInputBarConfig)

  struct Passkey {};

 public:
  explicit QKInputBarConfig(Passkey) {}
  static Ptr defaultConfig() { return std::make_shared<QKInputBarConfig>(Passkey{}); }

  // 0, the comment bar, is the only kind; the bar makes nothing for others.
  long type() const { return type_; }
  Setter<long> setType() { return chain(&QKInputBarConfig::type_); }
  const platform::UIColor& placeHolderColer() const { return placeHolderColer_; }
  Setter<platform::UIColor> setPlaceHolderColer() {
    return chain(&QKInputBarConfig::placeHolderColer_);
  }
  const platform::UIColor& textColer() const { return textColer_; }
  Setter<platform::UIColor> setTextColer() { return chain(&QKInputBarConfig::textColer_); }
  const std::shared_ptr<platform::UIFont>& textFont() const { return textFont_; }
  Setter<std::shared_ptr<platform::UIFont>> setTextFont() {
    return chain(&QKInputBarConfig::textFont_);
  }
  const platform::UIColor& backgroundColor() const { return backgroundColor_; }
  Setter<platform::UIColor> setBackgroundColor() {
    return chain(&QKInputBarConfig::backgroundColor_);
  }
  const platform::UIColor& inputTextViewBackgroundColor() const { return inputBackground_; }
  Setter<platform::UIColor> setInputTextViewBackgroundColor() {
    return chain(&QKInputBarConfig::inputBackground_);
  }
  double inputTextViewBorderWidth() const { return borderWidth_; }
  Setter<double> setInputTextViewBorderWidth() { return chain(&QKInputBarConfig::borderWidth_); }
  const platform::UIColor& inputTextViewBorderColor() const { return borderColor_; }
  Setter<platform::UIColor> setInputTextViewBorderColor() {
    return chain(&QKInputBarConfig::borderColor_);
  }
  double inputTextViewCornerRadius() const { return cornerRadius_; }
  Setter<double> setinputTextViewCornerRadius() { return chain(&QKInputBarConfig::cornerRadius_); }
  double inputBarHeight() const { return inputBarHeight_; }
  Setter<double> setInputBarHeight() { return chain(&QKInputBarConfig::inputBarHeight_); }
  double inputViewMarginHorizontal() const { return marginHorizontal_; }
  Setter<double> setInputViewMarginHorizontal() {
    return chain(&QKInputBarConfig::marginHorizontal_);
  }
  bool alwaysDisplay() const { return alwaysDisplay_; }
  Setter<bool> setAlwaysDisplay() { return chain(&QKInputBarConfig::alwaysDisplay_); }
  double displayAnimationDuration() const { return displayAnimationDuration_; }
  Setter<double> setDisplayAnimationDuration() {
    return chain(&QKInputBarConfig::displayAnimationDuration_);
  }
  bool shouldCloseKeyboardAfterTapedSend() const { return closeAfterSend_; }
  Setter<bool> setShouldCloseKeyboardAfterTapedSend() {
    return chain(&QKInputBarConfig::closeAfterSend_);
  }
  int maxNumberOfLines() const { return maxNumberOfLines_; }
  Setter<int> setMaxNumberOfLines() { return chain(&QKInputBarConfig::maxNumberOfLines_); }

 private:
  long type_ = 0;
  platform::UIColor placeHolderColer_ = platform::UIColor::colorWithWhite(0.5);  // gray
  platform::UIColor textColer_ = platform::UIColor::blackColor();
  std::shared_ptr<platform::UIFont> textFont_ = platform::UIFont::systemFontOfSize(14);
  platform::UIColor backgroundColor_ = platform::UIColor::colorWithWhite(2.0 / 3);  // light gray
  platform::UIColor inputBackground_ = platform::UIColor::whiteColor();
  double borderWidth_ = 0.5;
  platform::UIColor borderColor_ = platform::UIColor::colorWithWhite(0.5);
  double cornerRadius_ = 0;
  double inputBarHeight_ = 44;
  double marginHorizontal_ = 10;
  bool alwaysDisplay_ = true;
  double displayAnimationDuration_ = 0;
  bool closeAfterSend_ = true;
  int maxNumberOfLines_ = 4;
};
