#include "platform/graphics/CGPDFDocument.h"

#include <poppler.h>

#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGPDFPage.h"

namespace platform {

CGPDFDocument::CGPDFDocument(Passkey, PopplerDocument* document) : document_(document) {}

CGPDFDocument::~CGPDFDocument() {
  g_object_unref(document_);
}

std::shared_ptr<CGPDFDocument> CGPDFDocument::createWithData(const std::vector<uint8_t>& data) {
  if (data.empty()) return nullptr;
  GBytes* bytes = g_bytes_new(data.data(), data.size());
  GError* error = nullptr;
  PopplerDocument* document = poppler_document_new_from_bytes(bytes, nullptr, &error);
  g_bytes_unref(bytes);  // the document keeps its own reference
  if (!document) {
    g_clear_error(&error);
    return nullptr;
  }
  return std::make_shared<CGPDFDocument>(Passkey{}, document);
}

std::shared_ptr<CGPDFDocument> CGPDFDocument::createWithURL(const NSURL* url) {
  // Nothing is fetched from the network: a remote document would block the
  // caller and let a page pull content from anywhere.
  if (!url || !url->isFileURL()) return nullptr;
  GError* error = nullptr;
  PopplerDocument* document =
      poppler_document_new_from_file(url->absoluteString().c_str(), nullptr, &error);
  if (!document) {
    g_clear_error(&error);
    return nullptr;
  }
  return std::make_shared<CGPDFDocument>(Passkey{}, document);
}

size_t CGPDFDocument::numberOfPages() const {
  int count = poppler_document_get_n_pages(document_);
  return count > 0 ? static_cast<size_t>(count) : 0;
}

std::shared_ptr<CGPDFPage> CGPDFDocument::page(size_t pageNumber) {
  if (pageNumber < 1 || pageNumber > numberOfPages()) return nullptr;
  PopplerPage* page = poppler_document_get_page(document_, static_cast<int>(pageNumber - 1));
  if (!page) return nullptr;
  return std::make_shared<CGPDFPage>(CGPDFPage::Passkey{}, sharedAs<CGPDFDocument>(), page);
}

}  // namespace platform
