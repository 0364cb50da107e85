#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/BackLink.h"
#include "platform/ui/TargetActionList.h"

namespace platform {

class UIGestureRecognizer;
class UITouch;
class UIView;

enum class UIGestureRecognizerState {
  Possible = 0,
  Began = 1,
  Changed = 2,
  Ended = 3,
  Cancelled = 4,
  Failed = 5,
  Recognized = Ended,
};

// Every member is optional; the defaults answer as if there were no delegate.
class UIGestureRecognizerDelegate {
 public:
  virtual ~UIGestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer&) { return true; }
  virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, const UITouch&) {
    return true;
  }
  virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
      UIGestureRecognizer&,
      UIGestureRecognizer&) {
    return false;
  }
  // True: the first waits for the other to fail, and fails when the other
  // recognises the same touches.
  virtual bool gestureRecognizerShouldRequireFailureOfGestureRecognizer(UIGestureRecognizer&,
                                                                        UIGestureRecognizer&) {
    return false;
  }
};

// Turns touches on its view into a gesture. Headless, nothing touches the
// screen: tests drive a recogniser through its states (see
// testing/UITestSupport.h), and each move to Began, Changed, Ended or
// Cancelled runs the actions. Ended, Cancelled and Failed go back to Possible
// after the actions, as the platform does at the end of the event.
class UIGestureRecognizer : public Object {
  QK_OBJECT(UIGestureRecognizer)

 public:
  using Action = std::function<void(UIGestureRecognizer& recognizer)>;

  UIGestureRecognizer() = default;
  explicit UIGestureRecognizer(Action action);

  // A target held weakly: its actions stop when it goes. nullptr: always.
  void addTarget(const std::shared_ptr<Object>& target, Action action);
  void removeTarget(const Object* target);

  UIGestureRecognizerState state() const { return state_; }
  // For the recogniser's own logic and its drivers: runs the actions when
  // the state is one that reports.
  void setState(UIGestureRecognizerState state);

  bool isEnabled() const { return enabled_; }
  // Disabling cancels a gesture under way.
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

  // The view it is attached to (none while that view is being made).
  std::shared_ptr<UIView> view() const;
  UIGestureRecognizerDelegate* delegate() const;
  // The same, for keeping it weakly elsewhere.
  const std::weak_ptr<UIGestureRecognizerDelegate>& weakDelegate() const { return delegate_; }
  // Held weakly.
  void setDelegate(const std::shared_ptr<UIGestureRecognizerDelegate>& delegate) {
    delegate_ = delegate;
  }

  // Where the gesture is, in the given view's coordinates (nullptr: the
  // root's); the location is set in the recogniser's view's coordinates.
  CGPoint locationInView(const UIView* view) const;
  void setLocation(const CGPoint& locationInOwnView) { location_ = locationInOwnView; }
  unsigned long numberOfTouches() const { return numberOfTouches_; }
  void setNumberOfTouches(unsigned long count) { numberOfTouches_ = count; }

  // Whether a gesture may start now: enabled, on a view that is visible
  // and takes touches all the way up, and the delegate agrees.
  bool canBegin();
  // Whether this one may recognise only once `other` has failed, as its
  // delegate says.
  bool requiresFailureOf(UIGestureRecognizer& other);
  // This one recognises only once `other` has failed, whatever the delegate says.
  void requireGestureRecognizerToFail(const std::shared_ptr<UIGestureRecognizer>& other) {
    requiredToFail_ = other;
  }

  // Short kind name for descriptions: "tap", "pan"...
  virtual const char* kind() const { return "gesture"; }

 protected:
  // After Ended, Cancelled or Failed: a subclass clears its gesture data.
  virtual void reset() {}

 private:
  std::weak_ptr<UIGestureRecognizer> requiredToFail_;

  friend class UIView;

  TargetActionList<Action> actions_;
  BackLink<UIView> view_;
  std::weak_ptr<UIGestureRecognizerDelegate> delegate_;
  UIGestureRecognizerState state_ = UIGestureRecognizerState::Possible;
  CGPoint location_;
  unsigned long numberOfTouches_ = 1;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
};

}  // namespace platform
