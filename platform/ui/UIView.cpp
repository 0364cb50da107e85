/*
 * Implements the view tree: geometry, layout, hit testing, coordinate conversion, attached
 * gestures and constraints, the first responder and a text dump. frame_ stores the untransformed
 * box, and transformToSuperview joins it with the bounds origin and transform into the mapping
 * that hit testing and conversions share. setBounds and sizeToFit go through setFrame, which
 * requests layout and resizes subviews by their masks. A parent's lists own its subviews,
 * recognisers and constraints, whose links back must change together with those lists.
 */
#include "platform/ui/UIView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/foundation/Check.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/KeyValueObserving.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/LayoutSolver.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace platform {

QK_CLASS(UIResponder, Object);
QK_CLASS(UIView, UIResponder);

namespace {

// The one first responder of the process (the keyboard's owner), main
// thread only.
std::weak_ptr<UIView>& firstResponder() {
  // Held weakly, so the role keeps no view alive and a destroyed responder simply reads as none.
  static std::weak_ptr<UIView> responder;
  return responder;
}

bool forcingResign = false;

}  // namespace

bool rectContainsPoint(const CGRect& rect, const CGPoint& point) {
  return point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() &&
         point.y < rect.maxY();
}

// The first switch picks the size shown, the second its origin; modes the second does not name
// stay centered. For 100 by 50 content in a 200 by 200 box at (0, 0), aspect fit scales by min(2,
// 4) = 2 and gives (0, 50, 200, 100), while aspect fill scales by 4 and gives (-100, 0, 400, 200).
CGRect contentRectForMode(UIViewContentMode mode, const CGSize& size, const CGRect& bounds) {
  CGSize shown = size;
  switch (mode) {
    case UIViewContentMode::ScaleToFill:
    case UIViewContentMode::Redraw:
      return bounds;
    case UIViewContentMode::ScaleAspectFit:
    case UIViewContentMode::ScaleAspectFill: {
      if (size.width <= 0 || size.height <= 0) {
        return {bounds.midX(), bounds.midY(), 0, 0};
      }
      CGFloat sx = bounds.width() / size.width, sy = bounds.height() / size.height;
      CGFloat scale =
          mode == UIViewContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      shown = {size.width * scale, size.height * scale};
      break;
    }
    default:
      break;
  }
  // right and bottom are origins that make the content end at the far edge, not the edges
  // themselves.
  CGFloat left = bounds.minX(), right = bounds.maxX() - shown.width;
  CGFloat top = bounds.minY(), bottom = bounds.maxY() - shown.height;
  CGFloat midX = bounds.midX() - shown.width / 2, midY = bounds.midY() - shown.height / 2;
  CGPoint origin{midX, midY};
  switch (mode) {
    case UIViewContentMode::Top:
      origin = {midX, top};
      break;
    case UIViewContentMode::Bottom:
      origin = {midX, bottom};
      break;
    case UIViewContentMode::Left:
      origin = {left, midY};
      break;
    case UIViewContentMode::Right:
      origin = {right, midY};
      break;
    case UIViewContentMode::TopLeft:
      origin = {left, top};
      break;
    case UIViewContentMode::TopRight:
      origin = {right, top};
      break;
    case UIViewContentMode::BottomLeft:
      origin = {left, bottom};
      break;
    case UIViewContentMode::BottomRight:
      origin = {right, bottom};
      break;
    default:
      break;
  }
  return {origin, shown};
}

UIView::UIView() : UIView(layerClass()) {}

UIView::UIView(std::shared_ptr<CALayer> layer) : layer_(layer ? std::move(layer) : layerClass()) {
  layer_->view_ = this;
}

std::shared_ptr<CALayer> UIView::layerClass() {
  return std::make_shared<CALayer>();
}

UIView::UIView(const CGRect& frame) : UIView() {
  frame_ = frame;
}

// The layer and the recognisers are shared and may outlive the view, so their links back are
// cleared here.
UIView::~UIView() {
  layer_->view_ = nullptr;
  for (const auto& recognizer : gestureRecognizers_) recognizer->view_.reset();
}

