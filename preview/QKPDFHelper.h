#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGPDFDocument.h"

// Questions about a PDF file on the device before it is read page by page.
// Stateless; callable from any thread.
class QKPDFHelper {
 public:
  // The longest password tried, in UTF-8 bytes.
  static constexpr size_t kMaxPasswordBytes = 125;

  // Something that is no folder exists there and holds "%PDF" within its
  // first 1,024 bytes, before any zero byte.
  static bool isValidPDFWithURL(const std::shared_ptr<platform::NSURL>& url);
  static bool fileExistWithURL(const std::shared_ptr<platform::NSURL>& url);
  // A new identifier, 36 characters.
  static std::string GUID();
  // Encrypted so that the empty password does not open it; true without a
  // URL, false for a file that opens as no PDF at all.
  static bool isEncryptedWithURL(const std::shared_ptr<platform::NSURL>& url);
  // The document opened and unlocked (the empty password first, then the
  // given one), or none; `why`, when given, says what the opening came to.
  static std::shared_ptr<platform::CGPDFDocument> documentRefWithURL(
      const std::shared_ptr<platform::NSURL>& url,
      const std::optional<std::string>& password,
      platform::PDFDocumentFacts::Outcome* why = nullptr);
  // Whether the password is short enough to be tried.
  static bool fitsPasswordBuffer(const std::string& password) {
    return password.size() <= kMaxPasswordBytes;
  }
};
