#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/CGPDFPage.h"
#include "platform/graphics/Geometry.h"
#include "platform/pdf/PDFDocument.h"

class QKPDFDocument;

// One page of a QKPDFDocument, made on demand and kept by the document.
// Made at once: until its facts are read (hasFacts(), read off the main
// queue, CGPDFDocumentPagesReadNotification says when) it stands in
// CGPDFDocument::kStandInSize with its number for a label. Main thread
// only, except pageRef(), which tiles draw from.
class QKPDFPage : public platform::Object {
  QK_OBJECT(QKPDFPage)

 public:
  QKPDFPage(const std::shared_ptr<QKPDFDocument>& document, int64_t pageIndex);

  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { selected_ = selected; }
  bool isUsingPDFKit() const { return isUsingPDFKit_; }
  std::shared_ptr<QKPDFDocument> document() const { return document_.lock(); }
  const std::string& label() const;
  int64_t pageIndex() const { return pageIndex_; }
  int64_t rotation() const;
  // Whether its size, label and rotation are the page's own.
  bool hasFacts() const;
  const std::shared_ptr<platform::PDFPage>& internalPDFPage() const { return internalPDFPage_; }
  // The PDFKit page's own on that path.
  std::shared_ptr<platform::CGPDFPage> pageRef() const;
  // The size the page is drawn at, worked out once its facts are read.
  platform::CGRect viewBounds();

 private:
  // Takes the label and rotation from the facts once they are read.
  void takeFacts() const;

  bool selected_ = false;
  bool isUsingPDFKit_ = false;
  std::weak_ptr<QKPDFDocument> document_;
  mutable std::string label_;
  int64_t pageIndex_;
  mutable int64_t rotation_ = 0;
  mutable bool factsTaken_ = false;
  std::shared_ptr<platform::PDFPage> internalPDFPage_;
  std::shared_ptr<platform::CGPDFPage> pageRef_;
  bool boundsKnown_ = false;
  platform::CGRect viewBounds_;
};
