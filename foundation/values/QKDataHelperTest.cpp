/*
 * Checks the byte helpers against published vectors and hand-made edge cases, mostly through
 * tables of input and expected output walked by one loop per test. Where a helper has several
 * forms (text and raw bytes, generic and fixed algorithm), the loop runs the same row through
 * them, so the forms are held to one another as well as to the vector. The hexadecimal helpers
 * also serve as tools here, turning expected digests into bytes and bytes into readable failure
 * messages, so a break in them can show up in other tests too.
 */
#include "foundation/values/QKDataHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Given a C string, the view ends at the first zero byte, so inputs that contain one are written
// as byte lists instead.
Bytes bytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

TEST(QKDataHelperTest, TextForms) {
  EXPECT_EQ(qk_HEXString(Bytes{0x0a, 0xff}), "0AFF");
  EXPECT_EQ(qk_HEXString(Bytes{}), "");
  // One single-byte character and one of three bytes, so both the ASCII shortcut and the
  // multi-byte path run.
  EXPECT_EQ(qk_toUTF8String(bytes("a\xe4\xb8\xad")), "a\xe4\xb8\xad");
  EXPECT_EQ(qk_toUTF8String(Bytes{}), "");
  // The length 3 is given because a plain literal would be cut at the embedded zero and compare as
  // "a".
  EXPECT_EQ(qk_toUTF8String(Bytes{'a', 0, 'b'}), std::string("a\0b", 3));
  // Broken, overlong, surrogate and beyond-U+10FFFF sequences are not UTF-8.
  for (const char* bad : {"\xe4\xb8", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff"}) {
    // The message shows hexadecimal, since the bytes are not printable text.
    EXPECT_EQ(qk_toUTF8String(bytes(bad)), std::nullopt) << qk_HEXString(bytes(bad));
  }
}

TEST(QKDataHelperTest, Base64Encoding) {
  // The sizes cover no, one and two leftover bytes. The last two rows aim at the two characters in
  // which the alphabets differ: fb ff splits into 62, 63 and 60, giving "+/8=" or "-_8=", and fb
  // ef be is 62 four times.
  struct Case {
    Bytes data;
    const char* standard;
    const char* urlSafe;
  } cases[] = {
      {{}, "", ""},
      {bytes("a"), "YQ==", "YQ=="},
      {bytes("ab"), "YWI=", "YWI="},
      {bytes("abc"), "YWJj", "YWJj"},
      {{0xfb, 0xff}, "+/8=", "-_8="},
      {{0xfb, 0xef, 0xbe}, "++++", "----"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qk_base64EncodedString(c.data), c.standard);
    EXPECT_EQ(qk_URLSafeBase64EncodedString(c.data), c.urlSafe);
  }
}

TEST(QKDataHelperTest, Base64DecodingIsLenient) {
  struct Case {
    const char* text;
    Bytes expected;
  } cases[] = {
      {"YWJj", bytes("abc")},
      {"YW Jj\n", bytes("abc")},  // unknown characters are skipped
      {"YWI=", bytes("ab")},      // three sextets flush two bytes
      {"YQ==", bytes("a")},       // two sextets flush one byte
      {"YWI", {}},                // an unfinished group yields nothing
      {"YWJjYQ", bytes("abc")},   // ... also after whole groups
      {"YQ==YWJj", bytes("a")},   // nothing after the first "=" is read
      {"Y===", {}},               // one sextet makes no byte
      {"", {}},
      {"+/8=", {0xfb, 0xff}},
      {"-YW_Jj", bytes("abc")},  // URL-safe letters are not in the alphabet
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qk_dataWithBase64EncodedString(c.text), c.expected) << c.text;
  }
}

TEST(QKDataHelperTest, HexDecoding) {
  // An empty buffer and nullopt are different outcomes here: "a" has text but no full pair, while
  // "" has no text at all.
  struct Case {
    const char* text;
    std::optional<Bytes> expected;
  } cases[] = {
      {"0a ff 1", Bytes{0x0a, 0xff}},  // spaces dropped, a lone last digit ignored
      {"0AFF", Bytes{0x0a, 0xff}},
      {"a", Bytes{}},
      {"g1", Bytes{0x00}},  // a pair starting with a non-digit reads as 0
      {"1g", Bytes{0x01}},  // ... else it reads as far as it is hexadecimal
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qk_dataWithHexString(c.text), c.expected) << c.text;
  }
}

// Holds both forms of one digest, so a row checks the text and the raw bytes against the same
// expected value. The input is a C string and therefore cannot contain a zero byte.
struct DigestCase {
  std::string (*digest)(const Bytes&);
  Bytes (*data)(const Bytes&);
  const char* input;
  const char* expected;
};

