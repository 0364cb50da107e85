#include "platform/ui/UIView.h"

#include <algorithm>

#include "platform/foundation/Check.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace platform {

QK_CLASS(UIResponder, Object);
QK_CLASS(UIView, UIResponder);

void UIView::setFrame(const CGRect& frame) {
  if (frame.size != frame_.size) setNeedsLayout();
  frame_ = frame;
}

void UIView::setBounds(const CGRect& bounds) {
  CGPoint c = center();
  boundsOrigin_ = bounds.origin;
  setFrame({c.x - bounds.width() / 2, c.y - bounds.height() / 2, bounds.width(), bounds.height()});
}

void UIView::setCenter(const CGPoint& center) {
  frame_.origin = {center.x - frame_.width() / 2, center.y - frame_.height() / 2};
}

void UIView::addSubview(std::shared_ptr<UIView> view) {
  insertSubview(std::move(view), subviews_.size());
}

void UIView::insertSubview(std::shared_ptr<UIView> view, size_t index) {
  if (!view || isDescendantOfView(view.get())) {
    programmingError("cannot add a view to itself or to one of its subviews");
    return;
  }
  view->removeFromSuperview();
  index = std::min(index, subviews_.size());
  view->superview_.link(anchor_);
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
}

void UIView::removeFromSuperview() {
  UIView* parent = superview_.get();
  if (!parent) return;
  superview_.reset();
  auto& siblings = parent->subviews_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& view) { return view.get() == this; });
  // May destroy this view: nothing touches it after.
  if (it != siblings.end()) siblings.erase(it);
}

std::shared_ptr<UIWindow> UIView::window() const {
  for (const UIView* view = this; view; view = view->superview_.get()) {
    if (auto* window = dynamic_cast<const UIWindow*>(view)) {
      return std::static_pointer_cast<UIWindow>(
          std::const_pointer_cast<Object>(window->weak_from_this().lock()));
    }
  }
  return nullptr;
}

bool UIView::isDescendantOfView(const UIView* view) const {
  for (const UIView* v = this; v; v = v->superview_.get()) {
    if (v == view) return true;
  }
  return false;
}

void UIView::layoutIfNeeded() {
  if (needsLayout_) {
    needsLayout_ = false;
    auto controller = viewController_.lock();
    if (controller) controller->viewWillLayoutSubviews();
    layoutSubviews();
    if (controller) controller->viewDidLayoutSubviews();
  }
  // A copy: layout may add or remove subviews.
  auto subviews = subviews_;
  for (const auto& view : subviews) view->layoutIfNeeded();
}

std::string UIView::describeTree() const {
  std::string out;
  describe(out, 0);
  return out;
}

void UIView::describe(std::string& out, size_t depth) const {
  out.append(depth * 2, ' ');
  out += className();
  out += " frame=" + frame_.description();
  if (hidden_) out += " hidden";
  if (alpha_ != 1) out += " alpha=" + describeCGFloat(alpha_);
  if (backgroundColor_) out += " bg=" + backgroundColor_->description();
  if (tag_ != 0) out += " tag=" + std::to_string(tag_);
  out += describeSelf();
  out += '\n';
  for (const auto& view : subviews_) view->describe(out, depth + 1);
}

void UIView::animateWithDuration(double,
                                 const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
  if (animations) animations();
  if (completion)
    MainQueue::shared().async([completion = std::move(completion)] { completion(true); });
}

void UIView::transitionWithView(const std::shared_ptr<UIView>&,
                                double duration,
                                unsigned long,
                                const std::function<void()>& animations,
                                std::function<void(bool)> completion) {
  animateWithDuration(duration, animations, std::move(completion));
}

}  // namespace platform
