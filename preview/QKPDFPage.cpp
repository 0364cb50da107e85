#include "preview/QKPDFPage.h"

#include <cmath>

#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPDFDocument.h"

QK_CLASS(QKPDFPage, platform::Object);

QKPDFPage::QKPDFPage(const std::shared_ptr<QKPDFDocument>& document, int64_t pageIndex)
    : isUsingPDFKit_(document && document->isUsingPDFKit),
      document_(document),
      pageIndex_(pageIndex) {
  if (!document || !document->documentRef()) return;
  // These viewers lay a page out as it is made: its facts first (read with
  // the next few pages').
  document->documentRef()->waitForFactsOfPage(static_cast<size_t>(pageIndex) + 1);
  if (QKPDFDocument::platformOffersPDFKit()) {
    if (!document->internalPDFDocument) return;
    internalPDFPage_ = document->internalPDFDocument->pageAtIndex(static_cast<size_t>(pageIndex));
    if (!internalPDFPage_) return;
    label_ = internalPDFPage_->label();
    rotation_ = internalPDFPage_->rotation();
    return;
  }
  auto ref = document->documentRef();
  label_ = std::to_string(pageIndex + 1);
  const uint64_t number =
      std::min<uint64_t>(static_cast<uint64_t>(pageIndex) + 1, document->pageCount);
  pageRef_ = ref->page(number);
  if (pageRef_) rotation_ = pageRef_->rotationAngle();
}

std::shared_ptr<platform::CGPDFPage> QKPDFPage::pageRef() const {
  if (QKPDFDocument::platformOffersPDFKit())
    return internalPDFPage_ ? internalPDFPage_->pageRef() : nullptr;
  return pageRef_;
}

platform::CGRect QKPDFPage::viewBounds() {
  if (boundsKnown_) return viewBounds_;
  boundsKnown_ = true;
  auto ref = pageRef();
  if (!ref) return viewBounds_ = {};
  if (QKPDFDocument::platformOffersPDFKit() && internalPDFPage_)
    return viewBounds_ = internalPDFPage_->boundsForBox(platform::PDFDisplayBox::MediaBox);
  platform::CGRect box = ref->cropBox();  // already within the media box
  double width = box.width(), height = box.height();
  if (rotation_ == 90 || rotation_ == 270) std::swap(width, height);
  const auto even = [](double side) {
    const double whole = std::trunc(side);
    return whole - std::fmod(whole, 2);
  };
  return viewBounds_ = {0, 0, even(width), even(height)};
}
