/*
 * Builds layout constraints, installs them on views and turns visual format lines into lists of
 * them. Constraints made by hand or from a format both come out of constraintWithItem uninstalled;
 * setActive then hands each one to the view that owns it, and installedOn_ leads back to that view
 * for removal or a new layout. A format line is stripped of white space and read left to right by
 * VisualFormat, whose methods share the cursor pos_. ConstraintSet compares a freshly made list
 * with the installed one and swaps them only when something differs. No frame is computed here.
 */
#include "platform/ui/NSLayoutConstraint.h"

#include <cctype>
#include <string>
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

// Answers null, after reporting, when there is no first item, so callers that cannot vouch for
// view1 must check the result. The priority is not part of Item: it stays at 1000 until
// setPriority is called.
std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::constraintWithItem(const Item& item) {
  if (!item.view1) {
    programmingError("a constraint needs a first item");
    return nullptr;
  }
  auto constraint = std::make_shared<NSLayoutConstraint>();
  constraint->firstItem_ = item.view1;
  constraint->firstAttribute_ = item.attribute1;
  constraint->relation_ = item.relation;
  constraint->secondItem_ = item.view2;
  // Without a second view the attribute is dropped, whatever the caller gave, because
  // description() takes NotAnAttribute as the mark of a fixed size.
  constraint->secondAttribute_ = item.view2 ? item.attribute2 : NSLayoutAttribute::NotAnAttribute;
  constraint->multiplier_ = item.multiplier;
  constraint->constant_ = item.constant;
  return constraint;
}

// Activating twice does nothing the second time, and neither does deactivating a constraint that
// is not installed. The items are weak, so a constraint whose first item has gone is quietly left
// uninstalled.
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
    // Climbs from the first item and stops at the first view that also holds the second, which
    // makes the owner the nearest common ancestor. For two siblings that is their parent; for
    // views in separate trees the climb runs out and owner stays null.
    for (UIView* v = first.get(); v && !owner; v = v->superview().get()) {
      if (second->isDescendantOfView(v)) owner = v;
    }
  }
  if (!owner) {
    programmingError("the items of a constraint have no common ancestor");
    return;
  }
  // The view takes a shared pointer, so only a constraint already owned by one, as those from
  // constraintWithItem are, can be installed.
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
  // An item that has been destroyed prints as "nil", so a constraint can still be described after
  // its views.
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

namespace platform {

// An unchanged value returns early, so setting the same constant on each layout pass does not ask
// for another pass.
void NSLayoutConstraint::setConstant(CGFloat constant) {
  if (constant == constant_) return;
  constant_ = constant;
  if (UIView* view = installedOn_.get()) view->setNeedsLayout();
}

namespace visual_format {

// The defaults matter: a bare {} means "exactly 0 at priority 1000", which is how parse and
// connection express views that touch.
struct Predicate {
  NSLayoutRelation relation = NSLayoutRelation::Equal;
  CGFloat constant = 0;
  float priority = 1000;
};

// A recursive-descent reader of one visual format line.
class VisualFormat {
 public:
  // The three arguments are kept by reference, so they must outlive the reader. The text must
  // already be free of white space, as no method skips any.
  VisualFormat(const std::string& text,
               const std::map<std::string, CGFloat>& metrics,
               const std::map<std::string, std::shared_ptr<UIView>>& views)
      : text_(text), metrics_(metrics), views_(views) {}

  // Loops over view, connection, view until the text or a closing "|" ends it. "H:|-10-[a]-[b]|"
  // gives a.left == superview.left + 10, b.left == a.right + 8 and superview.right == b.right + 0.
  // On false, out may already hold constraints from the part that was read, so the caller must
  // discard it.
  bool parse(std::vector<std::shared_ptr<NSLayoutConstraint>>& out) {
    if (text_.rfind("H:", 0) == 0) {
      pos_ = 2;
    } else if (text_.rfind("V:", 0) == 0) {
      vertical_ = true;
      pos_ = 2;
    }
    bool leadingEdge = false;
    std::vector<Predicate> gap;
    if (eat('|')) {
      leadingEdge = true;
      if (!connection(gap, true)) return false;
    }
    std::shared_ptr<UIView> previous;
    for (;;) {
      std::shared_ptr<UIView> view;
      if (!viewItem(view, out)) return false;
      // Each "|" stands for the superview of the view next to it, so a view beside an edge must be
      // in the hierarchy before its format is read; otherwise the parse fails.
      auto super = view->superview();
      if (leadingEdge) {
        if (!super) return false;
        // A gap may carry several predicates, as in "-(>=5,<=10)-", and each becomes a constraint
        // of its own between the same two edges.
        for (const auto& p : gap) add(out, view, lead(), p.relation, super, lead(), p);
        leadingEdge = false;
      } else if (previous) {
        for (const auto& p : gap) add(out, view, lead(), p.relation, previous, trail(), p);
      }
      previous = view;
      gap.clear();
      // A line may end straight after a view, which leaves that side unpinned.
      if (pos_ >= text_.size()) return true;
      bool hadGap = connection(gap, false);
      if (!hadGap) return false;
      if (eat('|')) {
        if (!super) return false;
        // The superview comes first here, the reverse of the leading edge, so that a positive
        // constant is again an inset: "[a]-5-|" gives superview.right == a.right + 5.
        for (const auto& p : gap) add(out, super, trail(), p.relation, view, trail(), p);
        return pos_ == text_.size();
      }
      if (gap.empty()) gap.push_back({});  // adjacent views
    }
  }

