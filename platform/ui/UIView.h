#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/BackLink.h"
#include "platform/ui/UIResponder.h"

namespace platform {

class CALayer;
class NSLayoutConstraint;
class UIEvent;
class UIGestureRecognizer;
class UIViewController;
class UIWindow;

// How a view's content (an image view's image) fills its bounds.
enum class UIViewContentMode {
  ScaleToFill = 0,
  ScaleAspectFit = 1,
  ScaleAspectFill = 2,
  Redraw = 3,
  Center = 4,
  Top = 5,
  Bottom = 6,
  Left = 7,
  Right = 8,
  TopLeft = 9,
  TopRight = 10,
  BottomLeft = 11,
  BottomRight = 12,
};

// Which margins and sides of a view follow its superview's change of size.
using UIViewAutoresizing = unsigned long;
inline constexpr UIViewAutoresizing UIViewAutoresizingNone = 0;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleLeftMargin = 1UL << 0;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleWidth = 1UL << 1;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleRightMargin = 1UL << 2;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleTopMargin = 1UL << 3;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleHeight = 1UL << 4;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleBottomMargin = 1UL << 5;

// Options of the animation calls; the curve is the field at bit 16.
using UIViewAnimationOptions = unsigned long;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseInOut = 0UL << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseIn = 1UL << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveEaseOut = 2UL << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionCurveLinear = 3UL << 16;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionAllowUserInteraction = 1UL << 1;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionBeginFromCurrentState = 1UL << 2;
inline constexpr UIViewAnimationOptions UIViewAnimationOptionAllowAnimatedContent = 1UL << 8;

// Where content of `size` lies in `bounds` for a content mode.
CGRect contentRectForMode(UIViewContentMode mode, const CGSize& size, const CGRect& bounds);

// Whether the point lies in the rectangle: the left and top edges belong to
// it, the right and bottom edges do not.
bool rectContainsPoint(const CGRect& rect, const CGPoint& point);

// A rectangle on screen, in points, with its subviews. Layout is explicit: a
// view computes its subviews' frames in layoutSubviews(), which runs from
// layoutIfNeeded() after setNeedsLayout() (or a change of size). Main thread
// only, like everything in the UI; subview changes and layout check it.
class UIView : public UIResponder {
  QK_OBJECT(UIView)

 public:
  UIView();
  explicit UIView(const CGRect& frame);
  ~UIView() override;

  // A new layer of the class that backs views of this class. A subclass
  // backed by another kind (a shape layer) declares its own layerClass and
  // hands what it makes to the constructor below.
  static std::shared_ptr<CALayer> layerClass();

  // The frame is in the superview's coordinates; the bounds in the view's own.
  // Every setting is announced to observers of "frame"; a new size lays the
  // view out again. setBounds goes through setFrame. A transform turns and
  // scales the bounds about the center; the frame is then the box the view
  // covers, and setting it sets the center and the untransformed size.
  const CGRect& frame() const { return transform_.isIdentity() ? frame_ : transformedFrame(); }
  virtual void setFrame(const CGRect& frame);
  CGRect bounds() const { return {boundsOrigin_, frame_.size}; }
  void setBounds(const CGRect& bounds);  // keeps the center
  CGPoint center() const { return {frame_.midX(), frame_.midY()}; }
  void setCenter(const CGPoint& center);

