#include "preview/QKPDFThumbPageRenderView.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPDFPage.h"

QK_CLASS(QKPDFThumbPageRenderView, platform::UIView);

QKPDFThumbPageRenderView::QKPDFThumbPageRenderView() {
  setContentMode(platform::UIViewContentMode::Redraw);
}

void QKPDFThumbPageRenderView::reloadDataWithPDFPage(const std::shared_ptr<QKPDFPage>& page) {
  PDFPage_ = page;
  setNeedsLayout();
  layoutIfNeeded();
}

void qk_drawPDFPageFitted(const platform::CGPDFPage& page,
                          platform::CGContext& context,
                          const platform::CGRect& rect,
                          bool white) {
  context.saveGState();
  // The context may hold more than this view: only its own part is painted.
  context.clipToRect(rect);
  if (white) {
    context.setFillColor(platform::UIColor::whiteColor());
    context.fillRect(context.getClipBoundingBox());
  }
  context.translateCTM(0, rect.height());
  context.scaleCTM(1, -1);
  context.concatCTM(page.drawingTransform(platform::CGPDFBox::CropBox, rect, 0, true));
  page.drawPDFPage(context);
  context.restoreGState();
}

void QKPDFThumbPageRenderView::drawRect(const platform::CGRect&) const {
  auto page = PDFPage_.lock();
  auto context = platform::UIGraphicsGetCurrentContext();
  if (!page || !context) return;
  if (auto ref = page->pageRef()) qk_drawPDFPageFitted(*ref, *context, bounds());
}
