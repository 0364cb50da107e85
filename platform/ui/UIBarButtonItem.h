#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UITextAttributes.h"
#include "platform/ui/UIView.h"

namespace platform {

class UIImage;

enum class UIBarButtonItemStyle : long { Plain = 0, Bordered = 1, Done = 2 };
// The platform's values of the system items used here: spaces on a bar.
enum class UIBarButtonSystemItem : long { Done = 0, FlexibleSpace = 5, FixedSpace = 6 };

// A button on a navigation bar or a toolbar: a title, or a view of the
// caller's. The action stands for the platform's target and selector.
class UIBarButtonItem : public Object {
  QK_OBJECT(UIBarButtonItem)

 public:
  using Action = std::function<void(const std::shared_ptr<UIBarButtonItem>& item)>;

  UIBarButtonItem(std::string title, UIBarButtonItemStyle style, Action action = nullptr)
      : title_(std::move(title)), style_(style), action_(std::move(action)) {}
  UIBarButtonItem(std::shared_ptr<UIImage> image,
                  UIBarButtonItemStyle style,
                  Action action = nullptr)
      : image_(std::move(image)), style_(style), action_(std::move(action)) {}
  explicit UIBarButtonItem(std::shared_ptr<UIView> customView)
      : customView_(std::move(customView)) {}
  explicit UIBarButtonItem(UIBarButtonSystemItem systemItem) : systemItem_(systemItem) {}
  // A system item that acts; the Done item reads "Done", in bold.
  UIBarButtonItem(UIBarButtonSystemItem systemItem, Action action)
      : style_(systemItem == UIBarButtonSystemItem::Done ? UIBarButtonItemStyle::Done : UIBarButtonItemStyle::Plain),
        action_(std::move(action)),
        systemItem_(systemItem) {
    if (systemItem == UIBarButtonSystemItem::Done) title_ = "Done";
  }

  const std::optional<UIBarButtonSystemItem>& systemItem() const { return systemItem_; }
  // A fixed space's width.
  CGFloat width() const { return width_; }
  void setWidth(CGFloat width) { width_ = width; }

  const std::string& title() const { return title_; }
  void setTitle(std::string title) {
    title_ = std::move(title);
    barNeedsLayout();
  }
  const std::shared_ptr<UIImage>& image() const { return image_; }
  void setImage(std::shared_ptr<UIImage> image) {
    image_ = std::move(image);
    barNeedsLayout();
  }
  UIBarButtonItemStyle style() const { return style_; }
  void setStyle(UIBarButtonItemStyle style) { style_ = style; }
  const std::shared_ptr<UIView>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<UIView> view) { customView_ = std::move(view); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) {
    enabled_ = enabled;
    barNeedsLayout();
  }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }

  // The title's look per control state; none clears the state's own. A
  // state without its own has none (the platform's look), not the normal
  // state's.
  void setTitleTextAttributes(std::optional<UITextAttributes> attributes, UIControlState state);
  std::optional<UITextAttributes> titleTextAttributesForState(UIControlState state) const;

  const Action& action() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }
  // What a tap does: the action, when the item is enabled.
  void sendAction();

  // The bar that shows the item lays it out again when its title, image or
  // enabled state change, so that its button follows at once.
  void setShownIn(const std::shared_ptr<UIView>& bar) { shownIn_ = bar; }

 private:
  void barNeedsLayout() {
    if (auto bar = shownIn_.lock()) bar->setNeedsLayout();
  }

  std::string title_;
  std::shared_ptr<UIImage> image_;
  UIBarButtonItemStyle style_ = UIBarButtonItemStyle::Plain;
  std::shared_ptr<UIView> customView_;
  Action action_;
  std::optional<UIBarButtonSystemItem> systemItem_;
  CGFloat width_ = 0;
  bool enabled_ = true;
  long tag_ = 0;
  UIControlStateValues<UITextAttributes> titleTextAttributes_;
  std::weak_ptr<UIView> shownIn_;
};

}  // namespace platform
