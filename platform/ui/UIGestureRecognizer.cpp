/*
 * Runs a gesture's actions as its state changes and decides whether a gesture may start at all.
 * setState is the centre: it stores the state, runs the actions for states that report, then
 * resets finished gestures to Possible. setEnabled goes through it to cancel, and subclasses hook
 * in through reset. The view and the delegate are held without owning them, so each use first
 * checks that they are still there.
 */
#include "platform/ui/UIGestureRecognizer.h"

#include <algorithm>

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIView.h"

namespace platform {

QK_CLASS(UIGestureRecognizer, Object);
QK_CLASS(UITapGestureRecognizer, UIGestureRecognizer);
QK_CLASS(UILongPressGestureRecognizer, UIGestureRecognizer);
QK_CLASS(UIPanGestureRecognizer, UIGestureRecognizer);
QK_CLASS(UISwipeGestureRecognizer, UIGestureRecognizer);
QK_CLASS(UIPinchGestureRecognizer, UIGestureRecognizer);

// With a null target the action is tied to no object's lifetime.
UIGestureRecognizer::UIGestureRecognizer(Action action) {
  addTarget(nullptr, std::move(action));
}

void UIGestureRecognizer::addTarget(const std::shared_ptr<Object>& target, Action action) {
  actions_.add(target, std::move(action));
}

void UIGestureRecognizer::removeTarget(const Object* target) {
  actions_.remove(target);
}

std::shared_ptr<UIView> UIGestureRecognizer::view() const {
  return view_.lock();
}

// The lock ends with this call, so the pointer is good only while somebody else owns the delegate.
// canBegin and requiresFailureOf hold their own lock instead.
UIGestureRecognizerDelegate* UIGestureRecognizer::delegate() const {
  return delegate_.lock().get();
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
  state_ = state;
  bool reports =
      state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Changed ||
      state == UIGestureRecognizerState::Ended || state == UIGestureRecognizerState::Cancelled;
  if (reports) {
    // An action may drop the last owner of this one.
    auto keep = weak_from_this().lock();
    actions_.run(TargetActionList<Action>::kAllEvents, *this);
  }
  // Reads the member, not the parameter, because an action may have changed it. If an action
  // disables the recogniser during Changed, a nested call cancels, resets and returns to Possible,
  // and this outer call then has nothing left to finish.
  if (state_ == UIGestureRecognizerState::Ended || state_ == UIGestureRecognizerState::Cancelled ||
      state_ == UIGestureRecognizerState::Failed) {
    // Comes after the actions, so they can still read the final gesture data. Failed gets here
    // without having run them.
    reset();
    state_ = UIGestureRecognizerState::Possible;
  }
}

void UIGestureRecognizer::setEnabled(bool enabled) {
  enabled_ = enabled;
  // In Possible there is no gesture under way, so disabling then reports nothing.
  if (!enabled &&
      (state_ == UIGestureRecognizerState::Began || state_ == UIGestureRecognizerState::Changed)) {
    setState(UIGestureRecognizerState::Cancelled);
  }
}

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const {
  UIView* own = view_.get();
  // Without a view there is nothing to convert from, and the location is returned as it was set.
  if (!own) return location_;
  return own->convertPointToView(location_, view);
}

// The order matters to those asked: the recogniser and its view come first, then the delegate
// about the touch, and only if it accepts that, about beginning. The first refusal ends it.
bool UIGestureRecognizer::canBegin() {
  UIView* own = view_.get();
  if (!enabled_ || !own || !own->isReachableByTouch()) return false;
  if (!own->gestureRecognizerShouldBegin(*this)) return false;
  auto delegate = delegate_.lock();
  if (!delegate) return true;
  UITouch touch(std::static_pointer_cast<UIView>(own->weak_from_this().lock()), location_);
  return delegate->gestureRecognizerShouldReceiveTouch(*this, touch) &&
         delegate->gestureRecognizerShouldBegin(*this);
}

// A recogniser never waits for itself. The link set by requireGestureRecognizerToFail is checked
// before the delegate, and a linked recogniser that has gone matches nothing.
bool UIGestureRecognizer::requiresFailureOf(UIGestureRecognizer& other) {
  if (&other == this) return false;
  if (requiredToFail_.lock().get() == &other) return true;
  auto delegate = delegate_.lock();
  return delegate && delegate->gestureRecognizerShouldRequireFailureOfGestureRecognizer(*this, other);
}

CGPoint UIPanGestureRecognizer::translationInView(const UIView*) const {
  return translation_;
}

void UIPanGestureRecognizer::setTranslation(const CGPoint& translation, const UIView*) {
  translation_ = translation;
}

CGPoint UIPanGestureRecognizer::velocityInView(const UIView*) const {
  return velocity_;
}

// Called by setState once the actions have run, so the next gesture starts from zero.
void UIPanGestureRecognizer::reset() {
  translation_ = {};
  velocity_ = {};
}

}  // namespace platform
