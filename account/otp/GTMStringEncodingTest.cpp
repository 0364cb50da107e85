/*
 * Checks the encoders against known text, both through GTMStringEncoding and through the qkt_
 * helpers. The tests build their own encoders and share no state, so they can run in any order.
 * Several refusals are checked by Failure code and index, not just by the missing result, and the
 * last test pins how the helper's base64 reader differs from decode on similar input.
 */
#include "account/otp/GTMStringEncoding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/otp/QKTotpCategories.h"

namespace gtmstringencodingtest {

std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// RFC 4648, section 10, for the four padded encodings: both directions.
TEST(GTMStringEncodingTest, ThePaddedEncodingsReproduceTheRfcVectors) {
  struct Row {
    const char* name;
    std::shared_ptr<GTMStringEncoding> encoding;
    std::vector<const char*> encoded;  // of "", "f", "fo", "foo", "foob", "fooba", "foobar"
  };
  // Column i is the encoding of the first i characters of "foobar", so a row needs seven entries;
  // fewer would make encoded[length] read past the vector. Hex needs no padding, as a byte is
  // exactly two characters.
  const Row rows[] = {
      {"base64", GTMStringEncoding::rfc4648Base64StringEncoding(),
       {"", "Zg==", "Zm8=", "Zm9v", "Zm9vYg==", "Zm9vYmE=", "Zm9vYmFy"}},
      {"base32", GTMStringEncoding::rfc4648Base32StringEncoding(),
       {"", "MY======", "MZXQ====", "MZXW6===", "MZXW6YQ=", "MZXW6YTB", "MZXW6YTBOI======"}},
      {"base32hex", GTMStringEncoding::rfc4648Base32HexStringEncoding(),
       {"", "CO======", "CPNG====", "CPNMU===", "CPNMUOG=", "CPNMUOJ1", "CPNMUOJ1E8======"}},
      {"base16", GTMStringEncoding::hexStringEncoding(),
       {"", "66", "666F", "666F6F", "666F6F62", "666F6F6261", "666F6F626172"}},
  };
  const std::string input = "foobar";
  for (const Row& row : rows) {
    ASSERT_TRUE(row.encoding) << row.name;
    for (size_t length = 0; length <= input.size(); ++length) {
      SCOPED_TRACE(std::string(row.name) + " of " + input.substr(0, length));
      const auto plain = bytes(input.substr(0, length));
      EXPECT_EQ(row.encoding->encode(plain), row.encoded[length]);
      EXPECT_EQ(row.encoding->decode(row.encoded[length]), plain);
    }
  }
}

TEST(GTMStringEncodingTest, SynonymsAndIgnoredCharactersDecodeAsDeclared) {
  auto hex = GTMStringEncoding::hexStringEncoding();
  EXPECT_EQ(hex->encode({0xAB, 0xCD}), "ABCD");
  EXPECT_EQ(hex->decode("abcd"), (std::vector<uint8_t>{0xAB, 0xCD}));

  auto crockford = GTMStringEncoding::crockfordBase32StringEncoding();
  // Three characters carry 15 bits, so both sides hold one zero byte; the comparison shows that
  // 'o' and 'O' read as '0'.
  EXPECT_EQ(crockford->decode("o0O"), crockford->decode("000"));
  EXPECT_EQ(crockford->decode("1iIlL1iI"), crockford->decode("11111111"));
  GTMStringEncoding::Failure failure;
  // 'U' is in neither the alphabet nor the synonyms, so it stays unknown.
  EXPECT_FALSE(crockford->decode("U", &failure));
  EXPECT_EQ(failure.error.code, GTMStringEncoding::kUnknownCharacter);

  auto base64 = GTMStringEncoding::rfc4648Base64StringEncoding();
  EXPECT_FALSE(base64->decode("Zm9v\nYmFy", &failure));
  EXPECT_EQ(failure.error.domain, GTMStringEncoding::kErrorDomain);
  EXPECT_EQ(failure.error.code, GTMStringEncoding::kUnknownCharacter);
  EXPECT_EQ(failure.badCharacterIndex, 4u);
  // Changes the encoder in place, so the refusal above has to be checked first.
  base64->ignoreCharacters("\n");
  EXPECT_EQ(base64->decode("Zm9v\nYmFy"), bytes("foobar"));
}

TEST(GTMStringEncodingTest, BadInputIsRefusedWithItsCode) {
  struct Case {
    const char* text;
    long code;
    std::optional<size_t> index;
  };
  // The index counts from 0 in the text as given: in "Zg==Zg" the first character after the
  // padding is at 4. Non-ASCII text is refused before any character is looked up, hence no index.
  const Case cases[] = {
      {"Zg==Zg", GTMStringEncoding::kIncompleteTrailingData, 4},
      {"Z*g=", GTMStringEncoding::kUnknownCharacter, 1},
      {"Zg\xc3\xa9", GTMStringEncoding::kUnableToConverToAscii, std::nullopt},
  };
  auto base64 = GTMStringEncoding::rfc4648Base64StringEncoding();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GTMStringEncoding::Failure failure;
    EXPECT_FALSE(base64->decode(c.text, &failure));
    EXPECT_EQ(failure.error.code, c.code);
    EXPECT_EQ(failure.badCharacterIndex, c.index);
  }
  GTMStringEncoding::Failure failure;
  EXPECT_FALSE(base64->encodeString("\xff", &failure));
  EXPECT_EQ(failure.error.code, GTMStringEncoding::kUnableToConverToUTF8);
  // Missing padding is no error; bits left over are dropped.
  EXPECT_EQ(base64->decode("Zm8"), bytes("fo"));
  EXPECT_EQ(base64->stringByDecoding("Zm9vYmFy"), "foobar");
}

