#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The ASCII characters that percent-encoding leaves as they are. Every other
// byte, and so every byte of a non-ASCII UTF-8 character, is encoded. A value
// type; the platform's URL sets are shared constants.
class URLCharacterSet {
 public:
  URLCharacterSet() = default;
  static URLCharacterSet withCharacters(std::string_view characters);

  // The platform's sets of the characters each URL component may hold
  // unencoded.
  static const URLCharacterSet& URLUserAllowed();
  static const URLCharacterSet& URLPasswordAllowed();
  static const URLCharacterSet& URLHostAllowed();
  static const URLCharacterSet& URLPathAllowed();
  static const URLCharacterSet& URLQueryAllowed();
  static const URLCharacterSet& URLFragmentAllowed();

  bool contains(char c) const {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 128 && bits_[byte];
  }
  URLCharacterSet adding(std::string_view characters) const;
  URLCharacterSet removing(std::string_view characters) const;

 private:
  std::bitset<128> bits_;
};

// Every byte outside the set as "%XX" (upper-case hexadecimal).
std::string stringByAddingPercentEncodingWithAllowedCharacters(std::string_view text,
                                                               const URLCharacterSet& allowed);
// Every "%XX" decoded; nothing for a "%" without two hexadecimal digits after
// it, or when the decoded bytes are not UTF-8.
std::optional<std::string> stringByRemovingPercentEncoding(std::string_view text);

// Yes when the text holds only characters of the set and well-formed "%XX"
// escapes: the text is already percent-encoded for that set.
bool isPercentEncodedWithAllowedCharacters(std::string_view text, const URLCharacterSet& allowed);

// Yes for well-formed UTF-8 (no overlong forms, surrogates or values beyond
// U+10FFFF).
bool isValidUTF8(std::string_view bytes);

}  // namespace platform
