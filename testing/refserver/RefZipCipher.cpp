/*
 * Enciphers and deciphers one zip entry with the format's password cipher. Both directions start
 * ZipCipherKeys from the password and pass the 12-byte header and then the data through the same
 * object, in order, because each byte changes the keys for the next.
 */
#include "testing/refserver/RefZipCipher.h"

#include <zlib.h>

#include <random>

namespace qktest {

namespace {

class ZipCipherKeys {
 public:
  explicit ZipCipherKeys(const std::string& password) {
    for (unsigned char c : password) update(c);
  }

  uint8_t streamByte() const {
    // At most 65535 * 65534 = 4294770690, which still fits in 32 bits.
    const uint32_t t = (keys_[2] | 2u) & 0xFFFFu;
    return static_cast<uint8_t>((t * (t ^ 1u)) >> 8);
  }

  void update(uint8_t plain) {
    keys_[0] = crcStep(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFFu)) * 134775813u + 1u;
    keys_[2] = crcStep(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
  }

  uint8_t encipher(uint8_t plain) {
    const uint8_t out = plain ^ streamByte();
    // The keys advance by the plain byte, after the stream byte is taken; decipher must do
    // likewise or the two sides diverge.
    update(plain);
    return out;
  }

  uint8_t decipher(uint8_t cipher) {
    const uint8_t plain = cipher ^ streamByte();
    update(plain);
    return plain;
  }

 private:
  // One byte of the CRC-32 register, as the format defines the key update.
  static uint32_t crcStep(uint32_t crc, uint8_t byte) {
    static const z_crc_t* table = get_crc_table();
    return table[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
  }

  uint32_t keys_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

constexpr size_t kZipCipherHeader = 12;

}  // namespace

std::string refZipEncipher(const std::string& password, const std::string& stored, uint8_t checkByte) {
  ZipCipherKeys keys(password);
  std::random_device random;
  std::string out;
  out.reserve(kZipCipherHeader + stored.size());
  // Eleven random bytes, leaving the twelfth place for the check byte.
  for (size_t i = 0; i + 1 < kZipCipherHeader; ++i) {
    out.push_back(static_cast<char>(keys.encipher(static_cast<uint8_t>(random()))));
  }
  out.push_back(static_cast<char>(keys.encipher(checkByte)));
  for (unsigned char c : stored) out.push_back(static_cast<char>(keys.encipher(c)));
  return out;
}

std::optional<std::string> refZipDecipher(const std::string& password, const std::string& enciphered,
                                          uint8_t checkByte) {
  if (enciphered.size() < kZipCipherHeader) return std::nullopt;
  ZipCipherKeys keys(password);
  uint8_t last = 0;
  // Every header byte is deciphered, though only the last is compared, to bring the keys to the
  // state the data needs.
  for (size_t i = 0; i < kZipCipherHeader; ++i) last = keys.decipher(static_cast<uint8_t>(enciphered[i]));
  if (last != checkByte) return std::nullopt;
  std::string out;
  out.reserve(enciphered.size() - kZipCipherHeader);
  for (size_t i = kZipCipherHeader; i < enciphered.size(); ++i) {
    out.push_back(static_cast<char>(keys.decipher(static_cast<uint8_t>(enciphered[i]))));
  }
  return out;
}

}  // namespace qktest
