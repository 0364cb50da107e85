#include "platform/ui/UIInputRouter.h"

#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIAlertView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIControl.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIRawInputTarget.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UISecondaryClickTarget.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UISwipeGestureRecognizer.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UITouch.h"
#include "platform/ui/UIWindow.h"

namespace platform {

namespace {

using ViewPtr = std::shared_ptr<UIView>;

// The hit view and its ancestors, the hit view first.
std::vector<ViewPtr> chainOf(const ViewPtr& hit) {
  std::vector<ViewPtr> chain;
  for (ViewPtr view = hit; view; view = view->superview()) chain.push_back(view);
  return chain;
}

CGPoint inView(const UIView& view, const CGPoint& windowPoint) {
  return view.convertPointFromView(windowPoint, nullptr);
}

template <class Recognizer>
std::shared_ptr<Recognizer> recognizerOf(const UIView& view) {
  for (const auto& recognizer : view.gestureRecognizers()) {
    auto found = std::dynamic_pointer_cast<Recognizer>(recognizer);
    if (found && found->isEnabled()) return found;
  }
  return nullptr;
}

// The first tap recogniser under the finger that `tap` must wait for to
// fail and that recognises this tap; none when `tap` may go ahead.
std::shared_ptr<UITapGestureRecognizer> requiredTapBefore(UITapGestureRecognizer& tap,
                                                          const std::vector<ViewPtr>& chain,
                                                          const CGPoint& point) {
  for (const auto& view : chain) {
    for (const auto& recognizer : view->gestureRecognizers()) {
      auto other = std::dynamic_pointer_cast<UITapGestureRecognizer>(recognizer);
      if (!other || other.get() == &tap || !other->isEnabled() || !tap.requiresFailureOf(*other))
        continue;
      other->setLocation(inView(*view, point));
      if (other->canBegin()) return other;
    }
  }
  return nullptr;
}

bool reporting(UIGestureRecognizerState state) {
  return state == UIGestureRecognizerState::Began || state == UIGestureRecognizerState::Changed;
}

// Whether a scroll view has room to move along the drag's main axis.
bool canScroll(UIScrollView& scroll, const CGPoint& delta) {
  if (!scroll.isScrollEnabled()) return false;
  const bool vertical = std::abs(delta.y) >= std::abs(delta.x);
  const CGSize size = scroll.bounds().size;
  const UIEdgeInsets& inset = scroll.contentInset();
  if (vertical) {
    return scroll.alwaysBounceVertical() ||
           scroll.contentSize().height + inset.top + inset.bottom > size.height;
  }
  return scroll.alwaysBounceHorizontal() ||
         scroll.contentSize().width + inset.left + inset.right > size.width;
}

void tapControl(UIControl& control, const CGPoint& point) {
  if (auto* toggle = dynamic_cast<UISwitch*>(&control)) {
    toggle->setOn(!toggle->isOn(), true);
    control.sendActionsForControlEvents(UIControlEventValueChanged);
  } else if (auto* segments = dynamic_cast<UISegmentedControl*>(&control)) {
    const long index = segments->segmentIndexAtPoint(point);
    if (index != UISegmentedControl::kNoSegment && index != segments->selectedSegmentIndex()) {
      segments->setSelectedSegmentIndex(index);
      control.sendActionsForControlEvents(UIControlEventValueChanged);
    }
  } else if (auto* field = dynamic_cast<UITextField*>(&control)) {
    if (!field->isEditing()) field->becomeFirstResponder();
  }
  control.sendActionsForControlEvents(UIControlEventTouchUpInside);
}

// The back button of the front-most navigation bar a finger can reach.
std::shared_ptr<UIButton> reachableBackButton(const ViewPtr& view) {
  if (!view || view->isHidden()) return nullptr;
  const auto& subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto found = reachableBackButton(*it)) return found;
  }
  if (auto* bar = dynamic_cast<UINavigationBar*>(view.get())) {
    auto button = bar->backButton();
    if (button && button->isEnabled() && button->isReachableByTouch()) return button;
  }
  return nullptr;
}

// The screen in front: the last presented one, else the root.
std::shared_ptr<UIViewController> frontScreen(std::shared_ptr<UIViewController> screen) {
  while (screen && screen->presentedViewController()) screen = screen->presentedViewController();
  return screen;
}

// The navigation controller of what is in front: the last presented screen,
// a tab bar's selected tab.
std::shared_ptr<UINavigationController> frontNavigation(std::shared_ptr<UIViewController> screen) {
  while (screen) {
    if (auto presented = screen->presentedViewController()) {
      screen = presented;
    } else if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(screen)) {
      screen = tabs->selectedViewController();
      if (!screen) return nullptr;
      if (!screen->presentedViewController() &&
          !std::dynamic_pointer_cast<UITabBarController>(screen)) {
        break;
      }
    } else {
      break;
    }
  }
  if (!screen) return nullptr;
  if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(screen))
    return navigation;
  return screen->navigationController();
}

// What a person sees in front, back to front: the front screen's view, then
// what sits on the window over it (a bar the screen put there); the whole
// window when the front screen is not on it.
std::vector<ViewPtr> frontLayers(UIWindow& window) {
  auto self = std::static_pointer_cast<UIView>(window.weak_from_this().lock());
  auto front = frontScreen(window.rootViewController());
  ViewPtr view = front ? front->viewIfLoaded() : nullptr;
  if (!view || view->window().get() != &window) return {self};
  ViewPtr top = view;
  while (top->superview() && top->superview() != self) top = top->superview();
  std::vector<ViewPtr> layers{view};
  const auto& onWindow = window.subviews();
  auto at = std::find(onWindow.begin(), onWindow.end(), top);
  if (at != onWindow.end()) layers.insert(layers.end(), at + 1, onWindow.end());
  return layers;
}

