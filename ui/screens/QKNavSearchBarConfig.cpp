/*
 * Loads the default icon and builds the four-number inset setters, which hold the configuration
 * weakly: a setter called after it is gone stores nothing and returns null.
 */
#include "ui/screens/QKNavSearchBarConfig.h"

QKNavSearchBarConfig::QKNavSearchBarConfig()
    : searchIcon_(platform::UIImage::imageNamed("qk_search_icon")) {}

std::function<QKNavSearchBarConfig::Ptr(double, double, double, double)>
QKNavSearchBarConfig::insets(platform::UIEdgeInsets QKNavSearchBarConfig::*field) {
  std::weak_ptr<QKNavSearchBarConfig> weak = sharedAs<QKNavSearchBarConfig>();
  return [weak, field](double top, double left, double bottom, double right) -> Ptr {
    auto self = weak.lock();
    if (self) (*self).*field = {top, left, bottom, right};
    return self;
  };
}
