/*
 * Converts bytes to text and back by regrouping a bit stream: encode cuts 8-bit bytes into
 * shift_-bit values that index charMapData_, and decode looks characters up in reverseCharMap_ and
 * joins the values into bytes again. The constructor derives both tables and the group sizes from
 * the alphabet; the factories then add padding or synonyms by editing the reverse table. Those
 * edits have to be finished before an encoder is shared, since encode and decode read the same
 * fields without a lock.
 */
#include "account/otp/GTMStringEncoding.h"

#include <cstdio>
#include <numeric>

#include "platform/foundation/PercentEncoding.h"


namespace {

bool isAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c > 127) return false;
  }
  return true;
}

// Overwrites both fields, so a Failure used for several calls doesn't keep the index of an earlier
// one; nothing resets it on success. A null pointer means the caller wants no details.
void fail(GTMStringEncoding::Failure* failure, long code,
          std::optional<size_t> index = std::nullopt) {
  if (!failure) return;
  failure->error = {GTMStringEncoding::kErrorDomain, code, ""};
  failure->badCharacterIndex = index;
}

// Both setters are needed: setDoPad alone would make encode append the initial paddingChar_, a
// zero character, and decode would treat '=' as unknown.
std::shared_ptr<GTMStringEncoding> padded(std::shared_ptr<GTMStringEncoding> encoding) {
  encoding->setDoPad(true);
  encoding->setPaddingChar('=');
  return encoding;
}

}  // namespace

// Inverts the alphabet, then finds the bits per character: 32 characters give shift_ 5 and mask_
// 31. padLen_ is the number of characters after which bytes and characters line up again, lcm(8,
// 5) / 5 = 8 for base32 and lcm(8, 6) / 6 = 4 for base64.
GTMStringEncoding::GTMStringEncoding(Passkey, std::string alphabet)
    : charMapData_(std::move(alphabet)) {
  reverseCharMap_.fill(kUnknownChar);
  for (size_t i = 0; i < charMapData_.size(); ++i) {
    reverseCharMap_[static_cast<unsigned char>(charMapData_[i])] = static_cast<int32_t>(i);
  }
  while ((size_t{1} << shift_) < charMapData_.size()) ++shift_;
  mask_ = (1u << shift_) - 1;
  padLen_ = std::lcm(8, shift_) / shift_;
}

std::shared_ptr<GTMStringEncoding> GTMStringEncoding::stringEncodingWithString(
    const std::string& alphabet) {
  const size_t length = alphabet.size();
  // A power of two shares no bit with the number below it: 32 & 31 = 0, but 3 & 2 = 2. The ASCII
  // test also keeps the index into seen below 128.
  if (!isAscii(alphabet) || length < 2 || length > 128 || (length & (length - 1)) != 0) {
    return nullptr;
  }
  std::array<bool, 128> seen{};
  for (unsigned char c : alphabet) {
    if (seen[c]) return nullptr;
    seen[c] = true;
  }
  return std::make_shared<GTMStringEncoding>(Passkey{}, alphabet);
}

std::shared_ptr<GTMStringEncoding> GTMStringEncoding::binaryStringEncoding() {
  return stringEncodingWithString("01");
}

std::shared_ptr<GTMStringEncoding> GTMStringEncoding::hexStringEncoding() {
  auto encoding = stringEncodingWithString("0123456789ABCDEF");
  encoding->addDecodeSynonyms("AaBbCcDdEeFf");
  return encoding;
}

std::shared_ptr<GTMStringEncoding> GTMStringEncoding::rfc4648Base32StringEncoding() {
  return padded(stringEncodingWithString("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"));
}

std::shared_ptr<GTMStringEncoding> GTMStringEncoding::rfc4648Base32HexStringEncoding() {
  return padded(stringEncodingWithString("0123456789ABCDEFGHIJKLMNOPQRSTUV"));
}

std::shared_ptr<GTMStringEncoding> GTMStringEncoding::crockfordBase32StringEncoding() {
  auto encoding = stringEncodingWithString("0123456789ABCDEFGHJKMNPQRSTVWXYZ");
  encoding->addDecodeSynonyms("0oO1iIlLAaBbCcDdEeFfGgHhJjKkMmNnPpQqRrSsTtVvWwXxYyZz");
  return encoding;
}

