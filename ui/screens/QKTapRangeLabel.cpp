/*
 * Turns a tap on the label into a call of the action registered for the text under it. The
 * recognizer made in the constructor passes the tap's point to tapped(), which asks
 * characterIndexAtPoint() for a character and looks it up in the ranges. The layout is rebuilt for
 * every lookup, so it follows the current text and bounds.
 */
#include "ui/screens/QKTapRangeLabel.h"

#include <pango/pango.h>

#include <algorithm>

#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/TextEngine.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UITapGestureRecognizer.h"

QK_CLASS(QKTapRangeLabel, platform::RichTextLabel);

using platform::CGFloat;
using platform::CGRect;
using platform::NSRange;

QKTapRangeLabel::QKTapRangeLabel() {
  setNumberOfLines(0);
  setUserInteractionEnabled(true);
  auto tap = std::make_shared<platform::UITapGestureRecognizer>();
  tap->addTarget(nullptr, [this](platform::UIGestureRecognizer& recognizer) {
    tapped(recognizer.locationInView(this));
  });
  addGestureRecognizer(tap);
}

void QKTapRangeLabel::addTapRange(NSRange range, TapAction action) {
  ranges_.push_back({range, std::move(action)});
}

const std::vector<NSRange> QKTapRangeLabel::tapRanges() const {
  std::vector<NSRange> out;
  for (const Tap& t : ranges_) out.push_back(t.range);
  return out;
}

// Laid out as the label draws it: within the inset, every paragraph
// wrapping, the lines centred in the height.
std::optional<size_t> QKTapRangeLabel::characterIndexAtPoint(const platform::CGPoint& point) const {
  auto text = attributedText();
  if (!text || text->length() == 0) return std::nullopt;
  const CGRect inner = platform::UIEdgeInsetsInsetRect(bounds(), textContainerInset());
  const CGRect used = platform::textRectForBounds(*text, inner, numberOfLines());
  // For an inner height of 100 and text 40 high, the text starts 30 points below the inset's top.
  const CGFloat top = inner.minY() + (inner.height() - used.height()) / 2;
  auto layout = platform::textengine::makeLayout(
      platform::textengine::measuringContext(), *text, inner.width(),
      platform::textengine::Wrapping::kLabel,
      {std::max(numberOfLines(), 0), inner.height() > 0 ? inner.height() : -1, false});
  const CGFloat x = point.x - inner.minX(), y = point.y - top;
  if (x < 0 || y < 0 || y > used.height()) return std::nullopt;
  int byte = 0, trailing = 0;
  if (!pango_layout_xy_to_index(layout.layout.get(), static_cast<int>(x * PANGO_SCALE),
                                static_cast<int>(y * PANGO_SCALE), &byte, &trailing)) {
    return std::nullopt;  // beside the line's end
  }
  // Pango counts UTF-8 bytes, ranges count UTF-16 units. In "éa" the "a" is at byte 2 but has
  // index 1.
  return platform::utf16Length(text->string().substr(0, static_cast<size_t>(byte)));
}

void QKTapRangeLabel::tapped(const platform::CGPoint& point) {
  std::optional<size_t> index = characterIndexAtPoint(point);
  if (!index) return;
  for (const Tap& t : ranges_) {
    // The end is exclusive: location 5 with length 3 takes 5, 6 and 7. Where ranges overlap, the
    // one added first wins.
    if (*index >= t.range.location && *index < t.range.end()) {
      if (t.action) t.action(t.range);
      return;
    }
  }
}
