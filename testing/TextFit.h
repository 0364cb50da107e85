#pragma once

#include <memory>
#include <string>

#include "platform/ui/UILabel.h"

namespace qktest {

// Whether the label shows its whole text in its frame: wrapped onto the
// lines it allows, nothing cut off at the tail or in the middle of a word
// (a person reads "Open in ano…" as a fault).
inline bool showsWholeText(const platform::UILabel& label) {
  platform::UILabel probe;
  probe.setAttributedText(label.attributedText());
  probe.setNumberOfLines(label.numberOfLines());
  probe.setLineBreakMode(platform::NSLineBreakMode::kByWordWrapping);
  const double width = label.bounds().width();
  const double allowed = probe.sizeThatFits({width, 0}).height;
  probe.setNumberOfLines(0);
  const double needed = probe.sizeThatFits({width, 0}).height;
  const double widest = probe.sizeThatFits({0, 0}).width;
  if (label.numberOfLines() == 1) return widest <= width + 0.5 && needed <= label.bounds().height() + 0.5;
  return needed <= allowed + 0.5 && needed <= label.bounds().height() + 0.5;
}

}  // namespace qktest