 private:
  NSLayoutAttribute lead() const {
    return vertical_ ? NSLayoutAttribute::Top : NSLayoutAttribute::Left;
  }
  NSLayoutAttribute trail() const {
    return vertical_ ? NSLayoutAttribute::Bottom : NSLayoutAttribute::Right;
  }
  NSLayoutAttribute length() const {
    return vertical_ ? NSLayoutAttribute::Height : NSLayoutAttribute::Width;
  }

  // Every gap constraint keeps the multiplier at its default of 1, so only the constant separates
  // the two edges.
  static void add(std::vector<std::shared_ptr<NSLayoutConstraint>>& out,
                  const std::shared_ptr<UIView>& a,
                  NSLayoutAttribute aa,
                  NSLayoutRelation relation,
                  const std::shared_ptr<UIView>& b,
                  NSLayoutAttribute ba,
                  const Predicate& p) {
    auto c = NSLayoutConstraint::constraintWithItem(
        {.view1 = a, .attribute1 = aa, .relation = relation, .view2 = b, .attribute2 = ba, .constant = p.constant});
    if (!c) return;
    c->setPriority(p.priority);
    out.push_back(std::move(c));
  }

  // Moves the cursor only on a match, and is harmless at the end of the text, so callers can use
  // it to test for optional marks.
  bool eat(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // After a view or an edge: "" (then another view follows directly), "-",
  // or "-predicates-". An empty gap list means adjacent.
  bool connection(std::vector<Predicate>& gap, bool afterEdge) {
    if (!eat('-')) {
      gap.push_back({});
      return true;
    }
    // "-" may stand alone or open "-predicates-", and only reading on tells which. The predicates
    // go into a list of their own, so a failed attempt leaves gap untouched and the cursor can
    // return to the mark. In "-10[b]" the closing "-" is missing: the cursor goes back to the "1",
    // a standard gap is taken, and viewItem then fails on the "1".
    size_t mark = pos_;
    std::vector<Predicate> predicates;
    if (predicateList(predicates) && eat('-')) {
      gap = std::move(predicates);
      return true;
    }
    pos_ = mark;
    Predicate standard;
    // The condition covers both sides: 20 after a leading "|" or before a closing one, 8 between
    // two views.
    standard.constant = afterEdge || (pos_ < text_.size() && text_[pos_] == '|') ? 20 : 8;
    gap.push_back(standard);
    return true;
  }

  // Without parentheses only a plain number or metric is allowed; a relation, a priority or a list
  // needs them, so "->=5-" does not parse.
  bool predicateList(std::vector<Predicate>& out) {
    if (eat('(')) {
      do {
        Predicate p;
        if (!predicate(p)) return false;
        out.push_back(p);
      } while (eat(','));
      return eat(')');
    }
    Predicate p;
    if (!object(p.constant)) return false;
    out.push_back(p);
    return true;
  }

  // Reads "[relation]value[@priority]"; with no relation it stays Equal. ">=pad@750" with pad at
  // 12 gives GreaterThanOrEqual, 12 and 750.
  bool predicate(Predicate& p) {
    // The cursor may stand at the very end of the text here, which compare accepts and treats as
    // no match.
    if (text_.compare(pos_, 2, "==") == 0) {
      pos_ += 2;
    } else if (text_.compare(pos_, 2, ">=") == 0) {
      p.relation = NSLayoutRelation::GreaterThanOrEqual;
      pos_ += 2;
    } else if (text_.compare(pos_, 2, "<=") == 0) {
      p.relation = NSLayoutRelation::LessThanOrEqual;
      pos_ += 2;
    }
    if (!object(p.constant)) return false;
    if (eat('@')) {
      CGFloat priority = 0;
      if (!object(priority)) return false;
      p.priority = static_cast<float>(priority);
    }
    return true;
  }

  // A number or a metric's name.
  bool object(CGFloat& value) {
    size_t start = pos_;
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) ++pos_;
    while (pos_ < text_.size() &&
           (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '.')) {
      ++pos_;
    }
    // Text counts as a number only if it ends in a digit; a lone sign or no digits at all sends
    // the cursor back to try a metric name instead.
    if (pos_ > start && std::isdigit(static_cast<unsigned char>(text_[pos_ - 1]))) {
      value = std::stod(text_.substr(start, pos_ - start));
      return true;
    }
    pos_ = start;
    std::string name = identifier();
    auto it = metrics_.find(name);
    if (name.empty() || it == metrics_.end()) return false;
    value = it->second;
    return true;
  }

