#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Object.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UINavigationController.h"

// How every navigation stack of the app behaves, installed once at load
// through the navigation controller's hooks:
// - the status bar and rotation questions are answered by the top screen
//   (no top: false or 0);
// - on system 13 and later its bar gets a flat white look without the
//   hairline, on 15 and later also while content scrolls under it;
// - the back button and the back swipe ask the top screen first
//   (QKPopHelerProtocol::navigationShouldPop); pops from code never do;
// - the back swipe never starts on the root screen, and on a plain
//   navigation controller (not a subclass) it is on exactly while the shown
//   screen allows it (QKPopHelerProtocol::canSlideToPop), and push and pop
//   animations come from qk_transitionDelegate.
//
// A plain navigation controller is its own delegate from its viewDidLoad on:
// setting another delegate gives up the last two. Main thread only.

// What a screen may answer about being left; a screen adopts it to be asked.
// Each answer is optional: nullopt is no answer.
class QKPopHelerProtocol {
 public:
  virtual ~QKPopHelerProtocol() = default;
  // Whether the back button or the back swipe may pop the screen. No answer
  // lets the button pop, and leaves the swipe to the gesture's former
  // delegate.
  virtual std::optional<bool> navigationShouldPop() { return std::nullopt; }
  // Whether the back swipe may be used while the screen is on top; asked
  // each time a screen is shown. No answer allows it.
  virtual std::optional<bool> canSlideToPop() { return std::nullopt; }
};

// Holds a navigation-controller delegate weakly, so that a controller can
// own the holder without keeping the delegate alive.
class QKWeakTarget : public platform::Object {
  QK_OBJECT(QKWeakTarget)

 public:
  explicit QKWeakTarget(const std::shared_ptr<platform::UINavigationControllerDelegate>& delegate)
      : delegate_(delegate) {}
  static std::shared_ptr<QKWeakTarget> weakTargetWithDelegate(
      const std::shared_ptr<platform::UINavigationControllerDelegate>& delegate) {
    return std::make_shared<QKWeakTarget>(delegate);
  }

  std::shared_ptr<platform::UINavigationControllerDelegate> delegate() const {
    return delegate_.lock();
  }

 private:
  std::weak_ptr<platform::UINavigationControllerDelegate> delegate_;
};

// Holds a gesture-recognizer delegate weakly: the back swipe's delegate from
// before the navigation controller took its place.
class QKViewControllerDeleteTarget : public platform::Object {
  QK_OBJECT(QKViewControllerDeleteTarget)

 public:
  QKViewControllerDeleteTarget() = default;
  explicit QKViewControllerDeleteTarget(
      std::weak_ptr<platform::UIGestureRecognizerDelegate> delegate)
      : delegate_(std::move(delegate)) {}

  std::shared_ptr<platform::UIGestureRecognizerDelegate> delegate() const {
    return delegate_.lock();
  }
  void setDelegate(const std::shared_ptr<platform::UIGestureRecognizerDelegate>& delegate) {
    delegate_ = delegate;
  }

 private:
  std::weak_ptr<platform::UIGestureRecognizerDelegate> delegate_;
};

// With fewer than two screens: nothing, and nullptr. Otherwise the
// completion (when given) becomes the top screen's pop completion, which
// runs once that screen has disappeared, and the top is popped as asked and
// answered. Never asks navigationShouldPop.
std::shared_ptr<platform::UIViewController> qk_popViewControllerAnimated(
    platform::UINavigationController& navigation,
    bool animated,
    std::function<void()> completion);

// Where a plain navigation controller takes its push and pop animations
// from. Held weakly.
std::shared_ptr<platform::UINavigationControllerDelegate> qk_transitionDelegate(
    const platform::UINavigationController& navigation);
void qk_setTransitionDelegate(
    platform::UINavigationController& navigation,
    const std::shared_ptr<platform::UINavigationControllerDelegate>& delegate);

// A flag kept for the controller.
bool qk_presented(const platform::UINavigationController& navigation);
void qk_setPresented(platform::UINavigationController& navigation, bool presented);
