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
  titleTextAttributes_.set(std::move(attributes), state);
}

std::optional<UITextAttributes> UITabBarItem::titleTextAttributesForState(
    UIControlState state) const {
  return titleTextAttributes_.own(state);
}

}  // namespace platform
