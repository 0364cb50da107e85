#include "platform/ui/LayoutSolver.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <numeric>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIView.h"

namespace platform {

namespace layout_solver {

constexpr double kEpsilon = 1e-7;

enum class Axis { kHorizontal, kVertical };

bool isHorizontal(NSLayoutAttribute a) {
  switch (a) {
    case NSLayoutAttribute::Left:
    case NSLayoutAttribute::Right:
    case NSLayoutAttribute::Leading:
    case NSLayoutAttribute::Trailing:
    case NSLayoutAttribute::Width:
    case NSLayoutAttribute::CenterX:
      return true;
    default:
      return false;
  }
}

// A linear expression over the unknowns, plus a constant.
struct Expr {
  std::map<size_t, double> terms;
  double constant = 0;

  void add(const Expr& other, double factor) {
    for (const auto& [var, coef] : other.terms) terms[var] += coef * factor;
    constant += other.constant * factor;
  }
};

// One wanted equation: expr == 0, at a priority; explicit constraints come
// before the content sizes and the stays of equal priority.
struct Equation {
  Expr expr;
  float priority;
  int rank;  // 0 constraint, 1 content size, 2 stay
  size_t order;
};

// Incremental reduced row echelon form: each kept row has a pivot whose
// column is zero in every other row.
class Elimination {
 public:
  explicit Elimination(size_t vars) : vars_(vars) {}

  // Keeps the equation unless it contradicts or repeats those kept.
  void add(const Expr& expr) {
    std::vector<double> row(vars_ + 1, 0);
    for (const auto& [var, coef] : expr.terms) row[var] += coef;
    row[vars_] = -expr.constant;
    for (const auto& [pivot, kept] : rows_) {
      double f = row[pivot];
      if (std::fabs(f) < kEpsilon) continue;
      for (size_t i = 0; i <= vars_; ++i) row[i] -= f * kept[i];
    }
    size_t pivot = vars_;
    double best = kEpsilon;
    for (size_t i = 0; i < vars_; ++i) {
      if (std::fabs(row[i]) > best) {
        best = std::fabs(row[i]);
        pivot = i;
      }
    }
    if (pivot == vars_) return;  // redundant or contradicting
    double p = row[pivot];
    for (double& v : row) v /= p;
    for (auto& [other, kept] : rows_) {
      double f = kept[pivot];
      if (std::fabs(f) < kEpsilon) continue;
      for (size_t i = 0; i <= vars_; ++i) kept[i] -= f * row[i];
    }
    rows_.emplace_back(pivot, std::move(row));
  }

  // Free unknowns are 0 (the stays leave none).
  std::vector<double> solution() const {
    std::vector<double> x(vars_, 0);
    for (const auto& [pivot, row] : rows_) x[pivot] = row[vars_];
    return x;
  }

 private:
  size_t vars_;
  std::vector<std::pair<size_t, std::vector<double>>> rows_;
};

class Solver {
 public:
  explicit Solver(UIView& root) : root_(root) {}

  void run() {
    collect(root_);
    if (constraints_.empty()) return;
    // Views that constraints above the root take part in were placed by the
    // solve of that ancestor: here they stay.
    for (auto above = root_.superview(); above; above = above->superview()) {
      for (const auto& c : above->constraints()) {
        placedAbove_.insert(c->firstItem().get());
        placedAbove_.insert(c->secondItem().get());
      }
    }
    for (const auto& c : constraints_) {
      addParticipant(c->firstItem().get());
      addParticipant(c->secondItem().get());
    }
    if (participants_.empty()) return;
    solveAxis(Axis::kHorizontal);
    solveAxis(Axis::kVertical);
    apply();
  }

 private:
  struct Solved {
    double pos = 0, size = 0;
  };

  // The constraints this solve settles. A subview kept by its frame, whose
  // subtree no constraint collected so far reaches into, is settled by its
  // own solve when it lays out (each cell of a list, say): nothing here
  // moves what lies inside it.
  void collect(UIView& view) {
    for (const auto& c : view.constraints()) constraints_.push_back(c);
    for (const auto& sub : view.subviews()) {
      if (sub->translatesAutoresizingMaskIntoConstraints() && !reachedInto(*sub)) continue;
      collect(*sub);
    }
  }

  bool reachedInto(const UIView& view) const {
    for (const auto& c : constraints_) {
      for (const auto& item : {c->firstItem(), c->secondItem()}) {
        if (item && item.get() != &view && item->isDescendantOfView(&view)) return true;
      }
    }
    return false;
  }

