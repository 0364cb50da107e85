/*
 * Keeps one plain value per option of a toast, read through a getter and written in two steps. The
 * first call of a setter picks the field by member pointer; the second hands in the value and
 * answers the same configuration, so calls can follow one another with ->. The options start from
 * the initialisers at the end of the class, so a fresh configuration can be used as it is.
 */
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "ui/screens/QKChainableConfig.h"

// The look of a QKToast, with a chainable setter per option:
//   QKToastConfig::defaultConfig()->setCornerRadius()(20)->setPositon()(0);
class QKToastConfig : public QKChainableConfig<QKToastConfig> {
  QK_OBJECT(QKToastConfig)

 public:
  static Ptr defaultConfig();

  const platform::UIColor& backgroundColor() const { return backgroundColor_; }
  Setter<platform::UIColor> setBackgroundColor() { return chain(&QKToastConfig::backgroundColor_); }
  const platform::UIColor& messageColor() const { return messageColor_; }
  Setter<platform::UIColor> setMessageColor() { return chain(&QKToastConfig::messageColor_); }
  double maxWidthPercentage() const { return maxWidthPercentage_; }
  Setter<double> setMaxWidthPercentage() { return chain(&QKToastConfig::maxWidthPercentage_); }
  double maxHeightPercentage() const { return maxHeightPercentage_; }
  Setter<double> setMaxHeightPercentage() { return chain(&QKToastConfig::maxHeightPercentage_); }
  double horizontalPadding() const { return horizontalPadding_; }
  Setter<double> setHorizontalPadding() { return chain(&QKToastConfig::horizontalPadding_); }
  double verticalPadding() const { return verticalPadding_; }
  Setter<double> setVerticalPadding() { return chain(&QKToastConfig::verticalPadding_); }
  // -1: half the toast's height.
  double cornerRadius() const { return cornerRadius_; }
  Setter<double> setCornerRadius() { return chain(&QKToastConfig::cornerRadius_); }
  const std::shared_ptr<platform::UIFont>& messageFont() const { return messageFont_; }
  Setter<std::shared_ptr<platform::UIFont>> setMessageFont() {
    return chain(&QKToastConfig::messageFont_);
  }
  long messageNumberOfLines() const { return messageNumberOfLines_; }
  Setter<long> setMessageNumberOfLines() { return chain(&QKToastConfig::messageNumberOfLines_); }
  double fadeAnimationDeration() const { return fadeAnimationDeration_; }
  Setter<double> setFadeAnimationDeration() {
    return chain(&QKToastConfig::fadeAnimationDeration_);
  }
  // 0 top, 1 centre, any other bottom.
  long positon() const { return positon_; }
  Setter<long> setPositon() { return chain(&QKToastConfig::positon_); }

 private:
  // colorWithRed takes parts from 0 to 1. The .0 matters: 57 / 255 in integers would be 0.
  platform::UIColor backgroundColor_ =
      platform::UIColor::colorWithRed(57 / 255.0, 67 / 255.0, 89 / 255.0);
  platform::UIColor messageColor_ = platform::UIColor::whiteColor();
  // A share of the parent's width for the text alone: 0.8 of 375 is 300, and with 10 of padding on
  // both sides the box may reach 320.
  double maxWidthPercentage_ = 0.8;
  double maxHeightPercentage_ = 0.8;
  // Counted on both sides, so a toast without text still measures 20 across.
  double horizontalPadding_ = 10;
  double verticalPadding_ = 10;
  double cornerRadius_ = -1;
  std::shared_ptr<platform::UIFont> messageFont_ = platform::UIFont::systemFontOfSize(16);
  // 0 sets no line limit, as in UILabel, so a long message wraps.
  long messageNumberOfLines_ = 0;
  // Seconds, spent once fading in and once more fading out.
  double fadeAnimationDeration_ = 0.2;
  long positon_ = 1;
};
