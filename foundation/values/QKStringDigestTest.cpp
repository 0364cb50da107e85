/*
 * Checks the text transformations against fixed expected values, round trips and inputs that must
 * give no result. Tables hold the cases, and where a transformation can be undone the same row is
 * often used in both directions. The DES tests also cover the size limit and the OpenSSL error
 * queue, and the RSA test uses key pairs from the shared test keys.
 */
#include "foundation/values/QKStringDigest.h"

#include <gtest/gtest.h>
#include <openssl/err.h>

#include <string>

#include "testing/RSATestKeys.h"

namespace {

TEST(QKStringDigestTest, Digests) {
  EXPECT_EQ(qk_toMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // The digest above without its first eight digits, 90015098, and its last eight, 28e17f72.
  EXPECT_EQ(qk_to16MD5("abc"), "3cd24fb0d6963f7d");
  EXPECT_EQ(qk_sha1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(qk_sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(qk_sha512("abc"),
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3"
            "c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
  // Over the UTF-8 bytes.
  EXPECT_EQ(qk_toMD5("\xe4\xb8\xad"), "aed1dfbc31703955e64806b799b67645");
  // The five functions have the same signature, so one list of function pointers can hold them.
  for (auto digest : {qk_toMD5, qk_to16MD5, qk_sha1, qk_sha256, qk_sha512}) {
    EXPECT_EQ(digest(""), std::nullopt);
  }
}

TEST(QKStringDigestTest, DesKnownAnswers) {
  // DES-ECB, PKCS#7 padding, key "12345678".
  struct Case {
    const char* text;
    const char* hex;
  } cases[] = {
      {"", "FEB959B7D4642FCB"},
      {"hello", "BA16C6A0257125AF"},
      {"12345678", "96D0028878D58C89FEB959B7D4642FCB"},
      {"\xe4\xb8\xad\xe6\x96\x87", "1D33FA306F4F8C8B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qk_toDesEncryptHexStringWithKey(c.text, "12345678"), c.hex) << c.text;
    EXPECT_EQ(qk_toDesDecryptFromeHexStringWithKey(c.hex, "12345678"), c.text);
    // Only the first 8 key bytes count; an IV changes nothing in ECB.
    EXPECT_EQ(qk_toDesEncryptHexStringWithKey(c.text, "12345678 and more"), c.hex);
    EXPECT_EQ(qk_toDesEncryptHexStringWithKey(c.text, "12345678", std::vector<uint8_t>{1, 2}),
              c.hex);
    EXPECT_EQ(qk_toDesEncryptHexStringWithKey(c.text, "12345678", std::string("iv-text")), c.hex);
    EXPECT_EQ(qk_toDesDecryptFromeHexStringWithKey(c.hex, "12345678", std::vector<uint8_t>{}),
              c.text);
    EXPECT_EQ(qk_toDesDecryptFromeHexStringWithKey(c.hex, "12345678", std::string()), c.text);
  }
  // Decryption takes lower-case hexadecimal too, although encryption writes upper case.
  EXPECT_EQ(qk_toDesDecryptFromeHexStringWithKey("ba16c6a0257125af", "12345678"), "hello");
}

TEST(QKStringDigestTest, DesRoundTripsUpTo1016Bytes) {
  // The sizes sit on both sides of a block boundary and at the upper limit.
  for (size_t n : {size_t{0}, size_t{7}, size_t{8}, size_t{9}, size_t{1015}, size_t{1016}}) {
    const std::string text(n, 'x');
    const auto hex = qk_toDesEncryptHexStringWithKey(text, "k3y-k3y!");
    // An ASSERT, since the lines below dereference the result.
    ASSERT_TRUE(hex) << n;
    // Padding always adds at least one byte, so n bytes fill n / 8 + 1 blocks of 16 hex digits: 16
    // digits for 7 bytes, 32 for 8 and 2048 for 1016.
    EXPECT_EQ(hex->size(), 16 * (n / 8 + 1)) << n;
    EXPECT_EQ(qk_toDesDecryptFromeHexStringWithKey(*hex, "k3y-k3y!"), text) << n;
  }
  // The result must fit 1024 bytes.
  EXPECT_EQ(qk_toDesEncryptHexStringWithKey(std::string(1017, 'x'), "k3y-k3y!"), std::nullopt);
  // This ciphertext is exactly 1024 bytes long. One more block makes 1032, which is refused for
  // its size before any decryption, so the key behind the added block does not matter.
  const std::string full = *qk_toDesEncryptHexStringWithKey(std::string(1016, 'x'), "k3y-k3y!");
  EXPECT_EQ(qk_toDesDecryptFromeHexStringWithKey(full + "FEB959B7D4642FCB", "k3y-k3y!"),
            std::nullopt);
}

TEST(QKStringDigestTest, DesFailures) {
  // A key under 8 bytes gives no result rather than reading past it.
  for (const char* key : {"", "1234567"}) {
    EXPECT_EQ(qk_toDesEncryptHexStringWithKey("hello", key), std::nullopt) << key;
    EXPECT_EQ(qk_toDesEncryptHexStringWithKey("hello", key, std::string("iv")), std::nullopt);
    EXPECT_EQ(qk_toDesDecryptFromeHexStringWithKey("BA16C6A0257125AF", key), std::nullopt);
  }
  struct Case {
    // Each row fails at a different point: no block to finish, 7 bytes instead of 8, no bytes at
    // all from the hexadecimal, and a block with one digit changed whose padding no longer fits.
    const char* hex;
    const char* why;
  } cases[] = {
      {"", "no input"},
      {"BA16C6A0257125", "not a whole block"},
      {"zz", "not hexadecimal"},
      {"BA16C6A0257125AE", "bad padding"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qk_toDesDecryptFromeHexStringWithKey(c.hex, "12345678"), std::nullopt) << c.why;
  }
  // The failures above must leave nothing behind in this thread's OpenSSL queue, where a later
  // caller could take it for its own error.
  EXPECT_EQ(ERR_peek_error(), 0u);
  // Decrypted bytes that are not UTF-8 make no text.
  const auto hex = qk_toDesEncryptHexStringWithKey("\xff\xfe", "12345678");
  // Encryption accepts any bytes; it is the decrypting side that insists on UTF-8.
  ASSERT_TRUE(hex);
  EXPECT_EQ(qk_toDesDecryptFromeHexStringWithKey(*hex, "12345678"), std::nullopt);
}

TEST(QKStringDigestTest, RsaRoundTrip) {
  const RSATestKey& key = rsaTestKey1024();
  // Holds characters of two and three bytes, so the round trip covers more than ASCII.
  const std::string password = "p\xc3\xa4ssw0rd \xe5\xaf\x86";
  const auto encrypted = qk_toRSAEncryptStringWithPublicKey(password, key.publicPem);
  ASSERT_TRUE(encrypted);
  // A 1024-bit key gives 128 bytes; Base64 writes them as 43 groups of four characters.
  EXPECT_EQ(encrypted->size(), 172u);  // one 128-byte block in Base64
  EXPECT_EQ(qk_toRSADecryptStringWithPrivateKey(*encrypted, key.pkcs1Pem), password);
  // Line breaks in the Base64 are ignored.
  const std::string wrapped = encrypted->substr(0, 64) + "\n" + encrypted->substr(64);
  EXPECT_EQ(qk_toRSADecryptStringWithPrivateKey(wrapped, key.pkcs8Pem), password);

  // An empty text is a success with an empty result, unlike the empty key on the next line.
  EXPECT_EQ(qk_toRSAEncryptStringWithPublicKey("", key.publicPem), "");
  EXPECT_EQ(qk_toRSAEncryptStringWithPublicKey(password, ""), std::nullopt);
  // Valid Base64, but its 13 bytes are not a 128-byte RSA block.
  EXPECT_EQ(qk_toRSADecryptStringWithPrivateKey("bm55WUThB4C1mDMcDP==", key.pkcs1Pem),
            std::nullopt);
  // A 2048-bit key works on blocks of 256 bytes, so this 128-byte ciphertext does not suit it.
  EXPECT_EQ(qk_toRSADecryptStringWithPrivateKey(*encrypted, rsaTestKey2048().pkcs1Pem),
            std::nullopt);
}

TEST(QKStringDigestTest, Base64) {
  EXPECT_EQ(qk_base64EncodedString(std::string("abc")), "YWJj");
  EXPECT_EQ(qk_base64EncodedString(std::string("\xe4\xb8\xad")), "5Lit");
  // 100 bytes become 136 characters, longer than the 64 or 76 at which Base64 is commonly wrapped,
  // so a line break would show up here.
  EXPECT_EQ(qk_base64EncodedString(std::string(100, 'a')).find('\n'), std::string::npos);
  EXPECT_EQ(qk_stringWithbase64EncodedString("YWJj"), "abc");
  EXPECT_EQ(qk_stringWithbase64EncodedString("YW\nJj"), "abc");
  EXPECT_EQ(qk_stringWithbase64EncodedString(""), "");
  EXPECT_EQ(qk_stringWithbase64EncodedString("/w=="), std::nullopt);  // byte FF is not UTF-8
}

TEST(QKStringDigestTest, URLEncode) {
  struct Case {
    // A std::string and not a C string, because one row contains a zero byte that must be encoded
    // like the others.
    std::string text;
    const char* query;   // qk_URLEncode
    const char* strict;  // qk_stringByURLEncode
  } cases[] = {
      {"a b/c?d=\xc3\xa9", "a%20b/c?d%3D%C3%A9", "a%20b%2Fc%3Fd%3D%C3%A9"},
      {"AZaz09-._~", "AZaz09-._~", "AZaz09-._~"},
      {":#[]@", "%3A%23%5B%5D%40", "%3A%23%5B%5D%40"},
      {"!$&'()*+,;=", "%21%24%26%27%28%29%2A%2B%2C%3B%3D", "%21%24%26%27%28%29%2A%2B%2C%3B%3D"},
      {"%\"<>\\^`{|}", "%25%22%3C%3E%5C%5E%60%7B%7C%7D", "%25%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"\xe4\xb8\xad/\xf0\x9f\x98\x80", "%E4%B8%AD/%F0%9F%98%80", "%E4%B8%AD%2F%F0%9F%98%80"},
      {std::string("\t\n\0", 3), "%09%0A%00", "%09%0A%00"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qk_URLEncode(c.text), c.query) << c.text;
    EXPECT_EQ(qk_stringByURLEncode(c.text), c.strict) << c.text;
    // Decoding the query form is enough for the round trip: the strict form differs only in
    // escaping "/" and "?" as well.
    EXPECT_EQ(qk_URLDecode(c.query), c.text);
  }
  // Longer than the 50 units the platform walks in: nothing is lost or cut.
  std::string chinese;
  for (int i = 0; i < 60; ++i) chinese += "\xe4\xb8\xad";
  // 60 characters of three bytes each make 180 bytes and 540 encoded characters.
  EXPECT_EQ(qk_URLDecode(qk_stringByURLEncode(chinese)), chinese);
}

TEST(QKStringDigestTest, URLDecode) {
  struct Case {
    const char* text;
    // In the first row "+" stays a plus sign; only percent escapes are decoded.
    std::optional<std::string> decoded;
  } cases[] = {
      {"a%20b+c", "a b+c"},
      {"%e4%B8%aD", "\xe4\xb8\xad"},
      {"100%25", "100%"},
      {"plain", "plain"},
      {"", ""},
      {"%FF", std::nullopt},     // not UTF-8
      {"%E4%B8", std::nullopt},  // a cut character
      {"%", std::nullopt},       // malformed escapes
      {"%2", std::nullopt},
      {"%zz", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qk_URLDecode(c.text), c.decoded) << c.text;
  }
  EXPECT_EQ(qk_toDecodedString(""), "");
  // "(null)" counts as empty for qk_toDecodedString, while qk_URLDecode would return it unchanged.
  EXPECT_EQ(qk_toDecodedString("(null)"), "");
  EXPECT_EQ(qk_toDecodedString("a%20b"), "a b");
  EXPECT_EQ(qk_toDecodedString("%FF"), std::nullopt);
}

TEST(QKStringDigestTest, UnicodeEscapes) {
  struct Case {
    // The first row splits its literal in two because a hex escape takes every hex digit that
    // follows, and the "a" would become part of it.
    const char* text;
    const char* escaped;
  } cases[] = {
      {"\xe4\xb8\xad"
       "a",
       "\\u4e2d\\u0061"},
      {"\xf0\x9f\x98\x80", "\\ud83d\\ude00"},  // a surrogate pair
      {"\\", "\\u005c"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qk_unicodeEncode(c.text), c.escaped) << c.text;
    EXPECT_EQ(qk_unicodeDecode(c.escaped), c.text) << c.escaped;
  }
  // These forms are never written by the encoder: plain ASCII, a doubled backslash, upper-case
  // digits and broken escapes. The last row has both surrogates but in the wrong order, so neither
  // is paired.
  struct DecodeCase {
    const char* text;
    std::optional<std::string> decoded;
  } decodes[] = {
      {"plain text", "plain text"},
      {"a\\\\b", "a\\b"},
      {"\\u4E2D", "\xe4\xb8\xad"},
      {"x\\u0041y", "xAy"},
      {"\xe4\xb8\xad", std::nullopt},  // not ASCII
      {"\\u12", std::nullopt},         // a short escape
      {"\\u12g4", std::nullopt},
      {"\\x41", std::nullopt},  // no such escape
      {"\\", std::nullopt},
      {"\\ud83d", std::nullopt},  // unpaired surrogates
      {"\\ude00\\ud83d", std::nullopt},
  };
  for (const DecodeCase& c : decodes) {
    EXPECT_EQ(qk_unicodeDecode(c.text), c.decoded) << c.text;
  }
}

}  // namespace
