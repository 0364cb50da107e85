#include "preview/QKPDFThumbPageRenderView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"
#include "preview/QKPDFPage.h"

QK_CLASS(QKPDFThumbPageRenderView, platform::UIView);

QKPDFThumbPageRenderView::QKPDFThumbPageRenderView() : picture_(nullptr) {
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
  // The drawing waits for the page's facts anyway: fitted to its own size.
  page.document()->waitForFactsOfPage(page.pageNumber());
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
  if (auto shown = picture_.picture(page->pageRef(), bounds().size, true)) {
    shown->drawInContext(*context, bounds());
    return;
  }
  context->setFillColor(platform::UIColor::whiteColor());
  context->fillRect(bounds());
}

// What was last asked for, and its picture once drawn; shared with the
// drawing, which may end after the view went.
struct QKPDFFittedPicture::Asked {
  std::shared_ptr<platform::CGPDFPage> page;
  platform::CGSize size;
  bool white = true;
  double zoom = 1;
  std::shared_ptr<platform::UIImage> picture;
  // The same page's picture asked for before, shown until this one came.
  std::shared_ptr<platform::UIImage> meanwhile;
  bool gone = false;
};

QKPDFFittedPicture::QKPDFFittedPicture(std::function<void()> arrived) : arrived_(std::move(arrived)) {}

QKPDFFittedPicture::~QKPDFFittedPicture() {
  if (asked_) asked_->gone = true;
}

std::shared_ptr<platform::UIImage> QKPDFFittedPicture::picture(
    const std::shared_ptr<platform::CGPDFPage>& page,
    const platform::CGSize& size,
    bool white,
    double zoom) {
  if (!page || size.width <= 0 || size.height <= 0 || !(zoom > 0)) return nullptr;
  if (asked_ && asked_->page == page && asked_->size == size && asked_->white == white && asked_->zoom == zoom)
    return asked_->picture ? asked_->picture : asked_->meanwhile;
  auto asked = std::make_shared<Asked>();
  asked->page = page;
  asked->size = size;
  asked->white = white;
  asked->zoom = zoom;
  if (asked_) {
    asked_->gone = true;
    if (asked_->page == page && asked_->white == white)
      asked->meanwhile = asked_->picture ? asked_->picture : asked_->meanwhile;
  }
  asked_ = asked;
  // A page zoomed far in gets no more than kMaxPixels.
  const double pixels = size.width * size.height;
  const double scale =
      std::min(platform::UIScreen::mainScreen().scale() * zoom, std::sqrt(double(kMaxPixels) / pixels));
  auto arrived = arrived_;
  platform::DispatchQueue::global().async([asked, scale, arrived] {
    auto drawn = platform::UIGraphicsImageWithDrawing(
        asked->size, false, scale, [&](platform::CGContext& c) {
          qk_drawPDFPageFitted(*asked->page, c, {0, 0, asked->size.width, asked->size.height}, asked->white);
        });
    // A page past its bounds paints nothing: it has no picture.
    if (!asked->page->isWithinDrawingBounds()) drawn = nullptr;
    platform::DispatchQueue::main().async([asked, drawn, arrived] {
      if (asked->gone || !drawn) return;
      asked->picture = drawn;
      if (arrived) arrived();
    });
  });
  return asked->meanwhile;
}
