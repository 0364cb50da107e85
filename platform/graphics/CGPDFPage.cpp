#include "platform/graphics/CGPDFPage.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <poppler.h>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/ImageCodecs.h"

namespace platform {

CGPDFPage::CGPDFPage(Passkey, std::shared_ptr<CGPDFDocument> document, PopplerPage* page, size_t pageNumber)
    : document_(std::move(document)), page_(page), pageNumber_(pageNumber) {}

CGPDFPage::~CGPDFPage() {
  std::lock_guard hold(document_->popplerLock());
  g_object_unref(page_);
}

CGRect CGPDFPage::mediaBox() const {
  std::lock_guard hold(document_->popplerLock());
  PopplerRectangle box{};
  poppler_page_get_crop_box(page_, &box);
  return {box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1};
}

CGSize CGPDFPage::rotatedSize() const {
  std::lock_guard hold(document_->popplerLock());
  double width = 0, height = 0;
  poppler_page_get_size(page_, &width, &height);
  return {width, height};
}

long CGPDFPage::rotationAngle() const {
  const CGRect box = mediaBox();
  const CGSize size = rotatedSize();
  const bool exchanged = box.width() != box.height() && std::abs(size.width - box.height()) < 0.01 &&
                         std::abs(size.height - box.width()) < 0.01;
  return exchanged ? 90 : 0;
}

std::string CGPDFPage::label() const {
  std::lock_guard hold(document_->popplerLock());
  gchar* label = poppler_page_get_label(page_);
  std::string text = label ? label : "";
  g_free(label);
  return text;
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
  std::lock_guard hold(document_->popplerLock());
  if (!withinBounds_)
    withinBounds_ = document_->imagePixelsLocked(pageNumber_, maxImagePixels()) <= maxImagePixels();
  return *withinBounds_;
}

void CGPDFPage::drawPDFPage(CGContext& context) const {
  if (!isWithinDrawingBounds()) return;
  const CGRect box = mediaBox();
  const CGSize size = rotatedSize();
  cairo_t* cr = context.cairo();
  cairo_save(cr);
  // poppler paints y-down from the turned page's top left corner.
  cairo_translate(cr, box.origin.x, box.origin.y + size.height);
  cairo_scale(cr, 1, -1);
  {
    std::lock_guard hold(document_->popplerLock());
    poppler_page_render(page_, cr);
  }
  cairo_restore(cr);
}

void CGPDFPage::drawInContext(CGContext& context) const {
  if (!isWithinDrawingBounds()) return;
  // poppler paints the box with its top left corner at the origin.
  CGRect box = mediaBox();
  cairo_t* cr = context.cairo();
  cairo_save(cr);
  cairo_translate(cr, box.origin.x, box.origin.y);
  {
    std::lock_guard hold(document_->popplerLock());
    poppler_page_render(page_, cr);
  }
  cairo_restore(cr);
}

}  // namespace platform
