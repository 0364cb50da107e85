/*
 * Opens a PDF by one of two routes, chosen by the system version, and fills the same public fields
 * on both. The framework route wraps a PDFDocument; the other checks the header, tests for
 * encryption and keeps its own CGPDFDocument. A locked file has a page count of 0 until
 * unlockWithPassword succeeds, and pageAtIndex refuses each index until then. Pages are cached in
 * one map, which selection and index lookup also walk.
 */
#include "preview/QKPDFDocument.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "foundation/util/QKUnity.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIDevice.h"
#include "preview/QKPDFHelper.h"
#include "preview/QKPDFPage.h"

QK_CLASS(QKPDFDocument, platform::Object);

namespace {

// The platform calendar's reference date, 2001-01-01 00:00:00 UTC.
constexpr std::chrono::seconds kReferenceDate{978307200};

}  // namespace

bool QKPDFDocument::platformOffersPDFKit() {
  // atoi stops at the first dot, so "15.0" gives 15 and "10.3" gives 10. Comparing numbers also
  // keeps "9.3" below 11, which comparing text would not.
  return std::atoi(platform::UIDevice::currentDevice().systemVersion().c_str()) >= 11;
}

QKPDFDocument::~QKPDFDocument() {
  std::fill(password_.begin(), password_.end(), '\0');
}

std::shared_ptr<QKPDFDocument> QKPDFDocument::documentWithURL(
    const std::shared_ptr<platform::NSURL>& url) {
  return initWithURL(url);
}

std::shared_ptr<QKPDFDocument> QKPDFDocument::initWithURL(
    const std::shared_ptr<platform::NSURL>& url) {
  if (platformOffersPDFKit()) {
    auto opening = platform::PDFDocumentFacts::Outcome::Opened;
    // initWithPDFDocument returns a document even for a null PDF, so the outcome can be stored
    // without a check, and whyNotOpened() can still explain the failure.
    auto document = initWithPDFDocument(platform::PDFDocument::initWithURL(url, &opening));
    document->opening = opening;
    return document;
  }
  auto document = std::make_shared<QKPDFDocument>();
  document->documentURL = url;
  document->prepareWithCoreGraphics();
  return document;
}

std::optional<std::string> QKPDFDocument::whyNotOpened() const {
  using Outcome = platform::PDFDocumentFacts::Outcome;
  switch (opening) {
    case Outcome::TooManyPages:
      return QKUnity::getLocalizedString("This document has too many pages to open");
    case Outcome::NoSandbox:
      return QKUnity::getLocalizedString(
          "This system does not allow the sandbox that documents are opened in, so the document cannot be opened");
    // No text means that the viewer's usual advice applies, or that the file opened.
    default:
      return std::nullopt;
  }
}

void QKPDFDocument::prepareWithCoreGraphics() {
  // Leaving here keeps the defaults: not valid, no pages, no guid and no file facts.
  if (!QKPDFHelper::isValidPDFWithURL(documentURL)) return;
  guid = QKPDFHelper::GUID();
  // Set on the strength of the header alone, before the file is parsed. A damaged file with an
  // intact header therefore counts as valid and has 0 pages.
  valid = canEmail = canExport = canPrint = true;
  // Both flags mean that the empty password does not open the file. One with only an owner
  // password has both false and is opened at once below.
  isEncrypted = isLocked = QKPDFHelper::isEncryptedWithURL(documentURL);
  if (!isEncrypted) {
    documentRef_ = QKPDFHelper::documentRefWithURL(documentURL, std::nullopt, &opening);
    if (documentRef_) pageCount = documentRef_->numberOfPages();
  }
  fillFileFacts();
}

std::shared_ptr<QKPDFDocument> QKPDFDocument::initWithPDFDocument(
    const std::shared_ptr<platform::PDFDocument>& pdf) {
  auto document = std::make_shared<QKPDFDocument>();
  document->isUsingPDFKit = true;
  // A file the framework cannot open leaves a document that wraps nothing.
  if (!pdf) return document;
  document->internalPDFDocument = pdf;
  document->documentURL = pdf->documentURL();
  document->valid = QKPDFHelper::isValidPDFWithURL(document->documentURL);
  document->canEmail = document->canExport = true;
  document->canPrint = pdf->allowsPrinting();
  document->isEncrypted = pdf->isEncrypted();
  document->isLocked = pdf->isLocked();
  // A locked file keeps a count of 0 here; unlockWithPassword fills it in.
  if (!document->isLocked) document->pageCount = pdf->pageCount();
  document->fillFileFacts();
  return document;
}

