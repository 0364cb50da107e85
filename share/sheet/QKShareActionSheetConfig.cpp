/*
 * Holds the sheet's measures, colours and timing behind setters that chain. A setter takes no
 * value itself but returns a callable that stores the value and gives back the configuration, as
 * in config->setMargin()(8)->setItemImageSize()(50). Plain values go through numberSetter() or
 * colorSetter(), while those that need converting or limiting pass their own store function to
 * setter(). The configuration must already be owned by a shared pointer when a setter is used.
 */
#include "share/sheet/QKShareActionSheetConfig.h"

#include <algorithm>
#include <cmath>

using Config = QKShareActionSheetConfig;

// Makes a new object at each call, so changing one sheet's defaults leaves the others alone.
std::shared_ptr<Config> Config::defaultConfig() {
  return std::make_shared<Config>();
}

// The callable shares ownership of the configuration, so it can be kept and called later, more
// than once.
Config::NumberSetter Config::setter(std::function<void(Config&, double)> store) {
  auto self = sharedAs<Config>();
  return [self, store = std::move(store)](double value) {
    store(*self, value);
    return self;
  };
}

// Stores the number as given, with no rounding or range check.
Config::NumberSetter Config::numberSetter(double Config::*field) {
  return setter([field](Config& config, double value) { config.*field = value; });
}

// Built separately because the store function of setter() takes a double.
Config::ColorSetter Config::colorSetter(platform::UIColor Config::*field) {
  auto self = sharedAs<Config>();
  return [self, field](platform::UIColor value) {
    (*self).*field = value;
    return self;
  };
}

// The fraction is dropped towards zero: 1.9 becomes 1. The grid row knows 1 and 2 and draws square
// items for anything else.
Config::NumberSetter Config::setShareItemAlignment() {
  return setter([](Config& c, double v) { c.shareItemAlignment_ = static_cast<long>(std::trunc(v)); });
}
Config::NumberSetter Config::setFunctionItemAlignment() {
  return setter([](Config& c, double v) { c.functionItemAlignment_ = static_cast<long>(std::trunc(v)); });
}
Config::NumberSetter Config::setMaximumItemCountPerPage() {
  return setter([](Config& c, double v) {
    // Converting a negative double to an unsigned type is undefined in C++, hence the test first.
    // 4.9 becomes 4, and 0.5 becomes 0, which the grid row answers with square items.
    c.maximumItemCountPerPage_ = v <= 0 ? 0 : static_cast<unsigned long>(std::trunc(v));
  });
}
Config::NumberSetter Config::setTitlePanelHeight() { return numberSetter(&Config::titlePanelHeight_); }
Config::NumberSetter Config::setSharePanelHeight() { return numberSetter(&Config::sharePanelHeight_); }
Config::NumberSetter Config::setItemImageSize() { return numberSetter(&Config::itemImageSize_); }
Config::NumberSetter Config::setSpaceBetweenImageAndTitle() {
  return numberSetter(&Config::spaceBetweenImageAndTitle_);
}
Config::NumberSetter Config::setFunctionPanelHeight() { return numberSetter(&Config::functionPanelHeight_); }
Config::NumberSetter Config::setDescriptionPanelHeight() {
  return numberSetter(&Config::descriptionPanelHeight_);
}
Config::NumberSetter Config::setSetCellPanelHeight() { return numberSetter(&Config::setCellPanelHeight_); }
Config::NumberSetter Config::setCancelButtonHeihgt() { return numberSetter(&Config::cancelButtonHeihgt_); }
Config::NumberSetter Config::setCancelButtonTopMargin() { return numberSetter(&Config::cancelButtonTopMargin_); }
Config::NumberSetter Config::setCancelButtonBottomMargin() {
  return numberSetter(&Config::cancelButtonBottomMargin_);
}
Config::ColorSetter Config::setSeparatorLineColor() { return colorSetter(&Config::separatorLineColor_); }
Config::NumberSetter Config::setMargin() { return numberSetter(&Config::margin_); }
Config::ColorSetter Config::setContentBackgroundColor() { return colorSetter(&Config::contentBackgroundColor_); }
Config::ColorSetter Config::setDismissBackgroundViewColor() {
  return colorSetter(&Config::dismissBackgroundViewColor_);
}
Config::NumberSetter Config::setDismissBackgroundViewAlpha() {
  // Opacity runs from 0 to 1, so 1.4 is stored as 1 and -0.2 as 0.
  return setter([](Config& c, double v) { c.dismissBackgroundViewAlpha_ = std::clamp(v, 0.0, 1.0); });
}
Config::NumberSetter Config::setAnimationDuration() { return numberSetter(&Config::animationDuration_); }