// The view of the screen a person sees in front: the last presented
// screen's, through a tab bar's selected tab and a navigation controller's
// top screen.
ViewPtr screenViewInFront(UIWindow& window) {
  auto screen = window.rootViewController();
  while (screen) {
    std::shared_ptr<UIViewController> next = screen->presentedViewController();
    if (!next) {
      if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(screen)) {
        next = tabs->selectedViewController();
      } else if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(screen)) {
        next = navigation->topViewController();
      }
    }
    if (!next || next == screen) break;
    screen = next;
  }
  return screen ? screen->viewIfLoaded() : nullptr;
}

}  // namespace

// One finger from press to release.
struct UIInputRouter::Press {
  unsigned long serial = 0;
  CGPoint start;
  CGPoint last;
  ViewPtr hit;
  std::shared_ptr<UITouch> touch;
  std::vector<ViewPtr> chain;
  // The deepest enabled control under the finger, highlighted while pressed.
  std::shared_ptr<UIControl> control;
  std::shared_ptr<UILongPressGestureRecognizer> longPress;
  bool longPressed = false;
  bool dragging = false;
  // The hit view has heard the touch end or be cancelled.
  bool touchOver = false;
  std::shared_ptr<UIPanGestureRecognizer> pan;
  // Where the pan's translation counts from: the press, or where its
  // handler last set it (a handler that moves a view resets it to zero).
  CGPoint panOrigin;
  // When the pointer was pressed or last moved, on the main queue's clock:
  // what the pan's velocity is measured by.
  Clock::time_point lastMoveAt;
};

namespace {

// A screen samples a finger once a frame: a pointer's moves closer together
// than that are measured over a frame, so that moves sent at once do not
// make an endless speed.
constexpr double kVelocitySampleSeconds = 1.0 / 60;
// A pointer that rested this long before it was released lets go still.
constexpr double kRestSeconds = 0.1;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

struct UIInputRouter::PendingTap {
  unsigned long serial = 0;
  std::weak_ptr<UITapGestureRecognizer> tap;
  std::weak_ptr<UITapGestureRecognizer> awaited;
  unsigned long taps = 1;
};

UIInputRouter::UIInputRouter() = default;
UIInputRouter::~UIInputRouter() = default;

void UIInputRouter::followPanReset(UIPanGestureRecognizer& pan, const CGPoint& given, const CGPoint& point) {
  if (!press_ || !reporting(pan.state())) return;
  const CGPoint now = pan.translationInView(nullptr);
  if (now != given) press_->panOrigin = {point.x - now.x, point.y - now.y};
}

void UIInputRouter::tellHitView(Press& press, UITouchPhase phase) {
  if (press.touchOver || !press.hit) return;
  // Held: the view's answer may end the press and drop its state.
  auto hit = press.hit;
  auto touch = press.touch;
  touch->setPhase(phase);
  UIEvent event({touch});
  switch (phase) {
    case UITouchPhase::Moved:
      hit->touchesMoved(&event);
      break;
    case UITouchPhase::Ended:
      press.touchOver = true;
      hit->touchesEnded(&event);
      break;
    case UITouchPhase::Cancelled:
      press.touchOver = true;
      hit->touchesCancelled(&event);
      break;
    default:
      break;
  }
}

namespace {

// The view under the point that takes raw input, if any.
std::pair<ViewPtr, UIRawInputTarget*> rawTargetOf(ViewPtr view) {
  for (; view; view = view->superview()) {
    auto* target = dynamic_cast<UIRawInputTarget*>(view.get());
    if (target && target->takesRawInput()) return {view, target};
  }
  return {nullptr, nullptr};
}

UIRawInputTarget* rawTargetIn(const std::weak_ptr<UIView>& weak, ViewPtr& keep) {
  keep = weak.lock();
  // A page no longer on screen keeps nothing of the keyboard.
  if (keep && !keep->window()) keep.reset();
  auto* target = keep ? dynamic_cast<UIRawInputTarget*>(keep.get()) : nullptr;
  return target && target->takesRawInput() ? target : nullptr;
}

// The page that has the keyboard: the one given it in code (the first
// responder), else the one pressed last.
UIRawInputTarget* keyboardPageIn(const std::weak_ptr<UIView>& pressed, ViewPtr& keep) {
  if (auto* given = rawTargetIn(UIView::currentFirstResponder(), keep)) return given;
  return rawTargetIn(pressed, keep);
}

}  // namespace

bool UIInputRouter::isPressed() const {
  return press_ != nullptr || !rawPress_.expired();
}

bool UIInputRouter::wantsRawText() const {
  ViewPtr keep;
  return keyboardPageIn(rawFocus_, keep) != nullptr;
}

bool UIInputRouter::continuesFirstClick(UIWindow& window, const ViewPtr& hit) const {
  if (!hit || firstClickChain_.empty()) return false;
  if (hit == firstClickChain_.front().lock()) return true;
  const ViewPtr screen = screenViewInFront(window);
  if (screen && screen == firstClickScreen_.lock() && hit->isDescendantOfView(screen.get()))
    return true;
  // Else only what stayed under the pointer beside the screens: the bar
  // whose back button the first click pressed.
  for (ViewPtr view = hit; view && view.get() != &window; view = view->superview()) {
    for (const auto& was : firstClickChain_) {
      if (was.lock() != view) continue;
      return !screen || (screen != view && !screen->isDescendantOfView(view.get()));
    }
  }
  return false;
}

void UIInputRouter::press(const CGPoint& point, unsigned clicks) {
  if (press_) cancel();
  auto window = UIApplication::sharedApplication().keyWindow();
  if (!window) return;
  window->layoutIfNeeded();
  ViewPtr hit = window->hitTest(point, nullptr);
  const std::vector<ViewPtr> chain = chainOf(hit);
  if (clicks > 1) {
    // The next click of a double click belongs to the first one's tap: a
    // screen it opened takes nothing from it.
    if (!continuesFirstClick(*window, hit)) return;
  } else {
    firstClickChain_.assign(chain.begin(), chain.end());
    firstClickScreen_ = screenViewInFront(*window);
  }
  if (!hit) return;
  if (auto [view, target] = rawTargetOf(hit); target) {
    rawPress_ = rawFocus_ = view;
    // The page takes the keyboard from the field that had it.
    if (auto responder = UIView::currentFirstResponder()) (void)responder->resignFirstResponder();
    target->rawPointer(UIRawInputTarget::Phase::Press, inView(*view, point));
    return;
  }
  // The page keeps the keyboard while the person works its bars and
  // buttons, as a phone's page does (a page given it in code too, though
  // the touch may end the editing); a text field pressed takes it.
  if (ViewPtr given; rawTargetIn(UIView::currentFirstResponder(), given)) rawFocus_ = given;
  for (ViewPtr view = hit; view; view = view->superview()) {
    if (std::dynamic_pointer_cast<UITextField>(view) || std::dynamic_pointer_cast<UITextView>(view)) {
      rawFocus_.reset();
      break;
    }
  }
  auto state = std::make_unique<Press>();
  state->serial = ++serial_;
  state->start = state->last = point;
  state->lastMoveAt = mainQueueNow();
  state->hit = hit;
  state->chain = chain;
  state->touch = std::make_shared<UITouch>(hit, inView(*hit, point));
  for (const auto& view : state->chain) {
    if (!state->control) {
      if (auto control = std::dynamic_pointer_cast<UIControl>(view)) {
        if (control->isEnabled()) state->control = control;
      }
    }
    if (!state->longPress) state->longPress = recognizerOf<UILongPressGestureRecognizer>(*view);
  }
  press_ = std::move(state);

  UIEvent event({press_->touch});
  hit->touchesBegan(&event);
  if (!press_) return;  // the touch handling pressed again or cancelled
  if (auto control = press_->control) {
    control->setHighlighted(true);
    control->sendActionsForControlEvents(UIControlEventTouchDown);
  }
  if (press_ && press_->longPress) {
    const unsigned long serial = press_->serial;
    const auto delay = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(press_->longPress->minimumPressDuration()));
    std::weak_ptr<int> alive = life_;
    MainQueue::shared().after(delay, [this, alive, serial] {
      if (alive.lock()) beginLongPress(serial);
    });
  }
}

