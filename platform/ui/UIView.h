#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/BackLink.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UIResponder.h"

namespace platform {

class UIViewController;
class UIWindow;

// A rectangle on screen, in points, with its subviews. Layout is explicit: a
// view computes its subviews' frames in layoutSubviews(), which runs from
// layoutIfNeeded() after setNeedsLayout() (or a change of size). Main thread
// only, like everything in the UI.
class UIView : public UIResponder {
  QK_OBJECT(UIView)

 public:
  UIView() = default;
  explicit UIView(const CGRect& frame) : frame_(frame) {}

  // The frame is in the superview's coordinates; the bounds in the view's own.
  const CGRect& frame() const { return frame_; }
  void setFrame(const CGRect& frame);
  CGRect bounds() const { return {boundsOrigin_, frame_.size}; }
  void setBounds(const CGRect& bounds);  // keeps the center
  CGPoint center() const { return {frame_.midX(), frame_.midY()}; }
  void setCenter(const CGPoint& center);

  // Adds the view on top of the subviews, taking it from its old superview.
  void addSubview(std::shared_ptr<UIView> view);
  // Index 0 is the back; an index past the end adds on top.
  void insertSubview(std::shared_ptr<UIView> view, size_t index);
  void removeFromSuperview();
  const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
  std::shared_ptr<UIView> superview() const { return superview_.lock(); }
  // The nearest window among this view and its ancestors.
  std::shared_ptr<UIWindow> window() const;
  // True for the view itself too.
  bool isDescendantOfView(const UIView* view) const;

  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool hidden) { hidden_ = hidden; }
  CGFloat alpha() const { return alpha_; }
  void setAlpha(CGFloat alpha) { alpha_ = alpha; }
  const std::optional<UIColor>& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<UIColor> color) { backgroundColor_ = color; }
  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  const CGAffineTransform& transform() const { return transform_; }
  void setTransform(const CGAffineTransform& transform) { transform_ = transform; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

  // Sets the subviews' frames; the default does nothing.
  virtual void layoutSubviews() {}
  void setNeedsLayout() { needsLayout_ = true; }
  // Lays out this view if it needs it, then its subviews that need it.
  void layoutIfNeeded();

  // One line per view of the subtree, indented two spaces per depth:
  //   UIView frame=(0 0; 375 667) hidden alpha=0.5 bg=#FFFFFFFF tag=3
  // with each fact only when it differs from the default, then describeSelf().
  std::string describeTree() const;

  // Animations end at once: the animations run now, the completion (with
  // true) later on the main queue.
  static void animateWithDuration(double duration,
                                  const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion = nullptr);
  static void transitionWithView(const std::shared_ptr<UIView>& view,
                                 double duration,
                                 unsigned long options,
                                 const std::function<void()>& animations,
                                 std::function<void(bool finished)> completion = nullptr);

 protected:
  // What a subclass adds to its line in describeTree(): each fact after a
  // space, as in ` text="Hello"`, so that subclasses can append to their base.
  virtual std::string describeSelf() const { return {}; }

 private:
  friend class UIViewController;

  void describe(std::string& out, size_t depth) const;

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
  CGAffineTransform transform_;
  bool userInteractionEnabled_ = true;
  bool needsLayout_ = true;
};

}  // namespace platform