  // Adds the view on top of the subviews, taking it from its old superview.
  void addSubview(std::shared_ptr<UIView> view);
  // Index 0 is the back; an index past the end adds on top.
  void insertSubview(std::shared_ptr<UIView> view, size_t index);
  void removeFromSuperview();
  // After the view entered a superview, or left one (superview() is then
  // none); the default does nothing.
  virtual void didMoveToSuperview() {}
  const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
  std::shared_ptr<UIView> superview() const { return superview_.lock(); }
  // The nearest window among this view and its ancestors.
  std::shared_ptr<UIWindow> window() const;
  std::shared_ptr<UIResponder> nextResponder() const override;
  // True for the view itself too.
  bool isDescendantOfView(const UIView* view) const;

  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool hidden) { hidden_ = hidden; }
  CGFloat alpha() const { return alpha_; }
  void setAlpha(CGFloat alpha) { alpha_ = alpha; }
  const std::optional<UIColor>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<UIColor> color) { backgroundColor_ = color; }
  // The name tests and the accessibility tools find the view by.
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string identifier) {
    accessibilityIdentifier_ = std::move(identifier);
  }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  // The escape gesture (the desktop's Escape key): a view laid over the
  // screens that closes as a tap beside it closes it answers whether it
  // did; the default does nothing.
  virtual bool accessibilityPerformEscape() { return false; }
  // The mouse wheel over a view that pages by itself, not through a scroll
  // view (notches as UIInputRouter::wheel counts them, at a point of the
  // view): answers whether it took them; the default does not.
  virtual bool scrollWheel(const CGPoint& /*point*/, CGFloat /*notchesX*/, CGFloat /*notchesY*/) { return false; }
  const CGAffineTransform& transform() const { return transform_; }
  void setTransform(const CGAffineTransform& transform) { transform_ = transform; }
  // Takes a point of this view's bounds coordinates to its superview's:
  // the bounds' middle to the center, through the transform.
  CGAffineTransform transformToSuperview() const;
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  // Whether the view fills its bounds with opaque content (snapshots ask
  // for an opaque image context then).
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool opaque) { opaque_ = opaque; }
  UIViewContentMode contentMode() const { return contentMode_; }
  void setContentMode(UIViewContentMode mode) { contentMode_ = mode; }

  // The decoration; clipsToBounds is the layer's masksToBounds.
  CALayer& layer() const { return *layer_; }
  bool clipsToBounds() const;
  void setClipsToBounds(bool clips);
  // Whether drawing (and what a capture calls visible) keeps the subviews
  // within the bounds: clipsToBounds, and always for a scroll view, which
  // the platform makes clipping.
  virtual bool clipsSubviewsWhenDrawn() const { return clipsToBounds(); }

  // Whether the view, hidden by nothing and fully transparent nowhere up to
  // its root, can be seen (it need not be in a window).
  bool isVisibleOnScreen() const;
  // Whether a finger can reach the view: visible, and taking touches, it
  // and every ancestor.
  bool isReachableByTouch() const;

  // Hit testing, the point in this view's coordinates. pointInside answers
  // whether the point lies in the bounds; hitTest the deepest visible,
  // interactive view that contains it, the front subviews first, or nullptr.
  virtual bool pointInside(const CGPoint& point, const UIEvent* event) const;
  virtual std::shared_ptr<UIView> hitTest(const CGPoint& point, const UIEvent* event);

  // Between this view's coordinates and another's in the same hierarchy;
  // nullptr stands for the root's coordinates. Transforms are applied; a
  // rectangle becomes the box its turned corners span.
  CGPoint convertPointToView(const CGPoint& point, const UIView* view) const;
  CGPoint convertPointFromView(const CGPoint& point, const UIView* view) const;
  CGRect convertRectToView(const CGRect& rect, const UIView* view) const;
  CGRect convertRectFromView(const CGRect& rect, const UIView* view) const;

  // The size the view would like within `size`; the default is its current
  // size. sizeToFit() takes it for the current size, keeping the origin.
  virtual CGSize sizeThatFits(const CGSize& size) const;
  virtual void sizeToFit();

  // Draws the view's own content in its bounds coordinates into the current
  // graphics context (UIGraphicsGetCurrentContext), over the background and
  // under the border and the subviews; the default draws nothing.
  virtual void drawRect(const CGRect& rect) const;
  // The texts drawRect draws, each with its frame in bounds coordinates:
  // what a view that lays out text of its own (a web page) shows a reader
  // of the window. None by default.
  struct DrawnText {
    std::string text;
    CGRect frame;
  };
  virtual std::vector<DrawnText> drawnTexts() const { return {}; }

  // The recognisers see the touches of this view and its subviews.
  void addGestureRecognizer(std::shared_ptr<UIGestureRecognizer> recognizer);
  void removeGestureRecognizer(const UIGestureRecognizer* recognizer);
  const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const {
    return gestureRecognizers_;
  }
  // The view's own say on whether a recogniser attached to it may begin,
  // asked before the recogniser's delegate.
  virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer&) { return true; }

  // The part of its window's safe-area margins that the view's bounds
  // overlap (transforms aside); none outside a window.
  virtual UIEdgeInsets safeAreaInsets() const;

  // Whether the view has a size of its own content (sizeThatFits tells it)
  // that layout by constraints takes: labels, image views, buttons.
  virtual bool hasIntrinsicContentSize() const { return false; }
  // How firmly that size holds against constraints, per axis (750 default).
  float contentCompressionResistancePriority(bool horizontal) const {
    return horizontal ? compressionH_ : compressionV_;
  }
  void setContentCompressionResistancePriority(float priority, bool horizontal) {
    (horizontal ? compressionH_ : compressionV_) = priority;
  }
  float contentHuggingPriority(bool horizontal) const { return horizontal ? huggingH_ : huggingV_; }
  void setContentHuggingPriority(float priority, bool horizontal) {
    (horizontal ? huggingH_ : huggingV_) = priority;
  }
  // The content size changed (a label's text, an image view's image): the
  // views that place this one lay out again at the next layout pass, as
  // constraints do: its superview, and every ancestor holding a constraint
  // this view takes part in.
  void invalidateIntrinsicContentSize();

  // Constraints installed on this view; layoutIfNeeded solves those of the
  // subtree after layoutSubviews (platform/ui/LayoutSolver.h).
  void addConstraint(std::shared_ptr<NSLayoutConstraint> constraint);
  void addConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
  void removeConstraint(const NSLayoutConstraint* constraint);
  const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const {
    return constraints_;
  }
  // When a view's size changes and it autoresizes its subviews, each
  // subview's flexible parts share the change, in proportion to their sizes
  // (evenly when they are all 0); parts not flexible keep theirs.
  UIViewAutoresizing autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(UIViewAutoresizing mask) { autoresizingMask_ = mask; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool resizes) { autoresizesSubviews_ = resizes; }
  bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizing_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    translatesAutoresizing_ = translates;
  }

  // The first responder gets the keyboard's input; there is one in the
  // process at a time. A view that can become it overrides
  // canBecomeFirstResponder and the two calls, which call these.
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  static std::shared_ptr<UIView> currentFirstResponder();
  // Makes the first responder resign when it is this view or inside it;
  // answers whether none of them is the first responder any more. A forced
  // end takes no refusal.
  bool endEditing(bool force);

  // Sets the subviews' frames; the default does nothing.
  virtual void layoutSubviews() {}
  void setNeedsLayout() { needsLayout_ = true; }
  // Lays out this view if it needs it, then its subviews that need it.
  void layoutIfNeeded();

  // One line per view of the subtree, indented two spaces per depth:
  //   UIView frame=(0 0; 375 667) hidden alpha=0.5 bg=#FFFFFFFF tag=3 radius=4
  // with each fact only when it differs from the default, then describeSelf().
  std::string describeTree() const;

  // The animations set their end state at once (what the view tree shows);
  // the completion (with true) runs on the main queue once the delay and the
  // duration have passed on its clock (mainQueueNow, which tests step).
  static void animateWithDuration(double duration,
                                  const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion = nullptr);
  static void animateWithDuration(double duration,
                                  double delay,
                                  UIViewAnimationOptions options,
                                  const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion = nullptr);
  static void transitionWithView(const std::shared_ptr<UIView>& view,
                                 double duration,
                                 UIViewAnimationOptions options,
                                 const std::function<void()>& animations,
                                 std::function<void(bool finished)> completion = nullptr);

 protected:
  // Backed by the given layer, made by the subclass's layerClass; the layer
  // draws its own content (a shape layer's path) over the background.
  explicit UIView(std::shared_ptr<CALayer> layer);

  // Within a forced endEditing: resignFirstResponder must not refuse.
  static bool isResignForced();

  // What a subclass adds to its line in describeTree(): each fact after a
  // space, as in ` text="Hello"`, so that subclasses can append to their base.
  virtual std::string describeSelf() const { return {}; }

 private:
  friend class UIViewController;

  void describe(std::string& out, size_t depth) const;
  const CGRect& transformedFrame() const;
  void detachFromSuperview(bool notify);

  CGRect frame_;
  CGPoint boundsOrigin_;
  std::vector<std::shared_ptr<UIView>> subviews_;
  BackLink<UIView> superview_;
  BackLink<UIView>::Anchor anchor_{this};
  // The view controller whose view this is: its layout calls bracket ours.
  BackLink<UIViewController> viewController_;
  bool hidden_ = false;
  CGFloat alpha_ = 1;
  std::optional<UIColor> backgroundColor_;
  long tag_ = 0;
  std::string accessibilityIdentifier_;
  CGAffineTransform transform_;
  mutable CGRect transformedFrame_;
  bool userInteractionEnabled_ = true;
  bool opaque_ = true;
  UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
  bool needsLayout_ = true;
  bool translatesAutoresizing_ = true;
  UIViewAutoresizing autoresizingMask_ = UIViewAutoresizingNone;
  bool autoresizesSubviews_ = true;
  float compressionH_ = 750, compressionV_ = 750, huggingH_ = 250, huggingV_ = 250;
  std::shared_ptr<CALayer> layer_;
  std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
  std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
};

}  // namespace platform
