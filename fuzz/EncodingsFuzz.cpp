// Base64, hexadecimal, percent-encoding, "\u" escapes and UTF-8/UTF-16.
#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKStringHelper.h"
#include "fuzz/FuzzTarget.h"
#include "platform/foundation/PercentEncoding.h"

namespace qk_fuzz::encodings {

void fuzzOne(const uint8_t* data, size_t size) {
  // The same input is kept as bytes and as a string built with an explicit length, so zero bytes
  // inside it reach the decoders too.
  const std::vector<uint8_t> bytes(data, data + size);
  const std::string input(text(data, size));

  // Decoders of hostile text.
  (void)qk_dataWithHexString(input);
  (void)qk_dataWithBase64EncodedString(input);
  (void)qk_stringWithbase64EncodedString(input);
  (void)qk_URLDecode(input);
  (void)qk_toDecodedString(input);
  (void)qk_unicodeDecode(input);
  (void)platform::stringByRemovingPercentEncoding(input);
  (void)platform::isPercentEncodedWithAllowedCharacters(
      input, platform::URLCharacterSet::URLQueryAllowed());

  // Encodings decode back to what they were made of.
  if (qk_dataWithBase64EncodedString(qk_base64EncodedString(bytes)) != bytes) {
    fail("Base64 does not decode back");
  }
  // Empty input is left out of this round trip, while the Base64 one above includes it.
  if (!bytes.empty() && qk_dataWithHexString(qk_HEXString(bytes)) != bytes) {
    fail("hexadecimal does not decode back");
  }
  const bool utf8 = platform::isValidUTF8(input);
  if (utf8 != qk_toUTF8String(bytes).has_value()) fail("two answers to whether bytes are UTF-8");
  // This runs before the return for invalid UTF-8, so the conversion and the length count must
  // agree on malformed text as well.
  const std::u16string units = qk_utf8ToUTF16(input);
  if (units.size() != qk_utf16Length(input)) fail("the UTF-16 length differs from the conversion");
  std::u16string hostileUnits(size / 2, u'\0');
  for (size_t i = 0; i < hostileUnits.size(); ++i) {
    // Two bytes make one unit, low byte first: 3D D8 gives 0xD83D, a high surrogate that may lack
    // its partner. With 5 bytes of input, size / 2 gives 2 units and the last byte is not read.
    hostileUnits[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  }
  (void)qk_utf16ToUTF8(hostileUnits);
  // The round trips below are demanded of valid UTF-8 only.
  if (!utf8) return;
  if (qk_utf16ToUTF8(units) != input) fail("UTF-16 does not convert back");
  if (qk_URLDecode(qk_URLEncode(input)) != input) fail("percent-encoding does not decode back");
  if (qk_URLDecode(qk_stringByURLEncode(input)) != input) fail("path encoding does not decode back");
  if (qk_unicodeDecode(qk_unicodeEncode(input)) != input) fail("\\u escapes do not decode back");
}

}  // namespace qk_fuzz::encodings

QK_FUZZ_TARGET(encodings, qk_fuzz::encodings::fuzzOne)
