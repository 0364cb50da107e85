/*
 * Paints a view tree into a context and keeps the layer tree and the animations by key.
 * renderInContext starts the recursion over views, and each view paints its background, its own
 * content, its sublayers, its subviews and then its border. A view's layer forwards frame and
 * background to the view, so those values live in one place, while a free layer keeps its own.
 * Delegates hear of an animation's end through the main queue, not from inside the call that ended
 * it.
 */
#include "platform/ui/CALayer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/CAShapeLayer.h"
#include "platform/ui/UIView.h"

namespace platform {

namespace {

// A frame, bounds or transform of a NaN or an endless value (a layout that
// divided by nothing) has nowhere to draw: that view and what it holds are
// left out of the picture, the rest is drawn.
bool drawable(const CGRect& rect) {
  return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
         std::isfinite(rect.size.height);
}

bool drawable(const CGAffineTransform& t) {
  return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
         std::isfinite(t.tx) && std::isfinite(t.ty);
}

// The radius is held to half the shorter side: a 20 by 10 rectangle with radius 8 gets corners of
// 5. The path replaces the context's current one, and the caller then fills, clips or strokes it.
void addBoundsPath(CGContext& context, const CGRect& rect, CGFloat radius) {
  context.beginPath();
  if (radius > 0) {
    context.addRoundedRect(rect, std::min(radius, std::min(rect.width(), rect.height()) / 2));
  } else {
    context.addRect(rect);
  }
}

// A sublayer's frame is in its superlayer's coordinates, so the shift adds up through the
// recursion. Content comes before the sublayers, which leaves the children on top.
void renderLayer(const CALayer& layer, CGContext& context) {
  CGRect frame = layer.frame();
  if (!drawable(frame)) return;
  context.saveGState();
  context.translateCTM(frame.origin.x, frame.origin.y);
  layer.drawInContext(context);
  for (const auto& sublayer : layer.sublayers()) renderLayer(*sublayer, context);
  context.restoreGState();
}

// Clips to the path of a shape-layer mask; a mask of another kind keeps
// its frame. Answers false when nothing is left to draw.
bool clipToMask(const CALayer& mask, CGContext& context) {
  CGRect frame = mask.frame();
  context.beginPath();
  if (auto* shape = dynamic_cast<const CAShapeLayer*>(&mask)) {
    auto path = shape->presentationPath();
    if (!path || path->isEmpty()) return false;
    // The shift is needed just while the points are added. This counts on the current path
    // outliving restoreGState, as it does in Core Graphics.
    context.saveGState();
    context.translateCTM(frame.origin.x, frame.origin.y);
    path->addToContext(context);
    context.restoreGState();
  } else {
    context.addRect(frame);
  }
  context.clip();
  return true;
}

void render(const UIView& view, CGContext& context, CGFloat alpha) {
  if (view.isHidden() || view.alpha() <= 0) return;
  CGRect bounds = view.bounds();
  if (!drawable(bounds)) return;
  alpha *= view.alpha();
  const CALayer& layer = view.layer();
  context.saveGState();
  context.setAlpha(alpha);
  // The clip is set before the background, so it cuts everything the view draws, subviews and
  // border included. It lasts until the final restoreGState.
  if (layer.mask() && !clipToMask(*layer.mask(), context)) {
    context.restoreGState();
    return;
  }

  if (view.backgroundColor()) {
    context.setFillColor(*view.backgroundColor());
    addBoundsPath(context, bounds, layer.cornerRadius());
    context.fillPath();
  }
  // The content of a layer of another class (a shape layer's path).
  layer.drawInContext(context);

  // The view's own drawing goes through the current context, as drawRect
  // expects.
  if (auto shared = std::dynamic_pointer_cast<CGContext>(context.weak_from_this().lock())) {
    // drawRect finds its context through the UIGraphics stack, which takes a shared pointer; a
    // context that no shared_ptr owns skips this step. The saved state keeps what drawRect changes
    // from leaking into the later steps.
    UIGraphicsPushContext(shared);
    context.saveGState();
    // A layer that masks to its bounds masks its own content too (a filled
    // picture larger than its view).
    if (layer.masksToBounds()) {
      addBoundsPath(context, bounds, layer.cornerRadius());
      context.clip();
    }
    view.drawRect(bounds);
    context.restoreGState();
    UIGraphicsPopContext();
  }
  for (const auto& sublayer : layer.sublayers()) renderLayer(*sublayer, context);

  // The subview clip gets a state of its own, so that it is gone again when the border is drawn.
  context.saveGState();
  if (view.clipsSubviewsWhenDrawn()) {
    addBoundsPath(context, bounds, layer.cornerRadius());
    context.clip();
  }
  for (const auto& subview : view.subviews()) {
    const CGAffineTransform place = subview->transformToSuperview();
    // Leaves out this subview with its subtree; its siblings are still drawn.
    if (!drawable(place)) continue;
    context.saveGState();
    if (subview->transform().isIdentity())
      context.translateCTM(place.tx, place.ty);
    else
      context.concatCTM(place);
    render(*subview, context, alpha);
    context.restoreGState();
  }
  context.restoreGState();

  // The border lies inside the bounds, over the content.
  CGFloat width = layer.borderWidth();
  if (width > 0 && layer.borderColor()) {
    // A stroke is centred on its path, so the path moves in by half the width. A width of 2 on a
    // 20 by 20 view strokes the rectangle 1, 1, 18, 18 and covers the outer 2 points; a corner
    // radius of 10 becomes 9 to stay parallel to the edge.
    CGRect inner{bounds.minX() + width / 2, bounds.minY() + width / 2, bounds.width() - width,
                 bounds.height() - width};
    context.setStrokeColor(*layer.borderColor());
    context.setLineWidth(width);
    addBoundsPath(context, inner, std::max<CGFloat>(0, layer.cornerRadius() - width / 2));
    context.strokePath();
  }
  context.restoreGState();
}

}  // namespace

CGRect CALayer::frame() const {
  return view_ ? view_->frame() : frame_;
}

void CALayer::setFrame(const CGRect& frame) {
  if (view_) {
    view_->setFrame(frame);
  } else {
    frame_ = frame;
  }
}

std::optional<UIColor> CALayer::backgroundColor() const {
  return view_ ? view_->backgroundColor() : backgroundColor_;
}

void CALayer::setBackgroundColor(std::optional<UIColor> color) {
  if (view_) {
    view_->setBackgroundColor(color);
  } else {
    backgroundColor_ = color;
  }
}

void CALayer::addSublayer(std::shared_ptr<CALayer> layer) {
  insertSublayer(std::move(layer), sublayers_.size());
}

// The index counts after the layer has left its old place. With a, b, c, inserting a at 1 gives b,
// a, c; inserting it at 3 is cut to 2 and gives b, c, a. Null and the layer itself are ignored.
void CALayer::insertSublayer(std::shared_ptr<CALayer> layer, size_t index) {
  if (!layer || layer.get() == this) return;
  // The insertion moves from the parameter, and this copy is what the link is then set on.
  auto keep = layer;
  layer->removeFromSuperlayer();
  index = std::min(index, sublayers_.size());
  sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), std::move(layer));
  keep->superlayer_.link(anchor_);
}