TEST(GTMStringEncodingTest, OnlyPowerOfTwoAlphabetsOfDistinctAsciiMakeAnEncoder) {
  // Each text breaks one rule: length 3, a repeated 'a' in a length of 4, length 1, and a
  // four-byte text whose last two bytes aren't ASCII.
  EXPECT_FALSE(GTMStringEncoding::stringEncodingWithString("abc"));
  EXPECT_FALSE(GTMStringEncoding::stringEncodingWithString("abca"));
  EXPECT_FALSE(GTMStringEncoding::stringEncodingWithString("a"));
  EXPECT_FALSE(GTMStringEncoding::stringEncodingWithString("ab\xc3\xa9"));
  auto binary = GTMStringEncoding::binaryStringEncoding();
  EXPECT_EQ(binary->encode({0xA5}), "10100101");
  EXPECT_EQ(binary->description(), "<Base2 StringEncoder: 01>");
  auto octal = GTMStringEncoding::stringEncodingWithString("01234567");
  ASSERT_TRUE(octal);
  octal->setDoPad(true);
  octal->setPaddingChar('=');
  // 0xFF splits into 111, 111 and 11; the last is filled to 110, giving 7, 7, 6, and five '='
  // complete the group.
  EXPECT_EQ(octal->encode({0xFF}), "776=====");  // groups of 8 characters (3 bytes)
  EXPECT_EQ(octal->decode("776====="), (std::vector<uint8_t>{0xFF}));
}

// The package's lenient base64 reader and its writer.
TEST(GTMStringEncodingTest, ThePackagesBase64ReaderSkipsAndStopsAsItShould) {
  struct Case {
    std::optional<std::string> text;
    std::string decoded;
  };
  // Line breaks, spaces and '*' are skipped and '=' ends the reading. "Zm8" gives nothing here,
  // while decode returns "fo" for it.
  const Case cases[] = {
      {std::nullopt, ""}, {"", ""},           {"Zm9vYmFy", "foobar"}, {"Zm9v\nYm Fy", "foobar"},
      {"Zm8=", "fo"},     {"Zg==", "f"},      {"Zm8=Zm9v", "fo"},     {"Zm8", ""},
      {"Zm9vZ=", "foo"},  {"Zm9v*YmFy", "foobar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("(none)"));
    EXPECT_EQ(qkt_dataWithBase64EncodedString(c.text), bytes(c.decoded));
  }
  EXPECT_EQ(qkt_base64EncodedString("foob"), "Zm9vYg==");
  EXPECT_EQ(qkt_toUTF8String(bytes("caf\xc3\xa9")), "caf\xc3\xa9");
  // An empty input is valid text and gives "", while a byte that isn't UTF-8 gives no value at
  // all.
  EXPECT_EQ(qkt_toUTF8String({}), "");
  EXPECT_EQ(qkt_toUTF8String({0xff}), std::nullopt);
}

}  // namespace gtmstringencodingtest
