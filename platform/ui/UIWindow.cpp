/*
 * Keeps a window's controller views, its appearance calls and its place in the application in
 * step. The root and what it presents form a chain, and the last controller in it is the one told
 * to appear or disappear, both when the root changes in a shown window and when the window is
 * shown or hidden. The hooks for first responder and motion are shared by all windows.
 */
#include "platform/ui/UIWindow.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/AnswerHooks.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"

namespace platform {

QK_CLASS(UIWindow, UIView);

namespace {

// Built on first use, so a hook can be added while the statics of other files are still being set
// up.
AnswerHooks<bool, const UIWindow&>& windowFirstResponderHooks() {
  static AnswerHooks<bool, const UIWindow&> hooks;
  return hooks;
}

std::vector<UIWindow::MotionBeganHook>& motionBeganHooks() {
  static std::vector<UIWindow::MotionBeganHook> hooks;
  return hooks;
}

// The controller, or the last one it presents in turn: what the user sees.
std::shared_ptr<UIViewController> topOf(std::shared_ptr<UIViewController> controller) {
  while (controller && controller->presentedViewController()) {
    controller = controller->presentedViewController();
  }
  return controller;
}

}  // namespace

UIWindow::UIWindow() : UIWindow(UIScreen::mainScreen().bounds()) {}

UIWindow::UIWindow(const CGRect& frame) : UIView(frame) {
  // Hidden from the start, so that the first setHidden(false) is a change and gets past the early
  // return there to addWindow.
  UIView::setHidden(true);
}

void UIWindow::drawRect(const CGRect&) const {
  // A colour of its own is drawn already, under this.
  if (backgroundColor()) return;
  if (auto context = UIGraphicsGetCurrentContext()) {
    context->setFillColor(UIColor::whiteColor());
    context->fillRect(bounds());
  }
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
  if (controller == root_) return;
  auto oldTop = topOf(root_);
  auto newTop = topOf(controller);
  bool visible = !isHidden();
  if (visible) {
    // The begin calls come before any view moves and the end calls after layout. Both tops are
    // found beforehand, because root_ is replaced in between.
    if (oldTop) oldTop->beginAppearanceTransition(false, false);
    if (newTop) newTop->beginAppearanceTransition(true, false);
  }
  // A view that now stands under another superview is left where it is, and one not loaded is not
  // loaded for this.
  for (auto c = root_; c; c = c->presentedViewController()) {
    if (auto view = c->viewIfLoaded(); view && view->superview().get() == this) {
      view->removeFromSuperview();
    }
  }
  root_ = std::move(controller);
  if (root_) {
    insertSubview(root_->view(), 0);
    // What the root presents covers it.
    size_t index = 1;
    for (auto c = root_->presentedViewController(); c; c = c->presentedViewController()) {
      insertSubview(c->view(), index++);
    }
    setNeedsLayout();
    layoutIfNeeded();
  }
  if (visible) {
    if (oldTop) oldTop->endAppearanceTransition();
    if (newTop) newTop->endAppearanceTransition();
  }
}

void UIWindow::setHidden(bool hidden) {
  if (hidden == isHidden()) return;
  UIView::setHidden(hidden);
  if (!hidden) UIApplication::sharedApplication().addWindow(sharedAs<UIWindow>());
  if (auto top = topOf(root_)) {
    top->beginAppearanceTransition(!hidden, false);
    top->endAppearanceTransition();
  }
}

void UIWindow::makeKeyAndVisible() {
  // The key window is set before the controller is told to appear. If the window is shown already,
  // setHidden returns early and sends no appearance calls.
  UIApplication::sharedApplication().setKeyWindow(sharedAs<UIWindow>());
  setHidden(false);
}

bool UIWindow::isKeyWindow() const {
  return UIApplication::sharedApplication().keyWindow().get() == this;
}

void UIWindow::layoutSubviews() {
  for (auto c = root_; c; c = c->presentedViewController()) {
    if (auto view = c->viewIfLoaded(); view && view->superview().get() == this) {
      view->setFrame(bounds());
    }
  }
}

void UIWindow::addCanBecomeFirstResponderHook(CanBecomeFirstResponderHook hook) {
  windowFirstResponderHooks().add(std::move(hook));
}

bool UIWindow::canBecomeFirstResponder() const {
  // A hook's false is an answer too; only a missing one falls through to UIView.
  if (auto answer = windowFirstResponderHooks().ask(*this)) return *answer;
  return UIView::canBecomeFirstResponder();
}

void UIWindow::addMotionBeganHook(MotionBeganHook hook) {
  // Calling an empty std::function throws, so none is stored.
  if (hook) motionBeganHooks().push_back(std::move(hook));
}

void UIWindow::motionBegan(UIEventSubtype motion, const UIEvent* event) {
  auto keep = weak_from_this().lock();  // a hook may present or close screens
  for (const auto& hook : motionBeganHooks()) hook(*this, motion, event);
}

}  // namespace platform
