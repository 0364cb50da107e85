#include "platform/graphics/CGPDFPage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <cairo.h>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/ImageCodecs.h"

namespace platform {

CGPDFPage::CGPDFPage(Passkey, std::shared_ptr<CGPDFDocument> document, size_t pageNumber)
    : document_(std::move(document)), pageNumber_(pageNumber) {}

CGRect CGPDFPage::mediaBox() const {
  return document_->factsOfPage(pageNumber_).box;
}

CGSize CGPDFPage::rotatedSize() const {
  return document_->factsOfPage(pageNumber_).rotatedSize;
}

bool CGPDFPage::hasFacts() const {
  return document_->hasFactsOfPage(pageNumber_);
}

long CGPDFPage::rotationAngle() const {
  const CGRect box = mediaBox();
  const CGSize size = rotatedSize();
  const bool exchanged = box.width() != box.height() && std::abs(size.width - box.height()) < 0.01 &&
                         std::abs(size.height - box.width()) < 0.01;
  return exchanged ? 90 : 0;
}

std::string CGPDFPage::label() const {
  return document_->factsOfPage(pageNumber_).label;
}

CGAffineTransform CGPDFPage::drawingTransform(CGPDFBox box, const CGRect& rect, long rotate,
                                              bool preserveAspectRatio) const {
  (void)rotate;  // the page shows turned by its own angle only
  const CGRect from{boxRect(box).origin, rotatedSize()};
  if (from.width() <= 0 || from.height() <= 0) return {};
  CGFloat sx = std::min<CGFloat>(1, rect.width() / from.width());
  CGFloat sy = std::min<CGFloat>(1, rect.height() / from.height());
  if (preserveAspectRatio) sx = sy = std::min(sx, sy);
  CGAffineTransform t;
  t.a = sx;
  t.d = sy;
  t.tx = rect.midX() - sx * from.midX();
  t.ty = rect.midY() - sy * from.midY();
  return t;
}

uint64_t CGPDFPage::maxImagePixels() {
  return imagecodecs::kMaxPixels;
}

bool CGPDFPage::isWithinDrawingBounds() const {
  return document_->isPageWithinBounds(pageNumber_);
}

PDFDrawingReport CGPDFPage::lastDrawingReport() const {
  return document_->lastReport(pageNumber_);
}

namespace {

// The most pixels of a page drawn whole.
constexpr uint64_t kWholePagePixels = uint64_t(4) << 20;

// Where the page falls in the pixels is taken to this fraction of a pixel.
// The tiles of one page at one scale lie whole pixels apart, but each
// composes its transform anew and the origins differ by rounding: taken
// to a step, they ask for the same picture, which the document keeps.
constexpr double kOriginSteps = 256;

}  // namespace

void CGPDFPage::paintPage(cairo_t* cr) const {
  const CGSize size = rotatedSize();
  if (size.width <= 0 || size.height <= 0) return;
  cairo_matrix_t ctm;
  cairo_get_matrix(cr, &ctm);
  if (!std::isfinite(ctm.x0) || !std::isfinite(ctm.y0)) return;
  // The page's origin in the pixels: a whole pixel and a fraction.
  const double originX = std::round(ctm.x0 * kOriginSteps) / kOriginSteps;
  const double originY = std::round(ctm.y0 * kOriginSteps) / kOriginSteps;
  const double wholeX = std::floor(originX), wholeY = std::floor(originY);
  const double fractionX = originX - wholeX, fractionY = originY - wholeY;
  // The page's corners from that whole pixel: of the scale and the
  // fraction only, the same for every tile.
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  for (const auto& [u, v] : {std::pair{0.0, 0.0}, {size.width, 0.0}, {0.0, size.height}, {size.width, size.height}}) {
    const double x = fractionX + ctm.xx * u + ctm.xy * v;
    const double y = fractionY + ctm.yx * u + ctm.yy * v;
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
  double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
  cairo_restore(cr);
  clipLeft -= wholeX;
  clipRight -= wholeX;
  clipTop -= wholeY;
  clipBottom -= wholeY;
  // A page small enough in the pixels is drawn whole, once for all the
  // tiles cut from it at that scale (the document keeps the picture); a
  // larger one only where the context shows it.
  left = std::floor(left);
  top = std::floor(top);
  right = std::ceil(right);
  bottom = std::ceil(bottom);
  const bool whole = (right - left) * (bottom - top) <= double(kWholePagePixels);
  if (!whole) {
    left = std::max(left, std::floor(clipLeft));
    top = std::max(top, std::floor(clipTop));
    right = std::min(right, std::ceil(clipRight));
    bottom = std::min(bottom, std::ceil(clipBottom));
  }
  if (!(right > left && bottom > top) || right - left > INT32_MAX / 4 || bottom - top > INT32_MAX / 4 ||
      (whole && (right <= clipLeft || left >= clipRight || bottom <= clipTop || top >= clipBottom)))
    return;
  const int width = static_cast<int>(right - left);
  const int height = static_cast<int>(bottom - top);
  // The document's kept picture itself, shared by the tiles and only read.
  std::shared_ptr<const PDFPicture> pixels;
  const PDFDrawingReport report = document_->drawPage(
      pageNumber_, width, height, {ctm.xx, ctm.yx, ctm.xy, ctm.yy, fractionX - left, fractionY - top}, pixels);
  if (report.outcome != PDFDrawingOutcome::Drawn || !pixels ||
      pixels->size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return;
  cairo_surface_t* picture = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels->data())), CAIRO_FORMAT_ARGB32, width, height,
      width * 4);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, picture, wholeX + left, wholeY + top);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(picture);
}

void CGPDFPage::drawPDFPage(CGContext& context) const {
  // A drawing waits on the drawing process anyway.
  document_->waitForFactsOfPage(pageNumber_);
  const CGRect box = mediaBox();
  const CGSize size = rotatedSize();
  cairo_t* cr = context.cairo();
  cairo_save(cr);
  // poppler paints y-down from the turned page's top left corner.
  cairo_translate(cr, box.origin.x, box.origin.y + size.height);
  cairo_scale(cr, 1, -1);
  paintPage(cr);
  cairo_restore(cr);
}

void CGPDFPage::drawInContext(CGContext& context) const {
  document_->waitForFactsOfPage(pageNumber_);
  // poppler paints the box with its top left corner at the origin.
  const CGRect box = mediaBox();
  cairo_t* cr = context.cairo();
  cairo_save(cr);
  cairo_translate(cr, box.origin.x, box.origin.y);
  paintPage(cr);
  cairo_restore(cr);
}

}  // namespace platform
