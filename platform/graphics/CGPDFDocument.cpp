#include "platform/graphics/CGPDFDocument.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <gio/gio.h>
#include <poppler.h>

#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGPDFPage.h"
#include "platform/graphics/PDFImageCensus.h"

namespace platform {

namespace {

// The trailer (or cross-reference stream) of an encrypted file names its
// encryption dictionary; poppler shows no flag for it once a file opened.
bool namesEncryption(GBytes* bytes) {
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  const std::string_view text(data, size);
  for (size_t at = text.find("/Encrypt"); at != std::string_view::npos; at = text.find("/Encrypt", at + 1)) {
    const size_t next = at + 8;
    if (next < text.size() && (text[next] == ' ' || text[next] == '\r' || text[next] == '\n' ||
                               text[next] == '\t' || text[next] == '<' || (text[next] >= '0' && text[next] <= '9')))
      return true;
  }
  return false;
}

PopplerDocument* open(GBytes* bytes, const char* password, bool* locked) {
  GError* error = nullptr;
  // From a stream: opening from bytes with a password that fails crashes
  // this poppler (it tries again on a stream it has already freed).
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  PopplerDocument* document = poppler_document_new_from_stream(
      stream, static_cast<goffset>(g_bytes_get_size(bytes)), password, nullptr, &error);
  g_object_unref(stream);
  if (locked) *locked = !document && error && error->domain == POPPLER_ERROR && error->code == POPPLER_ERROR_ENCRYPTED;
  g_clear_error(&error);
  return document;
}

std::shared_ptr<CGPDFDocument> make(GBytes* bytes) {
  bool locked = false;
  PopplerDocument* document = open(bytes, "", &locked);
  if (!document && !locked) {
    g_bytes_unref(bytes);
    return nullptr;
  }
  const bool encrypted = locked || namesEncryption(bytes) ||
                         poppler_document_get_permissions(document) != POPPLER_PERMISSIONS_FULL;
  return std::make_shared<CGPDFDocument>(CGPDFDocument::Passkey{}, bytes, document, encrypted);
}

}  // namespace

CGPDFDocument::CGPDFDocument(Passkey, GBytes* bytes, PopplerDocument* document, bool encrypted)
    : bytes_(bytes),
      document_(document),
      census_(document ? PDFImageCensus::open(bytes, "") : nullptr),
      encrypted_(encrypted) {}

CGPDFDocument::~CGPDFDocument() {
  census_.reset();  // reads the bytes
  if (document_) g_object_unref(document_);
  g_bytes_unref(bytes_);
}

std::shared_ptr<CGPDFDocument> CGPDFDocument::createWithData(const std::vector<uint8_t>& data) {
  if (data.empty()) return nullptr;
  return make(g_bytes_new(data.data(), data.size()));
}

std::shared_ptr<CGPDFDocument> CGPDFDocument::createWithURL(const NSURL* url) {
  // Nothing is fetched from the network: a remote document would block the
  // caller and let a page pull content from anywhere.
  if (!url || !url->isFileURL()) return nullptr;
  const auto path = url->path();
  if (!path) return nullptr;
  // A folder opens as a stream whose first read throws.
  std::error_code error;
  if (!std::filesystem::is_regular_file(*path, error)) return nullptr;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return nullptr;
  std::vector<char> data;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) data.insert(data.end(), chunk, chunk + in.gcount());
  if (data.empty() || in.bad()) return nullptr;
  return make(g_bytes_new(data.data(), data.size()));
}

bool CGPDFDocument::isUnlocked() const {
  std::lock_guard hold(lock_);
  return document_ != nullptr;
}

bool CGPDFDocument::unlockWithPassword(const std::string& password) {
  std::lock_guard hold(lock_);
  if (document_) return true;
  // poppler reads the password up to its first zero byte.
  if (password.find('\0') != std::string::npos) return false;
  document_ = open(bytes_, password.c_str(), nullptr);
  if (document_) census_ = PDFImageCensus::open(bytes_, password);
  return document_ != nullptr;
}

bool CGPDFDocument::allowsPrinting() const {
  std::lock_guard hold(lock_);
  return document_ && (poppler_document_get_permissions(document_) & POPPLER_PERMISSIONS_OK_TO_PRINT);
}

bool CGPDFDocument::allowsCopying() const {
  std::lock_guard hold(lock_);
  return document_ && (poppler_document_get_permissions(document_) & POPPLER_PERMISSIONS_OK_TO_COPY);
}

size_t CGPDFDocument::numberOfPages() const {
  std::lock_guard hold(lock_);
  if (!document_) return 0;
  int count = poppler_document_get_n_pages(document_);
  return count > 0 ? static_cast<size_t>(count) : 0;
}

std::shared_ptr<CGPDFPage> CGPDFDocument::page(size_t pageNumber) {
  if (pageNumber < 1 || pageNumber > numberOfPages()) return nullptr;
  PopplerPage* page = nullptr;
  {
    std::lock_guard hold(lock_);
    page = poppler_document_get_page(document_, static_cast<int>(pageNumber - 1));
  }
  if (!page) return nullptr;
  return std::make_shared<CGPDFPage>(CGPDFPage::Passkey{}, sharedAs<CGPDFDocument>(), page, pageNumber);
}

uint64_t CGPDFDocument::imagePixelsLocked(size_t pageNumber, uint64_t stopAbove) const {
  if (!census_) return UINT64_MAX;
  return census_->imagePixels(static_cast<int>(pageNumber) - 1, stopAbove);
}

}  // namespace platform
