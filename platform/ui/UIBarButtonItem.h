#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/UIView.h"

namespace platform {

enum class UIBarButtonItemStyle : long { Plain = 0, Bordered = 1, Done = 2 };

// A button on a navigation bar or a toolbar: a title, or a view of the
// caller's. The action stands for the platform's target and selector.
class UIBarButtonItem : public Object {
  QK_OBJECT(UIBarButtonItem)

 public:
  using Action = std::function<void(const std::shared_ptr<UIBarButtonItem>& item)>;

  UIBarButtonItem(std::string title, UIBarButtonItemStyle style, Action action = nullptr)
      : title_(std::move(title)), style_(style), action_(std::move(action)) {}
  explicit UIBarButtonItem(std::shared_ptr<UIView> customView)
      : customView_(std::move(customView)) {}

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  UIBarButtonItemStyle style() const { return style_; }
  void setStyle(UIBarButtonItemStyle style) { style_ = style; }
  const std::shared_ptr<UIView>& customView() const { return customView_; }
  void setCustomView(std::shared_ptr<UIView> view) { customView_ = std::move(view); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }

  const Action& action() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }
  // What a tap does: the action, when the item is enabled.
  void sendAction();

 private:
  std::string title_;
  UIBarButtonItemStyle style_ = UIBarButtonItemStyle::Plain;
  std::shared_ptr<UIView> customView_;
  Action action_;
  bool enabled_ = true;
  long tag_ = 0;
};

}  // namespace platform
