#pragma once

// Test support for the UI tests: a view controller that records its calls,
// a fixture that starts each test from a fresh application, and the user's
// hand: taps, gestures, row selection and typing.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "testing/ScopedOverride.h"

namespace qktest {

// Whether a finger can reach the view (UIView::isReachableByTouch).
inline bool canTouch(const platform::UIView& view) {
  return view.isReachableByTouch();
}

// A tap on the control: when it is enabled and a finger can reach it, the
// touch-down actions, then (highlighted in between) the touch-up-inside
// ones. Answers whether it was tapped.
inline bool tap(platform::UIControl& control) {
  if (!control.isEnabled() || !canTouch(control)) return false;
  auto keep = control.weak_from_this().lock();  // an action may drop the last owner
  control.setHighlighted(true);
  control.sendActionsForControlEvents(platform::UIControlEventTouchDown);
  control.setHighlighted(false);
  control.sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
  return true;
}
inline bool tap(const std::shared_ptr<platform::UIControl>& control) {
  return control && tap(*control);
}

// The user flips the switch: when it is enabled and a finger can reach it,
// it changes state, then sends its value-changed actions. Answers whether
// it was flipped.
inline bool tapSwitch(platform::UISwitch& control) {
  if (!control.isEnabled() || !canTouch(control)) return false;
  auto keep = control.weak_from_this().lock();
  control.setOn(!control.isOn(), true);
  control.sendActionsForControlEvents(platform::UIControlEventValueChanged);
  return true;
}
inline bool tapSwitch(const std::shared_ptr<platform::UISwitch>& control) {
  return control && tapSwitch(*control);
}

// The user taps a segment: when the control is enabled, a finger can reach
// it and the segment is not the selected one, it becomes selected and the
// control sends its value-changed actions. Answers whether it changed.
inline bool tapSegment(platform::UISegmentedControl& control, long index) {
  if (!control.isEnabled() || !canTouch(control)) return false;
  if (index < 0 || index >= control.numberOfSegments()) return false;
  if (index == control.selectedSegmentIndex()) return false;
  auto keep = control.weak_from_this().lock();
  control.setSelectedSegmentIndex(index);
  control.sendActionsForControlEvents(platform::UIControlEventValueChanged);
  return true;
}

// The user shakes the device. The motion goes to the first responder and up
// to its window; with no first responder in the window, to the window when
// it can become first responder. Answers whether the window took it.
inline bool shake(platform::UIWindow& window) {
  auto responder = platform::UIView::currentFirstResponder();
  bool inWindow = responder && responder->isDescendantOfView(&window);
  if (!inWindow && !window.canBecomeFirstResponder()) return false;
  auto keep = window.weak_from_this().lock();
  platform::UIEvent event(platform::UIEventType::Motion, platform::UIEventSubtype::MotionShake);
  window.motionBegan(platform::UIEventSubtype::MotionShake, &event);
  return true;
}
// The key window takes it; false when there is none.
inline bool shake() {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  return window && shake(*window);
}

namespace detail {

// Begins a gesture at `location` (the view's centre by default) when it may.
inline bool beginGesture(platform::UIGestureRecognizer& recognizer,
                         std::optional<platform::CGPoint> location) {
  auto view = recognizer.view();
  if (!view || !canTouch(*view)) return false;
  auto bounds = view->bounds();
  recognizer.setLocation(location.value_or(platform::CGPoint{bounds.midX(), bounds.midY()}));
  return recognizer.canBegin();
}

}  // namespace detail

// A recognised tap or swipe, a long press that begins and ends, or a pan that begins, moves by the
// translations in turn and ends. Answers whether the gesture was recognised:
// it is not when the recogniser is disabled, its view is out of reach or
// its delegate refuses.
inline bool fireGesture(platform::UIGestureRecognizer& recognizer,
                        std::optional<platform::CGPoint> location = std::nullopt,
                        const std::vector<platform::CGPoint>& panTranslations = {{0, 0}}) {
  using State = platform::UIGestureRecognizerState;
  // A pan deciding whether to begin sees the drag's first move, as under a finger.
  if (auto* pan = dynamic_cast<platform::UIPanGestureRecognizer*>(&recognizer);
      pan && !panTranslations.empty()) {
    pan->setTranslation(panTranslations.front(), nullptr);
  }
  if (!detail::beginGesture(recognizer, location)) return false;
  auto keep = recognizer.weak_from_this().lock();
  if (auto* pan = dynamic_cast<platform::UIPanGestureRecognizer*>(&recognizer)) {
    pan->setTranslation({0, 0}, nullptr);
    pan->setState(State::Began);
    for (const auto& translation : panTranslations) {
      if (pan->state() != State::Began && pan->state() != State::Changed) return false;
      pan->setTranslation(translation, nullptr);
      pan->setState(State::Changed);
    }
    if (pan->state() != State::Changed && pan->state() != State::Began) return false;
    pan->setState(State::Ended);
  } else if (dynamic_cast<platform::UILongPressGestureRecognizer*>(&recognizer)) {
    recognizer.setState(State::Began);
    if (recognizer.state() != State::Began) return false;  // disabled by an action
    recognizer.setState(State::Ended);
  } else {
    recognizer.setState(State::Ended);
  }
  return true;
}
inline bool fireGesture(const std::shared_ptr<platform::UIGestureRecognizer>& recognizer,
                        std::optional<platform::CGPoint> location = std::nullopt,
                        const std::vector<platform::CGPoint>& panTranslations = {{0, 0}}) {
  return recognizer && fireGesture(*recognizer, location, panTranslations);
}
// A swipe in a given direction: recognised only when the recogniser permits it.
inline bool fireSwipe(platform::UISwipeGestureRecognizer& swipe,
                      platform::UISwipeGestureRecognizerDirection direction) {
  if (!(swipe.direction() & direction)) return false;
  return fireGesture(swipe);
}

// The user taps a row: the delegate may redirect or refuse the selection,
// then the row is selected and the delegate told. Answers the selected row.
inline std::optional<platform::NSIndexPath> tapRow(platform::UITableView& table,
                                                   const platform::NSIndexPath& path) {
  if (!table.allowsSelection() || !canTouch(table)) return std::nullopt;
  if (path.section >= table.numberOfSections() ||
      path.row >= table.numberOfRowsInSection(path.section))
    return std::nullopt;
  auto keep = table.weak_from_this().lock();
  std::optional<platform::NSIndexPath> target = path;
  if (auto* delegate = table.delegate())
    target = delegate->tableViewWillSelectRowAtIndexPath(table, path);
  if (!target) return std::nullopt;
  auto previous = table.indexPathForSelectedRow();
  if (previous && previous != target) {
    table.deselectRowAtIndexPath(*previous, false);
    if (auto* delegate = table.delegate())
      delegate->tableViewDidDeselectRowAtIndexPath(table, *previous);
  }
  table.selectRowAtIndexPath(target, false, platform::UITableViewScrollPosition::None);
  if (auto* delegate = table.delegate()) delegate->tableViewDidSelectRowAtIndexPath(table, *target);
  return target;
}

// The user taps the field and types the text: answers whether the text
// went in (the field may refuse to begin editing, its delegate the change).
inline bool typeText(platform::UITextField& field, const std::string& text) {
  if (!field.isEditing() && (!canTouch(field) || !field.becomeFirstResponder())) return false;
  return field.insertText(text);
}

using CallLog = std::shared_ptr<std::vector<std::string>>;

// Records "name viewDidLoad", "name willAppear", "name didDisappear animated"...
class RecordingViewController : public platform::UIViewController {
  QK_OBJECT(RecordingViewController)