  // Views laid out by constraints inside the root; the root and views kept
  // by their frames are fixed.
  void addParticipant(UIView* view) {
    if (!view || view == &root_ || view->translatesAutoresizingMaskIntoConstraints()) return;
    if (placedAbove_.count(view)) return;
    if (index_.count(view) || !view->isDescendantOfView(&root_)) return;
    index_.emplace(view, participants_.size());
    participants_.push_back(view);
  }

  std::optional<size_t> indexOf(const UIView* view) const {
    auto it = index_.find(view);
    if (it == index_.end()) return std::nullopt;
    return it->second;
  }

  // The origin of the view's frame, in the root's bounds coordinates, on
  // the axis. Unknowns: 2 per participant (position, size).
  Expr origin(const UIView* view, Axis axis) const {
    Expr e;
    bool h = axis == Axis::kHorizontal;
    if (view == &root_) {
      e.constant = h ? root_.bounds().origin.x : root_.bounds().origin.y;
      return e;
    }
    if (auto i = indexOf(view)) {
      e.terms[2 * *i] = 1;
      return e;
    }
    auto parent = view->superview();
    if (!parent) return e;
    e = origin(parent.get(), axis);
    e.constant += h ? view->frame().origin.x - parent->bounds().origin.x
                    : view->frame().origin.y - parent->bounds().origin.y;
    return e;
  }

  Expr size(const UIView* view, Axis axis) const {
    Expr e;
    if (auto i = indexOf(view)) {
      e.terms[2 * *i + 1] = 1;
    } else {
      e.constant = axis == Axis::kHorizontal ? view->frame().width() : view->frame().height();
    }
    return e;
  }

  Expr attribute(const UIView* view, NSLayoutAttribute a, Axis axis) const {
    Expr e;
    switch (a) {
      case NSLayoutAttribute::Left:
      case NSLayoutAttribute::Leading:
      case NSLayoutAttribute::Top:
        return origin(view, axis);
      case NSLayoutAttribute::Right:
      case NSLayoutAttribute::Trailing:
      case NSLayoutAttribute::Bottom:
        e = origin(view, axis);
        e.add(size(view, axis), 1);
        return e;
      case NSLayoutAttribute::CenterX:
      case NSLayoutAttribute::CenterY:
        e = origin(view, axis);
        e.add(size(view, axis), 0.5);
        return e;
      case NSLayoutAttribute::Width:
      case NSLayoutAttribute::Height:
        return size(view, axis);
      case NSLayoutAttribute::NotAnAttribute:
        return e;
    }
    return e;
  }

