#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/BackLink.h"

namespace platform {

class UIView;

enum class NSLayoutAttribute {
  NotAnAttribute = 0,
  Left = 1,
  Right = 2,
  Top = 3,
  Bottom = 4,
  Leading = 5,
  Trailing = 6,
  Width = 7,
  Height = 8,
  CenterX = 9,
  CenterY = 10,
};

enum class NSLayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

// "left", "width"... for descriptions.
const char* layoutAttributeName(NSLayoutAttribute attribute);

// One relation between two views' attributes:
//   first.attribute (relation) second.attribute * multiplier + constant
// Installed constraints are solved when their view lays out
// (platform/ui/LayoutSolver.h); tests read both what a view was asked to do
// and the frames that came of it. The items are held weakly.
class NSLayoutConstraint : public Object {
  QK_OBJECT(NSLayoutConstraint)

 public:
  // view1.attribute1 (relation) view2.attribute2 * multiplier + constant;
  // without view2 a fixed size, attribute2 then ignored.
  struct Item {
    std::shared_ptr<UIView> view1;
    NSLayoutAttribute attribute1 = NSLayoutAttribute::NotAnAttribute;
    NSLayoutRelation relation = NSLayoutRelation::Equal;
    std::shared_ptr<UIView> view2 = nullptr;
    NSLayoutAttribute attribute2 = NSLayoutAttribute::NotAnAttribute;
    CGFloat multiplier = 1;
    CGFloat constant = 0;
  };
  static std::shared_ptr<NSLayoutConstraint> constraintWithItem(const Item& item);

  std::shared_ptr<UIView> firstItem() const { return firstItem_.lock(); }
  NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
  NSLayoutRelation relation() const { return relation_; }
  // None for a constant (a width or height of its own).
  std::shared_ptr<UIView> secondItem() const { return secondItem_.lock(); }
  NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
  CGFloat multiplier() const { return multiplier_; }
  CGFloat constant() const { return constant_; }
  // The view it is installed on lays out again.
  void setConstant(CGFloat constant);
  float priority() const { return priority_; }
  void setPriority(float priority) { priority_ = priority; }

  // Whether the constraint is installed on a view. Activating installs it
  // on the nearest common ancestor of its items (the first item alone when
  // there is no second); deactivating removes it from there.
  bool isActive() const { return installedOn_.get() != nullptr; }
  void setActive(bool active);
  static void activateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& all);
  static void deactivateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& all);

  // The constraints of a line of the visual format language, not installed:
  //   "H:|-10-[a]-(pad@750)-[b(>=0)]|", "V:|[a]-11-[b]|"
  // with metrics by name and views by name; "|" is the first view's
  // superview, "-" alone the standard space (8, or 20 to an edge). A format
  // that does not parse, or names a view or metric not given, answers none
  // (and is reported as a programming error).
  static std::vector<std::shared_ptr<NSLayoutConstraint>> constraintsWithVisualFormat(
      const std::string& format,
      const std::map<std::string, CGFloat>& metrics,
      const std::map<std::string, std::shared_ptr<UIView>>& views);

  // "UIView.width == UIView.width * 1 + 0", "UIView.height == 20".
  std::string description() const override;

 private:
  friend class UIView;

  std::weak_ptr<UIView> firstItem_;
  NSLayoutAttribute firstAttribute_ = NSLayoutAttribute::NotAnAttribute;
  NSLayoutRelation relation_ = NSLayoutRelation::Equal;
  std::weak_ptr<UIView> secondItem_;
  NSLayoutAttribute secondAttribute_ = NSLayoutAttribute::NotAnAttribute;
  CGFloat multiplier_ = 1;
  CGFloat constant_ = 0;
  float priority_ = 1000;
  BackLink<UIView> installedOn_;
};

// The constraints one layout method keeps making: replace() installs the new
// set in place of the last one, and keeps the last one when nothing differs,
// so that a layout that runs again asks for no further layout.
class ConstraintSet {
 public:
  void replace(std::vector<std::shared_ptr<NSLayoutConstraint>> constraints);
  void clear();
  const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const { return current_; }

 private:
  std::vector<std::shared_ptr<NSLayoutConstraint>> current_;
};

}  // namespace platform
