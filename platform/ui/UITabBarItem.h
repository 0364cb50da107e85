#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UITextAttributes.h"

namespace platform {

// A distance to move something by, in points; negative is left or up.
struct UIOffset {
  CGFloat horizontal = 0;
  CGFloat vertical = 0;

  bool operator==(const UIOffset&) const = default;
};

// A tab of a tab bar: its title and images, and how the title looks per
// state. An item takes the look recorded in appearance() when it is made;
// changing the appearance later leaves existing items as they are.
class UITabBarItem : public Object {
  QK_OBJECT(UITabBarItem)

 public:
  // What is set on the appearance proxy of all tab-bar items.
  struct Appearance {
    std::map<UIControlState, UITextAttributes> titleTextAttributes;
    UIOffset titlePositionAdjustment;
  };
  // Main thread only; UIApplication::resetForTesting() clears it.
  static Appearance& appearance();

  UITabBarItem();
  UITabBarItem(std::string title,
               std::shared_ptr<UIImage> image,
               std::shared_ptr<UIImage> selectedImage = nullptr);

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::shared_ptr<UIImage>& image() const { return image_; }
  void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
  const std::shared_ptr<UIImage>& selectedImage() const { return selectedImage_; }
  void setSelectedImage(std::shared_ptr<UIImage> image) { selectedImage_ = std::move(image); }

  // None clears the state's own; a state without its own has none.
  void setTitleTextAttributes(std::optional<UITextAttributes> attributes, UIControlState state);
  std::optional<UITextAttributes> titleTextAttributesForState(UIControlState state) const;

  const UIOffset& titlePositionAdjustment() const { return titlePositionAdjustment_; }
  void setTitlePositionAdjustment(const UIOffset& offset) { titlePositionAdjustment_ = offset; }

 private:
  std::string title_;
  std::shared_ptr<UIImage> image_;
  std::shared_ptr<UIImage> selectedImage_;
  UIControlStateValues<UITextAttributes> titleTextAttributes_;
  UIOffset titlePositionAdjustment_;
};

}  // namespace platform
