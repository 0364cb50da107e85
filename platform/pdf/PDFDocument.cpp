/*
 * Puts a document and its pages over the CGPDFDocument and CGPDFPage that do the reading. Opening
 * yields a document or null, and pages are then made on first request and kept in a map by index.
 * The document owns its pages while each page holds it weakly, so the two do not keep each other
 * alive.
 */
#include "platform/pdf/PDFDocument.h"

#include "platform/graphics/CGPDFDocument.h"
#include "platform/graphics/CGPDFPage.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(PDFPage, Object);
QK_CLASS(PDFDocument, Object);

PDFPage::PDFPage(const std::shared_ptr<PDFDocument>& document,
                 std::shared_ptr<CGPDFPage> page,
                 size_t index)
    : document_(document), page_(std::move(page)), index_(index) {}

std::string PDFPage::label() const {
  std::string label = page_->label();
  // With no label of its own, the page at index 2 reads "3".
  return label.empty() ? std::to_string(index_ + 1) : label;
}

long PDFPage::rotation() const {
  return page_->rotationAngle();
}

CGRect PDFPage::boundsForBox(PDFDisplayBox box) const {
  return page_->boxRect(box == PDFDisplayBox::MediaBox ? CGPDFBox::MediaBox : CGPDFBox::CropBox);
}

CGSize PDFPage::displaySize() const {
  return page_->rotatedSize();
}

PDFDocument::PDFDocument(std::shared_ptr<NSURL> url, std::shared_ptr<CGPDFDocument> document)
    : url_(std::move(url)), document_(std::move(document)) {}

std::shared_ptr<PDFDocument> PDFDocument::initWithURL(const std::shared_ptr<NSURL>& url,
                                                      PDFDocumentFacts::Outcome* why) {
  // Shown from its first page: the others' facts come after it.
  auto opening = CGPDFDocument::openWithURL(url.get(), CGPDFDocument::FactsReading::FirstPageFirst);
  // Set before the null return, so a failed opening reports its outcome too.
  if (why) *why = opening.outcome;
  if (!opening.document) return nullptr;
  return std::make_shared<PDFDocument>(url, std::move(opening.document));
}

bool PDFDocument::isEncrypted() const {
  return document_->isEncrypted();
}
bool PDFDocument::isLocked() const {
  return !document_->isUnlocked();
}
bool PDFDocument::unlockWithPassword(const std::string& password) {
  return document_->unlockWithPassword(password);
}
size_t PDFDocument::pageCount() const {
  return document_->numberOfPages();
}
bool PDFDocument::allowsPrinting() const {
  return document_->allowsPrinting();
}
bool PDFDocument::allowsCopying() const {
  return document_->allowsCopying();
}

std::shared_ptr<PDFPage> PDFDocument::pageAtIndex(size_t index) {
  if (index >= pageCount()) return nullptr;
  auto& slot = pages_[index];
  if (!slot) {
    // Indexes here start at 0 but the CGPDFDocument counts pages from 1: index 0 asks for page 1.
    auto page = document_->page(index + 1);
    // The slot stays empty, so the next call for this index tries again.
    if (!page) return nullptr;
    slot = std::make_shared<PDFPage>(sharedAs<PDFDocument>(), std::move(page), index);
  }
  return slot;
}

size_t PDFDocument::indexForPage(const PDFPage* page) const {
  // Compares pointers among the pages made so far, which works because pageAtIndex returns the
  // same object for an index each time.
  for (const auto& [index, kept] : pages_)
    if (kept.get() == page) return index;
  return pageCount();
}

}  // namespace platform
