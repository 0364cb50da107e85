/*
 * Draws on a Cairo context through an interface in the style of Core Graphics. Colours, alpha,
 * interpolation and the antialias flags live in a state kept beside Cairo's own, and the two are
 * saved and restored together; colours and alpha reach Cairo just before painting. Calls that draw
 * a whole shape set the current path aside and put it back, while the path calls build on it and
 * drawPath uses it up. Several entries drop input that is not finite, because an error status in
 * Cairo is permanent.
 */
#include "platform/graphics/CGContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Null for a target without pixels in memory, such as a PDF surface; the bitmap calls then answer
// null or 0.
cairo_surface_t* imageTarget(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  return target;
}

bool drawable(const CGRect& rect) {
  return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) &&
         std::isfinite(rect.size.width) && std::isfinite(rect.size.height);
}

void appendRect(cairo_t* cr, const CGRect& rect) {
  cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void appendEllipse(cairo_t* cr, const CGRect& rect) {
  // A zero side would give cairo_scale a factor of 0, which cannot be inverted and sets a lasting
  // error.
  if (rect.size.width == 0 || rect.size.height == 0) return;
  cairo_matrix_t saved;
  cairo_get_matrix(cr, &saved);
  cairo_translate(cr, rect.midX(), rect.midY());
  cairo_scale(cr, std::abs(rect.size.width) / 2, std::abs(rect.size.height) / 2);
  // Without a new sub-path cairo_arc would first draw a line from the current point to its start.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_close_path(cr);
  // The matrix goes back before anything is stroked, so the pen keeps one width all round instead
  // of being stretched with the ellipse. The path points are already transformed and stay put.
  cairo_set_matrix(cr, &saved);
}

// Shape drawings of their own leave the current path as it was, as the
// platform's rectangle and ellipse calls do.
template <class Draw>
void withOwnPath(cairo_t* cr, Draw draw) {
  // The copy is in user coordinates, so draw must leave the matrix as it found it or the path
  // comes back moved.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  draw();
  cairo_new_path(cr);
  if (path->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

cairo_filter_t filterFor(CGInterpolationQuality quality) {
  switch (quality) {
    case CGInterpolationQuality::kNone:
      return CAIRO_FILTER_NEAREST;
    case CGInterpolationQuality::kLow:
      return CAIRO_FILTER_FAST;
    case CGInterpolationQuality::kHigh:
      return CAIRO_FILTER_BEST;
    case CGInterpolationQuality::kMedium:
    case CGInterpolationQuality::kDefault:
      break;
  }
  return CAIRO_FILTER_GOOD;
}

}  // namespace

// Takes over one reference to cr, which the destructor gives back. Cairo's default line width is
// 2, that of Core Graphics is 1.
CGContext::CGContext(Passkey, cairo_t* cr) : cr_(cr) {
  cairo_set_line_width(cr_, 1);
  applyAntialias();
}

CGContext::~CGContext() {
  cairo_destroy(cr_);
}

std::shared_ptr<CGContext> CGContext::contextWithCairo(cairo_t* cr) {
  if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return nullptr;
  return std::make_shared<CGContext>(Passkey{}, cairo_reference(cr));
}

void CGContext::saveGState() {
  // cairo_save covers matrix, clip, line style and antialias mode; the rest is in state_. The
  // current path is in neither, so a restore does not bring back an earlier one.
  cairo_save(cr_);
  saved_.push_back(state_);
}

void CGContext::restoreGState() {
  // An unbalanced restore would put the Cairo context in an error state for good.
  if (saved_.empty()) return;
  cairo_restore(cr_);
  state_ = saved_.back();
  saved_.pop_back();
}

void CGContext::transformBy(const cairo_matrix_t& change) {
  // A matrix that is not finite or cannot be inverted (a NaN frame, a scale
  // that vanishes) would put the Cairo context in an error state for good:
  // it would draw nothing more and its bitmap would answer no pixels. Such
  // a change is not made.
  cairo_matrix_t next;
  cairo_get_matrix(cr_, &next);
  // The change is put first, so it acts in the current user space: from the identity, scaling by 2
  // and then translating by 10 moves the origin 20 device units.
  cairo_matrix_multiply(&next, &change, &next);
  for (double entry : {next.xx, next.yx, next.xy, next.yy, next.x0, next.y0})
    if (!std::isfinite(entry)) return;
  // Cairo's own test of a matrix it keeps.
  const double determinant = next.xx * next.yy - next.yx * next.xy;
  // The products can overflow though each entry is finite, so the determinant is tested for that
  // as well.
  if (!std::isfinite(determinant) || determinant == 0) return;
  cairo_set_matrix(cr_, &next);
}

void CGContext::translateCTM(CGFloat tx, CGFloat ty) {
  cairo_matrix_t change;
  cairo_matrix_init_translate(&change, tx, ty);
  transformBy(change);
}

void CGContext::scaleCTM(CGFloat sx, CGFloat sy) {
  cairo_matrix_t change;
  cairo_matrix_init_scale(&change, sx, sy);
  transformBy(change);
}

void CGContext::rotateCTM(CGFloat angle) {
  if (!std::isfinite(angle)) return;
  cairo_matrix_t change;
  cairo_matrix_init_rotate(&change, angle);
  transformBy(change);
}

void CGContext::concatCTM(const CGAffineTransform& t) {
  cairo_matrix_t change;
  cairo_matrix_init(&change, t.a, t.b, t.c, t.d, t.tx, t.ty);
  transformBy(change);
}

CGAffineTransform CGContext::getCTM() const {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  // The same order in which concatCTM passes the six numbers to Cairo.
  return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

// The rect is intersected with the clip in force; restoreGState brings back the wider one.
void CGContext::clipToRect(const CGRect& rect) {
  if (!drawable(rect)) return;
  withOwnPath(cr_, [&] {
    appendRect(cr_, rect);
    cairo_clip(cr_);
  });
}

// Uses up the current path; an empty path clips everything away.
void CGContext::clip() {
  cairo_clip(cr_);
}

CGRect CGContext::getClipBoundingBox() const {
  double x1, y1, x2, y2;
  // Cairo answers in user space, so the box changes with the matrix though the clip itself does
  // not.
  cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
  return {x1, y1, x2 - x1, y2 - y1};
}

void CGContext::setFillColor(const UIColor& color) {
  state_.fill = color;
}

void CGContext::setStrokeColor(const UIColor& color) {
  state_.stroke = color;
}

void CGContext::setLineWidth(CGFloat width) {
  // The comparison also turns away NaN, which is not greater than or equal to 0.
  if (width >= 0) cairo_set_line_width(cr_, width);
}

void CGContext::setLineCap(CGLineCap cap) {
  cairo_set_line_cap(cr_, cap == CGLineCap::kRound    ? CAIRO_LINE_CAP_ROUND
                          : cap == CGLineCap::kSquare ? CAIRO_LINE_CAP_SQUARE
                                                      : CAIRO_LINE_CAP_BUTT);
}

void CGContext::setLineJoin(CGLineJoin join) {
  cairo_set_line_join(cr_, join == CGLineJoin::kRound   ? CAIRO_LINE_JOIN_ROUND
                           : join == CGLineJoin::kBevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
}

void CGContext::setAlpha(CGFloat alpha) {
  state_.alpha = std::clamp(alpha, 0.0, 1.0);
}

void CGContext::setShouldAntialias(bool on) {
  state_.shouldAntialias = on;
  applyAntialias();
}

void CGContext::setAllowsAntialiasing(bool on) {
  state_.allowsAntialiasing = on;
  applyAntialias();
}

void CGContext::applyAntialias() {
  // Cairo saves the resulting mode and saved_ the two flags, so a restore brings both back without
  // calling this again.
  const bool on = state_.shouldAntialias && state_.allowsAntialiasing;
  cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void CGContext::setInterpolationQuality(CGInterpolationQuality quality) {
  state_.interpolation = quality;
}

CGInterpolationQuality CGContext::interpolationQuality() const {
  return state_.interpolation;
}

void CGContext::setSource(const UIColor& color) {
  // The context's alpha multiplies the colour's: 0.5 on a colour of alpha 0.5 paints at 0.25.
  cairo_set_source_rgba(cr_, color.red(), color.green(), color.blue(),
                        color.alpha() * state_.alpha);
}

void CGContext::paintShape(const CGRect& rect,
                           void (*append)(cairo_t*, const CGRect&),
                           const UIColor& color,
                           void (*paint)(cairo_t*)) {
  if (!drawable(rect)) return;
  withOwnPath(cr_, [&] {
    append(cr_, rect);
    setSource(color);
    paint(cr_);
  });
}

void CGContext::fillRect(const CGRect& rect) {
  paintShape(rect, appendRect, state_.fill, cairo_fill);
}

void CGContext::strokeRect(const CGRect& rect) {
  paintShape(rect, appendRect, state_.stroke, cairo_stroke);
}

void CGContext::clearRect(const CGRect& rect) {
  if (!drawable(rect)) return;
  withOwnPath(cr_, [&] {
    cairo_save(cr_);
    // CLEAR makes the pixels transparent whatever the source and alpha are; the inner save
    // confines the operator to this fill.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    appendRect(cr_, rect);
    cairo_fill(cr_);
    cairo_restore(cr_);
  });
}

void CGContext::fillEllipseInRect(const CGRect& rect) {
  paintShape(rect, appendEllipse, state_.fill, cairo_fill);
}

void CGContext::strokeEllipseInRect(const CGRect& rect) {
  paintShape(rect, appendEllipse, state_.stroke, cairo_stroke);
}

void CGContext::beginPath() {
  cairo_new_path(cr_);
}

void CGContext::moveToPoint(CGFloat x, CGFloat y) {
  cairo_move_to(cr_, x, y);
}

void CGContext::addLineToPoint(CGFloat x, CGFloat y) {
  if (cairo_has_current_point(cr_)) {
    cairo_line_to(cr_, x, y);
  } else {
    cairo_move_to(cr_, x, y);
  }
}

void CGContext::addCurveToPoint(CGFloat cp1x,
                                CGFloat cp1y,
                                CGFloat cp2x,
                                CGFloat cp2y,
                                CGFloat x,
                                CGFloat y) {
  if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, cp1x, cp1y);
  cairo_curve_to(cr_, cp1x, cp1y, cp2x, cp2y, x, y);
}

void CGContext::addRect(const CGRect& rect) {
  if (drawable(rect)) appendRect(cr_, rect);
}

void CGContext::addEllipseInRect(const CGRect& rect) {
  if (drawable(rect)) appendEllipse(cr_, rect);
}

void CGContext::addArc(CGFloat x,
                       CGFloat y,
                       CGFloat radius,
                       CGFloat startAngle,
                       CGFloat endAngle,
                       bool clockwise) {
  if (radius < 0) return;
  // True runs through falling angles, false through rising ones; Cairo adds or takes whole turns
  // until the end angle lies that way. If there is a current point, a line joins it to the arc's
  // start.
  if (clockwise) {
    cairo_arc_negative(cr_, x, y, radius, startAngle, endAngle);
  } else {
    cairo_arc(cr_, x, y, radius, startAngle, endAngle);
  }
}

void CGContext::addRoundedRect(const CGRect& rect, CGFloat radius) {
  if (!drawable(rect)) return;
  // Half the shorter side is the most a corner can take: a 100 by 40 rect with radius 30 gets 20.
  const CGFloat r =
      std::clamp(radius, 0.0, std::min(std::abs(rect.width()), std::abs(rect.height())) / 2);
  if (r == 0) {
    appendRect(cr_, rect);
    return;
  }
  const double pi = std::numbers::pi;
  cairo_new_sub_path(cr_);
  // Four quarter arcs in rising angle, starting at the corner of maxX and minY; the straight sides
  // come from cairo_arc joining each arc to the end of the one before.
  cairo_arc(cr_, rect.maxX() - r, rect.minY() + r, r, -pi / 2, 0);
  cairo_arc(cr_, rect.maxX() - r, rect.maxY() - r, r, 0, pi / 2);
  cairo_arc(cr_, rect.minX() + r, rect.maxY() - r, r, pi / 2, pi);
  cairo_arc(cr_, rect.minX() + r, rect.minY() + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr_);
}

void CGContext::closePath() {
  if (cairo_has_current_point(cr_)) cairo_close_path(cr_);
}

bool CGContext::isPathEmpty() const {
  cairo_path_t* path = cairo_copy_path(cr_);
  const bool empty = path->num_data == 0;
  cairo_path_destroy(path);
  return empty;
}

void CGContext::fillPath() {
  drawPath(CGPathDrawingMode::kFill);
}

void CGContext::strokePath() {
  drawPath(CGPathDrawingMode::kStroke);
}

void CGContext::drawPath(CGPathDrawingMode mode) {
  const bool evenOdd =
      mode == CGPathDrawingMode::kEOFill || mode == CGPathDrawingMode::kEOFillStroke;
  const bool fill = mode != CGPathDrawingMode::kStroke;
  const bool stroke = mode == CGPathDrawingMode::kStroke ||
                      mode == CGPathDrawingMode::kFillStroke ||
                      mode == CGPathDrawingMode::kEOFillStroke;
  if (fill) {
    cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    setSource(state_.fill);
    // The fill comes first and keeps the path for the stroke, which then lies on top with its full
    // width.
    cairo_fill_preserve(cr_);
  }
  if (stroke) {
    setSource(state_.stroke);
    cairo_stroke_preserve(cr_);
  }
  // Drawing a path uses it up.
  cairo_new_path(cr_);
}

void CGContext::drawImage(const CGRect& rect, const CGImage& image) {
  if (!drawable(rect) || rect.size.width == 0 || rect.size.height == 0) return;
  withOwnPath(cr_, [&] {
    cairo_save(cr_);
    cairo_translate(cr_, rect.origin.x, rect.origin.y);
    // After this scale one unit is one image pixel, so the image is drawn at its own size and
    // still lands in rect: a 200 wide image in a 400 wide rect is scaled by 2.
    cairo_scale(cr_, rect.size.width / image.width(), rect.size.height / image.height());
    cairo_set_source_surface(cr_, image.surface(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr_);
    cairo_pattern_set_filter(pattern, filterFor(state_.interpolation));
    // Padding keeps scaled edges sharp instead of fading them into nothing.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr_, 0, 0, image.width(), image.height());
    // Without the clip the padded edge pixels would spread over everything the context can reach,
    // as a paint has no bounds of its own.
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, state_.alpha);
    cairo_restore(cr_);
  });
}

uint8_t* CGContext::bitmapData() {
  cairo_surface_t* target = imageTarget(cr_);
  if (!target) return nullptr;
  // Pending drawing is flushed so that the bytes are current; after writing through the pointer
  // call markDirty, or Cairo may go on using stale copies.
  cairo_surface_flush(target);
  return cairo_image_surface_get_data(target);
}

int CGContext::bitmapWidth() const {
  cairo_surface_t* target = imageTarget(cr_);
  return target ? cairo_image_surface_get_width(target) : 0;
}

int CGContext::bitmapHeight() const {
  cairo_surface_t* target = imageTarget(cr_);
  return target ? cairo_image_surface_get_height(target) : 0;
}

size_t CGContext::bitmapBytesPerRow() const {
  cairo_surface_t* target = imageTarget(cr_);
  return target ? static_cast<size_t>(cairo_image_surface_get_stride(target)) : 0;
}

void CGContext::markDirty() {
  if (cairo_surface_t* target = imageTarget(cr_)) cairo_surface_mark_dirty(target);
}

std::shared_ptr<CGContext> CGBitmapContextCreate(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_surface_destroy(surface);  // the Cairo context keeps it
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    return nullptr;
  }
  // The reference from cairo_create passes to the new context, so none is added here, unlike in
  // contextWithCairo.
  return std::make_shared<CGContext>(CGContext::Passkey{}, cr);
}

std::shared_ptr<CGImage> CGBitmapContextCreateImage(CGContext& context) {
  cairo_surface_t* target = imageTarget(context.cairo());
  if (!target) return nullptr;
  return CGImage::imageWithSurface(target);
}

}  // namespace platform
