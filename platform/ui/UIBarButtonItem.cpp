/*
 * Holds the tap, which does nothing for a disabled item or one without an action, and the title's
 * looks per control state.
 */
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
  titleTextAttributes_.set(std::move(attributes), state);
}

std::optional<UITextAttributes> UIBarButtonItem::titleTextAttributesForState(
    UIControlState state) const {
  // No fallback to the normal state here, unlike the lookups in UIButton.
  return titleTextAttributes_.own(state);
}

}  // namespace platform
