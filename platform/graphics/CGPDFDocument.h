#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

typedef struct _PopplerDocument PopplerDocument;
typedef struct _GBytes GBytes;

namespace platform {

class CGPDFPage;
class NSURL;
class PDFImageCensus;

// An opened PDF document (on poppler). Pages are numbered from 1.
//
// An encrypted document that the empty password does not open is made all
// the same, locked: it has no pages until unlockWithPassword() succeeds.
// poppler does not guard a document against use from two threads at once,
// so every call that reaches poppler holds the document's own lock; pages
// drawn on background threads share that one lock.
class CGPDFDocument : public Object {
  QK_OBJECT(CGPDFDocument)

  struct Passkey {};

 public:
  CGPDFDocument(Passkey, GBytes* bytes, PopplerDocument* document, bool encrypted);
  ~CGPDFDocument() override;

  // None when the bytes are not a PDF that opens, or a damaged one. The
  // bytes are copied.
  static std::shared_ptr<CGPDFDocument> createWithData(const std::vector<uint8_t>& data);
  // Only local files are read: a URL of another scheme (http, https ...)
  // gives none, as does a file that does not open.
  static std::shared_ptr<CGPDFDocument> createWithURL(const NSURL* url);

  // The file carries an encryption dictionary, whether or not the empty
  // password opens it (a file with only an owner password is encrypted and
  // unlocked).
  bool isEncrypted() const { return encrypted_; }
  bool isUnlocked() const;
  // Tries the password on a locked document; true when it is (now) unlocked.
  // The password is used for the call only and not kept.
  bool unlockWithPassword(const std::string& password);
  bool allowsPrinting() const;
  bool allowsCopying() const;

  // 0 while locked.
  size_t numberOfPages() const;
  // None outside 1 ... numberOfPages(). Pages are made on each call.
  std::shared_ptr<CGPDFPage> page(size_t pageNumber);

  // Held around every use of the poppler document or its pages.
  std::mutex& popplerLock() const { return lock_; }

  // The pixels that drawing the page (from 1) decodes for its images, as
  // PDFImageCensus counts them, up to a little past `stopAbove`; the
  // largest value when they cannot be counted. The caller holds
  // popplerLock().
  uint64_t imagePixelsLocked(size_t pageNumber, uint64_t stopAbove) const;

 private:
  GBytes* bytes_;
  PopplerDocument* document_;
  std::unique_ptr<PDFImageCensus> census_;
  bool encrypted_;
  mutable std::mutex lock_;
};

}  // namespace platform
