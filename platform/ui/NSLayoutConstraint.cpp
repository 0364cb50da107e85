#include "platform/ui/NSLayoutConstraint.h"

#include <utility>

#include "platform/foundation/Check.h"
#include "platform/ui/UIView.h"

namespace platform {

const char* layoutAttributeName(NSLayoutAttribute attribute) {
  switch (attribute) {
    case NSLayoutAttribute::NotAnAttribute:
      return "none";
    case NSLayoutAttribute::Left:
      return "left";
    case NSLayoutAttribute::Right:
      return "right";
    case NSLayoutAttribute::Top:
      return "top";
    case NSLayoutAttribute::Bottom:
      return "bottom";
    case NSLayoutAttribute::Leading:
      return "leading";
    case NSLayoutAttribute::Trailing:
      return "trailing";
    case NSLayoutAttribute::Width:
      return "width";
    case NSLayoutAttribute::Height:
      return "height";
    case NSLayoutAttribute::CenterX:
      return "centerX";
    case NSLayoutAttribute::CenterY:
      return "centerY";
  }
  return "?";
}

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::constraintWithItem(
    const std::shared_ptr<UIView>& view1,
    NSLayoutAttribute attribute1,
    NSLayoutRelation relation,
    const std::shared_ptr<UIView>& view2,
    NSLayoutAttribute attribute2,
    CGFloat multiplier,
    CGFloat constant) {
  if (!view1) {
    programmingError("a constraint needs a first item");
    return nullptr;
  }
  auto constraint = std::make_shared<NSLayoutConstraint>();
  constraint->firstItem_ = view1;
  constraint->firstAttribute_ = attribute1;
  constraint->relation_ = relation;
  constraint->secondItem_ = view2;
  constraint->secondAttribute_ = view2 ? attribute2 : NSLayoutAttribute::NotAnAttribute;
  constraint->multiplier_ = multiplier;
  constraint->constant_ = constant;
  return constraint;
}

void NSLayoutConstraint::setActive(bool active) {
  if (!active) {
    if (UIView* view = installedOn_.get()) view->removeConstraint(this);
    return;
  }
  if (isActive()) return;
  auto first = firstItem(), second = secondItem();
  if (!first) return;
  UIView* owner = first.get();
  if (second) {
    owner = nullptr;
    for (UIView* v = first.get(); v && !owner; v = v->superview().get()) {
      if (second->isDescendantOfView(v)) owner = v;
    }
  }
  if (!owner) {
    programmingError("the items of a constraint have no common ancestor");
    return;
  }
  if (auto self = std::static_pointer_cast<NSLayoutConstraint>(weak_from_this().lock())) {
    owner->addConstraint(std::move(self));
  }
}

void NSLayoutConstraint::activateConstraints(
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& all) {
  for (const auto& constraint : all) constraint->setActive(true);
}

void NSLayoutConstraint::deactivateConstraints(
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& all) {
  for (const auto& constraint : all) constraint->setActive(false);
}

std::string NSLayoutConstraint::description() const {
  auto name = [](const std::shared_ptr<UIView>& view) {
    return std::string(view ? view->className() : "nil");
  };
  const char* relation = relation_ == NSLayoutRelation::Equal             ? "=="
                         : relation_ == NSLayoutRelation::LessThanOrEqual ? "<="
                                                                          : ">=";
  std::string out =
      name(firstItem()) + "." + layoutAttributeName(firstAttribute_) + " " + relation + " ";
  if (secondAttribute_ == NSLayoutAttribute::NotAnAttribute) {
    return out + describeCGFloat(constant_);
  }
  return out + name(secondItem()) + "." + layoutAttributeName(secondAttribute_) + " * " +
         describeCGFloat(multiplier_) + " + " + describeCGFloat(constant_);
}

}  // namespace platform
