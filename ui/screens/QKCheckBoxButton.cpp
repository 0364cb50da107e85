#include "ui/screens/QKCheckBoxButton.h"

QKCheckBoxButton::QKCheckBoxButton(const platform::CGRect& frame) : UIButton(frame) {
  setTranslatesAutoresizingMaskIntoConstraints(false);
}

QKCheckBoxButton::QKCheckBoxButton(platform::UIButtonType type) : UIButton(type) {
  setTranslatesAutoresizingMaskIntoConstraints(false);
}

std::shared_ptr<QKCheckBoxButton> QKCheckBoxButton::buttonWithType(platform::UIButtonType type) {
  return std::make_shared<QKCheckBoxButton>(type);
}