  void solveAxis(Axis axis) {
    std::vector<Equation> equations;
    size_t order = 0;
    for (const auto& c : constraints_) {
      auto first = c->firstItem();
      if (!first) continue;
      bool h = isHorizontal(c->firstAttribute());
      if (h != (axis == Axis::kHorizontal)) continue;
      auto second = c->secondItem();
      if (second && isHorizontal(c->secondAttribute()) != h) continue;
      // Inequalities hold in the forms in use (a size of at least 0); only
      // equalities steer the solution.
      if (c->relation() != NSLayoutRelation::Equal) continue;
      Expr e = attribute(first.get(), c->firstAttribute(), axis);
      if (second) e.add(attribute(second.get(), c->secondAttribute(), axis), -c->multiplier());
      e.constant -= c->constant();
      if (e.terms.empty()) continue;
      equations.push_back({std::move(e), c->priority(), 0, order++});
    }
    for (size_t i = 0; i < participants_.size(); ++i) {
      UIView* view = participants_[i];
      size_t sizeVar = 2 * i + 1;
      if (view->hasIntrinsicContentSize()) {
        // A height for the width found first, as text wraps.
        CGFloat wanted = axis == Axis::kHorizontal
                             ? view->sizeThatFits({0, 0}).width
                             : view->sizeThatFits({horizontal_[i].size, 0}).height;
        Expr e;
        e.terms[sizeVar] = 1;
        e.constant = -std::ceil(wanted);
        float priority = view->contentCompressionResistancePriority(axis == Axis::kHorizontal);
        equations.push_back({std::move(e), priority, 1, order++});
      }
      // Stays: what nothing else settles keeps its frame.
      bool h = axis == Axis::kHorizontal;
      Expr s;
      s.terms[sizeVar] = 1;
      s.constant = -(h ? view->frame().width() : view->frame().height());
      equations.push_back({std::move(s), 0, 2, order++});
      Expr p;
      p.terms[2 * i] = 1;
      Expr current;
      if (auto parent = view->superview()) {
        current = origin(parent.get(), axis);
        current.constant -= h ? parent->bounds().origin.x : parent->bounds().origin.y;
      }
      current.constant += h ? view->frame().origin.x : view->frame().origin.y;
      p.add(current, -1);
      equations.push_back({std::move(p), 0, 2, order++});
    }
    std::stable_sort(equations.begin(), equations.end(), [](const auto& a, const auto& b) {
      if (a.priority != b.priority) return a.priority > b.priority;
      if (a.rank != b.rank) return a.rank < b.rank;
      return a.order < b.order;
    });
    // Views that no equation ties together are solved apart: a list of
    // cells is many small systems, not one large one.
    std::vector<size_t> group(participants_.size());
    std::iota(group.begin(), group.end(), size_t{0});
    auto find = [&](size_t i) {
      while (group[i] != i) i = group[i] = group[group[i]];
      return i;
    };
    for (const auto& eq : equations) {
      if (eq.expr.terms.empty()) continue;
      size_t first = find(eq.expr.terms.begin()->first / 2);
      for (const auto& [var, coef] : eq.expr.terms) group[find(var / 2)] = first;
    }
    std::unordered_map<size_t, std::vector<size_t>> members;
    for (size_t i = 0; i < participants_.size(); ++i) members[find(i)].push_back(i);
    std::unordered_map<size_t, std::vector<const Equation*>> systems;
    for (const auto& eq : equations) {
      if (!eq.expr.terms.empty()) systems[find(eq.expr.terms.begin()->first / 2)].push_back(&eq);
    }
    auto& out = axis == Axis::kHorizontal ? horizontal_ : vertical_;
    out.assign(participants_.size(), {});
    for (const auto& [key, views] : members) {
      // The group's unknowns, numbered from 0.
      std::unordered_map<size_t, size_t> local;
      for (size_t i : views) {
        local.emplace(2 * i, local.size());
        local.emplace(2 * i + 1, local.size());
      }
      Elimination elimination(local.size());
      for (const Equation* eq : systems[key]) {
        Expr e;
        e.constant = eq->expr.constant;
        for (const auto& [var, coef] : eq->expr.terms) e.terms[local.at(var)] = coef;
        elimination.add(e);
      }
      auto x = elimination.solution();
      for (size_t i : views) {
        out[i] = {x[local.at(2 * i)], std::max(0.0, x[local.at(2 * i + 1)])};
      }
    }
  }

  // Frames go in from the outside in, so that a parent's place is known
  // when its children's are turned into its coordinates.
  void apply() {
    std::vector<size_t> byDepth(participants_.size());
    for (size_t i = 0; i < byDepth.size(); ++i) byDepth[i] = i;
    auto depth = [](const UIView* v) {
      size_t d = 0;
      for (auto p = v->superview(); p; p = p->superview()) ++d;
      return d;
    };
    std::stable_sort(byDepth.begin(), byDepth.end(), [&](size_t a, size_t b) {
      return depth(participants_[a]) < depth(participants_[b]);
    });
    for (size_t i : byDepth) {
      UIView* view = participants_[i];
      auto parent = view->superview();
      double px = 0, py = 0;
      if (parent) {
        px = value(origin(parent.get(), Axis::kHorizontal), Axis::kHorizontal) -
             parent->bounds().origin.x;
        py = value(origin(parent.get(), Axis::kVertical), Axis::kVertical) -
             parent->bounds().origin.y;
      }
      CGRect frame{round(horizontal_[i].pos - px), round(vertical_[i].pos - py),
                   round(horizontal_[i].size), round(vertical_[i].size)};
      if (frame != view->frame()) view->setFrame(frame);
    }
  }

  // An expression of the axis with the solution in.
  double value(const Expr& e, Axis axis) const {
    const auto& solved = axis == Axis::kHorizontal ? horizontal_ : vertical_;
    double v = e.constant;
    for (const auto& [var, coef] : e.terms) {
      const Solved& s = solved[var / 2];
      v += coef * (var % 2 == 0 ? s.pos : s.size);
    }
    return v;
  }

  // Sub-point noise of the elimination goes; whole and half points stay.
  static double round(double v) { return std::round(v * 1000) / 1000; }

  UIView& root_;
  std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
  std::vector<UIView*> participants_;
  std::unordered_map<const UIView*, size_t> index_;
  std::set<const UIView*> placedAbove_;
  std::vector<Solved> horizontal_, vertical_;
};

}  // namespace layout_solver

void solveLayoutConstraints(UIView& root) {
  layout_solver::Solver(root).run();
}

}  // namespace platform
