#include "foundation/values/QKStringDigest.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <cstdio>
#include <memory>

#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKLegacyCrypto.h"
#include "foundation/values/QKStringHelper.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes as they stand, embedded zero bytes included; nothing is checked or re-encoded
// here.
Bytes bytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

constexpr size_t kDesKeySize = 8;
constexpr size_t kDesBlockSize = 8;
// The cipher writes into a buffer of this size; results that do not fit fail.
constexpr size_t kDesOutputLimit = 1024;

// Lets unique_ptr free the context on each return path of des.
struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// The static is set once, on the first call, and the language makes that safe across threads. The
// providers must load before the fetch, because OpenSSL 3 keeps single DES in its legacy provider.
// A failed load or fetch is remembered as null, and des then gives no result.
const EVP_CIPHER* desECB() {
  static const EVP_CIPHER* cipher =
      qk_loadLegacyCryptoProviders() ? EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr) : nullptr;
  return cipher;
}

// Does both directions. OpenSSL pads by default, so encryption adds 1 to 8 bytes (5 bytes become
// 8, and 8 become 16), while decryption checks the padding and removes it.
std::optional<Bytes> des(const Bytes& input, const std::string& key, bool encrypt) {
  // OpenSSL gets only a pointer to the key and reads 8 bytes from it, so a shorter key would be
  // read past its end. Bytes after the eighth are ignored.
  if (key.size() < kDesKeySize) return std::nullopt;
  // The output buffer must hold the input and a whole block of padding, so
  // texts of more than 1016 bytes do not encrypt.
  const size_t needed = encrypt ? input.size() + kDesBlockSize : input.size();
  // For decryption the limit applies to the input itself, so 1024 bytes still pass. It also keeps
  // the later cast of the size to int in range.
  if (needed > kDesOutputLimit) return std::nullopt;
  const EVP_CIPHER* cipher = desECB();
  // A bad padding is an expected failure: keep it out of the thread's
  // OpenSSL error queue.
  ERR_set_mark();
  // Pairs with the mark just set: whichever return is taken, errors added since then are dropped
  // and older ones stay in the queue.
  struct PopErrors {
    ~PopErrors() { ERR_pop_to_mark(); }
  } popErrors;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
  if (cipher == nullptr || !ctx) return std::nullopt;
  const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
  // The null before the direction flag is the IV, which ECB does not use.
  if (EVP_CipherInit_ex2(ctx.get(), cipher, keyBytes, nullptr, encrypt ? 1 : 0, nullptr) != 1) {
    return std::nullopt;
  }
  Bytes out(needed + kDesBlockSize);  // the cipher may write a block ahead
  int written = 0;
  int last = 0;
  // Update reports how much it wrote, and Final must continue from there. When decrypting, OpenSSL
  // holds back the last whole block until Final, where the padding is checked; an incomplete block
  // or an empty input fails there too.
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) {
    return std::nullopt;
  }
  // Only now is the true length known: the block for "hello" decrypts to 5 bytes in a buffer of
  // 16.
  out.resize(static_cast<size_t>(written + last));
  return out;
}

std::optional<std::string> desEncrypt(const std::string& text, const std::string& key) {
  auto encrypted = des(bytesOf(text), key, /*encrypt=*/true);
  if (!encrypted) return std::nullopt;
  return qk_HEXString(*encrypted);
}

// Each of the three steps can refuse: text that is not hexadecimal, a cipher failure, or plain
// bytes that are not UTF-8.
std::optional<std::string> desDecrypt(const std::string& hex, const std::string& key) {
  auto input = qk_dataWithHexString(hex);
  if (!input) return std::nullopt;
  auto decrypted = des(*input, key, /*encrypt=*/false);
  if (!decrypted) return std::nullopt;
  return qk_toUTF8String(*decrypted);
}

// An empty text is refused before hashing, although a digest of no bytes exists. An empty string
// from the digest function counts as a failure.
std::optional<std::string> hexDigest(const std::string& text,
                                     std::string (*digest)(const std::vector<uint8_t>&)) {
  if (text.empty()) return std::nullopt;
  std::string hex = digest(bytesOf(text));
  if (hex.empty()) return std::nullopt;
  return hex;
}

// Unreserved characters of RFC 3986, plus "/" and "?" when asked.
bool keepsAsIs(unsigned char c, bool keepSlashAndQuery) {
  // The ranges are spelled out so that the answer does not depend on the C locale, as isalnum
  // would.
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (c == '-' || c == '.' || c == '_' || c == '~') return true;
  return keepSlashAndQuery && (c == '/' || c == '?');
}

std::string percentEncode(const std::string& text, bool keepSlashAndQuery) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The worst case is three characters for each byte, so the string never has to grow.
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // Where char is signed, a byte from 0x80 up would be negative and give a bad table index. As
    // unsigned, 0xE4 splits into 14 and 4 and is written "%E4".
    const auto c = static_cast<unsigned char>(ch);
    if (keepsAsIs(c, keepSlashAndQuery)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kDigits[c >> 4]);
      out.push_back(kDigits[c & 0x0f]);
    }
  }
  return out;
}

// Gives -1 for a character that is no hex digit; callers test for a negative result.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> qk_toMD5(const std::string& text) {
  return hexDigest(text, qk_md5String);
}

std::optional<std::string> qk_to16MD5(const std::string& text) {
  auto md5 = qk_toMD5(text);
  if (!md5) return std::nullopt;
  // An MD5 has 32 hex digits, so this drops 8 at each end.
  return md5->substr(8, 16);
}

std::optional<std::string> qk_sha1(const std::string& text) {
  return hexDigest(text, qk_sha1String);
}

