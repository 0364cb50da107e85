/*
 * Answers questions about a PDF file by looking at its first bytes or by opening it briefly. The
 * header check goes through fileExistWithURL first and never parses the file. The two functions
 * concerned with passwords each open the file anew and try the empty password before anything
 * else.
 */
#include "preview/QKPDFHelper.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string_view>

#include "foundation/values/QKStringHelper.h"

bool QKPDFHelper::fileExistWithURL(const std::shared_ptr<platform::NSURL>& url) {
  if (!url || !url->isFileURL()) return false;
  const auto path = url->path();
  if (!path) return false;
  // With an error code the query does not throw; a path that cannot be examined counts as absent.
  std::error_code error;
  const auto status = std::filesystem::status(*path, error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool QKPDFHelper::isValidPDFWithURL(const std::shared_ptr<platform::NSURL>& url) {
  if (!url || !fileExistWithURL(url)) return false;
  const int fd = ::open(url->path()->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 1) {
    if (fd == 0) ::close(fd);
    return false;
  }
  char buffer[1024];
  const ssize_t length = ::read(fd, buffer, sizeof buffer);
  ::close(fd);
  if (length <= 0) return false;
  std::string_view bytes(buffer, static_cast<size_t>(length));
  // Without a zero byte find gives npos and the whole block stays; "ab", a zero and "%PDF" shrink
  // to "ab" and fail.
  bytes = bytes.substr(0, bytes.find('\0'));
  return bytes.find("%PDF") != std::string_view::npos;
}

std::string QKPDFHelper::GUID() {
  return qk_stringWithUUID();
}

bool QKPDFHelper::isEncryptedWithURL(const std::shared_ptr<platform::NSURL>& url) {
  if (!url) return true;
  auto document =
      platform::CGPDFDocument::openWithURL(url.get(), platform::CGPDFDocument::FactsReading::FirstPageFirst).document;
  if (!document) return false;
  // Being encrypted is not enough: a file with only an owner password opens with the empty one and
  // so gives false.
  if (!document->isEncrypted()) return false;
  return !document->unlockWithPassword("");
}

std::shared_ptr<platform::CGPDFDocument> QKPDFHelper::documentRefWithURL(
    const std::shared_ptr<platform::NSURL>& url,
    const std::optional<std::string>& password,
    platform::PDFDocumentFacts::Outcome* why) {
  if (!url) return nullptr;
  const std::string given = password.value_or("");
  auto opening = platform::CGPDFDocument::openWithURL(url.get(), platform::CGPDFDocument::FactsReading::FirstPageFirst);
  // Stored before the null check, so a caller learns why nothing came back. A wrong password also
  // returns null, though the opening itself went well.
  if (why) *why = opening.outcome;
  auto document = std::move(opening.document);
  if (!document) return nullptr;
  if (!document->isEncrypted()) return document;
  if (!document->unlockWithPassword("") && !given.empty() && fitsPasswordBuffer(given))
    (void)document->unlockWithPassword(given);
  // The document's own state decides, not the last try. If the empty password opened it, a wrong
  // given one does no harm, as it is never tried.
  return document->isUnlocked() ? document : nullptr;
}
