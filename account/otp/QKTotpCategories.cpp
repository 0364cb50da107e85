/*
 * Converts between bytes, UTF-8 text and base64 without any shared state. Encoding hands the
 * text's bytes to the common helper, while decoding is done here, character by character,
 * collecting six-bit values in groups of four.
 */
#include "account/otp/QKTotpCategories.h"

#include "foundation/values/QKDataHelper.h"
#include "platform/foundation/PercentEncoding.h"

std::optional<std::string> qkt_toUTF8String(const std::vector<uint8_t>& data) {
  std::string text(data.begin(), data.end());
  if (!platform::isValidUTF8(text)) return std::nullopt;
  return text;
}

std::string qkt_base64EncodedString(const std::string& text) {
  return qk_base64EncodedString(std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> qkt_dataWithBase64EncodedString(const std::optional<std::string>& text) {
  std::vector<uint8_t> out;
  if (!text) return out;
  uint32_t group[4];
  int pending = 0;
  for (char c : *text) {
    int value;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    else if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    else if (c >= '0' && c <= '9') value = c - '0' + 52;
    else if (c == '+') value = 62;
    else if (c == '/') value = 63;
    else if (c == '=') {
      // Three values hold 18 bits, enough for two bytes: "QUI=" collects 16, 20 and 8 and gives 65
      // and 66, "AB". Two values give one byte, and a single value has too few bits for any.
      if (pending == 3) {
        out.push_back(static_cast<uint8_t>((group[0] << 2) | (group[1] >> 4)));
        out.push_back(static_cast<uint8_t>(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
      } else if (pending == 2) {
        out.push_back(static_cast<uint8_t>((group[0] << 2) | (group[1] >> 4)));
      }
      return out;
    } else {
      continue;
    }
    group[pending++] = static_cast<uint32_t>(value);
    if (pending == 4) {
      // Four values make three bytes: "TWFu" collects 19, 22, 5 and 46 and gives 77, 97 and 110,
      // "Man".
      out.push_back(static_cast<uint8_t>((group[0] << 2) | (group[1] >> 4)));
      out.push_back(static_cast<uint8_t>(((group[1] & 0x0F) << 4) | (group[2] >> 2)));
      out.push_back(static_cast<uint8_t>(((group[2] & 0x03) << 6) | group[3]));
      pending = 0;
    }
  }
  return out;
}
