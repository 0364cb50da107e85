#include "ui/screens/QKKeyboardHandler.h"

#include <algorithm>

#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKScrollViewHelper.h"
#include "foundation/ui/QKViewHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIStatusBar.h"
#include "platform/ui/UIWindow.h"

using namespace platform;

QK_CLASS(QKKeyboardHandler, Object);

namespace {

// Depth first over the subviews, never the start view itself.
std::shared_ptr<UIView> firstResponderViewFromView(const UIView& view) {
  for (const auto& subview : view.subviews()) {
    if (subview->isFirstResponder()) return subview;
    if (auto found = firstResponderViewFromView(*subview)) return found;
  }
  return nullptr;
}

std::shared_ptr<UIScrollView> firstScrollViewFromView(const UIView& view) {
  for (const auto& subview : view.subviews()) {
    if (auto scroll = std::dynamic_pointer_cast<UIScrollView>(subview)) return scroll;
    if (auto found = firstScrollViewFromView(*subview)) return found;
  }
  return nullptr;
}

CGRect endFrameOf(const NSNotification& notification) {
  auto it = notification.userInfo.find(UIKeyboardFrameEndUserInfoKey);
  return it == notification.userInfo.end() ? CGRect{} : it->second.as<CGRect>();
}

double numberOf(const NSNotification& notification, const char* key) {
  auto it = notification.userInfo.find(key);
  return it == notification.userInfo.end() ? 0 : it->second.as<double>();
}

}  // namespace

std::shared_ptr<QKKeyboardHandler> QKKeyboardHandler::handlerWithViewController(
    const std::shared_ptr<UIViewController>& controller) {
  return handlerWithViewController(controller, {});
}

std::shared_ptr<QKKeyboardHandler> QKKeyboardHandler::handlerWithViewController(
    const std::shared_ptr<UIViewController>& controller,
    const std::vector<std::shared_ptr<UIView>>& targets) {
  return std::make_shared<QKKeyboardHandler>(controller, targets);
}

QKKeyboardHandler::QKKeyboardHandler(const std::shared_ptr<UIViewController>& controller,
                                     const std::vector<std::shared_ptr<UIView>>& targets)
    : controller_(controller) {
  if (controller) originY_ = top(*controller->view());
  for (const auto& target : targets) addTargetView(target);
  // Observed under this handler's address and removed in the destructor, so
  // the blocks never run on a handler that is gone.
  auto& center = NSNotificationCenter::defaultCenter();
  center.addObserver(this, UIKeyboardWillShowNotification,
                     [this](const NSNotification& n) { KeyboardWillShow(n); });
  center.addObserver(this, UIKeyboardWillHideNotification,
                     [this](const NSNotification& n) { KeyboardWillHide(n); });
}

QKKeyboardHandler::~QKKeyboardHandler() {
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

void QKKeyboardHandler::addTargetView(const std::shared_ptr<UIView>& view) {
  if (!view || std::find(targets_.begin(), targets_.end(), view) != targets_.end()) return;
  targets_.push_back(view);
}

std::shared_ptr<UIView> QKKeyboardHandler::activeView() const {
  auto controller = controller_.lock();
  if (!controller) return nullptr;
  if (targets_.empty()) return firstResponderViewFromView(*controller->view());
  for (const auto& target : targets_)
    if (firstResponderViewFromView(*target)) return target;
  return nullptr;
}

std::shared_ptr<UIScrollView> QKKeyboardHandler::firstScrollView() const {
  auto controller = controller_.lock();
  return controller ? firstScrollViewFromView(*controller->view()) : nullptr;
}

void QKKeyboardHandler::moveViewTo(double newTop, const NSNotification& notification) {
  auto controller = controller_.lock();
  if (!controller) return;
  auto view = controller->view();
  double duration = numberOf(notification, UIKeyboardAnimationDurationUserInfoKey);
  auto curve = static_cast<UIViewAnimationOptions>(
      numberOf(notification, UIKeyboardAnimationCurveUserInfoKey));
  UIView::animateWithDuration(duration, 0, curve << 16, [&] { setTop(*view, newTop); });
}

void QKKeyboardHandler::KeyboardWillShow(const NSNotification& notification) {
  auto controller = controller_.lock();
  if (!controller) return;
  auto window = UIApplication::sharedApplication().keyWindow();
  auto view = controller->view();
  if (type_ == 0) {
    auto active = activeView();
    if (!active) return;
    CGRect frame = active->frame();
    if (auto superview = active->superview())
      frame = superview->convertRectToView(active->frame(), window.get());
    double bottom = frame.minY() + active->frame().height();
    double windowHeight = window ? window->frame().height() : 0;
    double overlap = bottom + distance_ - (windowHeight - endFrameOf(notification).height());
    if (overlap > 0) moveViewTo(top(*view) - overlap, notification);
    return;
  }
  if (type_ == 1) {
    if (targets_.empty()) return;
    const auto& target = targets_.front();
    CGRect frame = target->frame();
    if (auto superview = target->superview())
      frame = superview->convertRectToView(target->frame(), window.get());
    double statusBar = isStatusBarHidden()
                           ? (isIphoneXSeries(UIDevice::currentDevice()) ? 44 : 20)
                           : statusBarFrame().height();
    double shift = frame.minY() - (statusBar + 44 + topPadding_);
    if (shift > 0) moveViewTo(top(*view) - shift, notification);
    return;
  }
  auto scroll = firstScrollView();
  if (scroll && !scroll->isDragging()) qk_scrollToOffsetY(*scroll, minOffsetY_, true);
}

void QKKeyboardHandler::KeyboardWillHide(const NSNotification& notification) {
  if (!controller_.lock()) return;
  if (type_ == 2) {
    auto scroll = firstScrollView();
    if (scroll && !scroll->isDragging()) qk_scrollToOffsetY(*scroll, 0, true);
    return;
  }
  moveViewTo(originY_, notification);
}