void UIInputRouter::beginLongPress(unsigned long serial) {
  // A later press or a drag has taken over.
  if (!press_ || press_->serial != serial || press_->dragging || press_->longPressed) return;
  auto recognizer = press_->longPress;
  auto view = recognizer->view();
  if (!view) return;
  recognizer->setLocation(inView(*view, press_->last));
  if (!recognizer->canBegin()) return;
  press_->longPressed = true;
  if (auto control = press_->control) {
    control->setHighlighted(false);
    control->sendActionsForControlEvents(UIControlEventTouchCancel);
    if (press_) press_->control = nullptr;
  }
  if (recognizer->cancelsTouchesInView()) {
    tellHitView(*press_, UITouchPhase::Cancelled);
    if (!press_ || press_->serial != serial) return;
  }
  recognizer->setState(UIGestureRecognizerState::Began);
}

void UIInputRouter::move(const CGPoint& point) {
  ViewPtr raw;
  if (auto* target = rawTargetIn(rawPress_, raw)) {
    return target->rawPointer(UIRawInputTarget::Phase::Move, inView(*raw, point));
  }
  if (!press_) return;
  const CGPoint previous = press_->last;
  const Clock::time_point now = mainQueueNow();
  const double elapsed = std::max(secondsBetween(press_->lastMoveAt, now), kVelocitySampleSeconds);
  const CGPoint velocity{(point.x - previous.x) / elapsed, (point.y - previous.y) / elapsed};
  press_->last = point;
  press_->lastMoveAt = now;
  if (!press_->touchOver) press_->touch->setPhase(UITouchPhase::Moved);
  if (press_->hit) press_->touch->setLocation(inView(*press_->hit, point));
  const CGPoint delta{point.x - press_->start.x, point.y - press_->start.y};
  if (press_->longPressed) {
    auto recognizer = press_->longPress;
    if (auto view = recognizer->view()) recognizer->setLocation(inView(*view, point));
    if (reporting(recognizer->state())) recognizer->setState(UIGestureRecognizerState::Changed);
    if (press_) tellHitView(*press_, UITouchPhase::Moved);
    return;
  }
  if (!press_->dragging && std::hypot(delta.x, delta.y) >= kDragSlop) {
    beginDrag(point, velocity);
    if (!press_) return;
  }
  // Nothing once a pan took the touch.
  tellHitView(*press_, UITouchPhase::Moved);
  if (!press_) return;
  if (auto pan = press_->pan) {
    if (!reporting(pan->state())) return;  // an action ended it
    if (auto view = pan->view()) pan->setLocation(inView(*view, point));
    const CGPoint translation{point.x - press_->panOrigin.x, point.y - press_->panOrigin.y};
    pan->setTranslation(translation, nullptr);
    pan->setVelocity(velocity);
    pan->setState(UIGestureRecognizerState::Changed);
    followPanReset(*pan, translation, point);
  }
}

void UIInputRouter::beginDrag(const CGPoint& point, const CGPoint& velocity) {
  press_->dragging = true;
  // A drag is no tap: the control lets go, as a scroll view's touch does.
  if (auto control = press_->control) {
    press_->control = nullptr;
    control->setHighlighted(false);
    control->sendActionsForControlEvents(UIControlEventTouchCancel);
    if (!press_) return;
  }
  const CGPoint delta{point.x - press_->start.x, point.y - press_->start.y};
  for (const auto& view : press_->chain) {
    std::shared_ptr<UIPanGestureRecognizer> pan;
    if (auto* scroll = dynamic_cast<UIScrollView*>(view.get())) {
      if (canScroll(*scroll, delta)) pan = scroll->panGestureRecognizer();
    } else {
      pan = recognizerOf<UIPanGestureRecognizer>(*view);
    }
    if (!pan || !pan->isEnabled()) continue;
    pan->setLocation(inView(*view, press_->start));
    // As a finger's: a recogniser deciding whether to begin sees how far and
    // which way the drag has gone (a row's swipe takes only sideways ones).
    pan->setTranslation(delta, nullptr);
    if (!pan->canBegin()) continue;
    press_->pan = pan;
    pan->setTranslation({0, 0}, nullptr);
    if (pan->cancelsTouchesInView()) {
      const unsigned long serial = press_->serial;
      tellHitView(*press_, UITouchPhase::Cancelled);
      if (!press_ || press_->serial != serial) return;
    }
    press_->panOrigin = press_->start;
    pan->setVelocity(velocity);
    pan->setState(UIGestureRecognizerState::Began);
    followPanReset(*pan, {0, 0}, point);
    return;
  }
}

void UIInputRouter::release(const CGPoint& point) {
  ViewPtr raw;
  if (auto* target = rawTargetIn(rawPress_, raw)) {
    rawPress_.reset();
    return target->rawPointer(UIRawInputTarget::Phase::Release, inView(*raw, point));
  }
  rawPress_.reset();
  if (!press_) return;
  if (point != press_->last) move(point);
  if (!press_) return;
  std::unique_ptr<Press> ended = std::move(press_);
  if (!ended->touchOver) ended->touch->setPhase(UITouchPhase::Ended);
  if (ended->longPressed) {
    if (reporting(ended->longPress->state()))
      ended->longPress->setState(UIGestureRecognizerState::Ended);
    tellHitView(*ended, UITouchPhase::Ended);
    return;
  }
  if (ended->dragging) {
    if (ended->pan) {
      if (secondsBetween(ended->lastMoveAt, mainQueueNow()) >= kRestSeconds) ended->pan->setVelocity({0, 0});
      if (reporting(ended->pan->state())) ended->pan->setState(UIGestureRecognizerState::Ended);
      tellHitView(*ended, UITouchPhase::Ended);
      return;
    }
    // No pan took the stroke: a quick one in a permitted direction is a swipe.
    const CGPoint delta{point.x - ended->start.x, point.y - ended->start.y};
    UISwipeGestureRecognizerDirection direction =
        std::abs(delta.x) >= std::abs(delta.y)
            ? (delta.x > 0 ? UISwipeGestureRecognizerDirectionRight
                           : UISwipeGestureRecognizerDirectionLeft)
            : (delta.y > 0 ? UISwipeGestureRecognizerDirectionDown
                           : UISwipeGestureRecognizerDirectionUp);
    for (const auto& view : ended->chain) {
      auto swipe = recognizerOf<UISwipeGestureRecognizer>(*view);
      if (!swipe || !(swipe->direction() & direction)) continue;
      swipe->setLocation(inView(*view, ended->start));
      if (!swipe->canBegin()) continue;
      swipe->setState(UIGestureRecognizerState::Ended);
      tellHitView(*ended, swipe->cancelsTouchesInView() ? UITouchPhase::Cancelled : UITouchPhase::Ended);
      return;
    }
    tellHitView(*ended, UITouchPhase::Ended);
    return;
  }
  press_ = std::move(ended);
  const bool taken = finishTap(point);
  ended = std::move(press_);
  if (ended) tellHitView(*ended, taken ? UITouchPhase::Cancelled : UITouchPhase::Ended);
}

// The deepest of the control, a tap recogniser and a row under the finger
// takes the tap.
void UIInputRouter::awaitFurtherTaps(const std::shared_ptr<UITapGestureRecognizer>& tap,
                                     const std::shared_ptr<UITapGestureRecognizer>& awaited) {
  if (pending_ && pending_->awaited.lock() == awaited) {
    if (++pending_->taps >= awaited->numberOfTapsRequired()) {
      pending_.reset();
      awaited->setState(UIGestureRecognizerState::Ended);
    }
    return;
  }
  pending_ = std::make_unique<PendingTap>();
  pending_->serial = ++serial_;
  pending_->tap = tap;
  pending_->awaited = awaited;
  const unsigned long serial = pending_->serial;
  const auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kMultiTapSeconds));
  std::weak_ptr<int> alive = life_;
  MainQueue::shared().after(delay, [this, alive, serial] {
    if (!alive.lock() || !pending_ || pending_->serial != serial) return;
    auto single = pending_->tap.lock();
    pending_.reset();
    if (single && single->canBegin()) single->setState(UIGestureRecognizerState::Ended);
  });
}

bool UIInputRouter::finishTap(const CGPoint& point) {
  auto keep = press_->chain;
  auto control = press_->control;
  for (const auto& view : press_->chain) {
    if (control && view == control) {
      control->setHighlighted(false);
      const CGPoint local = inView(*control, point);
      if (control->pointInside(local, nullptr)) {
        tapControl(*control, local);
      } else {
        control->sendActionsForControlEvents(UIControlEventTouchUpOutside);
      }
      return false;
    }
    if (auto tap = recognizerOf<UITapGestureRecognizer>(*view)) {
      tap->setLocation(inView(*view, point));
      if (tap->canBegin()) {
        if (control) control->setHighlighted(false);
        // A recogniser this one must wait for takes the tap when it can;
        // this one fails then. One that wants more taps takes them only
        // when they come in time; until then this one waits.
        // A tap held back for more is taken from the view all the same:
        // one of the two recognises it.
        if (auto first = requiredTapBefore(*tap, press_->chain, point)) {
          if (first->numberOfTapsRequired() > tap->numberOfTapsRequired()) {
            awaitFurtherTaps(tap, first);
            return tap->cancelsTouchesInView() || first->cancelsTouchesInView();
          }
          tap = first;
        }
        pending_.reset();
        const bool cancels = tap->cancelsTouchesInView();
        tap->setState(UIGestureRecognizerState::Ended);
        return cancels;
      }
    }
    if (auto* cell = dynamic_cast<UITableViewCell*>(view.get())) {
      for (auto up = view->superview(); up; up = up->superview()) {
        if (auto* table = dynamic_cast<UITableView*>(up.get())) {
          if (auto path = table->indexPathForCell(*cell)) table->selectRowByTouch(*path);
          return false;
        }
      }
    }
    if (auto* cell = dynamic_cast<UICollectionViewCell*>(view.get())) {
      for (auto up = view->superview(); up; up = up->superview()) {
        if (auto* collection = dynamic_cast<UICollectionView*>(up.get())) {
          if (auto path = collection->indexPathForCell(*cell)) collection->selectItemByTouch(*path);
          return false;
        }
      }
    }
    if (auto* textView = dynamic_cast<UITextView*>(view.get())) {
      if (textView->isEditable() && !textView->isFirstResponder()) textView->becomeFirstResponder();
      return false;
    }
  }
  return false;
}

void UIInputRouter::cancel() {
  if (!press_) return;
  std::unique_ptr<Press> ended = std::move(press_);
  if (ended->control) {
    ended->control->setHighlighted(false);
    ended->control->sendActionsForControlEvents(UIControlEventTouchCancel);
  }
  for (UIGestureRecognizer* recognizer :
       {static_cast<UIGestureRecognizer*>(ended->pan.get()),
        static_cast<UIGestureRecognizer*>(ended->longPressed ? ended->longPress.get() : nullptr)}) {
    if (recognizer && reporting(recognizer->state()))
      recognizer->setState(UIGestureRecognizerState::Cancelled);
  }
  tellHitView(*ended, UITouchPhase::Cancelled);
}

void UIInputRouter::secondaryClick(const CGPoint& point) {
  if (isPressed()) return;
  auto window = UIApplication::sharedApplication().keyWindow();
  if (!window) return;
  window->layoutIfNeeded();
  ViewPtr hit = window->hitTest(point, nullptr);
  if (!hit || rawTargetOf(hit).second) return;
  for (const auto& view : chainOf(hit)) {
    auto longPress = recognizerOf<UILongPressGestureRecognizer>(*view);
    if (!longPress) {
      auto* target = dynamic_cast<UISecondaryClickTarget*>(view.get());
      if (target && target->performSecondaryClick()) return;
      continue;
    }
    longPress->setLocation(inView(*view, point));
    if (!longPress->canBegin()) return;
    longPress->setState(UIGestureRecognizerState::Began);
    if (reporting(longPress->state())) longPress->setState(UIGestureRecognizerState::Ended);
    return;
  }
}

void UIInputRouter::swipeAcrossTheScreen(unsigned long direction) {
  auto window = UIApplication::sharedApplication().keyWindow();
  if (!window) return;
  window->layoutIfNeeded();
  const CGRect bounds = window->bounds();
  const CGPoint middle{bounds.midX(), bounds.midY()};
  auto chain = chainOf(window->hitTest(middle, nullptr));
  // A row's swipe is about that row, which a key does not name: only what
  // holds the rows may take it.
  auto cell = std::find_if(chain.rbegin(), chain.rend(), [](const ViewPtr& view) {
    return dynamic_cast<UITableViewCell*>(view.get()) ||
           dynamic_cast<UICollectionViewCell*>(view.get());
  });
  if (cell != chain.rend()) chain.erase(chain.begin(), cell.base());
  for (const auto& view : chain) {
    // One swipe recogniser a view reaches a stroke, as with the pointer.
    auto swipe = recognizerOf<UISwipeGestureRecognizer>(*view);
    if (!swipe || !(swipe->direction() & direction)) continue;
    swipe->setLocation(inView(*view, middle));
    if (!swipe->canBegin()) continue;
    swipe->setState(UIGestureRecognizerState::Ended);
    return;
  }
}

void UIInputRouter::wheel(const CGPoint& point, CGFloat notchesX, CGFloat notchesY) {
  auto window = UIApplication::sharedApplication().keyWindow();
  if (!window || (notchesX == 0 && notchesY == 0)) return;
  window->layoutIfNeeded();
  const CGPoint delta{-notchesX * kWheelStep, -notchesY * kWheelStep};
  if (auto [raw, target] = rawTargetOf(window->hitTest(point, nullptr)); target) {
    return target->rawWheel(inView(*raw, point), notchesX, notchesY);
  }
  for (ViewPtr view = window->hitTest(point, nullptr); view; view = view->superview()) {
    auto* scroll = dynamic_cast<UIScrollView*>(view.get());
    if (!scroll || !canScroll(*scroll, {-delta.x, -delta.y})) {
      // A pager under the pointer turns as a list would scroll.
      if (!scroll && view->scrollWheel(inView(*view, point), notchesX, notchesY)) return;
      continue;
    }
    auto keep = view;
    const CGPoint least = scroll->minimumContentOffset(), most = scroll->maximumContentOffset();
    CGPoint offset{scroll->contentOffset().x + delta.x, scroll->contentOffset().y + delta.y};
    offset.x = std::clamp(offset.x, least.x, std::max(least.x, most.x));
    offset.y = std::clamp(offset.y, least.y, std::max(least.y, most.y));
    scroll->setContentOffset(offset);
    return;
  }
}

void UIInputRouter::zoomWheel(const CGPoint& point, CGFloat notches) {
  auto window = UIApplication::sharedApplication().keyWindow();
  if (!window || notches == 0) return;
  window->layoutIfNeeded();
  const CGFloat factor = std::pow(kWheelZoomStep, notches);
  for (ViewPtr view = window->hitTest(point, nullptr); view; view = view->superview()) {
    auto keep = view;
    if (auto pinch = recognizerOf<UIPinchGestureRecognizer>(*view)) {
      pinch->setLocation(inView(*view, point));
      if (!pinch->canBegin()) continue;
      using State = UIGestureRecognizerState;
      pinch->setState(State::Began);
      pinch->setScale(factor);
      pinch->setState(State::Changed);
      pinch->setState(State::Ended);
      return;
    }
    auto* scroll = dynamic_cast<UIScrollView*>(view.get());
    if (!scroll || scroll->maximumZoomScale() <= scroll->minimumZoomScale()) continue;
    auto* delegate = scroll->delegate();
    if (!delegate || !delegate->viewForZoomingInScrollView(*scroll)) continue;
    scroll->setZoomScale(
        std::clamp(scroll->zoomScale() * factor, scroll->minimumZoomScale(), scroll->maximumZoomScale()));
    return;
  }
}

void UIInputRouter::text(const std::string& utf8) {
  if (utf8.empty()) return;
  ViewPtr raw;
  auto responder = UIView::currentFirstResponder();
  // A field that took the keyboard since the page was pressed keeps it.
  const bool field = std::dynamic_pointer_cast<UITextField>(responder) || std::dynamic_pointer_cast<UITextView>(responder);
  if (auto* target = field ? nullptr : keyboardPageIn(rawFocus_, raw)) return target->rawText(utf8);
  if (auto field = std::dynamic_pointer_cast<UITextField>(responder)) {
    (void)field->insertText(utf8);
  } else if (auto textView = std::dynamic_pointer_cast<UITextView>(responder)) {
    (void)textView->insertText(utf8);
  }
}

void UIInputRouter::composition(const std::string& utf8) {
  auto textView = std::dynamic_pointer_cast<UITextView>(UIView::currentFirstResponder());
  if (!textView) return;
  // An empty composition was taken back: the marked text goes with it.
  if (utf8.empty() && !textView->markedTextRange()) return;
  (void)textView->setMarkedText(utf8);
}

namespace {

bool isTextInput(const UIView& view) {
  return dynamic_cast<const UITextField*>(&view) || dynamic_cast<const UITextView*>(&view);
}

// The text fields and text views a person could click in, in reading order.
void collectFocusableTextInputs(const ViewPtr& view, const CGRect& windowBounds, std::vector<ViewPtr>& found) {
  if (!view || view->isHidden() || view->alpha() <= 0.01 || !view->isUserInteractionEnabled()) return;
  if (isTextInput(*view)) {
    const CGRect frame = view->convertRectToView(view->bounds(), nullptr);
    const bool onScreen = frame.maxX() > windowBounds.minX() && frame.minX() < windowBounds.maxX() &&
                          frame.maxY() > windowBounds.minY() && frame.minY() < windowBounds.maxY();
    if (onScreen && view->canBecomeFirstResponder() && view->isReachableByTouch()) found.push_back(view);
    return;  // a field's own subviews are its side views
  }
  for (const auto& sub : view->subviews()) collectFocusableTextInputs(sub, windowBounds, found);
}

std::vector<ViewPtr> tabOrderOf(UIWindow& window) {
  auto alerts = UIAlertView::visibleAlertViews();
  const std::vector<ViewPtr> scopes = alerts.empty() ? frontLayers(window) : std::vector<ViewPtr>{alerts.back()};
  std::vector<ViewPtr> fields;
  for (const auto& scope : scopes) collectFocusableTextInputs(scope, window.bounds(), fields);
  std::vector<std::pair<CGPoint, ViewPtr>> placed;
  for (auto& field : fields) placed.emplace_back(field->convertPointToView({0, 0}, nullptr), std::move(field));
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
    // Fields whose tops differ by less than a point share a line.
    if (std::abs(a.first.y - b.first.y) >= 1) return a.first.y < b.first.y;
    return a.first.x < b.first.x;
  });
  fields.clear();
  for (auto& [origin, field] : placed) fields.push_back(std::move(field));
  return fields;
}

