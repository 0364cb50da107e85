#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/UIEvent.h"
#include "platform/ui/UIView.h"

namespace platform {

class UIViewController;

// Where a window stands among the others: the normal level of the app's own
// windows, above it the alerts'.
using UIWindowLevel = double;
inline constexpr UIWindowLevel UIWindowLevelNormal = 0;
inline constexpr UIWindowLevel UIWindowLevelAlert = 2000;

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

  UIWindowLevel windowLevel() const { return level_; }
  void setWindowLevel(UIWindowLevel level) { level_ = level; }

  void makeKeyAndVisible();
  bool isKeyWindow() const;

  // The margins the device keeps clear (notch, home indicator): a device
  // fact that tests set; none by default.
  UIEdgeInsets safeAreaInsets() const override { return safeAreaInsets_; }
  void setSafeAreaInsets(const UIEdgeInsets& insets) { safeAreaInsets_ = insets; }

  // Sizes the root's view and the presented ones to the window.
  void layoutSubviews() override;
  // The backdrop behind the root's view: the window's own background
  // colour, else the system's white, so that a picture of the window is
  // opaque wherever no view draws.
  void drawRect(const CGRect& rect) const override;

  // Whether a window can be the first responder, which is what lets it take
  // the device's motions. Every window asks the hooks, the last added first;
  // a hook answers, or nullopt to leave it to the next. Without an answer
  // the platform's own holds: no. Hooks are added once, at load.
  using CanBecomeFirstResponderHook = std::function<std::optional<bool>(const UIWindow& window)>;
  static void addCanBecomeFirstResponderHook(CanBecomeFirstResponderHook hook);
  bool canBecomeFirstResponder() const override;

  // A motion of the device (a shake) began. The platform's own handling
  // comes first (it does nothing), then every hook, in the order added;
  // hooks are added once, at load.
  using MotionBeganHook =
      std::function<void(UIWindow& window, UIEventSubtype motion, const UIEvent* event)>;
  static void addMotionBeganHook(MotionBeganHook hook);
  virtual void motionBegan(UIEventSubtype motion, const UIEvent* event);

 private:
  std::shared_ptr<UIViewController> root_;
  UIEdgeInsets safeAreaInsets_;
  UIWindowLevel level_ = UIWindowLevelNormal;
};

}  // namespace platform
