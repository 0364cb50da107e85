#include "platform/ui/UITabBarItem.h"

namespace platform {

UITabBarItem::Appearance& UITabBarItem::appearance() {
  static Appearance appearance;
  return appearance;
}

UITabBarItem::UITabBarItem()
    : titleTextAttributes_(appearance().titleTextAttributes),
      titlePositionAdjustment_(appearance().titlePositionAdjustment) {}

UITabBarItem::UITabBarItem(std::string title,
                           std::shared_ptr<UIImage> image,
                           std::shared_ptr<UIImage> selectedImage)
    : UITabBarItem() {
  title_ = std::move(title);
  image_ = std::move(image);
  selectedImage_ = std::move(selectedImage);
}

void UITabBarItem::setTitleTextAttributes(std::optional<UITextAttributes> attributes,
                                          UIControlState state) {
  if (attributes) {
    titleTextAttributes_[state] = std::move(*attributes);
  } else {
    titleTextAttributes_.erase(state);
  }
}

std::optional<UITextAttributes> UITabBarItem::titleTextAttributesForState(
    UIControlState state) const {
  auto it = titleTextAttributes_.find(state);
  if (it == titleTextAttributes_.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform
