#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/PDFPageDrawing.h"

namespace platform {

class CGPDFDocument;
class CGPDFPage;
class PDFDocument;

enum class PDFDisplayBox { MediaBox = 0, CropBox = 1 };

// One page of a PDFDocument, made once per index and kept by the document.
class PDFPage : public Object {
  QK_OBJECT(PDFPage)

 public:
  PDFPage(const std::shared_ptr<PDFDocument>& document,
          std::shared_ptr<CGPDFPage> page,
          size_t index);

  std::shared_ptr<PDFDocument> document() const { return document_.lock(); }
  size_t index() const { return index_; }
  // The file's own label of the page, else its number from 1.
  std::string label() const;
  long rotation() const;
  // The box, not turned, in PDF units.
  CGRect boundsForBox(PDFDisplayBox box) const;
  // The size the page shows at, turned.
  CGSize displaySize() const;
  const std::shared_ptr<CGPDFPage>& pageRef() const { return page_; }

 private:
  std::weak_ptr<PDFDocument> document_;
  std::shared_ptr<CGPDFPage> page_;
  size_t index_;
};

// A PDF file opened for showing. Main thread only (its pages draw from any
// thread through their CGPDFPage, which holds the file's lock).
class PDFDocument : public Object {
  QK_OBJECT(PDFDocument)

 public:
  PDFDocument(std::shared_ptr<NSURL> url, std::shared_ptr<CGPDFDocument> document);

  // None when the file is no PDF, is damaged or is not local; `why`, when
  // given, says what the opening came to.
  static std::shared_ptr<PDFDocument> initWithURL(const std::shared_ptr<NSURL>& url,
                                                  PDFDocumentFacts::Outcome* why = nullptr);

  const std::shared_ptr<NSURL>& documentURL() const { return url_; }
  bool isEncrypted() const;
  bool isLocked() const;
  // The password is used for the call only and not kept.
  bool unlockWithPassword(const std::string& password);
  // 0 while locked.
  size_t pageCount() const;
  std::shared_ptr<PDFPage> pageAtIndex(size_t index);
  // The index of that very page; pageCount() for a page of another document.
  size_t indexForPage(const PDFPage* page) const;
  bool allowsPrinting() const;
  bool allowsCopying() const;
  const std::shared_ptr<CGPDFDocument>& documentRef() const { return document_; }

 private:
  std::shared_ptr<NSURL> url_;
  std::shared_ptr<CGPDFDocument> document_;
  std::map<size_t, std::shared_ptr<PDFPage>> pages_;
};

}  // namespace platform
