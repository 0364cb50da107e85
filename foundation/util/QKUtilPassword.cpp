#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "foundation/util/QKUserDefaults.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSBundle.h"

namespace {

using Bytes = std::vector<uint8_t>;

// RC4's state after its key schedule.
struct RC4State {
  std::array<uint8_t, 256> s;
  uint8_t i = 0;
  uint8_t j = 0;
};

// Key bytes are used cyclically over the 256 steps, so bytes beyond the
// 256th have no effect. The key must not be empty.
RC4State scheduleKey(const Bytes& key) {
  RC4State state;
  for (size_t x = 0; x < 256; ++x) state.s[x] = static_cast<uint8_t>(x);
  uint8_t j = 0;
  for (size_t x = 0; x < 256; ++x) {
    j = static_cast<uint8_t>(j + state.s[x] + key[x % key.size()]);
    std::swap(state.s[x], state.s[j]);
  }
  return state;
}

// The published cipher's output step.
uint8_t nextByte(RC4State& state) {
  state.i = static_cast<uint8_t>(state.i + 1);
  state.j = static_cast<uint8_t>(state.j + state.s[state.i]);
  std::swap(state.s[state.i], state.s[state.j]);
  return state.s[static_cast<uint8_t>(state.s[state.i] + state.s[state.j])];
}

// The low 8 bits of each UTF-16 unit.
Bytes lowBytes(const std::u16string& units) {
  Bytes bytes;
  bytes.reserve(units.size());
  for (char16_t unit : units) bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
  return bytes;
}

Bytes keyBytes(const std::string& key) {
  return lowBytes(qk_utf8ToUTF16(key));
}

Bytes rc4(const Bytes& key, Bytes data) {
  RC4State state = scheduleKey(key);
  for (uint8_t& byte : data) byte ^= nextByte(state);
  return data;
}

Bytes readFileOrNothing(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {};
  return bytes;
}

}  // namespace

std::string QKUtil::passwordObscuringKey() {
  std::optional<std::string> key =
      QKUserDefaults::qk_stringForKey(kQKPasswordObscuringKeyDefaultsKey);
  if (key && !key->empty()) return *key;
  // The default is the app's configuration (its Info.plist), not the code's.
  auto bundle = platform::NSBundle::mainBundle();
  std::optional<Json> configured =
      bundle ? bundle->objectForInfoDictionaryKey(kQKPasswordObscuringKeyDefaultsKey) : std::nullopt;
  return configured && configured->is_string() ? configured->get<std::string>() : std::string();
}

std::string QKUtil::rc4EncryptPassword(const std::string& text) {
  // The app's configuration always names a key, so there is a result.
  return ZelmarRC4(text, passwordObscuringKey()).value_or(text);
}

std::optional<std::string> QKUtil::ZelmarRC4(const std::string& text, const std::string& key) {
  Bytes k = keyBytes(key);
  if (k.empty()) return std::nullopt;
  RC4State state = scheduleKey(k);
  std::u16string units = qk_utf8ToUTF16(text);
  uint8_t i = 0;
  uint8_t j = 0;
  for (char16_t& unit : units) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + state.s[i]);
    // No swap here: the keystream depends on the position alone.
    unit ^= state.s[static_cast<uint8_t>(state.s[i] + state.s[j])];
  }
  // The upper 8 bits are kept, so surrogate pairs stay pairs.
  return qk_utf16ToUTF8(units);
}

std::optional<std::string> QKUtil::rc4Key(const std::string& key, const std::string& text) {
  Bytes k = keyBytes(key);
  if (k.empty()) return std::nullopt;
  Bytes out = rc4(k, lowBytes(qk_utf8ToUTF16(text)));
  return qk_utf16ToUTF8(std::u16string(out.begin(), out.end()));
}

std::optional<std::vector<uint8_t>> QKUtil::rc4Key2(const std::string& key,
                                                    const std::vector<uint8_t>& data) {
  Bytes k = keyBytes(key);
  if (k.empty()) return std::nullopt;
  return rc4(k, data);
}

std::optional<std::vector<uint8_t>> QKUtil::rc4EncryptData(const std::vector<uint8_t>& data,
                                                           const std::string& key) {
  if (key.empty() || key.size() > 512) return std::nullopt;
  return rc4(Bytes(key.begin(), key.end()), data);
}

std::optional<std::string> QKUtil::rc4NewEncryptString(const std::string& text,
                                                       const std::string& key) {
  std::optional<Bytes> data = rc4EncryptData(Bytes(text.begin(), text.end()), key);
  if (!data) return std::nullopt;
  return qk_toUTF8String(*data);
}

std::optional<std::vector<uint8_t>> QKUtil::dataFromFieldPath(
    const std::string& path,
    const std::optional<std::string>& entryPassword) {
  Bytes content = readFileOrNothing(path);
  std::string password = checkNullValueForString(entryPassword);
  if (password.empty()) return content;

  std::string obscured = rc4EncryptPassword(password);
  std::u16string units = qk_utf8ToUTF16(obscured);
  if (std::any_of(units.begin(), units.end(), [](char16_t unit) { return unit > 0xFF; })) {
    return std::nullopt;
  }
  std::optional<Bytes> data = rc4EncryptData(content, obscured);
  if (!data) return std::nullopt;
  for (char16_t unit : units) data->push_back(static_cast<uint8_t>(unit));  // ISO 8859-1
  const auto length = static_cast<uint32_t>(units.size());
  for (int shift = 0; shift < 32; shift += 8) {
    data->push_back(static_cast<uint8_t>(length >> shift));
  }
  return data;
}

std::optional<std::vector<std::vector<uint8_t>>> QKUtil::dataArrayFromFilePath(
    const std::string& path,
    const std::optional<std::string>& entryPassword) {
  std::optional<Bytes> data = dataFromFieldPath(path, entryPassword);
  if (!data) return std::nullopt;
  std::vector<Bytes> pieces;
  for (uint64_t start = 0; start < data->size(); start += kFileDataPieceSize) {
    const uint64_t end = std::min<uint64_t>(start + kFileDataPieceSize, data->size());
    pieces.emplace_back(data->begin() + static_cast<std::ptrdiff_t>(start),
                        data->begin() + static_cast<std::ptrdiff_t>(end));
  }
  return pieces;
}
