#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/util/QKUserDefaults.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Keychain.h"
#include "testing/Files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes plainBytes(const std::string& utf8Text) {
  return Bytes(utf8Text.begin(), utf8Text.end());
}

std::string utf8Text(const std::u16string& units) {
  return qk_utf16ToUTF8(units);
}

class QKUtilPasswordTest : public testing::Test {
 protected:
  void TearDown() override {
    QKUserDefaults::qk_removeObjectForKey(QKUtil::kQKPasswordObscuringKeyDefaultsKey);
  }

  fs::path file(const std::string& content) {
    static std::atomic<int> next{0};
    fs::path path = platform::AppDirectories::tmp() / ("rc4-" + std::to_string(next++));
    qktest::writeFile(path, content);
    return path;
  }
};

// Obscured under "qopmuvz" by the algorithm itself, outside this code: what
// an earlier installation left in its stores must still read.
TEST_F(QKUtilPasswordTest, ValuesObscuredEarlierStillRead) {
  struct Case {
    std::u16string password;
    std::u16string obscured;
  };
  const Case cases[] = {
      {u"Passw0rd!", u"\u00E8\u0001\u004A\u0084\u0049\u00AF\u00A3\u0087\u00DE"},
      {u"\u4F60\u597Dab", u"\u4FD8\u591D\u0058\u0095"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QKUtil::rc4EncryptPassword(utf8Text(c.password)), utf8Text(c.obscured));
    EXPECT_EQ(QKUtil::rc4EncryptPassword(utf8Text(c.obscured)), utf8Text(c.password));
  }
}

TEST_F(QKUtilPasswordTest, ObscuringTwiceGivesThePasswordBack) {
  const std::string passwords[] = {
      "Passw0rd!",
      "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C",  // Chinese: upper bits pass
      "",
      "\xF0\x9F\x98\x80 pair",  // a surrogate pair stays a pair
      std::string(700, 'x'),    // longer than the 256 positions of the table
  };
  for (const std::string& password : passwords) {
    const std::string obscured = QKUtil::rc4EncryptPassword(password);
    EXPECT_EQ(qk_utf16Length(obscured), qk_utf16Length(password));
    if (!password.empty()) {
      EXPECT_NE(obscured, password);
    }
    EXPECT_EQ(QKUtil::rc4EncryptPassword(obscured), password);
  }
}

TEST_F(QKUtilPasswordTest, AnObscuredNulSurvivesTheKeychain) {
  // U+00B8 meets the first keystream byte of the default key: it becomes U+0000.
  const std::string password = utf8Text(u"\u00B8pw");
  const std::string obscured = QKUtil::rc4EncryptPassword(password);
  ASSERT_EQ(qk_utf8ToUTF16(obscured)[0], u'\0');
  auto keychain = platform::Keychain::defaultKeychain();
  ASSERT_TRUE(keychain->setItem("svc", "password", plainBytes(obscured)));
  auto read = keychain->itemData("svc", "password");
  ASSERT_TRUE(read);
  EXPECT_EQ(QKUtil::rc4EncryptPassword(std::string(read->begin(), read->end())), password);
}

TEST_F(QKUtilPasswordTest, TheObscuringKeyIsAUserDefaultOverTheAppsConfiguration) {
  EXPECT_EQ(QKUtil::passwordObscuringKey(), "qopmuvz");
  ASSERT_TRUE(QKUserDefaults::qk_setString("another", QKUtil::kQKPasswordObscuringKeyDefaultsKey));
  EXPECT_EQ(QKUtil::rc4EncryptPassword("secret"), QKUtil::ZelmarRC4("secret", "another"));
  EXPECT_NE(QKUtil::rc4EncryptPassword("secret"), QKUtil::ZelmarRC4("secret", "qopmuvz"));

  // A setting that is no usable key leaves the default in force.
  ASSERT_TRUE(QKUserDefaults::qk_setString("", QKUtil::kQKPasswordObscuringKeyDefaultsKey));
  EXPECT_EQ(QKUtil::passwordObscuringKey(), "qopmuvz");
  ASSERT_TRUE(
      QKUserDefaults::qk_setObject(Json::array({1}), QKUtil::kQKPasswordObscuringKeyDefaultsKey));
  EXPECT_EQ(QKUtil::rc4EncryptPassword("secret"), QKUtil::ZelmarRC4("secret", "qopmuvz"));
}

