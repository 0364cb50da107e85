/*
 * Holds the look of a search bar as values with defaults, made shared through defaultConfig(). A
 * setter without arguments stores nothing by itself: it returns a function bound to one field, and
 * calling that with the value stores it and gives the configuration back. So options can be strung
 * together, as in config->setBarHeight()(30)->setMarginLeft()(8). Single values go through
 * chain(), insets through insets(), as they take four numbers.
 */
#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "ui/screens/QKChainableConfig.h"

// The look of the search field in a navigation bar. Options have chainable
// setters; the corner radius, the placeholder position and the cancel
// button also plain ones. A plain configuration has the defaults.
class QKNavSearchBarConfig : public QKChainableConfig<QKNavSearchBarConfig> {
  QK_OBJECT(QKNavSearchBarConfig)

 public:
  QKNavSearchBarConfig();
  // The configuration has to be owned by a shared pointer, because the inset setters take a weak
  // pointer to it through sharedAs().
  static Ptr defaultConfig() { return std::make_shared<QKNavSearchBarConfig>(); }

  using Color = platform::UIColor;
  using Font = std::shared_ptr<platform::UIFont>;

  double barHeight() const { return barHeight_; }
  Setter<double> setBarHeight() { return chain(&QKNavSearchBarConfig::barHeight_); }
  double marginLeft() const { return marginLeft_; }
  Setter<double> setMarginLeft() { return chain(&QKNavSearchBarConfig::marginLeft_); }
  double marginRight() const { return marginRight_; }
  Setter<double> setMarginRight() { return chain(&QKNavSearchBarConfig::marginRight_); }
  // With a bar height of 30 and insets of 6, 10, 6, 10 the icon comes out 18 by 18 at (10, 6),
  // since 30 less 6 above and 6 below leaves 18. The text then starts at 10 + 18 + 10 = 38.
  const platform::UIEdgeInsets& iconMargin() const { return iconMargin_; }
  // The block takes top, left, bottom, right.
  std::function<Ptr(double, double, double, double)> setIconMargin() {
    return insets(&QKNavSearchBarConfig::iconMargin_);
  }
  const platform::UIEdgeInsets& cancelButtonMargin() const { return cancelButtonMargin_; }
  std::function<Ptr(double, double, double, double)> setCancelButtonMargin() {
    return insets(&QKNavSearchBarConfig::cancelButtonMargin_);
  }
  double placeHolderMarginLeft() const { return placeHolderMarginLeft_; }
  Setter<double> setPlaceHolderMarginLeft() {
    return chain(&QKNavSearchBarConfig::placeHolderMarginLeft_);
  }
  // The colour and font getters return references into the configuration. A kept reference shows a
  // value set later and must not outlive the configuration; copy it to freeze the value.
  const Color& searchBarNormalBackgroundColor() const { return normalBackground_; }
  Setter<Color> setSearchBarNormalBackgroundColor() {
    return chain(&QKNavSearchBarConfig::normalBackground_);
  }
  const Color& searchBarInputingBackgroundColor() const { return inputingBackground_; }
  Setter<Color> setSearchBarInputingBackgroundColor() {
    return chain(&QKNavSearchBarConfig::inputingBackground_);
  }
  const Color& searchBarTextColor() const { return textColor_; }
  Setter<Color> setSearchBarTextColor() { return chain(&QKNavSearchBarConfig::textColor_); }
  const Color& searchBarTintColor() const { return tintColor_; }
  Setter<Color> setSearchBarTintColor() { return chain(&QKNavSearchBarConfig::tintColor_); }
  const Color& placeHolerTextColor() const { return placeHolderColor_; }
  Setter<Color> setPlaceHolerTextColor() { return chain(&QKNavSearchBarConfig::placeHolderColor_); }
  const Color& cancelButtonNormalTitleColor() const { return cancelNormal_; }
  Setter<Color> setCancelButtonNormalTitleColor() {
    return chain(&QKNavSearchBarConfig::cancelNormal_);
  }
  const Color& cancelButtonHighlightTitleColor() const { return cancelHighlight_; }
  Setter<Color> setCancelButtonHighlightTitleColor() {
    return chain(&QKNavSearchBarConfig::cancelHighlight_);
  }
  const Color& cancelButtonDisableTitleColor() const { return cancelDisabled_; }
  Setter<Color> setCancelButtonDisableTitleColor() {
    return chain(&QKNavSearchBarConfig::cancelDisabled_);
  }
  const Font& searchBarTextFont() const { return textFont_; }
  Setter<Font> setSearchBarTextFont() { return chain(&QKNavSearchBarConfig::textFont_); }
  const Font& placeHolderFont() const { return placeHolderFont_; }
  Setter<Font> setPlaceHolderFont() { return chain(&QKNavSearchBarConfig::placeHolderFont_); }
  const Font& cancelButtonTitleFont() const { return cancelFont_; }
  Setter<Font> setCancelButtonTitleFont() { return chain(&QKNavSearchBarConfig::cancelFont_); }
  const std::shared_ptr<platform::UIImage>& searchIcon() const { return searchIcon_; }
  Setter<std::shared_ptr<platform::UIImage>> setSearchIcon() {
    return chain(&QKNavSearchBarConfig::searchIcon_);
  }