// What has the keyboard: a text field, a text view, or neither.
struct TextBeingEdited {
  std::shared_ptr<UITextField> field;
  std::shared_ptr<UITextView> textView;
};

TextBeingEdited textBeingEdited() {
  auto responder = UIView::currentFirstResponder();
  return {std::dynamic_pointer_cast<UITextField>(responder), std::dynamic_pointer_cast<UITextView>(responder)};
}

// The text of a UTF-16 range of `text`.
std::string textInRange(const std::string& text, NSRange range) {
  NSAttributedString measured(text);
  const size_t from = measured.byteOffsetOfIndex(range.location);
  const size_t to = measured.byteOffsetOfIndex(range.end());
  return text.substr(from, to - from);
}

// The action Return takes on an alert controller: its one enabled action
// besides the cancel one, or its only one; none where it offers a choice
// of several.
std::shared_ptr<UIAlertAction> preferredActionOf(const UIAlertController& alert) {
  const auto& actions = alert.actions();
  std::shared_ptr<UIAlertAction> found = actions.size() == 1 ? actions.front() : nullptr;
  for (const auto& action : actions) {
    if (action->style() == UIAlertActionStyle::Cancel) continue;
    if (found && found != action) return nullptr;
    found = action;
  }
  return found && found->isEnabled() ? found : nullptr;
}

// The same for an alert view's buttons; -1 for none.
long preferredButtonOf(const UIAlertView& alert) {
  if (alert.numberOfButtons() == 1) return 0;
  const long others = alert.numberOfButtons() - (alert.cancelButtonIndex() >= 0 ? 1 : 0);
  return others == 1 ? alert.firstOtherButtonIndex() : -1;
}

}  // namespace

void UIInputRouter::returnOnAlert(const std::shared_ptr<UITextField>& field) {
  auto window = UIApplication::sharedApplication().keyWindow();
  auto alerts = UIAlertView::visibleAlertViews();
  auto front = window ? frontScreen(window->rootViewController()) : nullptr;
  auto controller = alerts.empty() ? std::dynamic_pointer_cast<UIAlertController>(front) : nullptr;
  const ViewPtr panel = !alerts.empty() ? std::static_pointer_cast<UIView>(alerts.back())
                        : controller ? controller->viewIfLoaded()
                                     : nullptr;
  if (!panel) {
    if (field) (void)field->pressReturn();
    return;
  }
  // The alert's own field ends its line first; a field that keeps Return
  // back while it is empty keeps the alert from being confirmed.
  if (field && field->isDescendantOfView(panel.get())) {
    if (field->enablesReturnKeyAutomatically() && field->text().empty()) return;
    (void)field->pressReturn();
  }
  if (!alerts.empty()) {
    const long button = preferredButtonOf(*alerts.back());
    if (button >= 0 && alerts.back()->isVisible()) alerts.back()->tapButtonAtIndex(button);
    return;
  }
  // The field's own Return may have closed it already.
  if (frontScreen(window->rootViewController()) != front) return;
  if (auto action = preferredActionOf(*controller)) controller->tapAction(action);
}

void UIInputRouter::moveFocus(bool forward) {
  auto window = UIApplication::sharedApplication().keyWindow();
  if (!window) return;
  window->layoutIfNeeded();
  auto fields = tabOrderOf(*window);
  if (fields.empty()) return;
  auto current = UIView::currentFirstResponder();
  const auto at = std::find(fields.begin(), fields.end(), current);
  const long count = static_cast<long>(fields.size());
  // From nowhere, Tab starts at the first field and Shift+Tab at the last.
  long index = at == fields.end() ? (forward ? -1 : count) : at - fields.begin();
  for (long tried = 0; tried < count; ++tried) {
    index = ((forward ? index + 1 : index - 1) % count + count) % count;
    // A field whose delegate refuses to begin is passed over.
    if (fields[static_cast<size_t>(index)] == current || fields[static_cast<size_t>(index)]->becomeFirstResponder())
      return;
  }
}

