#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/UIMenuItem.h"

namespace platform {

class UIView;

// The process's one edit menu (copy, paste and the app's own commands),
// shown next to a target rectangle of a view. Headless: it keeps what it was
// asked to show, for tests to read, and a test chooses an item with
// chooseItemAtIndex. Main thread only.
class UIMenuController : public Object {
  QK_OBJECT(UIMenuController)

  struct Passkey {};

 public:
  explicit UIMenuController(Passkey) {}

  static UIMenuController& sharedMenuController();

  const std::vector<std::shared_ptr<UIMenuItem>>& menuItems() const { return menuItems_; }
  void setMenuItems(std::vector<std::shared_ptr<UIMenuItem>> items) {
    menuItems_ = std::move(items);
  }

  // The rectangle, in the view's coordinates, that the menu points at. The
  // view is held weakly.
  void setTargetRect(const CGRect& rect, const std::shared_ptr<UIView>& view);
  const CGRect& targetRect() const { return targetRect_; }
  std::shared_ptr<UIView> targetView() const { return targetView_.lock(); }

  bool isMenuVisible() const { return visible_; }
  void setMenuVisible(bool visible) { setMenuVisible(visible, false); }
  void setMenuVisible(bool visible, bool animated);
  // Whether the last showing or hiding was animated.
  bool lastChangeAnimated() const { return lastChangeAnimated_; }

  // The user chooses a shown item: the menu hides, then the item's action
  // goes by name to the first responder with this menu as its argument.
  // Answers whether the first responder took it.
  bool chooseItemAtIndex(size_t index);

  // Hides the menu and forgets its items and target, for a test that needs
  // a known menu.
  void resetForTesting();

 private:
  std::vector<std::shared_ptr<UIMenuItem>> menuItems_;
  CGRect targetRect_;
  std::weak_ptr<UIView> targetView_;
  bool visible_ = false;
  bool lastChangeAnimated_ = false;
};

}  // namespace platform
