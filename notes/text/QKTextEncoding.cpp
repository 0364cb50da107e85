#include "notes/text/QKTextEncoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ucsdet.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace {

// Below this the detector is guessing.
constexpr int32_t kTrustedConfidence = 50;

}  // namespace

std::optional<std::string> qk_decodedTextInCharset(std::string_view bytes, const char* charset) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset, &status), ucnv_close);
  if (U_FAILURE(status) || !converter) return std::nullopt;
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return std::nullopt;
  std::vector<UChar> units(bytes.size() * 2 + 4);
  const char* source = bytes.data();
  UChar* target = units.data();
  ucnv_toUnicode(converter.get(), &target, units.data() + units.size(), &source, bytes.data() + bytes.size(), nullptr,
                 true, &status);
  if (U_FAILURE(status)) return std::nullopt;
  std::string text;
  icu::UnicodeString(units.data(), static_cast<int32_t>(target - units.data())).toUTF8String(text);
  return text;
}

std::optional<QKDecodedText> qk_decodedText(std::string_view bytes) {
  struct Mark {
    std::string_view bytes;
    const char* charset;
  };
  static const Mark kMarks[] = {{"\xEF\xBB\xBF", "UTF-8"},
                                {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
                                {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32BE"},
                                {"\xFF\xFE", "UTF-16LE"},
                                {"\xFE\xFF", "UTF-16BE"}};
  for (const auto& mark : kMarks) {
    if (bytes.substr(0, mark.bytes.size()) == mark.bytes) {
      auto text = qk_decodedTextInCharset(bytes.substr(mark.bytes.size()), mark.charset);
      if (text) return QKDecodedText{std::move(*text), mark.charset};
      return std::nullopt;  // a mark that lies: the file is not what it says
    }
  }
  if (auto text = qk_decodedTextInCharset(bytes, "UTF-8")) return QKDecodedText{std::move(*text), "UTF-8"};
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status), ucsdet_close);
  if (U_SUCCESS(status) && bytes.size() < size_t(INT32_MAX)) {
    ucsdet_setText(detector.get(), bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    const UCharsetMatch* match = ucsdet_detect(detector.get(), &status);
    if (U_SUCCESS(status) && match) {
      const int32_t confidence = ucsdet_getConfidence(match, &status);
      const char* name = ucsdet_getName(match, &status);
      if (U_SUCCESS(status) && name && confidence >= kTrustedConfidence) {
        if (auto text = qk_decodedTextInCharset(bytes, name)) return QKDecodedText{std::move(*text), name};
      }
    }
  }
  for (const char* charset : {"GB18030", "GBK"}) {
    if (auto text = qk_decodedTextInCharset(bytes, charset)) return QKDecodedText{std::move(*text), charset};
  }
  return std::nullopt;
}