// Computed anew on each call into a member so that a reference can be returned; a later call
// changes what an earlier reference shows.
const CGRect& UIView::transformedFrame() const {
  transformedFrame_ = CGRectApplyAffineTransform(bounds(), transformToSuperview());
  return transformedFrame_;
}

// Moves the middle of the bounds to zero, applies the transform, then moves the result to center,
// so the view turns about its middle. Without a transform it is a plain shift: frame origin (10,
// 20) with bounds origin (0, 5) takes the point (0, 5) to (10, 20).
CGAffineTransform UIView::transformToSuperview() const {
  if (transform_.isIdentity())
    return CGAffineTransformMakeTranslation(frame_.origin.x - boundsOrigin_.x,
                                            frame_.origin.y - boundsOrigin_.y);
  const CGPoint middle{boundsOrigin_.x + frame_.width() / 2, boundsOrigin_.y + frame_.height() / 2};
  const CGPoint c = center();
  return CGAffineTransformConcat(
      CGAffineTransformConcat(CGAffineTransformMakeTranslation(-middle.x, -middle.y), transform_),
      CGAffineTransformMakeTranslation(c.x, c.y));
}

namespace {

// The sides of the box a size covers once the linear part of `t` acts on it.
CGSize viewCoveredSize(const CGAffineTransform& t, const CGSize& size) {
  // Absolute values, since a turn or flip makes terms negative: a quarter turn (0, 1, -1, 0) makes
  // 100 by 50 cover 50 by 100.
  return {std::abs(t.a) * size.width + std::abs(t.c) * size.height,
          std::abs(t.b) * size.width + std::abs(t.d) * size.height};
}

// The size that covers `box` under `t`: exact for quarter turns and scales;
// where sides mix beyond that (an eighth turn), the box turned back.
CGSize viewSizeCovering(const CGAffineTransform& t, const CGSize& box) {
  // Solves viewCoveredSize backwards as two linear equations. For a quarter turn det is 0 - 1 =
  // -1, so a 50 by 100 box gives width -100 / -1 = 100 and height -50 / -1 = 50.
  const CGFloat a = std::abs(t.a), b = std::abs(t.b), c = std::abs(t.c), d = std::abs(t.d);
  const CGFloat det = a * d - b * c;
  if (std::abs(det) > 1e-9) {
    CGSize size{(d * box.width - c * box.height) / det, (a * box.height - b * box.width) / det};
    // The tolerance lets rounding errors through, and max lifts them to zero. A clearly negative
    // side means no size covers exactly this box, such as 100 by 10 under a turn of 30 degrees.
    if (size.width >= -1e-9 && size.height >= -1e-9)
      return {std::max<CGFloat>(0, size.width), std::max<CGFloat>(0, size.height)};
  }
  // Reached when det is near zero, as in an eighth turn where all four parts are equal, or when a
  // side came out negative. The shift is dropped because only the size is wanted.
  CGAffineTransform linear = t;
  linear.tx = linear.ty = 0;
  return CGRectApplyAffineTransform({{0, 0}, box}, CGAffineTransformInvert(linear)).size;
}

// One axis of a subview's frame (margin before, length, margin after)
// after its superview's length changed by `delta`.
void autoresizeViewAxis(CGFloat& before, CGFloat& length, CGFloat& after, CGFloat delta,
                    bool flexBefore, bool flexLength, bool flexAfter) {
  // Flexible parts share delta in proportion to their current sizes, or evenly when those add up
  // to nothing. With before 10, length 60 and after 30, the last two flexible and delta 45, length
  // gains 45 * 60 / 90 = 30 and after gains 15.
  const int count = int(flexBefore) + int(flexLength) + int(flexAfter);
  if (count == 0 || delta == 0) return;
  const CGFloat total = (flexBefore ? before : 0) + (flexLength ? length : 0) + (flexAfter ? after : 0);
  auto share = [&](bool flexible, CGFloat part) {
    if (!flexible) return CGFloat(0);
    return total > 0 ? delta * part / total : delta / count;
  };
  const CGFloat dBefore = share(flexBefore, before), dLength = share(flexLength, length);
  before += dBefore;
  length = std::max<CGFloat>(0, length + dLength);
  after += delta - dBefore - dLength;
}

}  // namespace