std::optional<std::string> qk_sha256(const std::string& text) {
  return hexDigest(text, qk_sha256String);
}

std::optional<std::string> qk_sha512(const std::string& text) {
  return hexDigest(text, qk_sha512String);
}

std::optional<std::string> qk_toDesEncryptHexStringWithKey(const std::string& text,
                                                           const std::string& key) {
  return desEncrypt(text, key);
}

// The IV parameter has no name because nothing reads it; the result equals that of the
// two-argument form.
std::optional<std::string> qk_toDesEncryptHexStringWithKey(const std::string& text,
                                                           const std::string& key,
                                                           const std::vector<uint8_t>&) {
  return desEncrypt(text, key);
}

std::optional<std::string> qk_toDesEncryptHexStringWithKey(const std::string& text,
                                                           const std::string& key,
                                                           const std::string&) {
  return desEncrypt(text, key);
}

std::optional<std::string> qk_toDesDecryptFromeHexStringWithKey(const std::string& hex,
                                                                const std::string& key) {
  return desDecrypt(hex, key);
}

std::optional<std::string> qk_toDesDecryptFromeHexStringWithKey(const std::string& hex,
                                                                const std::string& key,
                                                                const std::vector<uint8_t>&) {
  return desDecrypt(hex, key);
}

std::optional<std::string> qk_toDesDecryptFromeHexStringWithKey(const std::string& hex,
                                                                const std::string& key,
                                                                const std::string&) {
  return desDecrypt(hex, key);
}

std::optional<std::string> qk_toRSAEncryptStringWithPublicKey(const std::string& text,
                                                              const std::string& publicKey) {
  auto encrypted = qk_dataWithRSAEncryptWithPublicKey(bytesOf(text), publicKey);
  if (!encrypted) return std::nullopt;
  return qk_base64EncodedString(*encrypted);
}

std::optional<std::string> qk_toRSADecryptStringWithPrivateKey(const std::string& base64,
                                                               const std::string& privateKey) {
  // Base64 decoding reports no failure of its own here; bytes that are no ciphertext for this key
  // are left for the RSA step to refuse.
  auto decrypted =
      qk_dataWithRSADecryptWithPrivateKey(qk_dataWithBase64EncodedString(base64), privateKey);
  if (!decrypted) return std::nullopt;
  return qk_toUTF8String(*decrypted);
}

std::string qk_base64EncodedString(const std::string& text) {
  // The byte vector selects the other overload, so this does not call itself.
  return qk_base64EncodedString(bytesOf(text));
}

std::optional<std::string> qk_stringWithbase64EncodedString(const std::string& base64) {
  return qk_toUTF8String(qk_dataWithBase64EncodedString(base64));
}

std::string qk_URLEncode(const std::string& text) {
  return percentEncode(text, /*keepSlashAndQuery=*/true);
}

std::string qk_stringByURLEncode(const std::string& text) {
  return percentEncode(text, /*keepSlashAndQuery=*/false);
}

// Gathers raw bytes and checks UTF-8 only at the end, because one character can span several
// escapes, as in "%E4%B8%AD".
std::optional<std::string> qk_URLDecode(const std::string& text) {
  Bytes out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(static_cast<uint8_t>(text[i]));
      continue;
    }
    // Both digits must lie inside the text before either is read: for "%2" the test is 2 < 2, so
    // the escape is refused. The second digit is looked at only when the first is valid.
    const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
    if (low < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(high * 16 + low));
    // Moves to the second digit; the loop's own step then passes it.
    i += 2;
  }
  return qk_toUTF8String(out);
}

std::optional<std::string> qk_toDecodedString(const std::string& text) {
  // The helper also counts "(null)" as empty, so that text gives "" instead of coming back as it
  // is.
  if (qk_isEmptyWithString(text)) return "";
  return qk_URLDecode(text);
}

std::string qk_unicodeEncode(const std::string& text) {
  std::string out;
  // Room for the backslash, the "u", four digits and the closing zero. A char16_t is at most ffff,
  // so four digits always suffice.
  char unit[7];
  for (char16_t c : qk_utf8ToUTF16(text)) {
    std::snprintf(unit, sizeof unit, "\\u%04x", static_cast<unsigned>(c));
    out += unit;
  }
  return out;
}

// Works in two passes: the first turns escapes and plain ASCII into UTF-16 units, the second
// checks that surrogates are paired before the conversion to UTF-8.
std::optional<std::string> qk_unicodeDecode(const std::string& text) {
  std::u16string units;
  units.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) return std::nullopt;
    if (c != '\\') {
      units.push_back(c);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '\\') {
      units.push_back(u'\\');
      ++i;
      continue;
    }
    // An escape needs six characters counted from the backslash. The length test comes first, so
    // the reads after it stay inside the text.
    if (text.size() - i < 6 || text[i + 1] != 'u') return std::nullopt;
    unsigned value = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
      const int digit = hexValue(text[k]);
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<unsigned>(digit);
    }
    units.push_back(static_cast<char16_t>(value));
    i += 5;
  }
  // Unpaired surrogates make no valid text.
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    // A high unit directly followed by a low one is a pair. Skipping the low one keeps the next
    // round from taking it for a lone surrogate.
    if (u >= 0xd800 && u <= 0xdbff && i + 1 < units.size() && units[i + 1] >= 0xdc00 &&
        units[i + 1] <= 0xdfff) {
      ++i;
    } else if (u >= 0xd800 && u <= 0xdfff) {
      return std::nullopt;
    }
  }
  return qk_utf16ToUTF8(units);
}
