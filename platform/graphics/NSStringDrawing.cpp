/*
 * Measures and draws attributed text by having textengine lay it out with Pango, then reading the
 * layout's size or painting it through cairo. Measuring uses textengine's measuring context, while
 * drawing makes a Pango context from the target cairo_t. The std::string overloads wrap their text
 * and attributes in an NSAttributedString and join the same paths. TextDrawingCache keeps one
 * measure and one drawing in front of those paths, and its drawing ends in the same show() as the
 * uncached one.
 */
#include "platform/graphics/NSStringDrawing.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>

#include "platform/graphics/TextEngine.h"
#include "platform/graphics/UIGraphics.h"

namespace platform {

namespace {

constexpr CGFloat kNoLimit = std::numeric_limits<CGFloat>::infinity();

// Turns a side of 0 or less into infinity, so limitOf(120) is 120 but limitOf(0) never wraps.
CGFloat limitOf(CGFloat side) {
  return side > 0 ? side : kNoLimit;
}

// At scale 2 a value of 17.3 becomes ceil(34.6) / 2 = 17.5, and 17.5 stays 17.5. The scale is a
// divisor, so it must not be 0.
CGFloat roundUpToPixel(CGFloat value, CGFloat scale) {
  // The epsilon keeps exact pixel sizes from growing by one through noise.
  return std::ceil(value * scale - 1e-6) / scale;
}

// Uses the same label wrapping as textRectForBounds, so the lines drawn break like the lines
// measured. Without clip neither side limits the layout: the width is infinite and the height is
// -1.
textengine::Layout drawnLayout(PangoContext* pango,
                               const NSAttributedString& text,
                               CGSize size,
                               int numberOfLines,
                               bool clip) {
  return textengine::makeLayout(pango, text, clip ? limitOf(size.width) : kNoLimit,
                                textengine::Wrapping::kLabel,
                                {numberOfLines, clip ? size.height : -1, false});
}

// Shows the laid-out text at the rectangle's origin, clipped to it when asked.
void show(CGContext& context, PangoLayout* layout, CGSize shown, CGRect rect, bool clip) {
  cairo_t* cr = context.cairo();
  cairo_save(cr);
  // cairo_save does not cover the current path, so one left by the caller would otherwise become
  // part of the clip below.
  cairo_new_path(cr);
  if (clip) {
    // The smaller height wins: text 36 points high in a rectangle of 100 is clipped at 36, and in
    // a rectangle of 20 at 20.
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width,
                    std::min(rect.size.height, shown.height));
    cairo_clip(cr);
  }
  // Faded text is first drawn opaque into a group and then painted once with the context's alpha,
  // so overlapping glyphs do not add up to a darker spot.
  const bool faded = context.alpha() < 1;
  if (faded) cairo_push_group(cr);
  // Black is what runs without a colour of their own are drawn in; a Pango colour attribute
  // overrides it.
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, rect.origin.x, rect.origin.y);
  pango_cairo_show_layout(cr, layout);
  if (faded) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, context.alpha());
  }
  // The restore below brings back the clip and the source but not the path, so the point set by
  // cairo_move_to is dropped here.
  cairo_new_path(cr);
  cairo_restore(cr);
}

void draw(CGContext& context,
          const NSAttributedString& text,
          CGRect rect,
          int numberOfLines,
          bool clip) {
  if (text.length() == 0) return;
  auto pango = textengine::drawingContext(context.cairo());
  const auto layout = drawnLayout(pango.get(), text, rect.size, numberOfLines, clip);
  show(context, layout.layout.get(), textengine::layoutSize(layout), rect, clip);
}

}  // namespace

CGRect boundingRectWithSize(const NSAttributedString& text, CGSize size, unsigned options) {
  if (text.length() == 0) return {};
  PangoContext* context = textengine::measuringContext();
  // In this branch size is ignored completely: the width is unlimited and the line count is 1. The
  // truncating option has no effect here either.
  if (!(options & NSStringDrawingUsesLineFragmentOrigin)) {
    auto layout = textengine::makeLayout(context, text, kNoLimit, textengine::Wrapping::kDrawing,
                                         {1, -1, false});
    const CGSize measured = textengine::layoutSize(layout);
    // Pango counts in units of 1/PANGO_SCALE (1024 to the point), so a baseline of 14336 is 14
    // points and the rectangle's y becomes -14.
    const CGFloat baseline =
        static_cast<CGFloat>(pango_layout_get_baseline(layout.layout.get())) / PANGO_SCALE;
    return {0, -baseline, measured.width, measured.height};
  }
  // The height becomes a limit when the option is set and the height is positive; otherwise -1 is
  // passed and the lines run on. The line count of 0 sets no limit.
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

// Negative line counts are treated as 0, any number. Rounding comes before the cap, so the result
// never exceeds a positive bound: at scale 1 a width of 119.2 rounds to 120, but bounds 119.5 wide
// give 119.5.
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
  // The zero size is a placeholder: with clip false it limits neither the layout nor the painting.
  if (auto context = UIGraphicsGetCurrentContext()) draw(*context, text, {point, {0, 0}}, 0, false);
}