// Takes the box to cover in the superview and stores the untransformed one around the same center.
// Under a quarter turn, a 50 by 100 box at (0, 0) is stored as 100 by 50 at (-25, 25).
void UIView::setFrame(const CGRect& given) {
  CGRect frame = given;
  if (!transform_.isIdentity()) {
    // The box the view is to cover: its center, and the size whose turned
    // box has the given size.
    CGSize size = viewSizeCovering(transform_, given.size);
    frame = {given.midX() - size.width / 2, given.midY() - size.height / 2, size.width, size.height};
  }
  const CGSize oldSize = frame_.size;
  if (frame.size != frame_.size) setNeedsLayout();
  // Every setting, as the platform announces it; a view nobody observes
  // pays one look-up.
  setObservedValue(*this, "frame", frame_, frame);
  // Subview frames are relative to this view, so a move alone leaves them as they are.
  if (!autoresizesSubviews_ || frame_.size == oldSize) return;
  const CGFloat dw = frame_.width() - oldSize.width, dh = frame_.height() - oldSize.height;
  // A copy, because setting a subview's frame can run observers that change the list.
  auto subviews = subviews_;
  for (const auto& sub : subviews) {
    const UIViewAutoresizing mask = sub->autoresizingMask_;
    if (mask == UIViewAutoresizingNone) continue;
    CGRect f = sub->frame();
    CGFloat left = f.minX(), width = f.width(), right = oldSize.width - f.maxX();
    CGFloat top = f.minY(), height = f.height(), bottom = oldSize.height - f.maxY();
    auto has = [mask](UIViewAutoresizing part) { return (mask & part) != 0; };
    autoresizeViewAxis(left, width, right, dw, has(UIViewAutoresizingFlexibleLeftMargin),
                       has(UIViewAutoresizingFlexibleWidth), has(UIViewAutoresizingFlexibleRightMargin));
    autoresizeViewAxis(top, height, bottom, dh, has(UIViewAutoresizingFlexibleTopMargin),
                       has(UIViewAutoresizingFlexibleHeight), has(UIViewAutoresizingFlexibleBottomMargin));
    sub->setFrame({left, top, width, height});
  }
}

// Resizes around the center, which is read before anything changes: a 100 by 100 view at (0, 0)
// given bounds of 50 by 50 ends up with the frame (25, 25, 50, 50).
void UIView::setBounds(const CGRect& bounds) {
  CGPoint c = center();
  boundsOrigin_ = bounds.origin;
  // Through setFrame, as the box the new bounds cover.
  const CGSize box = transform_.isIdentity() ? bounds.size : viewCoveredSize(transform_, bounds.size);
  setFrame({c.x - box.width / 2, c.y - box.height / 2, box.width, box.height});
}

void UIView::setCenter(const CGPoint& center) {
  frame_.origin = {center.x - frame_.width() / 2, center.y - frame_.height() / 2};
}

void UIView::addSubview(std::shared_ptr<UIView> view) {
  insertSubview(std::move(view), subviews_.size());
}

void UIView::insertSubview(std::shared_ptr<UIView> view, size_t index) {
  checkMainThread("UIView::insertSubview");
  // Adding this view or one of its ancestors would close a loop, and the walks up superview_ and
  // down subviews_ would not end.
  if (!view || isDescendantOfView(view.get())) {
    programmingError("cannot add a view to itself or to one of its subviews");
    return;
  }
  // Detached without notice, so a view changing parents hears didMoveToSuperview once, after the
  // new link is in place.
  view->detachFromSuperview(false);
  // Clamped after the detach, which shortens the list when the view was already here: moving the
  // first of three subviews to index 3 lands at index 2, the end.
  index = std::min(index, subviews_.size());
  view->superview_.link(anchor_);
  // view is empty after the insertion, so this reference carries the notice and keeps the view
  // alive through it.
  auto moved = view;
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
  moved->didMoveToSuperview();
}

void UIView::removeFromSuperview() {
  checkMainThread("UIView::removeFromSuperview");
  detachFromSuperview(true);
}

