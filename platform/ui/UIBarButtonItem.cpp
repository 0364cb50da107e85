#include "platform/ui/UIBarButtonItem.h"

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UIBarButtonItem, Object);

void UIBarButtonItem::sendAction() {
  if (!enabled_ || !action_) return;
  auto action = action_;  // the action may replace itself
  action(sharedAs<UIBarButtonItem>());
}

void UIBarButtonItem::setTitleTextAttributes(std::optional<UITextAttributes> attributes,
                                             UIControlState state) {
  if (attributes) {
    titleTextAttributes_[state] = std::move(*attributes);
  } else {
    titleTextAttributes_.erase(state);
  }
}

std::optional<UITextAttributes> UIBarButtonItem::titleTextAttributesForState(
    UIControlState state) const {
  auto it = titleTextAttributes_.find(state);
  if (it == titleTextAttributes_.end()) return std::nullopt;
  return it->second;
}

}  // namespace platform
