#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/CGPDFDocument.h"
#include "platform/pdf/PDFDocument.h"

class QKPDFPage;

class QKPDFDocumentDelegate {
 public:
  virtual ~QKPDFDocumentDelegate() = default;
};

// The one model of a downloaded PDF file that the PDF viewers and their
// strip and grid share: it wraps the system's PDF document where the
// system has one (version 11 on), else it reads the file itself. Pages are
// made on first request and kept. Made and unlocked on any thread (the
// viewers do both off the main queue), one thread at a time; used on the
// main thread once handed there.
class QKPDFDocument : public platform::Object {
  QK_OBJECT(QKPDFDocument)

 public:
  static constexpr int64_t kNotFound = INT64_MAX;

  QKPDFDocument() = default;
  ~QKPDFDocument() override;

  static std::shared_ptr<QKPDFDocument> documentWithURL(
      const std::shared_ptr<platform::NSURL>& url);
  static std::shared_ptr<QKPDFDocument> initWithURL(const std::shared_ptr<platform::NSURL>& url);
  static std::shared_ptr<QKPDFDocument> initWithPDFDocument(
      const std::shared_ptr<platform::PDFDocument>& document);
  static bool isValidPDFWithPath(const std::string& path);
  static bool isValidPDFWithURL(const std::shared_ptr<platform::NSURL>& url);
  // Whether this device's system has the PDF framework (version 11 on).
  static bool platformOffersPDFKit();

  bool unlockWithPassword(const std::string& password);
  std::shared_ptr<QKPDFPage> pageAtIndex(uint64_t index);
  // kNotFound for a page that is not this document's, or none.
  uint64_t indexForPage(const QKPDFPage* page) const;
  bool setPageSelectedAtIndex(uint64_t index);
  std::shared_ptr<platform::CGPDFDocument> documentRef() const;

  // What opening the file came to.
  platform::PDFDocumentFacts::Outcome opening = platform::PDFDocumentFacts::Outcome::Opened;
  // What the viewer says of a file that did not open, where the usual
  // advice (try again in a few minutes) is not true: too large to open, or
  // no sandbox to open it in.
  std::optional<std::string> whyNotOpened() const;

  bool isEncrypted = false;
  bool isLocked = false;
  bool valid = false;
  bool isValid() const { return valid; }
  bool canEmail = false;
  bool canExport = false;
  bool canPrint = false;
  bool isUsingPDFKit = false;
  std::string guid;
  std::optional<std::chrono::system_clock::time_point> fileDate;
  std::chrono::system_clock::time_point lastOpen;
  uint64_t fileSize = 0;
  uint64_t pageCount = 0;
  std::weak_ptr<QKPDFDocumentDelegate> delegate;
  std::shared_ptr<platform::NSURL> documentURL;
  std::shared_ptr<platform::PDFDocument> internalPDFDocument;

  const std::string& fileName();
  const std::map<uint64_t, std::shared_ptr<QKPDFPage>>& pages() const { return pages_; }

 private:
  void prepareWithCoreGraphics();
  void fillFileFacts();

  std::shared_ptr<platform::CGPDFDocument> documentRef_;
  std::optional<std::string> fileName_;
  // The password that unlocked the file, while the document is open.
  std::string password_;
  std::map<uint64_t, std::shared_ptr<QKPDFPage>> pages_;
};