  double searchBarCornerRadius() const { return cornerRadius_; }
  // Stores at once and returns nothing, so it ends a chain. The overload without arguments is the
  // chainable form, and dropping its result leaves the radius as it was.
  void setSearchBarCornerRadius(double radius) { cornerRadius_ = radius; }
  Setter<double> setSearchBarCornerRadius() { return chain(&QKNavSearchBarConfig::cornerRadius_); }
  // The radius the field is drawn with: 0 or less means half the height.
  double effectiveCornerRadius() const {
    // Worked out at each call, so it follows a later change of height. With the defaults, -1 and
    // 30, it gives 15; a radius of 8 gives 8 at any height.
    return cornerRadius_ > 0 ? cornerRadius_ : barHeight_ / 2;
  }
  // With 1 the placeholder moves to the left when editing begins; with 0 it stays centred. The
  // value is stored unchecked.
  long placeHolderPosition() const { return placeHolderPosition_; }
  void setPlaceHolderPosition(long position) { placeHolderPosition_ = position; }
  Setter<long> setPlaceHolderPosition() {
    return chain(&QKNavSearchBarConfig::placeHolderPosition_);
  }
  bool showCancelButton() const { return showCancelButton_; }
  void setShowCancelButton(bool show) { showCancelButton_ = show; }
  Setter<bool> setShowCancelButton() { return chain(&QKNavSearchBarConfig::showCancelButton_); }

 private:
  // The member pointer names the insets to write, so one function serves both the icon and the
  // cancel button.
  std::function<Ptr(double, double, double, double)> insets(
      platform::UIEdgeInsets QKNavSearchBarConfig::*field);

  double barHeight_ = 30;
  double marginLeft_ = 0;
  double marginRight_ = 0;
  platform::UIEdgeInsets iconMargin_;
  platform::UIEdgeInsets cancelButtonMargin_;
  double placeHolderMarginLeft_ = 0;
  // Both backgrounds start white, so the colour does not change with editing until one of them is
  // set.
  Color normalBackground_ = Color::whiteColor();
  Color inputingBackground_ = Color::whiteColor();
  Color textColor_ = Color::blackColor();
  Color tintColor_ = Color::colorWithRed(0, 0, 1);       // blue
  Color placeHolderColor_ = Color::colorWithWhite(0.5);  // gray
  Color cancelNormal_ = Color::whiteColor();
  Color cancelHighlight_ = Color::whiteColor();
  Color cancelDisabled_ = Color::colorWithWhite(0.5);
  Font textFont_ = platform::UIFont::systemFontOfSize(14);
  Font placeHolderFont_ = platform::UIFont::systemFontOfSize(14);
  Font cancelFont_ = platform::UIFont::systemFontOfSize(16);
  // The one option without a default here: the constructor fills it with a named image.
  std::shared_ptr<platform::UIImage> searchIcon_;
  // Not a radius to draw with: searchBarCornerRadius() hands out this raw -1, while
  // effectiveCornerRadius() turns it into half the height.
  double cornerRadius_ = -1;
  long placeHolderPosition_ = 1;
  bool showCancelButton_ = true;
};
