#include "platform/ui/UISearchBar.h"

namespace platform {

UISearchBar::Appearance& UISearchBar::appearance() {
  static Appearance appearance;
  return appearance;
}

UISearchBar::UISearchBar() : UISearchBar(CGRect(0, 0, 0, kHeight)) {}

UISearchBar::UISearchBar(const CGRect& frame)
    : UIView(frame),
      cancelButtonItem_(std::make_shared<UIBarButtonItem>("Cancel", UIBarButtonItemStyle::Plain)) {
  applyAppearance();
}

void UISearchBar::applyAppearance() {
  const Appearance& look = appearance();
  barTintColor_ = look.barTintColor;
  tintColor_ = look.tintColor;
  backgroundImage_ = look.backgroundImage;
  for (const auto& [state, attributes] : look.barButtonTitleTextAttributes) {
    cancelButtonItem_->setTitleTextAttributes(attributes, state);
  }
}

std::string UISearchBar::describeSelf() const {
  std::string out;
  if (!text_.empty()) out += " text=\"" + text_ + "\"";
  if (!placeholder_.empty()) out += " placeholder=\"" + placeholder_ + "\"";
  return out;
}

}  // namespace platform
