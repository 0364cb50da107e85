#pragma once

// Whether every view of a tree has a place to be drawn at.

#include <cmath>
#include <optional>
#include <string>

#include "platform/ui/UIView.h"

namespace qktest {

// The first view under (and with) `view` whose frame or bounds has a NaN or
// an endless side, described with its path of classes; none when all are
// finite.
inline std::optional<std::string> viewWithNonFiniteFrame(const platform::UIView& view,
                                                         const std::string& path = {}) {
  const std::string here = path + "/" + view.className();
  const auto finite = [](const platform::CGRect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
  };
  if (!finite(view.frame()) || !finite(view.bounds()))
    return here + " frame " + view.frame().description() + " bounds " + view.bounds().description();
  for (const auto& subview : view.subviews())
    if (auto found = viewWithNonFiniteFrame(*subview, here)) return found;
  return std::nullopt;
}

}  // namespace qktest