std::shared_ptr<GTMStringEncoding> GTMStringEncoding::rfc4648Base64StringEncoding() {
  return padded(stringEncodingWithString(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"));
}

std::shared_ptr<GTMStringEncoding> GTMStringEncoding::rfc4648Base64WebsafeStringEncoding() {
  return padded(stringEncodingWithString(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"));
}

// Carries the value of the character before: in "AaBb", 'A' is known and sets previous to 10, 'a'
// is unknown and takes 10, 'B' sets 11. Known entries stay as they are, so a synonym has to come
// after its model.
void GTMStringEncoding::addDecodeSynonyms(const std::string& synonyms) {
  int32_t previous = kUnknownChar;
  for (unsigned char c : synonyms) {
    if (c > 127) continue;
    int32_t& entry = reverseCharMap_[c];
    if (entry == kUnknownChar || entry == kPaddingChar) entry = previous;
    previous = entry;
  }
}

void GTMStringEncoding::ignoreCharacters(const std::string& characters) {
  for (unsigned char c : characters) {
    if (c <= 127) reverseCharMap_[c] = kIgnoreChar;
  }
}

void GTMStringEncoding::setPaddingChar(char c) {
  paddingChar_ = c;
  if (static_cast<unsigned char>(c) <= 127) reverseCharMap_[static_cast<unsigned char>(c)] = kPaddingChar;
}

std::optional<std::string> GTMStringEncoding::encode(const std::vector<uint8_t>& data,
                                                     Failure* failure) const {
  (void)failure;  // the alphabet is ASCII by construction
  if (data.empty()) return std::string();
  // Rounds up to whole characters, then to whole groups: one byte in base32 is (8 + 4) / 5 = 2
  // characters, padded to 8.
  size_t length = (data.size() * 8 + static_cast<size_t>(shift_) - 1) / static_cast<size_t>(shift_);
  if (doPad_) {
    const size_t group = static_cast<size_t>(padLen_);
    length = (length + group - 1) / group * group;
  }
  std::string out;
  out.reserve(length);
  uint32_t buffer = 0;
  int bits = 0;
  for (uint8_t byte : data) {
    buffer = (buffer << 8) | byte;
    bits += 8;
    while (bits >= shift_) {
      bits -= shift_;
      out.push_back(charMapData_[(buffer >> bits) & mask_]);
    }
    buffer &= (1u << bits) - 1;
  }
  // Fills the last character with zero bits on the right: 'f' in base64 leaves the bits 10, which
  // become 100000 = 32, the letter 'g'.
  if (bits > 0) out.push_back(charMapData_[(buffer << (shift_ - bits)) & mask_]);
  while (out.size() < length) out.push_back(paddingChar_);
  return out;
}

std::optional<std::string> GTMStringEncoding::encodeString(const std::string& text,
                                                           Failure* failure) const {
  if (!platform::isValidUTF8(text)) {
    fail(failure, kUnableToConverToUTF8);
    return std::nullopt;
  }
  return encode(std::vector<uint8_t>(text.begin(), text.end()), failure);
}

std::optional<std::vector<uint8_t>> GTMStringEncoding::decode(const std::string& text,
                                                              Failure* failure) const {
  if (!isAscii(text)) {
    fail(failure, kUnableToConverToAscii);
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  uint32_t buffer = 0;
  int bits = 0;
  bool padding = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const int32_t value = reverseCharMap_[static_cast<unsigned char>(text[i])];
    if (value == kIgnoreChar) continue;
    if (value == kPaddingChar) {
      padding = true;
      continue;
    }
    if (value == kUnknownChar) {
      fail(failure, kUnknownCharacter, i);
      return std::nullopt;
    }
    if (padding) {
      fail(failure, kIncompleteTrailingData, i);
      return std::nullopt;
    }
    buffer = (buffer << shift_) | static_cast<uint32_t>(value);
    bits += shift_;
    // One byte at most is complete here, since at most 7 bits are held over and a character adds
    // at most 7. In base64 "Zg" gives 25 * 64 + 32 = 1632 in 12 bits; 1632 >> 4 is 102, 'f', and 4
    // bits stay behind.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>(buffer >> bits));
      buffer &= (1u << bits) - 1;
    }
  }
  return out;
}

std::optional<std::string> GTMStringEncoding::stringByDecoding(const std::string& text,
                                                               Failure* failure) const {
  auto bytes = decode(text, failure);
  if (!bytes) return std::nullopt;
  std::string decoded(bytes->begin(), bytes->end());
  if (!platform::isValidUTF8(decoded)) {
    fail(failure, kUnableToConverToUTF8);
    return std::nullopt;
  }
  return decoded;
}

std::string GTMStringEncoding::description() const {
  return "<Base" + std::to_string(1 << shift_) + " StringEncoder: " + charMapData_ + ">";
}
