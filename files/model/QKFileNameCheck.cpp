#include "files/model/QKFileNameCheck.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <string_view>

#include "foundation/util/QKRegularExpressionHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKStringValidators.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

// The server keeps names of up to 255 bytes; a longer one is created but
// can never be downloaded.
constexpr size_t kNameLimitBytes = 255;

// Characters a name shown in a list can hide behind: they change the
// order text is drawn in, draw nothing, or draw as a slash.
bool deceives(UChar32 c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;  // controls, NUL among them
  switch (c) {
    case 0x061C:                                  // Arabic letter mark
    case 0x200B: case 0x200C: case 0x200D:        // zero-width space, non-joiner, joiner
    case 0x200E: case 0x200F:                     // left-to-right and right-to-left marks
    case 0x2060: case 0xFEFF:                     // word joiner, zero-width no-break space
    case 0x2044: case 0x2215: case 0x29F8:        // fraction, division and big slashes
    case 0x2216: case 0x29F9: case 0xFE68:        // backslash look-alikes
      return true;
    default:
      return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);  // embeddings, overrides, isolates
  }
}

bool cannotBeKept(std::string_view name) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
  const auto length = static_cast<int32_t>(name.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0 || deceives(c)) return true;  // c < 0: not UTF-8
  }
  return false;
}

const char* toastOf(QKFileNameCheck::Code code, bool isFolder) {
  switch (code) {
    case QKFileNameCheck::kEmpty:
      return isFolder ? "Please enter the folder name." : "Please enter the file name";
    case QKFileNameCheck::kForbiddenCharacter:
      return "File names can not contain any of the following characters /: *? “<> | ”";
    case QKFileNameCheck::kLeadingDot:
      return "The file or folder name can't begin with .";
    case QKFileNameCheck::kTooLong:
      return "Character can not be longer than 255 bytes.";
    case QKFileNameCheck::kAcceptable:
      break;
  }
  return nullptr;
}

}  // namespace

QKFileNameCheck::Code QKFileNameCheck::codeOf(const std::optional<std::string>& name) {
  if (qk_isEmptyWithString(name)) return kEmpty;
  const std::string& text = *name;
  // A separator is never part of a name, whatever the edition's set says.
  if (qk_isIncludeSpecialCharacters(text, qk_fileNameRegularString()) ||
      text.find('/') != std::string::npos || text.find('\\') != std::string::npos ||
      cannotBeKept(text)) {
    return kForbiddenCharacter;
  }
  if (text.front() == '.') return kLeadingDot;
  // Desktop file systems drop a trailing dot or space: the copy would
  // land under another name.
  if (text.back() == '.' || text.back() == ' ') return kForbiddenCharacter;
  if (text.size() > kNameLimitBytes) return kTooLong;
  return kAcceptable;
}

std::string QKFileNameCheck::reasonOf(const std::optional<std::string>& name, bool isFolder) {
  const Code code = codeOf(name);
  return code == kAcceptable ? std::string() : QKUnity::getLocalizedString(toastOf(code, isFolder));
}

bool QKFileNameCheck::validate(const std::optional<std::string>& name, bool showDefaultToast,
                               bool isFolder, platform::Error* error) {
  const Code code = codeOf(name);
  if (code == kAcceptable) return true;
  if (error) *error = platform::Error{kErrorDomain, code, ""};
  if (showDefaultToast) {
    QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString(toastOf(code, isFolder)));
  }
  return false;
}