TEST(QKDataHelperTest, DigestVectors) {
  // These strings must outlive the table, which keeps only their c_str() pointers. At 62 bytes
  // this one leaves 14 over for MD2, whose blocks are 16 bytes, so two padding bytes are added.
  const std::string alnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // 80 bytes are exactly five MD2 blocks, which forces a whole block of padding. For MD4 and MD5,
  // with 64-byte blocks, the message runs into a second block.
  const std::string digits80 =
      "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
  // At 56 bytes the SHA-1 and SHA-256 padding, one byte and an 8-byte length, no longer fits in
  // the first 64-byte block, so a second one is needed.
  const std::string sha2msg = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  // RFC 1319, RFC 1320 and RFC 1321 test suites; FIPS 180 examples.
  const DigestCase cases[] = {
      {qk_md2String, qk_md2Data, "", "8350e5a3e24c153df2275c9f80692773"},
      {qk_md2String, qk_md2Data, "a", "32ec01ec4a6dac72c0ab96fb34c0b5d1"},
      {qk_md2String, qk_md2Data, "abc", "da853b0d3f88d99b30283a69e6ded6bb"},
      {qk_md2String, qk_md2Data, "message digest", "ab4f496bfb2a530b219ff33031fe06b0"},
      {qk_md2String, qk_md2Data, "abcdefghijklmnopqrstuvwxyz", "4e8ddff3650292ab5a4108c3aa47940b"},
      {qk_md2String, qk_md2Data, alnum.c_str(), "da33def2a42df13975352846c30338cd"},
      {qk_md2String, qk_md2Data, digits80.c_str(), "d5976f79d83d3a0dc9806c3c66f3efd8"},
      {qk_md4String, qk_md4Data, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
      {qk_md4String, qk_md4Data, "abc", "a448017aaf21d8525fc10ae87aa6729d"},
      {qk_md4String, qk_md4Data, "message digest", "d9130a8164549fe818874806e1c7014b"},
      {qk_md4String, qk_md4Data, digits80.c_str(), "e33b4ddc9c38f2199c3e7b164fcc0536"},
      {qk_md5String, qk_md5Data, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {qk_md5String, qk_md5Data, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {qk_md5String, qk_md5Data, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {qk_md5String, qk_md5Data, digits80.c_str(), "57edf4a22be3c955ac49da2e2107b67a"},
      {qk_sha1String, qk_sha1Data, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {qk_sha1String, qk_sha1Data, sha2msg.c_str(), "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {qk_sha224String, qk_sha224Data, "abc",
       "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
      {qk_sha256String, qk_sha256Data, "",
       "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {qk_sha256String, qk_sha256Data, sha2msg.c_str(),
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {qk_sha384String, qk_sha384Data, "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca1"
       "34c825a7"},
      {qk_sha512String, qk_sha512Data, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c2"
       "3a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
  };
  for (const DigestCase& c : cases) {
    const Bytes input = bytes(c.input);
    EXPECT_EQ(c.digest(input), c.expected) << c.input;
    // Both sides are compared as upper-case text so that a mismatch prints legibly. The
    // dereference is sound because no expected value is empty.
    EXPECT_EQ(qk_HEXString(c.data(input)), qk_HEXString(*qk_dataWithHexString(c.expected)));
  }
}

TEST(QKDataHelperTest, HmacVectors) {
  // RFC 2202 (MD5, SHA-1) and RFC 4231 (SHA-2) test cases 1 and 2.
  const std::string key16(16, '\x0b');
  const std::string key20(20, '\x0b');
  // Each row names the fixed-algorithm function that must agree with its code. The last row has
  // neither key nor data, which takes the branch where hmac substitutes a pointer for the empty
  // key.
  struct Case {
    uint32_t alg;
    std::string key;
    const char* data;
    const char* expected;
    std::string (*named)(const Bytes&, std::string_view);
  } cases[] = {
      {kQKHmacAlgMD5, key16, "Hi There", "9294727a3638bb1c13f48ef8158bfc9d",
       qk_hmacMD5StringWithKey},
      {kQKHmacAlgMD5, "Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738",
       qk_hmacMD5StringWithKey},
      {kQKHmacAlgSHA1, key20, "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00",
       qk_hmacSHA1StringWithKey},
      {kQKHmacAlgSHA1, "Jefe", "what do ya want for nothing?",
       "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79", qk_hmacSHA1StringWithKey},
      {kQKHmacAlgSHA224, key20, "Hi There",
       "896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22", qk_hmacSHA224StringWithKey},
      {kQKHmacAlgSHA256, key20, "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
       qk_hmacSHA256StringWithKey},
      {kQKHmacAlgSHA256, "Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
       qk_hmacSHA256StringWithKey},
      {kQKHmacAlgSHA384, key20, "Hi There",
       "afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b"
       "2fa9cb6",
       qk_hmacSHA384StringWithKey},
      {kQKHmacAlgSHA512, key20, "Hi There",
       "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274ea"
       "ea3f4e4be9d914eeb61f1702e696c203a126854",
       qk_hmacSHA512StringWithKey},
      {kQKHmacAlgMD5, "", "", "74e6f7298a9c2d168935f58c001bad88", qk_hmacMD5StringWithKey},
  };
  // Three routes to one answer: the generic text form, the fixed text form and the generic byte
  // form.
  for (const Case& c : cases) {
    const Bytes data = bytes(c.data);
    EXPECT_EQ(qk_hmacStringUsingAlg(data, c.alg, c.key), c.expected) << c.alg << " " << c.data;
    EXPECT_EQ(c.named(data, c.key), c.expected);
    EXPECT_EQ(qk_dataWithHexString(c.expected), qk_hmacDataUsingAlg(data, c.alg, bytes(c.key)));
  }
  // The named data forms use the codes of their algorithms.
  const Bytes key = bytes("k"), data = bytes("d");
  EXPECT_EQ(qk_hmacMD5DataWithKey(data, key), qk_hmacDataUsingAlg(data, kQKHmacAlgMD5, key));
  EXPECT_EQ(qk_hmacSHA1DataWithKey(data, key), qk_hmacDataUsingAlg(data, kQKHmacAlgSHA1, key));
  // The length alone identifies the algorithm, as the six MACs are 16, 20, 28, 32, 48 and 64 bytes
  // long. A wrapper wired to the wrong code would give another size.
  EXPECT_EQ(qk_hmacSHA224DataWithKey(data, key).size(), 28u);
  EXPECT_EQ(qk_hmacSHA256DataWithKey(data, key).size(), 32u);
  EXPECT_EQ(qk_hmacSHA384DataWithKey(data, key).size(), 48u);
  EXPECT_EQ(qk_hmacSHA512DataWithKey(data, key).size(), 64u);
}

TEST(QKDataHelperTest, HmacRejectsUnknownAlgorithmCodes) {
  // 6 is the first value after the last code, kQKHmacAlgSHA224 = 5, and 0xffffffff is the largest
  // the parameter can hold.
  for (uint32_t alg : {6u, 7u, 0xffffffffu}) {
    EXPECT_EQ(qk_hmacStringUsingAlg(bytes("abc"), alg, "key"), std::nullopt) << alg;
    EXPECT_EQ(qk_hmacDataUsingAlg(bytes("abc"), alg, bytes("key")), std::nullopt) << alg;
  }
}

TEST(QKDataHelperTest, Crc32) {
  EXPECT_EQ(qk_crc32(bytes("123456789")), 0xCBF43926u);
  EXPECT_EQ(qk_crc32String(bytes("123456789")), "cbf43926");
  // With no data the running value is returned as it started, which for zlib's CRC-32 is 0.
  EXPECT_EQ(qk_crc32(Bytes{}), 0u);
  EXPECT_EQ(qk_crc32String(Bytes{}), "00000000");
  EXPECT_EQ(qk_crc32String(bytes("33")), "0a6216d9");  // keeps its leading zero
}

TEST(QKDataHelperTest, JsonObjects) {
  EXPECT_EQ(qk_toJsonObject(bytes(R"({"a":[1,"x",null]})")), Json::parse(R"({"a":[1,"x",null]})"));
  EXPECT_EQ(qk_toJsonObject(bytes("[]")), Json::array());
  // Only an object or an array at the top; nothing that is not JSON.
  for (const char* bad : {"1", "\"text\"", "null", "{", "", "{\"a\":1} x", "[\"\xff\"]"}) {
    EXPECT_EQ(qk_toJsonObject(bytes(bad)), std::nullopt) << bad;
  }
  // Nesting past 512 levels is refused, as from a text: a reply that deep
  // would overflow the stack of the first walk over it (its dump, here).
  auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  // ASSERT rather than EXPECT, because the next line dereferences the result.
  ASSERT_TRUE(qk_toJsonObject(bytes(nested(512))));
  // Dumping walks the whole value at the greatest depth allowed. The compact form is 512 opening
  // and 512 closing brackets, hence 1024 characters.
  EXPECT_TRUE(qk_toJsonObject(bytes(nested(512)))->dump().size() == 1024);
  // One level past the limit pins the boundary; the far deeper input after it must also come back
  // as a plain nullopt.
  EXPECT_EQ(qk_toJsonObject(bytes(nested(513))), std::nullopt);
  EXPECT_EQ(qk_toJsonObject(bytes(nested(100000))), std::nullopt);
}

}  // namespace
