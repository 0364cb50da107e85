/*
 * Keeps the state of the single edit menu and plays the user's choice of an item, sending its
 * action by name to the current first responder.
 */
#include "platform/ui/UIMenuController.h"

#include "platform/runtime/Runtime.h"
#include "platform/ui/UIView.h"

namespace platform {

UIMenuController& UIMenuController::sharedMenuController() {
  // Never destroyed: objects attached to it may outlive static destruction.
  static auto* shared =
      new std::shared_ptr<UIMenuController>(std::make_shared<UIMenuController>(Passkey{}));
  return **shared;
}

void UIMenuController::setTargetRect(const CGRect& rect, const std::shared_ptr<UIView>& view) {
  targetRect_ = rect;
  targetView_ = view;
}

void UIMenuController::setMenuVisible(bool visible, bool animated) {
  visible_ = visible;
  lastChangeAnimated_ = animated;
}

bool UIMenuController::chooseItemAtIndex(size_t index) {
  // A hidden menu or an index past the end changes nothing.
  if (!visible_ || index >= menuItems_.size()) return false;
  // Copied, so the name stays valid even if the action replaces the menu's items.
  std::string action = menuItems_[index]->action();
  setMenuVisible(false, true);
  auto responder = UIView::currentFirstResponder();
  // The menu is already hidden here, so false does not mean it is still showing.
  if (!responder || !Runtime::respondsTo(responder, action)) return false;
  Runtime::perform(responder, action, sharedAs<UIMenuController>());
  return true;
}

void UIMenuController::resetForTesting() {
  menuItems_.clear();
  targetRect_ = {};
  targetView_.reset();
  visible_ = false;
  lastChangeAnimated_ = false;
}

}  // namespace platform
