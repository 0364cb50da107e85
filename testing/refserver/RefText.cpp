/*
 * Checks bytes for strict UTF-8, converts other bytes to it through ICU, and writes JSON replies.
 * refTextAsUTF8() tries the strict check first, then a detected character set, then Windows-1252,
 * so text that is already valid is never converted.
 */
#include "testing/refserver/RefText.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <memory>

namespace qktest {

bool refIsUTF8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the length of the sequence. Zero marks a byte that cannot
    // lead, such as a stray continuation byte.
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    // This bound also covers the reads of text[i + k] below, so a sequence cut off at the end is
    // refused.
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For C3 A9
    // that leaves 3, and the next byte makes it (3 << 6) | 0x29 = 0xE9.
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) return false;
      point = (point << 6) | (next & 0x3F);
    }
    // Indexed by length, the smallest code point that needs that many bytes. C0 80 decodes to 0,
    // below 0x80, and is refused as overlong.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

std::string refJSONText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

std::string convertedToUTF8(std::string_view bytes, const char* charset) {
  UErrorCode status = U_ZERO_ERROR;
  // A code point takes at most four bytes in UTF-8, so the buffer is sized by that and cut to the
  // written length afterwards.
  std::string out(bytes.size() * 4 + 4, '\0');
  const int32_t written = ucnv_convert("UTF-8", charset, out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                       static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<size_t>(written));
  return out;
}

}  // namespace

std::string refTextAsUTF8(std::string_view bytes) {
  if (refIsUTF8(bytes)) return std::string(bytes);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status), ucsdet_close);
  std::string charset = "windows-1252";
  if (U_SUCCESS(status)) {
    ucsdet_setText(detector.get(), bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    const UCharsetMatch* match = U_SUCCESS(status) ? ucsdet_detect(detector.get(), &status) : nullptr;
    const char* name = match && U_SUCCESS(status) ? ucsdet_getName(match, &status) : nullptr;
    // The bytes have already failed the strict check, so a guess of UTF-8 is passed over and the
    // default stays.
    if (name && U_SUCCESS(status) && std::string_view(name) != "UTF-8") charset = name;
  }
  std::string text = convertedToUTF8(bytes, charset.c_str());
  // Empty text from bytes that were not empty means the conversion failed, for instance on a name
  // the converter does not know.
  return text.empty() && !bytes.empty() ? convertedToUTF8(bytes, "windows-1252") : text;
}

}  // namespace qktest