  std::string identifier() {
    size_t start = pos_;
    while (pos_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
      ++pos_;
    }
    return text_.substr(start, pos_ - start);
  }

  // Reads "[name]" or "[name(predicates)]". The predicates fix the view's own size along the
  // line's axis: "V:[b(>=20,<=50)]" puts two height constraints on b. Their values are numbers or
  // metrics; a view's name is not looked up there.
  bool viewItem(std::shared_ptr<UIView>& view,
                std::vector<std::shared_ptr<NSLayoutConstraint>>& out) {
    if (!eat('[')) return false;
    auto it = views_.find(identifier());
    if (it == views_.end() || !it->second) return false;
    view = it->second;
    if (eat('(')) {
      do {
        Predicate p;
        if (!predicate(p)) return false;
        auto c = NSLayoutConstraint::constraintWithItem(
            {.view1 = view, .attribute1 = length(), .relation = p.relation, .constant = p.constant});
        // No null check is needed, since view was checked above and a missing first item is the
        // one case in which constraintWithItem answers null.
        c->setPriority(p.priority);
        out.push_back(std::move(c));
      } while (eat(','));
      if (!eat(')')) return false;
    }
    return eat(']');
  }

  const std::string& text_;
  const std::map<std::string, CGFloat>& metrics_;
  const std::map<std::string, std::shared_ptr<UIView>>& views_;
  size_t pos_ = 0;
  bool vertical_ = false;
};

// Compares views by identity and numbers exactly, so even a tiny change in a computed constant
// counts as a difference.
bool sameConstraint(const NSLayoutConstraint& a, const NSLayoutConstraint& b) {
  return a.firstItem() == b.firstItem() && a.secondItem() == b.secondItem() &&
         a.firstAttribute() == b.firstAttribute() && a.secondAttribute() == b.secondAttribute() &&
         a.relation() == b.relation() && a.multiplier() == b.multiplier() &&
         a.constant() == b.constant() && a.priority() == b.priority();
}

}  // namespace visual_format

using visual_format::sameConstraint;
using visual_format::VisualFormat;

std::vector<std::shared_ptr<NSLayoutConstraint>> NSLayoutConstraint::constraintsWithVisualFormat(
    const std::string& format,
    const std::map<std::string, CGFloat>& metrics,
    const std::map<std::string, std::shared_ptr<UIView>>& views) {
  // White space goes everywhere, even inside names, so "[my view]" looks up "myview". The error
  // below still quotes the format as the caller wrote it.
  std::string compact;
  for (char c : format) {
    if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
  }
  std::vector<std::shared_ptr<NSLayoutConstraint>> out;
  if (!VisualFormat(compact, metrics, views).parse(out)) {
    programmingError("a visual format that does not parse: " + format);
    // Constraints read before the failure are dropped with out, so a caller never gets half a
    // line.
    return {};
  }
  return out;
}

// Lists are compared position by position, so the same constraints in another order are
// reinstalled. When nothing differs the new objects are discarded and the old ones stay installed;
// read constraints() to reach the live ones. No entry may be null.
void ConstraintSet::replace(std::vector<std::shared_ptr<NSLayoutConstraint>> constraints) {
  bool same = constraints.size() == current_.size();
  for (size_t i = 0; same && i < constraints.size(); ++i) {
    // An old constraint that is no longer installed, or never found an owner, counts as a
    // difference, so the next replace tries again.
    same = current_[i]->isActive() && sameConstraint(*constraints[i], *current_[i]);
  }
  if (same) return;
  // The old set goes first, so that old and new constraints are never installed side by side and
  // cannot conflict.
  NSLayoutConstraint::deactivateConstraints(current_);
  current_ = std::move(constraints);
  NSLayoutConstraint::activateConstraints(current_);
}

void ConstraintSet::clear() {
  NSLayoutConstraint::deactivateConstraints(current_);
  current_.clear();
}

}  // namespace platform
