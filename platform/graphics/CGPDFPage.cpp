#include "platform/graphics/CGPDFPage.h"

#include <poppler.h>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPDFDocument.h"

namespace platform {

CGPDFPage::CGPDFPage(Passkey, std::shared_ptr<CGPDFDocument> document, PopplerPage* page)
    : document_(std::move(document)), page_(page) {}

CGPDFPage::~CGPDFPage() {
  g_object_unref(page_);
}

CGRect CGPDFPage::mediaBox() const {
  PopplerRectangle box{};
  poppler_page_get_crop_box(page_, &box);
  return {box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1};
}

void CGPDFPage::drawInContext(CGContext& context) const {
  // poppler paints the box with its top left corner at the origin.
  CGRect box = mediaBox();
  cairo_t* cr = context.cairo();
  cairo_save(cr);
  cairo_translate(cr, box.origin.x, box.origin.y);
  poppler_page_render(page_, cr);
  cairo_restore(cr);
}

}  // namespace platform
