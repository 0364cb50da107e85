#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

namespace platform {

class UIPopoverPresentationController;

// The platform's arrow direction bits.
using UIPopoverArrowDirection = unsigned long;
inline constexpr UIPopoverArrowDirection UIPopoverArrowDirectionUp = 1UL << 0;
inline constexpr UIPopoverArrowDirection UIPopoverArrowDirectionDown = 1UL << 1;
inline constexpr UIPopoverArrowDirection UIPopoverArrowDirectionLeft = 1UL << 2;
inline constexpr UIPopoverArrowDirection UIPopoverArrowDirectionRight = 1UL << 3;
inline constexpr UIPopoverArrowDirection UIPopoverArrowDirectionAny = 0xF;

// Every member is optional.
class UIPopoverPresentationControllerDelegate {
 public:
  virtual ~UIPopoverPresentationControllerDelegate() = default;
  // The style the popover takes on a compact screen; none for the
  // platform's (a phone shows it full screen).
  virtual std::optional<UIModalPresentationStyle> adaptivePresentationStyleForPresentationController(
      UIPopoverPresentationController&) {
    return std::nullopt;
  }
  // Whether a tap outside may close the popover.
  virtual bool popoverPresentationControllerShouldDismissPopover(UIPopoverPresentationController&) {
    return true;
  }
};

// Where a controller shown as a popover (an action sheet on a pad) points:
// a rectangle of a view, or a bar button item. The anchors are not owned.
class UIPopoverPresentationController : public Object {
  QK_OBJECT(UIPopoverPresentationController)

 public:
  std::shared_ptr<UIView> sourceView() const { return sourceView_.lock(); }
  void setSourceView(const std::shared_ptr<UIView>& view) { sourceView_ = view; }
  // In the source view's coordinates.
  const CGRect& sourceRect() const { return sourceRect_; }
  void setSourceRect(const CGRect& rect) { sourceRect_ = rect; }
  std::shared_ptr<UIBarButtonItem> barButtonItem() const { return barButtonItem_.lock(); }
  void setBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) { barButtonItem_ = item; }

  // Whether the popover has somewhere to point.
  bool hasAnchor() const { return sourceView() || barButtonItem(); }

  UIPopoverArrowDirection permittedArrowDirections() const { return arrowDirections_; }
  void setPermittedArrowDirections(UIPopoverArrowDirection directions) {
    arrowDirections_ = directions;
  }
  const std::optional<UIColor>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<UIColor> color) { backgroundColor_ = std::move(color); }
  // Held weakly.
  UIPopoverPresentationControllerDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<UIPopoverPresentationControllerDelegate>& delegate) {
    delegate_ = delegate;
  }
  // The controller shown in the popover; not owned.
  std::shared_ptr<UIViewController> presentedViewController() const {
    return presented_.lock();
  }
  void setPresentedViewController(const std::shared_ptr<UIViewController>& controller) {
    presented_ = controller;
  }

  // Whether a phone keeps it a popover: the delegate answers "none".
  bool staysPopoverWhenCompact() {
    auto* d = delegate();
    auto style = d ? d->adaptivePresentationStyleForPresentationController(*this) : std::nullopt;
    return style == UIModalPresentationStyle::None;
  }

  // What the user's tap outside the popover does: when the delegate lets
  // it, the presented controller is dismissed, animated. Answers whether
  // it closed.
  bool tapOutside() {
    auto controller = presented_.lock();
    if (!controller || !controller->presentingViewController()) return false;
    auto* d = delegate();
    if (d && !d->popoverPresentationControllerShouldDismissPopover(*this)) return false;
    controller->dismissViewControllerAnimated(true);
    return true;
  }

 private:
  std::weak_ptr<UIView> sourceView_;
  CGRect sourceRect_;
  std::weak_ptr<UIBarButtonItem> barButtonItem_;
  UIPopoverArrowDirection arrowDirections_ = UIPopoverArrowDirectionAny;
  std::optional<UIColor> backgroundColor_;
  std::weak_ptr<UIPopoverPresentationControllerDelegate> delegate_;
  std::weak_ptr<UIViewController> presented_;
};

}  // namespace platform
