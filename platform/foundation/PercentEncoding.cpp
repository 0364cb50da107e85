/*
 * Percent-encodes and decodes text byte by byte, with character sets that say which ASCII bytes
 * may stay as they are. Sets are values: adding() and removing() change a copy, so the shared
 * component sets, each built on the first call of its accessor, cannot be altered through them.
 * The encoder accepts any bytes, while the decoder passes its finished result through
 * isValidUTF8() before returning it.
 */
#include "platform/foundation/PercentEncoding.h"

namespace platform {

namespace {

constexpr std::string_view kAlphaNumeric =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Takes digits of either case; -1 marks anything else, so callers must test for it before doing
// arithmetic with the result.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

URLCharacterSet alphaNumericWith(std::string_view others) {
  return URLCharacterSet::withCharacters(kAlphaNumeric).adding(others);
}

}  // namespace

URLCharacterSet URLCharacterSet::withCharacters(std::string_view characters) {
  return URLCharacterSet().adding(characters);
}

URLCharacterSet URLCharacterSet::adding(std::string_view characters) const {
  URLCharacterSet set = *this;
  for (char c : characters) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 128 up are skipped without notice: the bitset has 128 positions, and set() throws
    // beyond them. The cast matters because a signed char would turn such a byte into a negative
    // number.
    if (byte < 128) set.bits_.set(byte);
  }
  return set;
}

URLCharacterSet URLCharacterSet::removing(std::string_view characters) const {
  URLCharacterSet set = *this;
  for (char c : characters) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 128) set.bits_.reset(byte);
  }
  return set;
}

// ":", "@" and "/" are left out, so in a user name they are encoded and cannot pass for the URL's
// own separators.
const URLCharacterSet& URLCharacterSet::URLUserAllowed() {
  static const URLCharacterSet set = alphaNumericWith("-._~!$&'()*+,;=");
  return set;
}

const URLCharacterSet& URLCharacterSet::URLPasswordAllowed() {
  static const URLCharacterSet set = alphaNumericWith("-._~!$&'()*+,;=");
  return set;
}

const URLCharacterSet& URLCharacterSet::URLHostAllowed() {
  // The colon and brackets let an IPv6 literal such as "[::1]" through unchanged.
  static const URLCharacterSet set = alphaNumericWith("-._~!$&'()*+,;=:[]");
  return set;
}

const URLCharacterSet& URLCharacterSet::URLPathAllowed() {
  // No ";": the platform keeps it for path parameters.
  static const URLCharacterSet set = alphaNumericWith("-._~!$&'()*+,=:@/");
  return set;
}

const URLCharacterSet& URLCharacterSet::URLQueryAllowed() {
  // "&", "=" and "+" stay unencoded, so a single parameter value that may contain them needs a set
  // narrowed with removing().
  static const URLCharacterSet set = alphaNumericWith("-._~!$&'()*+,;=:@/?");
  return set;
}

const URLCharacterSet& URLCharacterSet::URLFragmentAllowed() {
  static const URLCharacterSet set = alphaNumericWith("-._~!$&'()*+,;=:@/?");
  return set;
}

std::string stringByAddingPercentEncodingWithAllowedCharacters(std::string_view text,
                                                               const URLCharacterSet& allowed) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // None of the component sets holds "%", so encoding twice changes the text again: "%20"
    // becomes "%2520".
    if (allowed.contains(c)) {
      out.push_back(c);
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    out.push_back('%');
    // For byte 0xC3 the high half is 12 and the low half 3, which gives "%C3". The byte must be
    // unsigned, or the shift could give a negative index.
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0xF]);
  }
  return out;
}

std::optional<std::string> stringByRemovingPercentEncoding(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must lie inside the text: "%4" has size 2, and 0 + 2 >= 2 refuses it.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    // Skips the digits just used, so decoded output is never decoded again: "%2541" gives "%41",
    // not "A".
    i += 2;
  }
  // Checked only at the end, because one character may span several escapes: "%C3" alone is
  // incomplete, "%C3%A9" is valid.
  if (!isValidUTF8(out)) return std::nullopt;
  return out;
}

// Checks only the form of escapes, so "%FF" passes here although decoding refuses it. Empty text
// passes.
bool isPercentEncodedWithAllowedCharacters(std::string_view text, const URLCharacterSet& allowed) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      if (i + 2 >= text.size() || hexValue(text[i + 1]) < 0 || hexValue(text[i + 2]) < 0) {
        return false;
      }
      i += 2;
    } else if (!allowed.contains(text[i])) {
      return false;
    }
  }
  return true;
}

bool isValidUTF8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    char32_t value;
    // C0 and C1 could only begin overlong forms, so two-byte leads start at C2 and need no minimum
    // check below.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      value = lead & 0x07;
    } else {
      return false;
    }
    // Refuses a sequence cut off by the end before its missing bytes are read.
    if (i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each following byte adds six bits: C3 A9 starts with 3, and 3 * 64 + 41 gives 233, U+00E9.
      value = (value << 6) | (next & 0x3F);
    }
    // The lead ranges still admit some bad values: E0 80 AF is an overlong 0x2F, ED A0 80 is the
    // surrogate 0xD800, and F4 90 80 80 is 0x110000.
    if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace platform
