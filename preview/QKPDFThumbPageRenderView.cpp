#include "preview/QKPDFThumbPageRenderView.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPDFPage.h"

QK_CLASS(QKPDFThumbPageRenderView, platform::UIView);

QKPDFThumbPageRenderView::QKPDFThumbPageRenderView() { setContentMode(platform::UIViewContentMode::Redraw); }

void QKPDFThumbPageRenderView::reloadDataWithPDFPage(const std::shared_ptr<QKPDFPage>& page) {
  PDFPage_ = page;
  setNeedsLayout();
  layoutIfNeeded();
}

void qk_drawPDFPageFitted(const QKPDFPage& page, platform::CGContext& context, const platform::CGRect& rect) {
  auto ref = page.pageRef();
  if (!ref) return;
  context.saveGState();
  context.setFillColor(platform::UIColor::whiteColor());
  // The context may hold more than this view: only its own part is painted.
  context.clipToRect(rect);
  context.fillRect(context.getClipBoundingBox());
  context.translateCTM(0, rect.height());
  context.scaleCTM(1, -1);
  context.concatCTM(ref->drawingTransform(platform::CGPDFBox::CropBox, rect, 0, true));
  ref->drawPDFPage(context);
  context.restoreGState();
}

void QKPDFThumbPageRenderView::drawRect(const platform::CGRect&) const {
  auto page = PDFPage_.lock();
  auto context = platform::UIGraphicsGetCurrentContext();
  if (!page || !context) return;
  qk_drawPDFPageFitted(*page, *context, bounds());
}