 public:
  RecordingViewController(std::string name, CallLog log)
      : name_(std::move(name)), log_(std::move(log)) {}

  void viewDidLoad() override { log_->push_back(name_ + " viewDidLoad"); }
  void viewWillAppear(bool animated) override { record("willAppear", animated); }
  void viewDidAppear(bool animated) override { record("didAppear", animated); }
  void viewWillDisappear(bool animated) override { record("willDisappear", animated); }
  void viewDidDisappear(bool animated) override { record("didDisappear", animated); }

 private:
  void record(const char* call, bool animated) {
    log_->push_back(name_ + " " + call + (animated ? " animated" : ""));
  }

  std::string name_;
  CallLog log_;
};

// The application's delegate as it is now, put back when the scope ends:
// a fixture's member, for a test that sets a delegate of its own.
inline ScopedOverride<std::shared_ptr<platform::UIApplicationDelegate>> applicationDelegateKept() {
  return {[] { return platform::UIApplication::sharedApplication().delegate(); },
          [](std::shared_ptr<platform::UIApplicationDelegate> delegate) {
            platform::UIApplication::sharedApplication().setDelegate(std::move(delegate));
          }};
}

class UITest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  std::shared_ptr<RecordingViewController> controller(const std::string& name) {
    return std::make_shared<RecordingViewController>(name, log_);
  }

  // A key window showing the root, the log cleared after.
  std::shared_ptr<platform::UIWindow> show(std::shared_ptr<platform::UIViewController> root) {
    auto window = std::make_shared<platform::UIWindow>();
    window->setRootViewController(std::move(root));
    window->makeKeyAndVisible();
    log_->clear();
    return window;
  }

  // The calls recorded since the last time, emptied.
  std::vector<std::string> calls() { return std::exchange(*log_, {}); }

 private:
  static void reset() {
    platform::MainQueue::shared().discardPending();
    platform::UIApplication::resetForTesting();
  }

  CallLog log_ = std::make_shared<std::vector<std::string>>();
};

using Calls = std::vector<std::string>;

}  // namespace qktest
