/*
 * Turns byte buffers into text forms, digests, MACs, checksums, JSON values and RSA results, and
 * reads bytes back from hexadecimal and Base64. The exported functions are thin: each picks an
 * alphabet, algorithm or key and hands the work to one helper in the unnamed namespace, to zlib,
 * or to the JSON and RSA helpers. Digests run through OpenSSL algorithm objects kept in
 * function-local statics, the only state that outlives a call, while MD2 is computed here by hand.
 * A failure travels up as an empty buffer from the digests and as nullopt from HMAC, which the
 * fixed-algorithm HMAC wrappers flatten to an empty result.
 */
#include "foundation/values/QKDataHelper.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "foundation/values/QKLegacyCrypto.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/RSAUtil.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the high half of each byte first, so 0x0a gives "0" then "a". The digits argument must
// hold at least 16 characters, because each 4-bit value indexes it directly. With size 0 the
// pointer is not read, so the null data() of an empty vector does no harm.
std::string hexOf(const uint8_t* bytes, size_t size, const char* digits) {
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(digits[bytes[i] >> 4]);
    out.push_back(digits[bytes[i] & 0x0f]);
  }
  return out;
}

std::string lowerHex(const Bytes& bytes) {
  return hexOf(bytes.data(), bytes.size(), "0123456789abcdef");
}

