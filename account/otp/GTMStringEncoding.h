#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

// Bytes to text and back over an alphabet of 2, 4, ..., 128 ASCII
// characters (binary, hex, the RFC 4648 bases, Crockford's base32), with
// optional padding, decoding synonyms and ignored characters. Set up once,
// then only read: any thread may encode and decode with it.
class GTMStringEncoding : public platform::Object {
  QK_OBJECT(GTMStringEncoding)
  struct Passkey {};

 public:
  static constexpr const char* kErrorDomain = "com.vantorhalvex.GTMStringEncoding";
  static constexpr const char* kBadCharacterIndexKey = "GTMStringEncodingBadCharacterIndexKey";
  enum ErrorCode : long {
    kUnableToConverToAscii = 1024,
    kUnableToConverToUTF8 = 1025,
    kUnknownCharacter = 1026,
    kIncompleteTrailingData = 1027,
  };
  // A failure; the index of the offending character for 1026 and 1027
  // (what the user info carries under kBadCharacterIndexKey).
  struct Failure {
    platform::Error error;
    std::optional<size_t> badCharacterIndex;
  };

  GTMStringEncoding(Passkey, std::string alphabet);

  static std::shared_ptr<GTMStringEncoding> binaryStringEncoding();
  static std::shared_ptr<GTMStringEncoding> hexStringEncoding();
  static std::shared_ptr<GTMStringEncoding> rfc4648Base32StringEncoding();
  static std::shared_ptr<GTMStringEncoding> rfc4648Base32HexStringEncoding();
  static std::shared_ptr<GTMStringEncoding> crockfordBase32StringEncoding();
  static std::shared_ptr<GTMStringEncoding> rfc4648Base64StringEncoding();
  static std::shared_ptr<GTMStringEncoding> rfc4648Base64WebsafeStringEncoding();

  // Nothing unless the alphabet is ASCII, of a power-of-two length from 2 to
  // 128, without a character twice.
  static std::shared_ptr<GTMStringEncoding> stringEncodingWithString(const std::string& alphabet);

  // Pairs of a known character followed by those that decode like it.
  void addDecodeSynonyms(const std::string& synonyms);
  void ignoreCharacters(const std::string& characters);
  bool doPad() const { return doPad_; }
  void setDoPad(bool pad) { doPad_ = pad; }
  void setPaddingChar(char c);

  [[nodiscard]] std::optional<std::string> encode(const std::vector<uint8_t>& data,
                                                  Failure* failure = nullptr) const;
  [[nodiscard]] std::optional<std::string> encodeString(const std::string& text,
                                                        Failure* failure = nullptr) const;
  [[nodiscard]] std::optional<std::vector<uint8_t>> decode(const std::string& text,
                                                           Failure* failure = nullptr) const;
  // The decoded bytes as UTF-8 text (nothing when they are not UTF-8).
  [[nodiscard]] std::optional<std::string> stringByDecoding(const std::string& text,
                                                            Failure* failure = nullptr) const;

  std::string description() const override;

 private:
  static constexpr int32_t kUnknownChar = -1;
  static constexpr int32_t kPaddingChar = -2;
  static constexpr int32_t kIgnoreChar = -3;

  std::string charMapData_;
  std::array<int32_t, 128> reverseCharMap_;
  int32_t shift_ = 0;
  uint32_t mask_ = 0;
  bool doPad_ = false;
  char paddingChar_ = 0;
  int32_t padLen_ = 0;
};
