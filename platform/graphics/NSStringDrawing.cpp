#include "platform/graphics/NSStringDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/graphics/TextEngine.h"
#include "platform/graphics/UIGraphics.h"

namespace platform {

namespace {

constexpr CGFloat kNoLimit = std::numeric_limits<CGFloat>::infinity();

CGFloat limitOf(CGFloat side) {
  return side > 0 ? side : kNoLimit;
}

CGFloat roundUpToPixel(CGFloat value, CGFloat scale) {
  // The epsilon keeps exact pixel sizes from growing by one through noise.
  return std::ceil(value * scale - 1e-6) / scale;
}

void draw(CGContext& context,
          const NSAttributedString& text,
          CGRect rect,
          int numberOfLines,
          bool clip) {
  if (text.length() == 0) return;
  cairo_t* cr = context.cairo();
  auto pango = textengine::drawingContext(cr);
  auto layout = textengine::makeLayout(
      pango.get(), text, clip ? limitOf(rect.size.width) : kNoLimit, textengine::Wrapping::kLabel,
      {numberOfLines, clip ? rect.size.height : -1, false});
  const CGSize shown = textengine::layoutSize(layout);
  cairo_save(cr);
  cairo_new_path(cr);
  if (clip) {
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width,
                    std::min(rect.size.height, shown.height));
    cairo_clip(cr);
  }
  const bool faded = context.alpha() < 1;
  if (faded) cairo_push_group(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, rect.origin.x, rect.origin.y);
  pango_cairo_show_layout(cr, layout.layout.get());
  if (faded) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, context.alpha());
  }
  cairo_new_path(cr);
  cairo_restore(cr);
}

}  // namespace

CGRect boundingRectWithSize(const NSAttributedString& text, CGSize size, unsigned options) {
  if (text.length() == 0) return {};
  PangoContext* context = textengine::measuringContext();
  if (!(options & NSStringDrawingUsesLineFragmentOrigin)) {
    auto layout = textengine::makeLayout(context, text, kNoLimit, textengine::Wrapping::kDrawing,
                                         {1, -1, false});
    const CGSize measured = textengine::layoutSize(layout);
    const CGFloat baseline =
        static_cast<CGFloat>(pango_layout_get_baseline(layout.layout.get())) / PANGO_SCALE;
    return {0, -baseline, measured.width, measured.height};
  }
  const bool truncates = options & NSStringDrawingTruncatesLastVisibleLine;
  auto layout =
      textengine::makeLayout(context, text, limitOf(size.width), textengine::Wrapping::kDrawing,
                             {0, truncates && size.height > 0 ? size.height : -1, truncates});
  const CGSize measured = textengine::layoutSize(layout);
  return {0, 0, measured.width, measured.height};
}

CGRect boundingRectWithSize(const std::string& text,
                            CGSize size,
                            unsigned options,
                            const NSAttributes& attributes) {
  return boundingRectWithSize(NSAttributedString(text, attributes), size, options);
}

CGSize sizeWithAttributes(const std::string& text, const NSAttributes& attributes) {
  return sizeOfAttributedString(NSAttributedString(text, attributes));
}

CGSize sizeOfAttributedString(const NSAttributedString& text) {
  if (text.length() == 0) return {};
  auto layout = textengine::makeLayout(textengine::measuringContext(), text, kNoLimit,
                                       textengine::Wrapping::kDrawing);
  return textengine::layoutSize(layout);
}

CGRect textRectForBounds(const NSAttributedString& text, CGRect bounds, int numberOfLines) {
  if (text.length() == 0) return {bounds.origin, {0, 0}};
  auto layout = textengine::makeLayout(
      textengine::measuringContext(), text, limitOf(bounds.size.width),
      textengine::Wrapping::kLabel,
      {std::max(numberOfLines, 0), bounds.size.height > 0 ? bounds.size.height : -1, false});
  const CGSize measured = textengine::layoutSize(layout);
  const CGFloat scale = graphicsMainScreenScale();
  CGSize result{roundUpToPixel(measured.width, scale), roundUpToPixel(measured.height, scale)};
  if (bounds.size.width > 0) result.width = std::min(result.width, bounds.size.width);
  if (bounds.size.height > 0) result.height = std::min(result.height, bounds.size.height);
  return {bounds.origin, result};
}

void drawInRect(const NSAttributedString& text, CGRect rect) {
  if (auto context = UIGraphicsGetCurrentContext()) drawInRect(*context, text, rect);
}

void drawInRect(const std::string& text, CGRect rect, const NSAttributes& attributes) {
  drawInRect(NSAttributedString(text, attributes), rect);
}

void drawInRect(CGContext& context,
                const NSAttributedString& text,
                CGRect rect,
                int numberOfLines) {
  draw(context, text, rect, std::max(numberOfLines, 0), true);
}

void drawAtPoint(const NSAttributedString& text, CGPoint point) {
  if (auto context = UIGraphicsGetCurrentContext()) draw(*context, text, {point, {0, 0}}, 0, false);
}

void drawAtPoint(const std::string& text, CGPoint point, const NSAttributes& attributes) {
  drawAtPoint(NSAttributedString(text, attributes), point);
}

}  // namespace platform
