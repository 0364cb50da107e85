#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Error.h"

// The one check of a name the client gives a file or folder on the server:
// new folders, renames, uploads and the create forms all ask it before any
// request. The codes are the file service's name errors.
class QKFileNameCheck {
 public:
  static constexpr const char* kErrorDomain = "com.vantorhalvex.client.filename";
  enum Code : long {
    kAcceptable = 0,
    kEmpty = 88001,
    kForbiddenCharacter = 88002,
    kTooLong = 88003,
    kLeadingDot = 88004,
  };

  // The first check the name fails, in order: empty; a character of the
  // edition's forbidden set, or one the client cannot keep or that
  // deceives (invalid UTF-8, a control character, a direction override, a
  // zero-width character, a look-alike slash); a leading "."; a trailing "."
  // or space; more than 255 bytes.
  static Code codeOf(const std::optional<std::string>& name);

  // Why the name is refused, as the check's toast says it; empty for an
  // acceptable one.
  static std::string reasonOf(const std::optional<std::string>& name, bool isFolder);

  // YES for an acceptable name; else the error (kErrorDomain, the code) and,
  // when asked, the check's toast.
  static bool validate(const std::optional<std::string>& name, bool showDefaultToast,
                       bool isFolder, platform::Error* error);
};