void drawAtPoint(const std::string& text, CGPoint point, const NSAttributes& attributes) {
  drawAtPoint(NSAttributedString(text, attributes), point);
}

// The inputs of the last measure with its answer. Only the size of the bounds is kept, since the
// origin does not affect the result.
struct TextDrawingCache::Measure {
  std::shared_ptr<NSAttributedString> text;
  CGSize bounds;
  int numberOfLines = 0;
  CGFloat scale = 0;
  CGSize size;
};

// The last layout with the inputs it was made from. The context's alpha is not among them, because
// show() reads it anew at each call.
struct TextDrawingCache::Drawing {
  std::shared_ptr<NSAttributedString> text;
  CGSize size;
  int numberOfLines = 0;
  // What the layout's glyphs depend on in the drawing context: the scale and
  // turn of its matrix (not where it moved to) and its surface's font options.
  double linear[4] = {};
  std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> fontOptions{
      nullptr, &cairo_font_options_destroy};
  textengine::Layout layout;
  CGSize shown;
};

namespace {

// Leaves out the matrix's x0 and y0, so a view that merely moves keeps its layout.
void linearPart(cairo_t* cr, double (&linear)[4]) {
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  linear[0] = matrix.xx;
  linear[1] = matrix.yx;
  linear[2] = matrix.xy;
  linear[3] = matrix.yy;
}

// The caller owns the result and must free it with cairo_font_options_destroy.
cairo_font_options_t* surfaceFontOptions(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_surface_get_font_options(cairo_get_target(cr), options);
  return options;
}

}  // namespace

// Defined here because destroying the unique_ptr members needs the complete Measure and Drawing
// types.
TextDrawingCache::TextDrawingCache() = default;
TextDrawingCache::~TextDrawingCache() = default;

CGRect TextDrawingCache::textRectForBounds(const NSAttributedString& text,
                                           CGRect bounds,
                                           int numberOfLines) {
  const CGFloat scale = graphicsMainScreenScale();
  // The cheap comparisons come first and the text, compared by value, last. The line count is
  // compared as given, so -1 and 0 are separate entries although they measure alike.
  if (!measure_ || measure_->bounds != bounds.size || measure_->numberOfLines != numberOfLines ||
      measure_->scale != scale || !measure_->text->isEqualToAttributedString(text)) {
    measure_ = std::make_unique<Measure>(Measure{
        .text = text.copy(),
        .bounds = bounds.size,
        .numberOfLines = numberOfLines,
        .scale = scale,
        .size = ::platform::textRectForBounds(text, {{0, 0}, bounds.size}, numberOfLines).size});
  }
  // The origin comes from this call, so a moved label still gets its own position.
  return {bounds.origin, measure_->size};
}

void TextDrawingCache::drawInRect(CGContext& context,
                                  const NSAttributedString& text,
                                  CGRect rect,
                                  int numberOfLines) {
  if (text.length() == 0) return;
  // Clamped before the comparison, so -1 and 0 share one kept layout.
  numberOfLines = std::max(numberOfLines, 0);
  cairo_t* cr = context.cairo();
  double linear[4];
  linearPart(cr, linear);
  std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> fontOptions(
      surfaceFontOptions(cr), &cairo_font_options_destroy);
  // Pango's own check (pango_cairo_update_context) marks the layout changed
  // at every call, which would lay it out again: the inputs are compared here.
  const bool kept = drawing_ && drawing_->size == rect.size &&
                    drawing_->numberOfLines == numberOfLines &&
                    std::equal(std::begin(linear), std::end(linear), drawing_->linear) &&
                    cairo_font_options_equal(fontOptions.get(), drawing_->fontOptions.get()) &&
                    drawing_->text->isEqualToAttributedString(text);
  if (!kept) {
    auto pango = textengine::drawingContext(cr);
    auto layout = drawnLayout(pango.get(), text, rect.size, numberOfLines, true);
    drawing_ = std::make_unique<Drawing>();
    drawing_->text = text.copy();
    drawing_->size = rect.size;
    drawing_->numberOfLines = numberOfLines;
    std::copy(std::begin(linear), std::end(linear), drawing_->linear);
    drawing_->fontOptions = std::move(fontOptions);
    // The size must be read before the layout is moved away on the next line.
    drawing_->shown = textengine::layoutSize(layout);
    drawing_->layout = std::move(layout);
  }
  show(context, drawing_->layout.layout.get(), drawing_->shown, rect, true);
}

}  // namespace platform
