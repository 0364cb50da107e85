#include "platform/ui/UIBarButtonItem.h"

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UIBarButtonItem, Object);

void UIBarButtonItem::sendAction() {
  if (!enabled_ || !action_) return;
  auto action = action_;  // the action may replace itself
  action(sharedAs<UIBarButtonItem>());
}

}  // namespace platform
