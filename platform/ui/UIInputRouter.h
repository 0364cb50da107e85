#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/UIRawInputTarget.h"
#include "platform/ui/UITouch.h"

namespace platform {

class UIControl;
class UIGestureRecognizer;
class UIPanGestureRecognizer;
class UITapGestureRecognizer;
class UITextField;
class UITouch;
class UIView;
class UIWindow;

// Turns a pointer and a keyboard on the key window into what a finger and
// the on-screen keyboard would do. A press, its moves and its release become
// a tap (on the deepest control, tap recogniser or row under the finger), a
// pan (the nearest pan recogniser or scroll view that can take the drag) or
// a long press (once the finger stayed still long enough, on the main
// queue's clock); a pan hears the pointer's speed as it would a finger's,
// in points a second on the same clock; the wheel scrolls the scroll view
// under the pointer (or turns a view that pages, UIView::scrollWheel); text goes to the first responder, Return ends its
// line and confirms an alert in front, Backspace deletes and
// Escape closes what lies over the screens (accessibilityPerformEscape) or
// goes back as the back button of the screen in front does; Left
// and Right stand for a swipe across the screen (Right for one to the left,
// which turns to the next page), reaching the swipe recognisers a stroke
// through the window's middle would, but not a row's. Points are in
// the window's coordinates. Main thread only; any backend (the SDL window,
// a test) feeds it. The view the press began on hears the touch's moves and
// its end (UIResponder), unless a recogniser that cancels touches takes it.
class UIInputRouter {
 public:
  // How far a finger may move before a press becomes a drag, in points.
  static constexpr CGFloat kDragSlop = 8;
  // Points scrolled per wheel notch.
  static constexpr CGFloat kWheelStep = 40;
  // How long a tap waits for the next one, when a recogniser of more taps
  // on the same spot may take them, before it recognises alone.
  static constexpr double kMultiTapSeconds = 0.3;

  UIInputRouter();
  ~UIInputRouter();
  UIInputRouter(const UIInputRouter&) = delete;
  UIInputRouter& operator=(const UIInputRouter&) = delete;

  // `clicks` counts the clicks of a double (or triple...) click as the
  // desktop counts them: a later one continues the first click's tap, so it
  // reaches only what that click pressed, the screen that was in front then
  // (a double tap there still counts) or a bar that stayed under the
  // pointer (its back button again). Where the first click showed another
  // screen or a sheet, the press and its release do nothing there.
  void press(const CGPoint& point, unsigned clicks = 1);
  void move(const CGPoint& point);
  void release(const CGPoint& point);
  // The finger left (the window lost the pointer): whatever was under way is
  // cancelled, nothing is tapped.
  void cancel();
  // Notches of the wheel: positive moves the content down (scrolls up).
  void wheel(const CGPoint& point, CGFloat notchesX, CGFloat notchesY);
  // The wheel with Ctrl held zooms, as two fingers would about the pointer:
  // the nearest pinch recogniser under it pinches by kWheelZoomStep a
  // notch (positive: in), else the nearest scroll view that zooms.
  static constexpr CGFloat kWheelZoomStep = 1.25;
  void zoomWheel(const CGPoint& point, CGFloat notches);

  // Typed text (UTF-8, from an input method or the keyboard).
  void text(const std::string& utf8);
  // An input method's composition so far (UTF-8): shown marked in the text
  // view being edited until the committed text comes.
  void composition(const std::string& utf8);
  // Keys that are not text. A page that takes raw input and was given the
  // keyboard in code (the first responder), else the one pressed last, gets
  // them, as it gets typed text; Escape then still goes back as everywhere
  // else, and the arrows reach nothing but such a page.
  using Key = UIRawInputTarget::Key;
  void key(Key key);
  // The desktop's own keys: Tab and Shift+Tab move between the text fields
  // and text views of the screen in front (and of a bar it put on the
  // window over itself), in reading order (top to bottom,
  // then left to right), round at the ends; the edit keys act on the text
  // being edited through the pasteboard. A page taking raw input keeps them
  // to itself, as it keeps typing: they reach it as its keys.
  enum class Shortcut { NextField, PreviousField, SelectAll, Copy, Cut, Paste };
  void shortcut(Shortcut shortcut);

  // The desktop's right click: what a long press does there. The nearest
  // long-press recogniser under the pointer that may begin begins and
  // ends, or a nearer view that answers the click itself
  // (UISecondaryClickTarget) takes it; where there is none, nothing happens
  // (no tap).
  void secondaryClick(const CGPoint& point);

  // Whether a finger is down.
  bool isPressed() const;
  // Whether typed text has somewhere to go besides a text field: the view
  // taking raw input that was pressed last.
  bool wantsRawText() const;

 private:
  struct Press;
  struct PendingTap;

  void beginDrag(const CGPoint& point, const CGPoint& velocity);
  void moveFocus(bool forward);
  // Return: the field's own, and on an alert in front its preferred button
  // (its one button besides the cancel one, or its only one).
  void returnOnAlert(const std::shared_ptr<UITextField>& field);
  void swipeAcrossTheScreen(unsigned long direction);
  // Hands the hit view the touch's next phase; nothing once it has ended
  // or was cancelled. The view's answer may end the press: callers look
  // again.
  static void tellHitView(Press& press, UITouchPhase phase);
  // After the pan's actions: a translation its handler set anew (to zero,
  // having moved its view by it) is where the next ones count from.
  void followPanReset(UIPanGestureRecognizer& pan, const CGPoint& given, const CGPoint& point);
  void beginLongPress(unsigned long serial);
  // Answers whether a recogniser took the tap from the hit view.
  bool finishTap(const CGPoint& point);
  void awaitFurtherTaps(const std::shared_ptr<UITapGestureRecognizer>& tap,
                        const std::shared_ptr<UITapGestureRecognizer>& awaited);

  std::unique_ptr<Press> press_;
  // A tap held back while a recogniser of more taps may still take it.
  std::unique_ptr<PendingTap> pending_;
  std::weak_ptr<UIView> rawPress_;  // the raw-input view under the button, while down
  std::weak_ptr<UIView> rawFocus_;  // the raw-input view pressed last
  // Whether the next click of a double click may go to the view now under
  // the pointer.
  bool continuesFirstClick(UIWindow& window, const std::shared_ptr<UIView>& hit) const;
  // The views under the last first click of a click or a double click (the
  // hit view first), and the view of the screen in front then.
  std::vector<std::weak_ptr<UIView>> firstClickChain_;
  std::weak_ptr<UIView> firstClickScreen_;
  unsigned long serial_ = 0;
  // The long-press timer runs only while the router lives.
  std::shared_ptr<int> life_ = std::make_shared<int>();
};

}  // namespace platform