void UIView::detachFromSuperview(bool notify) {
  UIView* parent = superview_.get();
  if (!parent) return;
  superview_.reset();
  auto& siblings = parent->subviews_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& view) { return view.get() == this; });
  if (it == siblings.end()) return;
  // Erasing may destroy this view: the notice goes to a kept reference.
  std::shared_ptr<UIView> keep = notify ? *it : nullptr;
  siblings.erase(it);
  if (keep) keep->didMoveToSuperview();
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
  checkMainThread("UIView::layoutIfNeeded");
  if (needsLayout_) {
    // Cleared before the work starts, so that a request made during layout survives for the next
    // pass.
    needsLayout_ = false;
    auto controller = viewController_.lock();
    if (controller) controller->viewWillLayoutSubviews();
    layoutSubviews();
    solveLayoutConstraints(*this);
    if (controller) controller->viewDidLayoutSubviews();
  }
  // A copy: layout may add or remove subviews.
  auto subviews = subviews_;
  // Goes down even when this view was up to date, since a subview may be waiting for layout by
  // itself.
  for (const auto& view : subviews) view->layoutIfNeeded();
}

// Marks whatever may have been laid out from this view's own size: the view, its parent without
// condition, and each higher ancestor that holds a constraint naming the view. One match settles
// an ancestor, and the walk continues above it.
void UIView::invalidateIntrinsicContentSize() {
  setNeedsLayout();
  auto parent = superview();
  if (!parent) return;
  parent->setNeedsLayout();
  for (auto above = parent->superview(); above; above = above->superview()) {
    for (const auto& constraint : above->constraints()) {
      if (constraint->firstItem().get() == this || constraint->secondItem().get() == this) {
        above->setNeedsLayout();
        break;
      }
    }
  }
}

// Measures how far the window's margins reach into this view, limited to the view's own extent. In
// a window 800 high with margins of 40 above and 30 below, a view from y = 20 to 790 gets top 40 -
// 20 = 20 and bottom 790 - 770 = 20.
UIEdgeInsets UIView::safeAreaInsets() const {
  auto window = this->window();
  // If a window were let through, the call below would lead back here without end.
  if (!window || window.get() == this) return {};
  UIEdgeInsets margins = window->safeAreaInsets();
  CGRect r = convertRectToView(bounds(), window.get());
  CGRect w = window->bounds();
  UIEdgeInsets out;
  out.top = std::clamp<CGFloat>(w.minY() + margins.top - r.minY(), 0, r.height());
  out.left = std::clamp<CGFloat>(w.minX() + margins.left - r.minX(), 0, r.width());
  out.bottom = std::clamp<CGFloat>(r.maxY() - (w.maxY() - margins.bottom), 0, r.height());
  out.right = std::clamp<CGFloat>(r.maxX() - (w.maxX() - margins.right), 0, r.width());
  return out;
}

bool UIView::clipsToBounds() const {
  return layer_->masksToBounds();
}

void UIView::setClipsToBounds(bool clips) {
  layer_->setMasksToBounds(clips);
}

// Checks hidden and alpha here and in every ancestor; whether the view is in a window or inside
// its bounds plays no part.
bool UIView::isVisibleOnScreen() const {
  for (const UIView* v = this; v; v = v->superview_.get()) {
    if (v->hidden_ || v->alpha_ <= 0) return false;
  }
  return true;
}

bool UIView::isReachableByTouch() const {
  if (!isVisibleOnScreen()) return false;
  for (const UIView* v = this; v; v = v->superview_.get()) {
    if (!v->isUserInteractionEnabled()) return false;
  }
  return true;
}

bool UIView::pointInside(const CGPoint& point, const UIEvent*) const {
  return rectContainsPoint(bounds(), point);
}

// Finds the deepest view that takes the point. Later subviews lie in front, so the list is walked
// backwards; when none of them answers, this view does. As its own bounds are tested first, a
// subview's parts outside them take no touches, whether clipped or not.
std::shared_ptr<UIView> UIView::hitTest(const CGPoint& point, const UIEvent* event) {
  // The platform's threshold: views this faint do not take touches.
  if (hidden_ || !userInteractionEnabled_ || alpha_ <= 0.01) return nullptr;
  if (!pointInside(point, event)) return nullptr;
  auto subviews = subviews_;
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    const UIView& sub = **it;
    CGPoint inSub =
        CGPointApplyAffineTransform(point, CGAffineTransformInvert(sub.transformToSuperview()));
    if (auto hit = (*it)->hitTest(inSub, event)) return hit;
  }
  return std::static_pointer_cast<UIView>(weak_from_this().lock());
}

