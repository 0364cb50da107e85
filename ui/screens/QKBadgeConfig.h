/*
 * Holds the options of a badge, each as a private field with a default, a getter and a chainable
 * setter. A setter takes two calls: the empty one picks the field, the second takes the value and
 * leads on to the next option. Special values such as -1 for the corner radius get their meaning
 * where the badge is laid out.
 */
#pragma once

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "ui/screens/QKChainableConfig.h"

// The look of a badge, with a chainable setter per option:
//   view->qk_badgeConfig()->setBadgeStyle()(2)->setCenterOffset()({-7, 7});
class QKBadgeConfig : public QKChainableConfig<QKBadgeConfig> {
  QK_OBJECT(QKBadgeConfig)

 public:
  // Based on long to match the plain long that stores the style, so a number outside the three can
  // be stored as well.
  enum Style : long { Dot = 0, Number = 1, Text = 2 };

  static Ptr defaultConfig() { return std::make_shared<QKBadgeConfig>(); }

  const std::shared_ptr<platform::UIFont>& textFont() const { return textFont_; }
  Setter<std::shared_ptr<platform::UIFont>> setTextFont() {
    return chain(&QKBadgeConfig::textFont_);
  }
  const platform::UIColor& textColor() const { return textColor_; }
  Setter<platform::UIColor> setTextColor() { return chain(&QKBadgeConfig::textColor_); }
  const platform::UIColor& backgroundColor() const { return backgroundColor_; }
  Setter<platform::UIColor> setBackgroundColor() { return chain(&QKBadgeConfig::backgroundColor_); }
  const platform::UIColor& borderColor() const { return borderColor_; }
  Setter<platform::UIColor> setBorderColor() { return chain(&QKBadgeConfig::borderColor_); }
  double borderWidth() const { return borderWidth_; }
  Setter<double> setBorderWidth() { return chain(&QKBadgeConfig::borderWidth_); }
  double dotRadius() const { return dotRadius_; }
  // The dot is twice this in width and height: 4 gives 8 by 8.
  Setter<double> setDotRadius() { return chain(&QKBadgeConfig::dotRadius_); }
  // Numbers above it show as the cap followed by "+".
  long maxBadgeNumber() const { return maxBadgeNumber_; }
  Setter<long> setMaxBadgeNumber() { return chain(&QKBadgeConfig::maxBadgeNumber_); }
  // -1: half the badge's height.
  double cornerRadius() const { return cornerRadius_; }
  Setter<double> setCornerRadius() { return chain(&QKBadgeConfig::cornerRadius_); }
  // 0 dot, 1 number, 2 text; any other leaves the badge's text and size.
  long badgeStyle() const { return badgeStyle_; }
  Setter<long> setBadgeStyle() { return chain(&QKBadgeConfig::badgeStyle_); }
  double horizontalPadding() const { return horizontalPadding_; }
  // Added on both sides of the text, so 4 makes the badge 8 wider than its text.
  Setter<double> setHorizontalPadding() { return chain(&QKBadgeConfig::horizontalPadding_); }
  double verticalPadding() const { return verticalPadding_; }
  Setter<double> setVerticalPadding() { return chain(&QKBadgeConfig::verticalPadding_); }
  // Added to the badged view's top-right corner to place the badge's centre.
  const platform::CGPoint& centerOffset() const { return centerOffset_; }
  // Positive y points down. In a view 40 wide, {-7, 7} puts the centre at (33, 7), inside the
  // corner.
  Setter<platform::CGPoint> setCenterOffset() { return chain(&QKBadgeConfig::centerOffset_); }

 private:
  std::shared_ptr<platform::UIFont> textFont_ = platform::UIFont::systemFontOfSize(9);
  platform::UIColor textColor_ =
      platform::UIColor::colorWithRed(26 / 255.0, 145 / 255.0, 242 / 255.0);
  platform::UIColor backgroundColor_ = platform::UIColor::whiteColor();
  // The same blue as the text by default, but a separate field: changing one leaves the other.
  platform::UIColor borderColor_ =
      platform::UIColor::colorWithRed(26 / 255.0, 145 / 255.0, 242 / 255.0);
  double borderWidth_ = 1;
  double dotRadius_ = 4;
  long maxBadgeNumber_ = 99;
  // Compared exactly with -1, so any other value goes to the layer as it is; 0 gives square
  // corners.
  double cornerRadius_ = -1;
  long badgeStyle_ = Number;
  double horizontalPadding_ = 4;
  double verticalPadding_ = 4;
  platform::CGPoint centerOffset_;
};