TEST_F(QKUtilPasswordTest, RC4MatchesThePublishedCipher) {
  struct Case {
    const char* key;
    const char* plain;
    const char* cipherHex;
  };
  const Case cases[] = {
      {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
      {"Wiki", "pedia", "1021BF0420"},
      {"Secret", "Attack at dawn", "45A01F645FC35B383552544B9BF5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(qk_HEXString(*QKUtil::rc4Key2(c.key, plainBytes(c.plain))), c.cipherHex);
    EXPECT_EQ(qk_HEXString(*QKUtil::rc4EncryptData(plainBytes(c.plain), c.key)), c.cipherHex);
    // The utf8Text form: one character per cipher byte.
    std::u16string units = qk_utf8ToUTF16(*QKUtil::rc4Key(c.key, c.plain));
    EXPECT_EQ(qk_HEXString(Bytes(units.begin(), units.end())), c.cipherHex);
  }
}

TEST_F(QKUtilPasswordTest, EveryCipherAppliedTwiceGivesTheInputBack) {
  using Twice = std::function<std::optional<std::string>(const std::string&, const std::string&)>;
  auto viaData = [](auto cipher) {
    return
        [cipher](const std::string& key, const std::string& input) -> std::optional<std::string> {
          auto once = cipher(key, plainBytes(input));
          if (!once) return std::nullopt;
          auto twice = cipher(key, *once);
          if (!twice) return std::nullopt;
          return std::string(twice->begin(), twice->end());
        };
  };
  struct Case {
    const char* name;
    Twice twice;
    std::string input;
  };
  const std::string binary("\x00\xFF\x80 bytes", 9);
  const Case cases[] = {
      {"ZelmarRC4",
       [](const std::string& key, const std::string& input) {
         return QKUtil::ZelmarRC4(*QKUtil::ZelmarRC4(input, key), key);
       },
       "\xE4\xBD\xA0 utf8Text"},
      {"rc4Key",
       [](const std::string& key, const std::string& input) {
         return QKUtil::rc4Key(key, *QKUtil::rc4Key(key, input));
       },
       utf8Text(u"Latin-1 \u00E9\u00FF")},
      {"rc4Key2",
       viaData([](const std::string& k, const Bytes& d) { return QKUtil::rc4Key2(k, d); }), binary},
      {"rc4EncryptData",
       viaData([](const std::string& k, const Bytes& d) { return QKUtil::rc4EncryptData(d, k); }),
       binary},
      {"rc4NewEncryptString",
       [](const std::string& key, const std::string& input) {
         return QKUtil::rc4NewEncryptString(*QKUtil::rc4NewEncryptString(input, key), key);
       },
       "hello"},
  };
  for (const Case& c : cases) {
    // "k188" turns "hello" into ASCII, which rc4NewEncryptString needs.
    EXPECT_EQ(c.twice("k188", c.input), c.input) << c.name;
  }
}

TEST_F(QKUtilPasswordTest, AnEmptyKeyAnswersNothing) {
  EXPECT_FALSE(QKUtil::ZelmarRC4("utf8Text", ""));
  EXPECT_FALSE(QKUtil::rc4Key("", "utf8Text"));
  EXPECT_FALSE(QKUtil::rc4Key2("", plainBytes("data")));
  EXPECT_FALSE(QKUtil::rc4EncryptData(plainBytes("data"), ""));
  EXPECT_FALSE(QKUtil::rc4NewEncryptString("utf8Text", ""));
}

TEST_F(QKUtilPasswordTest, TheDataCipherTakesKeysOfUpTo512Bytes) {
  EXPECT_TRUE(QKUtil::rc4EncryptData(plainBytes("data"), std::string(512, 'k')));
  EXPECT_FALSE(QKUtil::rc4EncryptData(plainBytes("data"), std::string(513, 'k')));
  EXPECT_EQ(QKUtil::rc4EncryptData({}, "k"), Bytes());
  // Encrypted bytes that are not UTF-8 give no utf8Text.
  EXPECT_FALSE(QKUtil::rc4NewEncryptString("Plaintext", "Key"));
}

TEST_F(QKUtilPasswordTest, FileDataWithoutAnEntryPasswordIsTheFile) {
  const fs::path path = file("content");
  EXPECT_EQ(QKUtil::dataFromFieldPath(path, std::nullopt), plainBytes("content"));
  EXPECT_EQ(QKUtil::dataFromFieldPath(path, ""), plainBytes("content"));
  EXPECT_EQ(QKUtil::dataFromFieldPath("/no/such/file", std::nullopt), Bytes());
}

TEST_F(QKUtilPasswordTest, FileDataWithAnEntryPasswordCarriesItsKey) {
  const fs::path path = file("file content");
  auto data = QKUtil::dataFromFieldPath(path, "entry");
  ASSERT_TRUE(data);
  const std::string key = QKUtil::rc4EncryptPassword("entry");  // 5 characters, all Latin-1
  ASSERT_EQ(data->size(), 12u + 5u + 4u);
  EXPECT_EQ(Bytes(data->end() - 4, data->end()), (Bytes{5, 0, 0, 0}));
  const std::u16string units = qk_utf8ToUTF16(key);
  EXPECT_EQ(Bytes(data->end() - 9, data->end() - 4), Bytes(units.begin(), units.end()));
  EXPECT_EQ(QKUtil::rc4EncryptData(Bytes(data->begin(), data->begin() + 12), key),
            plainBytes("file content"));

  // A missing file counts as empty content: only the key and its length.
  auto missing = QKUtil::dataFromFieldPath("/no/such/file", "entry");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->size(), 9u);
}

TEST_F(QKUtilPasswordTest, AnEntryPasswordOutsideLatin1GivesNothing) {
  // Its obscured form keeps characters beyond U+00FF, which the key field
  // cannot hold.
  EXPECT_FALSE(QKUtil::dataFromFieldPath(file("x"), "\xE5\xAF\x86\xE7\xA0\x81"));
  EXPECT_FALSE(QKUtil::dataArrayFromFilePath(file("x"), "\xE5\xAF\x86\xE7\xA0\x81"));
}

TEST_F(QKUtilPasswordTest, FileDataIsCutInto4MiBPieces) {
  constexpr size_t kPiece = 4 * 1024 * 1024;
  struct Case {
    size_t size;
    std::vector<size_t> pieces;
  };
  const Case cases[] = {
      {0, {}},
      {1, {1}},
      {kPiece, {kPiece}},
      {kPiece + 1, {kPiece, 1}},
      {2 * kPiece, {kPiece, kPiece}},
  };
  for (const Case& c : cases) {
    std::string content(c.size, '\0');
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    auto pieces = QKUtil::dataArrayFromFilePath(file(content), std::nullopt);
    ASSERT_TRUE(pieces) << c.size;
    std::vector<size_t> sizes;
    std::string joined;
    for (const Bytes& piece : *pieces) {
      sizes.push_back(piece.size());
      joined.append(piece.begin(), piece.end());
    }
    EXPECT_EQ(sizes, c.pieces) << c.size;
    EXPECT_EQ(joined, content) << c.size;
  }
}

}  // namespace
