#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/Object.h"

typedef struct _PopplerDocument PopplerDocument;

namespace platform {

class CGPDFPage;
class NSURL;

// An opened PDF document (on poppler). Pages are numbered from 1.
//
// A document and its pages belong to one thread at a time: poppler does not
// guard a document against use from two threads at once.
class CGPDFDocument : public Object {
  QK_OBJECT(CGPDFDocument)

  struct Passkey {};

 public:
  CGPDFDocument(Passkey, PopplerDocument* document);
  ~CGPDFDocument() override;

  // None when the bytes are not a PDF that opens (damaged, or locked by a
  // password). The bytes are copied.
  static std::shared_ptr<CGPDFDocument> createWithData(const std::vector<uint8_t>& data);
  // Only local files are read: a URL of another scheme (http, https ...)
  // gives none, as does a file that does not open.
  static std::shared_ptr<CGPDFDocument> createWithURL(const NSURL* url);

  size_t numberOfPages() const;
  // None outside 1 ... numberOfPages().
  std::shared_ptr<CGPDFPage> page(size_t pageNumber);

 private:
  PopplerDocument* document_;
};

}  // namespace platform