void QKPDFDocument::fillFileFacts() {
  lastOpen = std::chrono::system_clock::time_point(kReferenceDate);
  const auto path = documentURL ? documentURL->path() : std::nullopt;
  if (!path) return;
  std::error_code error;
  const auto size = std::filesystem::file_size(*path, error);
  // On failure the size stays 0 and the date below stays unset; neither stops the opening.
  if (!error) fileSize = size;
  const auto written = std::filesystem::last_write_time(*path, error);
  // The file clock may count from another epoch than the system clock, so only the distance to now
  // is carried over: a file written 60 seconds ago gives -60 s, added to the system's now.
  if (!error)
    fileDate = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::system_clock::now() +
        (written - std::filesystem::file_time_type::clock::now()));
}

bool QKPDFDocument::isValidPDFWithPath(const std::string& path) {
  return QKPDFHelper::isValidPDFWithURL(platform::NSURL::fileURLWithPath(path));
}

bool QKPDFDocument::isValidPDFWithURL(const std::shared_ptr<platform::NSURL>& url) {
  return QKPDFHelper::isValidPDFWithURL(url);
}

// Supplies what the opening left out: the page count and, for the file reader, the document
// itself. isLocked is not cleared on success, so it tells how the file was found, not whether it
// can be read now.
bool QKPDFDocument::unlockWithPassword(const std::string& password) {
  // A file that was never locked accepts whatever text is given.
  if (!isLocked) return true;
  if (isUsingPDFKit) {
    // The same bound as the file reader's own: a longer text never unlocks.
    if (!internalPDFDocument || !QKPDFHelper::fitsPasswordBuffer(password) ||
        !internalPDFDocument->unlockWithPassword(password))
      return false;
    pageCount = internalPDFDocument->pageCount();
    return true;
  }
  documentRef_ = QKPDFHelper::documentRefWithURL(documentURL, password);
  if (!documentRef_) return false;
  password_ = password;
  pageCount = documentRef_->numberOfPages();
  return true;
}

std::shared_ptr<platform::CGPDFDocument> QKPDFDocument::documentRef() const {
  if (platformOffersPDFKit())
    return internalPDFDocument ? internalPDFDocument->documentRef() : nullptr;
  return documentRef_;
}

// The bound also covers locked and unopened files, whose count is 0. Asking twice for an index
// gives the same object, which indexForPage and the selection rely on. The document must be owned
// by a shared_ptr, because each new page is given one.
std::shared_ptr<QKPDFPage> QKPDFDocument::pageAtIndex(uint64_t index) {
  if (index >= pageCount) return nullptr;
  auto& slot = pages_[index];
  if (!slot)
    slot = std::make_shared<QKPDFPage>(sharedAs<QKPDFDocument>(), static_cast<int64_t>(index));
  return slot;
}

// Compares addresses only and never reads through the pointer. The search is linear over the pages
// made so far.
uint64_t QKPDFDocument::indexForPage(const QKPDFPage* page) const {
  if (!page) return kNotFound;
  for (const auto& [index, kept] : pages_)
    if (kept.get() == page) return index;
  return kNotFound;
}

bool QKPDFDocument::setPageSelectedAtIndex(uint64_t index) {
  // Clearing comes first, so an index out of range still ends with nothing selected: with 3 pages,
  // index 5 clears them all and returns false. Pages not made yet need no clearing.
  for (auto& [key, page] : pages_) page->setSelected(false);
  auto page = pageAtIndex(index);
  if (!page) return false;
  page->setSelected(true);
  return true;
}

const std::string& QKPDFDocument::fileName() {
  // Worked out once and kept, so a later change of documentURL does not show here. Without a path
  // the name is empty.
  if (!fileName_) {
    const auto path = documentURL ? documentURL->path() : std::nullopt;
    fileName_ = path ? std::filesystem::path(*path).filename().string() : std::string();
  }
  return *fileName_;
}
