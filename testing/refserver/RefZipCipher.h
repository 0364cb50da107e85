#pragma once

// The zip format's classic ("traditional") encryption of one entry: a
// 12-byte header whose last byte checks the password, then the stored
// bytes. The installed minizip is built without it (it writes entries no
// reader opens and refuses every password), so the server does it itself.

#include <cstdint>
#include <optional>
#include <string>

namespace qktest {

// The header and `stored` enciphered; `checkByte` is the entry's CRC-32's
// top byte, as readers expect when the entry has no data descriptor.
std::string refZipEncipher(const std::string& password, const std::string& stored, uint8_t checkByte);

// The stored bytes back; nothing when the header's check byte says the
// password is wrong (one wrong password in 256 passes it: the caller checks
// the entry's CRC-32 too).
std::optional<std::string> refZipDecipher(const std::string& password, const std::string& enciphered,
                                          uint8_t checkByte);

}  // namespace qktest