void CALayer::removeFromSuperlayer() {
  CALayer* parent = superlayer_.get();
  if (!parent) return;
  superlayer_.reset();
  auto& siblings = parent->sublayers_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const std::shared_ptr<CALayer>& l) { return l.get() == this; });
  // Erasing may drop the last owner of this layer: nothing of it is touched after.
  if (it != siblings.end()) siblings.erase(it);
}

// For a view's layer, render() has already filled the background with the view's alpha, so there
// is nothing to add here.
void CALayer::drawInContext(CGContext& context) const {
  if (view_ || !backgroundColor_) return;
  context.setFillColor(*backgroundColor_);
  addBoundsPath(context, {{0, 0}, frame_.size}, cornerRadius_);
  context.fillPath();
}

void CALayer::renderInContext(CGContext& context) const {
  if (!view_) return;
  context.saveGState();
  CGPoint origin = view_->bounds().origin;
  // Brings the top left of the bounds to the context's origin. With a bounds origin of 0, 10 the
  // content moves up by 10; the view's place in its superview has no effect.
  context.translateCTM(-origin.x, -origin.y);
  render(*view_, context, 1);
  context.restoreGState();
}

// Lists what differs from a plain layer, with a space before each entry so the text can be
// appended directly; a plain layer gives an empty string.
std::string CALayer::facts() const {
  std::string out;
  if (cornerRadius_ != 0) out += " radius=" + describeCGFloat(cornerRadius_);
  if (borderWidth_ > 0) {
    out += " border=" + describeCGFloat(borderWidth_);
    if (borderColor_) out += borderColor_->description();
  }
  if (masksToBounds_) out += " clips";
  if (shadowOpacity_ > 0) out += " shadow=" + describeCGFloat(shadowOpacity_);
  return out;
}

