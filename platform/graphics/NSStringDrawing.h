#pragma once

#include <memory>
#include <string>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/NSAttributedString.h"

namespace platform {

// Text measuring and drawing on Pango, at 72 dpi and without hinting, so that
// sizes in points do not depend on the screen scale. A text without a font
// attribute uses UIFont::defaultFont(); without a colour, black. Any thread.

// The platform's option bits.
enum NSStringDrawingOptions : unsigned {
  NSStringDrawingUsesLineFragmentOrigin = 1u << 0,
  NSStringDrawingUsesFontLeading = 1u << 1,
  NSStringDrawingUsesDeviceMetrics = 1u << 3,
  NSStringDrawingTruncatesLastVisibleLine = 1u << 5,
};

// With NSStringDrawingUsesLineFragmentOrigin the text is wrapped within
// size.width by each paragraph's line break mode and the rectangle starts at
// (0, 0): its width is the widest line's, its height the lines' together.
// With NSStringDrawingTruncatesLastVisibleLine as well, only the lines that fit
// in size.height count (at least one), the last of them truncated. Without
// NSStringDrawingUsesLineFragmentOrigin the text is one line measured from its
// baseline (the rectangle's y is minus the ascent). A side of 0 or less is
// not a limit. Not rounded.
CGRect boundingRectWithSize(const NSAttributedString& text, CGSize size, unsigned options);
CGRect boundingRectWithSize(const std::string& text,
                            CGSize size,
                            unsigned options,
                            const NSAttributes& attributes);

// The size of the text on lines broken only at its line breaks.
CGSize sizeWithAttributes(const std::string& text, const NSAttributes& attributes);
CGSize sizeOfAttributedString(const NSAttributedString& text);

// The rectangle of the text a label of `bounds` with `numberOfLines` lines (0
// for any number) shows: wrapped within the width, at most that many lines and
// only whole lines that fit in the height (at least one), the last one
// truncated by its line break mode. The origin is bounds' origin; width and
// height are rounded up to whole pixels of the main screen and capped at
// bounds' size. A side of 0 or less is not a limit. Zero size for an empty
// text.
CGRect textRectForBounds(const NSAttributedString& text, CGRect bounds, int numberOfLines);

// Draw into the current context (nothing without one) or a given one, laid out
// as textRectForBounds with any number of lines, clipped to the rectangle.
void drawInRect(const NSAttributedString& text, CGRect rect);
void drawInRect(const std::string& text, CGRect rect, const NSAttributes& attributes);
void drawInRect(CGContext& context,
                const NSAttributedString& text,
                CGRect rect,
                int numberOfLines = 0);
// One line with its top left at the point.
void drawAtPoint(const NSAttributedString& text, CGPoint point);
void drawAtPoint(const std::string& text, CGPoint point, const NSAttributes& attributes);

// What a view that draws its text frame after frame keeps of the last
// measure and the last drawing, so that the same text in a rectangle of the
// same size is laid out once: textRectForBounds() and drawInRect() as above,
// each answered from what it kept while the text (compared by value), the
// size, the line limit and the screen's scale (for the measure) or the
// drawing context's text settings (for the drawing) stay the same. The
// pixels are those drawInRect() above draws. One view's, on its thread.
class TextDrawingCache {
 public:
  TextDrawingCache();
  ~TextDrawingCache();
  TextDrawingCache(const TextDrawingCache&) = delete;
  TextDrawingCache& operator=(const TextDrawingCache&) = delete;

  CGRect textRectForBounds(const NSAttributedString& text, CGRect bounds, int numberOfLines);
  void drawInRect(CGContext& context,
                  const NSAttributedString& text,
                  CGRect rect,
                  int numberOfLines);

 private:
  struct Measure;
  struct Drawing;
  std::unique_ptr<Measure> measure_;
  std::unique_ptr<Drawing> drawing_;
};

}  // namespace platform