namespace {

// What takes a point of the view's coordinates to its root's.
CGAffineTransform viewTransformToRoot(const UIView* view) {
  // The root's own frame is left out, so results are in the root's coordinates. A null view adds
  // no step, which is how null comes to mean the root.
  CGAffineTransform out;
  for (const UIView* v = view; v && v->superview(); v = v->superview().get())
    out = CGAffineTransformConcat(out, v->transformToSuperview());
  return out;
}

bool isViewTranslation(const CGAffineTransform& t) {
  // Exact comparison works because joining pure shifts leaves these four values at exactly 1 and
  // 0.
  return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1;
}

// Goes up to the root and down again; views in separate trees are treated as if their roots
// coincided. From offset (110, 10) to offset (30, 0), the point (5, 5) becomes (85, 15).
CGPoint convertPointBetweenViews(const CGPoint& point, const UIView* from, const UIView* to) {
  CGAffineTransform up = viewTransformToRoot(from), down = viewTransformToRoot(to);
  // Offsets alone add up in the order they always did.
  if (isViewTranslation(up) && isViewTranslation(down))
    return {point.x + up.tx - down.tx, point.y + up.ty - down.ty};
  return CGPointApplyAffineTransform(
      CGPointApplyAffineTransform(point, up), CGAffineTransformInvert(down));
}

CGRect convertRectBetweenViews(const CGRect& rect, const UIView* from, const UIView* to) {
  CGAffineTransform up = viewTransformToRoot(from), down = viewTransformToRoot(to);
  if (isViewTranslation(up) && isViewTranslation(down))
    return {convertPointBetweenViews(rect.origin, from, to), rect.size};
  // Under a turn the result is the box around the turned rect, so converting there and back can
  // enlarge it.
  return CGRectApplyAffineTransform(
      rect, CGAffineTransformConcat(up, CGAffineTransformInvert(down)));
}

}  // namespace

CGPoint UIView::convertPointToView(const CGPoint& point, const UIView* view) const {
  return convertPointBetweenViews(point, this, view);
}

CGPoint UIView::convertPointFromView(const CGPoint& point, const UIView* view) const {
  return convertPointBetweenViews(point, view, this);
}

CGRect UIView::convertRectToView(const CGRect& rect, const UIView* view) const {
  return convertRectBetweenViews(rect, this, view);
}

CGRect UIView::convertRectFromView(const CGRect& rect, const UIView* view) const {
  return convertRectBetweenViews(rect, view, this);
}

CGSize UIView::sizeThatFits(const CGSize&) const {
  return frame_.size;
}

void UIView::sizeToFit() {
  setFrame({frame_.origin, sizeThatFits(frame_.size)});
}

void UIView::drawRect(const CGRect&) const {}

void UIView::addGestureRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer) {
  if (!recognizer) return;
  // A recogniser serves one view at a time; its former view must drop it before the link is
  // changed.
  if (UIView* old = recognizer->view_.get(); old && old != this) {
    old->removeGestureRecognizer(recognizer.get());
  }
  if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) !=
      gestureRecognizers_.end()) {
    return;
  }
  recognizer->view_.link(anchor_);
  gestureRecognizers_.push_back(std::move(recognizer));
}

void UIView::removeGestureRecognizer(const UIGestureRecognizer* recognizer) {
  auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                         [&](const auto& r) { return r.get() == recognizer; });
  if (it == gestureRecognizers_.end()) return;
  (*it)->view_.reset();
  gestureRecognizers_.erase(it);
}

void UIView::addConstraint(std::shared_ptr<NSLayoutConstraint> constraint) {
  if (!constraint) return;
  if (UIView* old = constraint->installedOn_.get(); old && old != this) {
    old->removeConstraint(constraint.get());
  }
  if (constraint->installedOn_.get() == this) return;
  constraint->installedOn_.link(anchor_);
  constraints_.push_back(std::move(constraint));
  // Constraints are solved only in a pass that finds needsLayout_ set.
  setNeedsLayout();
}

void UIView::addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
  for (const auto& constraint : constraints) addConstraint(constraint);
}