namespace {

// Clearing the delegate first means that a second stop of the same animation finds nobody to tell.
// The queued block owns both objects, so they live until the callback even if the layer has
// dropped them.
void tellStopped(const std::shared_ptr<CABasicAnimation>& animation, bool finished) {
  auto delegate = animation->delegate();
  if (!delegate) return;
  animation->setDelegate(nullptr);  // told once; the delegate may own the animation
  DispatchQueue::main().async([delegate, animation, finished] { delegate->animationDidStop(*animation, finished); });
}

}  // namespace

void CALayer::addAnimation(std::shared_ptr<CABasicAnimation> animation, const std::string& key) {
  if (!animation) return;
  animation->setBeginTime(mainQueueNow());
  // Adding the same object again under its key restarts its time without reporting a stop.
  if (auto replaced = animationForKey(key); replaced && replaced != animation) tellStopped(replaced, false);
  animations_[key] = animation;
  // Without a delegate no end is scheduled: the animation stays under its key until it is replaced
  // or removed.
  if (!animation->delegate()) return;
  animation->delegate()->animationDidStart(*animation);
  // Weak references, so a pending end does not keep the layer or the animation alive.
  std::weak_ptr<Object> weakSelf = weak_from_this();
  std::weak_ptr<CABasicAnimation> weakAnimation = animation;
  auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(animation->duration()));
  DispatchQueue::main().after(delay, [weakSelf, weakAnimation, key] {
    auto animation = weakAnimation.lock();
    auto self = std::static_pointer_cast<CALayer>(weakSelf.lock());
    // If the key is empty or holds another animation by now, this one was already taken off, and
    // the late timer must not touch its successor.
    if (!animation || !self || self->animationForKey(key) != animation) return;
    // One that asks to stay remains under its key, but its delegate is still told that it
    // finished.
    if (animation->isRemovedOnCompletion()) self->animations_.erase(key);
    tellStopped(animation, true);
  });
}

void CALayer::removeAnimationForKey(const std::string& key) {
  auto it = animations_.find(key);
  if (it == animations_.end()) return;
  // Holds the animation past the erase, which may drop the map's last reference to it.
  auto animation = it->second;
  animations_.erase(it);
  tellStopped(animation, false);
}

std::shared_ptr<CABasicAnimation> CALayer::animationForKey(const std::string& key) const {
  auto it = animations_.find(key);
  return it == animations_.end() ? nullptr : it->second;
}

// The keys come in the map's sorted order, not in the order of adding.
std::vector<std::string> CALayer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& [key, animation] : animations_) keys.push_back(key);
  return keys;
}

}  // namespace platform
