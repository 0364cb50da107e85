/*
 * Turns a range of attributed text into the UTF-16 ranges of its laid-out lines. createFrame
 * clamps the range, has Pango lay out a cleaned copy, gathers each line's start byte and bottom
 * edge, then converts the bytes to units of the caller's text. The frame holds ranges only, not
 * the layout.
 */
#include "platform/graphics/CTFramesetter.h"

#include <algorithm>
#include <limits>

#include "platform/graphics/TextEngine.h"

namespace platform {

// A null text becomes an empty one, so createFrame can use text_ unchecked.
CTFramesetter::CTFramesetter(std::shared_ptr<NSAttributedString> text)
    : text_(text ? std::move(text) : NSAttributedString::make("")) {}

std::shared_ptr<CTFramesetter> CTFramesetter::createWithAttributedString(
    std::shared_ptr<NSAttributedString> text) {
  return std::make_shared<CTFramesetter>(std::move(text));
}

std::shared_ptr<CTFrame> CTFramesetter::createFrame(NSRange range, const CGRect& rect) const {
  NSRange whole{0, text_->length()};
  if (range.length == 0) range = whole;
  // Location is clamped first so the subtraction below cannot wrap: with 10 units, {8, 5} becomes
  // {8, 2} and {12, 3} becomes {10, 0}.
  range.location = std::min(range.location, whole.length);
  range.length = std::min(range.length, whole.length - range.location);
  // Malformed bytes become replacement characters that count the same units,
  // so byte offsets of the cleaned text map back onto the caller's indexes.
  auto part = text_->attributedSubstringFromRange(range);
  auto cleaned = NSMutableAttributedString::make(replacingMalformedUTF8(part->string()));
  for (const auto& run : part->runs()) cleaned->setAttributes(run.attributes, run.range);

  CGFloat width = rect.width() > 0 ? rect.width() : std::numeric_limits<CGFloat>::infinity();
  auto layout = textengine::makeLayout(textengine::measuringContext(), *cleaned, width,
                                       textengine::Wrapping::kLabel);
  const std::string& bytes = cleaned->string();
  std::vector<size_t> starts;
  std::vector<CGFloat> bottoms;
  PangoLayoutIter* iter = pango_layout_get_iter(layout.layout.get());
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    int top = 0, bottom = 0;
    pango_layout_iter_get_line_yrange(iter, &top, &bottom);
    starts.push_back(static_cast<size_t>(std::max(0, line->start_index)));
    bottoms.push_back(static_cast<CGFloat>(bottom) / PANGO_SCALE);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);

  std::vector<CTLine> lines;
  if (bytes.empty()) return std::make_shared<CTFrame>(std::move(lines));
  size_t startUnits = 0;
  for (size_t i = 0; i < starts.size(); ++i) {
    // A height of 0 or less keeps all lines; the 0.001 absorbs rounding.
    if (rect.height() > 0 && bottoms[i] > rect.height() + 0.001) break;
    // Ending at the next line's start keeps the line break: "ab\ncd" gives {0, 3} and {3, 2}.
    size_t endByte = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
    size_t endUnits = utf16Length(bytes.substr(0, endByte));
    // The empty line after a final line break adds no units and is left out.
    if (endUnits > startUnits)
      lines.push_back({{range.location + startUnits, endUnits - startUnits}});
    startUnits = endUnits;
  }
  return std::make_shared<CTFrame>(std::move(lines));
}

}  // namespace platform
