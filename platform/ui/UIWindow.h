#pragma once

#include <memory>

#include "platform/ui/UIView.h"

namespace platform {

class UIViewController;

// The view at the top of a screen's hierarchy. Made hidden, with the main
// screen's bounds; the application lists it once it is shown.
class UIWindow : public UIView {
  QK_OBJECT(UIWindow)

 public:
  UIWindow();
  explicit UIWindow(const CGRect& frame);

  // The root's view fills the window, behind any other subview, under the
  // views of what it presents; the old root's views leave. While the window
  // is shown, what the user saw disappears and what they see appears.
  const std::shared_ptr<UIViewController>& rootViewController() const { return root_; }
  void setRootViewController(std::shared_ptr<UIViewController> controller);

  // Showing and hiding the window makes its top view controller appear and
  // disappear.
  void setHidden(bool hidden) override;

  void makeKeyAndVisible();
  bool isKeyWindow() const;

  // The margins the device keeps clear (notch, home indicator): a device
  // fact that tests set; none by default.
  const UIEdgeInsets& safeAreaInsets() const { return safeAreaInsets_; }
  void setSafeAreaInsets(const UIEdgeInsets& insets) { safeAreaInsets_ = insets; }

  // Sizes the root's view and the presented ones to the window.
  void layoutSubviews() override;

 private:
  std::shared_ptr<UIViewController> root_;
  UIEdgeInsets safeAreaInsets_;
};

}  // namespace platform