// Well-formed UTF-8 only: no overlong forms, no surrogates, nothing above
// U+10FFFF.
bool isValidUTF8(const Bytes& data) {
  size_t i = 0;
  const size_t n = data.size();
  // At the top of each pass i stands on the first byte of a character, never inside one.
  while (i < n) {
    const uint8_t c = data[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t extra;
    uint8_t lo = 0x80, hi = 0xbf;  // allowed range of the second byte
    // The lead byte fixes how many bytes follow. 0xc0 and 0xc1 are left out because they could
    // only start overlong two-byte forms.
    if (c >= 0xc2 && c <= 0xdf) {
      extra = 1;
    } else if (c >= 0xe0 && c <= 0xef) {
      extra = 2;
      // After 0xe0 a second byte below 0xa0 would encode something under U+0800, which fits in two
      // bytes. After 0xed one above 0x9f would give a surrogate, U+D800 to U+DFFF.
      if (c == 0xe0) lo = 0xa0;
      if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      extra = 3;
      // The same narrowing for four bytes: 0xf0 needs at least 0x90 to reach U+10000, and 0xf4 at
      // most 0x8f to stay within U+10FFFF.
      if (c == 0xf0) lo = 0x90;
      if (c == 0xf4) hi = 0x8f;
    } else {
      // Reached by stray continuation bytes, by 0xc0 and 0xc1, and by 0xf5 and above.
      return false;
    }
    // Must come before the reads below, which go as far as data[i + extra]. For a truncated "e4
    // b8", n - i is 2 and extra is 2, so the text is refused here.
    if (n - i <= extra) return false;
    if (data[i + 1] < lo || data[i + 1] > hi) return false;
    // Only the second byte has a lead-dependent range; later ones just need the continuation form
    // 10xxxxxx.
    for (size_t k = 2; k <= extra; ++k) {
      if ((data[i + k] & 0xc0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

// Shared by both encoders, which differ only in the 64-character alphabet they pass. Output is
// padded to a multiple of four characters.
std::string base64(const Bytes& data, const char* alphabet) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out.push_back(alphabet[(v >> 18) & 63]);
    out.push_back(alphabet[(v >> 12) & 63]);
    out.push_back(alphabet[(v >> 6) & 63]);
    out.push_back(alphabet[v & 63]);
  }
  const size_t rest = data.size() - i;
  if (rest > 0) {
    // One or two bytes are left, placed at the top of the 24-bit group with zero bits below. "ab"
    // gives v = 0x616200, whose sextets 24, 22 and 8 are "YWI", and the last place becomes "=".
    // With one byte left the third place is "=" as well.
    const uint32_t v = (data[i] << 16) | (rest == 2 ? data[i + 1] << 8 : 0);
    out.push_back(alphabet[(v >> 18) & 63]);
    out.push_back(alphabet[(v >> 12) & 63]);
    out.push_back(rest == 2 ? alphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

// Knows lower-case digits only; qk_dataWithHexString lowers its text before asking.
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Covers the standard alphabet only, so "-" and "_" give -1 here, as do "=" and whitespace.
int base64Value(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Fetched once: fetching an algorithm by name is far dearer than using it.
const EVP_MD* md4() {
  // The providers are loaded before the fetch, since OpenSSL 3 keeps MD4 in its legacy provider.
  // The static is initialised once even with several threads calling, and a null from a failed
  // load or fetch is remembered too, so later calls do not try again.
  static const EVP_MD* md =
      qk_loadLegacyCryptoProviders() ? EVP_MD_fetch(nullptr, "MD4", nullptr) : nullptr;
  return md;
}
const EVP_MD* md5() {
  static const EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
  return md;
}
const EVP_MD* sha1() {
  static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA1", nullptr);
  return md;
}
const EVP_MD* sha224() {
  static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA224", nullptr);
  return md;
}
const EVP_MD* sha256() {
  static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return md;
}
const EVP_MD* sha384() {
  static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA384", nullptr);
  return md;
}
const EVP_MD* sha512() {
  static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA512", nullptr);
  return md;
}

// Empty when the algorithm is unavailable; the caller's fixed size tells.
Bytes digest(const EVP_MD* md, const Bytes& data) {
  if (md == nullptr) return {};
  // Sized for the largest digest OpenSSL can produce, then cut to the length it reports, for
  // example 16 bytes for MD5.
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &size, md, nullptr) != 1) return {};
  out.resize(size);
  return out;
}

// MD2 (RFC 1319). OpenSSL builds commonly leave it out, so it lives here.
// The permutation of 0..255 built from the digits of pi.
constexpr uint8_t kMD2S[256] = {
    41,  46,  67,  201, 162, 216, 124, 1,   61,  54,  84,  161, 236, 240, 6,   19,  98,  167, 5,
    243, 192, 199, 115, 140, 152, 147, 43,  217, 188, 76,  130, 202, 30,  155, 87,  60,  253, 212,
    224, 22,  103, 66,  111, 24,  138, 23,  229, 18,  190, 78,  196, 214, 218, 158, 222, 73,  160,
    251, 245, 142, 187, 47,  238, 122, 169, 104, 121, 145, 21,  178, 7,   63,  148, 194, 16,  137,
    11,  34,  95,  33,  128, 127, 93,  154, 90,  144, 50,  39,  53,  62,  204, 231, 191, 247, 151,
    3,   255, 25,  48,  179, 72,  165, 181, 209, 215, 94,  146, 42,  172, 86,  170, 198, 79,  184,
    56,  210, 150, 164, 125, 182, 118, 252, 107, 226, 156, 116, 4,   241, 69,  157, 112, 89,  100,
    113, 135, 32,  134, 91,  207, 101, 230, 45,  168, 2,   27,  96,  37,  173, 174, 176, 185, 246,
    28,  70,  97,  105, 52,  64,  126, 15,  85,  71,  163, 35,  221, 81,  175, 58,  195, 92,  249,
    206, 186, 197, 234, 38,  44,  83,  13,  110, 133, 40,  132, 9,   211, 223, 205, 244, 65,  129,
    77,  82,  106, 220, 55,  200, 108, 193, 171, 250, 36,  225, 123, 8,   12,  189, 177, 74,  120,
    136, 149, 139, 227, 99,  232, 109, 233, 203, 213, 254, 59,  0,   29,  57,  242, 239, 183, 14,
    102, 88,  208, 228, 166, 119, 114, 248, 235, 117, 75,  10,  49,  68,  80,  180, 143, 237, 31,
    26,  219, 153, 141, 51,  159, 17,  131, 20,
};

Bytes md2(const Bytes& data) {
  // Three 16-byte parts: the running state, the current block, and the XOR of the two. Only the
  // first part carries over from block to block.
  std::array<uint8_t, 48> x{};
  std::array<uint8_t, 16> checksum{};
  auto compress = [&x](const uint8_t* block) {
    for (int i = 0; i < 16; ++i) {
      x[16 + i] = block[i];
      x[32 + i] = static_cast<uint8_t>(x[i] ^ block[i]);
    }
    // t chains each byte to the one before it, and is carried from one round into the next, so
    // neither the bytes nor the rounds can be reordered or run in parallel.
    uint8_t t = 0;
    for (int round = 0; round < 18; ++round) {
      for (uint8_t& b : x) {
        b ^= kMD2S[t];
        t = b;
      }
      // The sum wraps modulo 256, which keeps t a valid index into the 256-entry table.
      t = static_cast<uint8_t>(t + round);
    }
  };
  auto addToChecksum = [&checksum](const uint8_t* block) {
    // Picks up from the last checksum byte of the previous block, or 0 for the first block, so
    // blocks must be added in message order.
    uint8_t l = checksum[15];
    for (int i = 0; i < 16; ++i) {
      checksum[i] ^= kMD2S[block[i] ^ l];
      l = checksum[i];
    }
  };
  const size_t whole = data.size() / 16 * 16;
  for (size_t i = 0; i < whole; i += 16) {
    addToChecksum(data.data() + i);
    compress(data.data() + i);
  }
  // Always one padded block: 1 to 16 bytes, each holding the pad length.
  std::array<uint8_t, 16> last;
  const size_t rest = data.size() - whole;
  // With "abc", rest is 3 and the block becomes the three letters followed by thirteen bytes of
  // value 13. When the size is a multiple of 16, rest is 0 and a whole block of sixteens is added.
  // The fill goes first so that the copy can overwrite its front.
  last.fill(static_cast<uint8_t>(16 - rest));
  std::copy(data.begin() + static_cast<std::ptrdiff_t>(whole), data.end(), last.begin());
  addToChecksum(last.data());
  compress(last.data());
  // The checksum is compressed as a final block, after the padding has been added to it, and is
  // not itself added to the checksum.
  compress(checksum.data());
  // The digest is the state part alone; the other 32 bytes are working space.
  return Bytes(x.begin(), x.begin() + 16);
}

// Maps the interface codes to OpenSSL digest names. The codes are not in order of strength or size
// (SHA-224 is 5), so they cannot be compared as such. Null marks an unknown code, which hmac turns
// into nullopt.
const char* hmacDigestName(uint32_t alg) {
  switch (alg) {
    case kQKHmacAlgSHA1:
      return "SHA1";
    case kQKHmacAlgMD5:
      return "MD5";
    case kQKHmacAlgSHA256:
      return "SHA256";
    case kQKHmacAlgSHA384:
      return "SHA384";
    case kQKHmacAlgSHA512:
      return "SHA512";
    case kQKHmacAlgSHA224:
      return "SHA224";
    default:
      return nullptr;
  }
}

// Gives nullopt both for an unknown code and for a failure inside the library. The key is passed
// with its length, so zero bytes within it count.
std::optional<Bytes> hmac(const Bytes& data, uint32_t alg, const uint8_t* key, size_t keySize) {
  const char* name = hmacDigestName(alg);
  if (name == nullptr) return std::nullopt;
  // An empty key is valid HMAC input; give the library a real pointer for it.
  static const uint8_t kNoKey = 0;
  Bytes out(EVP_MAX_MD_SIZE);
  size_t size = 0;
  if (EVP_Q_mac(nullptr, "HMAC", nullptr, name, nullptr, keySize ? key : &kNoKey, keySize,
                data.data(), data.size(), out.data(), out.size(), &size) == nullptr) {
    return std::nullopt;
  }
  // OpenSSL reports the real MAC length in size, for example 32 for SHA-256; the rest of the
  // buffer is dropped.
  out.resize(size);
  return out;
}

// The key's characters are used as they are, byte for byte, with no check that they are valid
// UTF-8.
std::optional<std::string> hmacString(const Bytes& data, uint32_t alg, std::string_view key) {
  auto mac = hmac(data, alg, reinterpret_cast<const uint8_t*>(key.data()), key.size());
  if (!mac) return std::nullopt;
  return lowerHex(*mac);
}

}  // namespace

std::optional<std::string> qk_toUTF8String(const std::vector<uint8_t>& data) {
  if (!isValidUTF8(data)) return std::nullopt;
  // Built from a range, so zero bytes inside the data stay in the text.
  return std::string(data.begin(), data.end());
}

std::string qk_HEXString(const std::vector<uint8_t>& data) {
  return hexOf(data.data(), data.size(), "0123456789ABCDEF");
}

std::string qk_base64EncodedString(const std::vector<uint8_t>& data) {
  return base64(data, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}

std::string qk_URLSafeBase64EncodedString(const std::vector<uint8_t>& data) {
  return base64(data, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
}

std::optional<std::vector<uint8_t>> qk_dataWithHexString(std::string_view hex) {
  // Only a text of length zero gives nullopt. A text of spaces alone passes this test and ends as
  // an empty buffer.
  if (hex.empty()) return std::nullopt;
  std::string digits;
  digits.reserve(hex.size());
  // Spaces go before the digits are paired, so a space may fall inside a pair: "0 aff" reads as 0a
  // ff. Other characters, tabs and newlines included, stay and take a place in a pair.
  for (char c : hex) {
    if (c == ' ') continue;
    digits.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  Bytes out;
  out.reserve(digits.size() / 2);
  // The bound i + 1 leaves out a lone last digit: "0aff1" yields two bytes.
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    const int high = hexDigitValue(digits[i]);
    const int low = hexDigitValue(digits[i + 1]);
    if (high < 0) {
      out.push_back(0);
    } else if (low < 0) {
      // Only the first character is a digit, so it becomes the whole value: "1g" gives 0x01, not
      // 0x10.
      out.push_back(static_cast<uint8_t>(high));
    } else {
      out.push_back(static_cast<uint8_t>(high * 16 + low));
    }
  }
  return out;
}

std::vector<uint8_t> qk_dataWithBase64EncodedString(std::string_view base64) {
  Bytes out;
  out.reserve(base64.size() / 4 * 3);
  // group collects up to four 6-bit values, newest lowest, and sextets counts them. Both go back
  // to 0 after each full group.
  uint32_t group = 0;
  int sextets = 0;
  for (char ch : base64) {
    const auto c = static_cast<uint8_t>(ch);
    if (c == '=') {
      // Flushes what the open group holds. After "YWI" it has 18 bits: a shift by 3 * 6 - 8 = 10
      // gives "a", and the shift by 2 gives "b". After two sextets the shift is 4 and one byte
      // comes out. A single sextet has too few bits for a byte.
      if (sextets >= 2) out.push_back(static_cast<uint8_t>(group >> (sextets * 6 - 8)));
      if (sextets == 3) out.push_back(static_cast<uint8_t>(group >> 2));
      return out;
    }
    const int v = base64Value(c);
    // A skipped character does not count towards the group, so line breaks may stand anywhere in
    // the text.
    if (v < 0) continue;
    group = (group << 6) | static_cast<uint32_t>(v);
    if (++sextets == 4) {
      out.push_back(static_cast<uint8_t>(group >> 16));
      out.push_back(static_cast<uint8_t>(group >> 8));
      out.push_back(static_cast<uint8_t>(group));
      group = 0;
      sextets = 0;
    }
  }
  // Reached when no "=" was met. One to three sextets still waiting in group are dropped.
  return out;
}

// MD2 needs no OpenSSL algorithm, so unlike the digests below it has no unavailable case.
std::string qk_md2String(const std::vector<uint8_t>& data) {
  return lowerHex(md2(data));
}
std::vector<uint8_t> qk_md2Data(const std::vector<uint8_t>& data) {
  return md2(data);
}
std::string qk_md4String(const std::vector<uint8_t>& data) {
  // When MD4 cannot be had, digest gives no bytes and the text is "". A real MD4 text has 32
  // characters, so the two cannot be confused. The other OpenSSL digests below behave alike.
  return lowerHex(digest(md4(), data));
}
std::vector<uint8_t> qk_md4Data(const std::vector<uint8_t>& data) {
  return digest(md4(), data);
}
std::string qk_md5String(const std::vector<uint8_t>& data) {
  return lowerHex(digest(md5(), data));
}
std::vector<uint8_t> qk_md5Data(const std::vector<uint8_t>& data) {
  return digest(md5(), data);
}
std::string qk_sha1String(const std::vector<uint8_t>& data) {
  return lowerHex(digest(sha1(), data));
}
std::vector<uint8_t> qk_sha1Data(const std::vector<uint8_t>& data) {
  return digest(sha1(), data);
}
std::string qk_sha224String(const std::vector<uint8_t>& data) {
  return lowerHex(digest(sha224(), data));
}
std::vector<uint8_t> qk_sha224Data(const std::vector<uint8_t>& data) {
  return digest(sha224(), data);
}
std::string qk_sha256String(const std::vector<uint8_t>& data) {
  return lowerHex(digest(sha256(), data));
}
std::vector<uint8_t> qk_sha256Data(const std::vector<uint8_t>& data) {
  return digest(sha256(), data);
}
std::string qk_sha384String(const std::vector<uint8_t>& data) {
  return lowerHex(digest(sha384(), data));
}
std::vector<uint8_t> qk_sha384Data(const std::vector<uint8_t>& data) {
  return digest(sha384(), data);
}
std::string qk_sha512String(const std::vector<uint8_t>& data) {
  return lowerHex(digest(sha512(), data));
}
std::vector<uint8_t> qk_sha512Data(const std::vector<uint8_t>& data) {
  return digest(sha512(), data);
}

std::optional<std::string> qk_hmacStringUsingAlg(const std::vector<uint8_t>& data,
                                                 uint32_t alg,
                                                 std::string_view key) {
  return hmacString(data, alg, key);
}

std::optional<std::vector<uint8_t>> qk_hmacDataUsingAlg(const std::vector<uint8_t>& data,
                                                        uint32_t alg,
                                                        const std::vector<uint8_t>& key) {
  // For an empty vector data() may be null; hmac replaces the pointer when the size is 0.
  return hmac(data, alg, key.data(), key.size());
}

std::string qk_hmacMD5StringWithKey(const std::vector<uint8_t>& data, std::string_view key) {
  // The code is a known one, so "" can only come from a failure in the library. The same goes for
  // the other fixed-algorithm forms below, where the Data ones answer an empty buffer.
  return hmacString(data, kQKHmacAlgMD5, key).value_or("");
}
std::string qk_hmacSHA1StringWithKey(const std::vector<uint8_t>& data, std::string_view key) {
  return hmacString(data, kQKHmacAlgSHA1, key).value_or("");
}
std::string qk_hmacSHA224StringWithKey(const std::vector<uint8_t>& data, std::string_view key) {
  return hmacString(data, kQKHmacAlgSHA224, key).value_or("");
}
std::string qk_hmacSHA256StringWithKey(const std::vector<uint8_t>& data, std::string_view key) {
  return hmacString(data, kQKHmacAlgSHA256, key).value_or("");
}
std::string qk_hmacSHA384StringWithKey(const std::vector<uint8_t>& data, std::string_view key) {
  return hmacString(data, kQKHmacAlgSHA384, key).value_or("");
}
std::string qk_hmacSHA512StringWithKey(const std::vector<uint8_t>& data, std::string_view key) {
  return hmacString(data, kQKHmacAlgSHA512, key).value_or("");
}

std::vector<uint8_t> qk_hmacMD5DataWithKey(const std::vector<uint8_t>& data,
                                           const std::vector<uint8_t>& key) {
  return qk_hmacDataUsingAlg(data, kQKHmacAlgMD5, key).value_or(Bytes{});
}
std::vector<uint8_t> qk_hmacSHA1DataWithKey(const std::vector<uint8_t>& data,
                                            const std::vector<uint8_t>& key) {
  return qk_hmacDataUsingAlg(data, kQKHmacAlgSHA1, key).value_or(Bytes{});
}
std::vector<uint8_t> qk_hmacSHA224DataWithKey(const std::vector<uint8_t>& data,
                                              const std::vector<uint8_t>& key) {
  return qk_hmacDataUsingAlg(data, kQKHmacAlgSHA224, key).value_or(Bytes{});
}
std::vector<uint8_t> qk_hmacSHA256DataWithKey(const std::vector<uint8_t>& data,
                                              const std::vector<uint8_t>& key) {
  return qk_hmacDataUsingAlg(data, kQKHmacAlgSHA256, key).value_or(Bytes{});
}
std::vector<uint8_t> qk_hmacSHA384DataWithKey(const std::vector<uint8_t>& data,
                                              const std::vector<uint8_t>& key) {
  return qk_hmacDataUsingAlg(data, kQKHmacAlgSHA384, key).value_or(Bytes{});
}
std::vector<uint8_t> qk_hmacSHA512DataWithKey(const std::vector<uint8_t>& data,
                                              const std::vector<uint8_t>& key) {
  return qk_hmacDataUsingAlg(data, kQKHmacAlgSHA512, key).value_or(Bytes{});
}

uint32_t qk_crc32(const std::vector<uint8_t>& data) {
  // crc32_z takes a size_t, so buffers of 4 GiB and more are fine too.
  return static_cast<uint32_t>(crc32_z(crc32(0L, Z_NULL, 0), data.data(), data.size()));
}

std::string qk_crc32String(const std::vector<uint8_t>& data) {
  // Eight digits and the terminating zero. The %08x keeps leading zeros, so the text has the same
  // width for every checksum.
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(qk_crc32(data)));
  return text;
}

std::optional<Json> qk_toJsonObject(const std::vector<uint8_t>& data) {
  // The text reader's depth limit holds for bytes too: a reply nested past it
  // would overflow the stack of the first walk over the value.
  return qk_jsonObject(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::optional<std::vector<uint8_t>> qk_dataWithRSAEncryptWithPublicKey(
    const std::vector<uint8_t>& data,
    std::string_view publicKey) {
  if (publicKey.empty()) return std::nullopt;
  RSAKeyRef key = RSAUtil::seckeyWithPublicKey(publicKey);
  if (!key) return std::nullopt;
  // The key reference is moved from here, so it must be tested before this call and not used after
  // it.
  return RSAUtil::encryptData(data, std::move(key), /*isSign=*/false);
}

std::optional<std::vector<uint8_t>> qk_dataWithRSADecryptWithPrivateKey(
    const std::vector<uint8_t>& data,
    std::string_view privateKey) {
  if (privateKey.empty()) return std::nullopt;
  RSAKeyRef key = RSAUtil::seckeyWithPrivateKey(privateKey);
  if (!key) return std::nullopt;
  // As with encryption, key is given up here and the null test has to come first.
  return RSAUtil::decryptData(data, std::move(key));
}
