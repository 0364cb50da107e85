#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/NSAttributedString.h"

namespace platform {

// One laid-out line of a frame: the range of the text it holds, in UTF-16
// units, its line break (if any) included.
struct CTLine {
  NSRange stringRange;
};

// The lines of a text laid out in a rectangle, top to bottom; only the lines
// that fit in the rectangle's height.
class CTFrame : public Object {
  QK_OBJECT(CTFrame)

 public:
  explicit CTFrame(std::vector<CTLine> lines) : lines_(std::move(lines)) {}
  const std::vector<CTLine>& lines() const { return lines_; }

 private:
  std::vector<CTLine> lines_;
};

// Lays an attributed text out into frames, breaking lines as the platform's
// text drawing does (at word boundaries within the width, and at every line
// break). Any thread.
class CTFramesetter : public Object {
  QK_OBJECT(CTFramesetter)

 public:
  explicit CTFramesetter(std::shared_ptr<NSAttributedString> text);
  static std::shared_ptr<CTFramesetter> createWithAttributedString(
      std::shared_ptr<NSAttributedString> text);

  // The whole text (an empty range: all of it) laid out in the rectangle;
  // a width of 0 or less does not wrap.
  std::shared_ptr<CTFrame> createFrame(NSRange range, const CGRect& rect) const;

 private:
  std::shared_ptr<NSAttributedString> text_;
};

}  // namespace platform
