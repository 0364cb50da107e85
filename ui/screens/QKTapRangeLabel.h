#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/RichTextLabel.h"

// A label whose text has ranges a tap reports; the rest of the text takes
// no tap. Main thread only.
class QKTapRangeLabel : public platform::RichTextLabel {
  QK_OBJECT(QKTapRangeLabel)

 public:
  using TapAction = std::function<void(platform::NSRange range)>;

  QKTapRangeLabel();

  // Replaces the ranges; each is kept with its action.
  void addTapRange(platform::NSRange range, TapAction action);
  void removeAllTapRanges() { ranges_.clear(); }
  const std::vector<platform::NSRange> tapRanges() const;
  // The index, in UTF-16 units, of the character drawn at the point of the
  // label's bounds; nothing off the text.
  std::optional<size_t> characterIndexAtPoint(const platform::CGPoint& point) const;

 private:
  void tapped(const platform::CGPoint& point);

  struct Tap {
    platform::NSRange range;
    TapAction action;
  };
  std::vector<Tap> ranges_;
};