void UIInputRouter::shortcut(Shortcut shortcut) {
  ViewPtr raw;
  auto [field, textView] = textBeingEdited();
  if (auto* target = field || textView ? nullptr : keyboardPageIn(rawFocus_, raw)) {
    switch (shortcut) {
      case Shortcut::NextField:
        return target->rawKey(Key::Tab);
      case Shortcut::PreviousField:
        return target->rawKey(Key::BackTab);
      case Shortcut::SelectAll:
        return target->rawKey(Key::SelectAll);
      case Shortcut::Copy:
        return target->rawKey(Key::Copy);
      case Shortcut::Cut:
        return target->rawKey(Key::Cut);
      case Shortcut::Paste:
        return target->rawKey(Key::Paste);
    }
    return;
  }
  auto& pasteboard = UIPasteboard::generalPasteboard();
  switch (shortcut) {
    case Shortcut::NextField:
    case Shortcut::PreviousField:
      moveFocus(shortcut == Shortcut::NextField);
      return;
    case Shortcut::SelectAll:
      if (field) {
        field->selectAll();
      } else if (textView && textView->canPerformAction("selectAll:", nullptr)) {
        textView->setSelectedRange({0, utf16Length(textView->text())});
      }
      return;
    case Shortcut::Copy:
    case Shortcut::Cut: {
      const bool cut = shortcut == Shortcut::Cut;
      if (field) {
        // A password never leaves its field.
        if (field->isSecureTextEntry() || field->selectedRange().length == 0) return;
        const NSRange range = field->selectedRange();
        pasteboard.setString(textInRange(field->text(), range));
        if (cut) (void)field->insertText("");
      } else if (textView && textView->canPerformAction(cut ? "cut:" : "copy:", nullptr)) {
        const NSRange range = textView->selectedRange();
        pasteboard.setString(textInRange(textView->text(), range));
        if (cut) (void)textView->replaceRange(range, "");
      }
      return;
    }
    case Shortcut::Paste: {
      auto text = pasteboard.string();
      if (!text || text->empty()) return;
      if (field) {
        // One line: the line breaks of what was copied become spaces.
        std::string line = *text;
        std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        (void)field->insertText(line);
      } else if (textView && textView->canPerformAction("paste:", nullptr)) {
        (void)textView->insertText(*text);
      }
      return;
    }
  }
}

void UIInputRouter::key(Key key) {
  ViewPtr raw;
  auto [field, textView] = textBeingEdited();
  if (auto* target = field || textView ? nullptr : keyboardPageIn(rawFocus_, raw)) {
    target->rawKey(key);
    if (key != Key::Escape) return;
  }
  switch (key) {
    case Key::Return:
      if (textView) {
        (void)textView->insertText("\n");
      } else {
        returnOnAlert(field);
      }
      break;
    case Key::Backspace:
      if (field) {
        (void)field->deleteBackward();
      } else if (textView) {
        (void)textView->deleteBackward();
      }
      break;
    case Key::Left:
    case Key::Right:
      if (!field && !textView)
        swipeAcrossTheScreen(key == Key::Right ? UISwipeGestureRecognizerDirectionLeft
                                               : UISwipeGestureRecognizerDirectionRight);
      break;
    case Key::Up:
    case Key::Down:
      break;
    case Key::Tab:
    case Key::BackTab:
      moveFocus(key == Key::Tab);
      break;
    case Key::SelectAll:
    case Key::Copy:
    case Key::Cut:
    case Key::Paste:
      shortcut(key == Key::SelectAll ? Shortcut::SelectAll
               : key == Key::Copy    ? Shortcut::Copy
               : key == Key::Cut     ? Shortcut::Cut
                                     : Shortcut::Paste);
      break;
    case Key::Escape: {
      auto window = UIApplication::sharedApplication().keyWindow();
      if (!window) return;
      window->layoutIfNeeded();
      // An alert in front takes Escape as its cancel button.
      auto alerts = UIAlertView::visibleAlertViews();
      if (!alerts.empty()) {
        if (alerts.back()->cancelButtonIndex() >= 0) alerts.back()->tapButtonAtIndex(alerts.back()->cancelButtonIndex());
        break;
      }
      // What lies on the window over the screen in front (a menu, a sheet)
      // closes before anything of the screens.
      const auto layers = frontLayers(*window);
      for (auto layer = layers.rbegin(); layer + 1 < layers.rend(); ++layer) {
        if (!(*layer)->isHidden() && (*layer)->accessibilityPerformEscape()) return;
      }
      auto front = frontScreen(window->rootViewController());
      if (auto alert = std::dynamic_pointer_cast<UIAlertController>(front)) {
        for (const auto& action : alert->actions()) {
          if (action->style() == UIAlertActionStyle::Cancel) {
            alert->tapAction(action);
            break;
          }
        }
        break;
      }
      // A presented screen outside any navigation controller goes the way
      // it came, before anything of the screens below it.
      if (front && front->presentingViewController() && !std::dynamic_pointer_cast<UINavigationController>(front) &&
          !front->navigationController()) {
        front->dismissViewControllerAnimated(true);
        break;
      }
      // Only the back button of what is in front: a bar of the screens
      // below it would leave them under it.
      std::shared_ptr<UIButton> back;
      for (auto layer = layers.rbegin(); layer != layers.rend() && !back; ++layer) back = reachableBackButton(*layer);
      if (back) {
        back->setHighlighted(true);
        back->sendActionsForControlEvents(UIControlEventTouchDown);
        back->setHighlighted(false);
        back->sendActionsForControlEvents(UIControlEventTouchUpInside);
      } else if (auto navigation = frontNavigation(window->rootViewController())) {
        // A screen's own back item stands in the bar's back button's place.
        if (navigation->viewControllers().size() > 1) {
          navigation->popViewControllerAnimated(true);
        } else if (navigation->presentingViewController()) {
          // Through the screen shown, which may close its own way.
          auto shown = navigation->topViewController();
          (shown ? shown : navigation)->dismissViewControllerAnimated(true);
        }
      }
      break;
    }
  }
}

}  // namespace platform
