#include "preview/QKPDFPage.h"

#include <cmath>

#include "platform/graphics/CGPDFDocument.h"
#include "platform/runtime/ClassBuilder.h"
#include "preview/QKPDFDocument.h"

QK_CLASS(QKPDFPage, platform::Object);

QKPDFPage::QKPDFPage(const std::shared_ptr<QKPDFDocument>& document, int64_t pageIndex)
    : isUsingPDFKit_(document && document->isUsingPDFKit),
      document_(document),
      pageIndex_(pageIndex) {
  label_ = std::to_string(pageIndex + 1);
  if (!document || !document->documentRef()) return;
  // The page asks for its facts, read off the main queue, unless read.
  if (QKPDFDocument::platformOffersPDFKit()) {
    if (!document->internalPDFDocument) return;
    internalPDFPage_ = document->internalPDFDocument->pageAtIndex(static_cast<size_t>(pageIndex));
  } else {
    // Page numbers count from 1, and an index past the end is held to the last page: index 9 of a
    // 5-page document gives min(10, 5) = 5.
    const uint64_t number =
        std::min<uint64_t>(static_cast<uint64_t>(pageIndex) + 1, document->pageCount);
    pageRef_ = document->documentRef()->page(number);
  }
  takeFacts();
}

bool QKPDFPage::hasFacts() const {
  auto ref = pageRef();
  return !ref || ref->hasFacts();
}

void QKPDFPage::takeFacts() const {
  if (factsTaken_ || !hasFacts()) return;
  factsTaken_ = true;
  if (internalPDFPage_) {
    label_ = internalPDFPage_->label();
    rotation_ = internalPDFPage_->rotation();
  } else if (pageRef_) {
    rotation_ = pageRef_->rotationAngle();
  }
}

const std::string& QKPDFPage::label() const {
  takeFacts();
  return label_;
}

int64_t QKPDFPage::rotation() const {
  takeFacts();
  return rotation_;
}

std::shared_ptr<platform::CGPDFPage> QKPDFPage::pageRef() const {
  if (QKPDFDocument::platformOffersPDFKit())
    return internalPDFPage_ ? internalPDFPage_->pageRef() : nullptr;
  return pageRef_;
}

platform::CGRect QKPDFPage::viewBounds() {
  if (boundsKnown_) return viewBounds_;
  auto ref = pageRef();
  if (!ref) {
    boundsKnown_ = true;
    return viewBounds_ = {};
  }
  takeFacts();
  // Left uncached, boundsKnown_ still false, so that a call after the facts arrive works out the
  // real size.
  if (!factsTaken_) return {0, 0, platform::CGPDFDocument::kStandInSize.width, platform::CGPDFDocument::kStandInSize.height};
  boundsKnown_ = true;
  if (QKPDFDocument::platformOffersPDFKit() && internalPDFPage_)
    return viewBounds_ = internalPDFPage_->boundsForBox(platform::PDFDisplayBox::MediaBox);
  platform::CGRect box = ref->cropBox();  // already within the media box
  double width = box.width(), height = box.height();
  // A quarter turn swaps the sides: a 612 x 792 box at 90 becomes 792 x 612.
  if (rotation_ == 90 || rotation_ == 270) std::swap(width, height);
  // Drops the fraction, then an odd point: 595.3 gives 595, then 594.
  const auto even = [](double side) {
    const double whole = std::trunc(side);
    return whole - std::fmod(whole, 2);
  };
  return viewBounds_ = {0, 0, even(width), even(height)};
}