void UIView::removeConstraint(const NSLayoutConstraint* constraint) {
  auto it = std::find_if(constraints_.begin(), constraints_.end(),
                         [&](const auto& c) { return c.get() == constraint; });
  if (it == constraints_.end()) return;
  (*it)->installedOn_.reset();
  constraints_.erase(it);
  setNeedsLayout();
}

bool UIView::becomeFirstResponder() {
  if (!canBecomeFirstResponder()) return false;
  if (isFirstResponder()) return true;
  // The current responder is asked first and may refuse, in which case the role stays where it
  // was.
  if (auto current = currentFirstResponder(); current && !current->resignFirstResponder()) {
    return false;
  }
  // A view not owned by a shared pointer stores nothing here, so the check below answers false.
  firstResponder() = std::static_pointer_cast<UIView>(weak_from_this().lock());
  return isFirstResponder();
}

// This version always agrees; an override that returns false keeps another view from taking over
// the role.
bool UIView::resignFirstResponder() {
  if (isFirstResponder()) firstResponder().reset();
  return true;
}

bool UIView::isFirstResponder() const {
  auto current = firstResponder().lock();
  return current && current.get() == this;
}

std::shared_ptr<UIView> UIView::currentFirstResponder() {
  return firstResponder().lock();
}

bool UIView::isResignForced() {
  return forcingResign;
}

bool UIView::endEditing(bool force) {
  auto current = currentFirstResponder();
  if (!current || !current->isDescendantOfView(this)) return true;
  // Overrides can read the flag through isResignForced while they run. The old value is put back
  // rather than false, so a nested endEditing leaves the outer call's setting intact. With force,
  // a responder that still holds on loses the role below.
  bool saved = std::exchange(forcingResign, force);
  current->resignFirstResponder();
  forcingResign = saved;
  if (force && current->isFirstResponder()) firstResponder().reset();
  return !current->isFirstResponder();
}

std::string UIView::describeTree() const {
  std::string out;
  describe(out, 0);
  return out;
}

// Prints the stored frame_, not the transformed box, and mentions hidden, alpha, color and tag
// only when they differ from the plain case.
void UIView::describe(std::string& out, size_t depth) const {
  out.append(depth * 2, ' ');
  out += className();
  out += " frame=" + frame_.description();
  if (hidden_) out += " hidden";
  if (alpha_ != 1) out += " alpha=" + describeCGFloat(alpha_);
  if (backgroundColor_) out += " bg=" + backgroundColor_->description();
  if (tag_ != 0) out += " tag=" + std::to_string(tag_);
  out += layer_->facts();
  out += describeSelf();
  out += '\n';
  for (const auto& view : subviews_) view->describe(out, depth + 1);
}

void UIView::animateWithDuration(double duration,
                                 const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
  animateWithDuration(duration, 0, 0, animations, std::move(completion));
}

// Nothing is interpolated: the changes are made at once, even with a delay, and only completion
// waits, always receiving true. A duration of 0.3 with a delay of 0.2 completes after 0.5 seconds,
// by way of the main queue.
void UIView::animateWithDuration(double duration,
                                 double delay,
                                 UIViewAnimationOptions,
                                 const std::function<void()>& animations,
                                 std::function<void(bool)> completion) {
  if (animations) animations();
  if (!completion) return;
  double seconds = std::max(0.0, duration) + std::max(0.0, delay);
  // The limit also keeps the conversion below from overflowing the clock's count, as infinity
  // would.
  if (!(seconds < 1e9)) seconds = 0;  // NaN or absurd: complete at once
  MainQueue::shared().after(
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)),
      [completion = std::move(completion)] { completion(true); });
}

void UIView::transitionWithView(const std::shared_ptr<UIView>&,
                                double duration,
                                unsigned long,
                                const std::function<void()>& animations,
                                std::function<void(bool)> completion) {
  animateWithDuration(duration, animations, std::move(completion));
}

// A view with a live controller passes events to it before the superview sees them; a root view
// without one returns null, which ends the chain.
std::shared_ptr<UIResponder> UIView::nextResponder() const {
  if (auto controller = viewController_.lock()) return controller;
  return superview();
}

}  // namespace platform
