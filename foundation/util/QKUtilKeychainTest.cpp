#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <latch>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDataHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSBundle.h"
#include "testing/Files.h"
#include "testing/FixtureBundle.h"

namespace {

namespace fs = std::filesystem;
using platform::Keychain;

std::vector<uint8_t> secretBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

class QKUtilKeychainTest : public testing::Test {
 protected:
  void SetUp() override { fs::remove_all(Keychain::defaultKeychain()->folder()); }

  static std::string service() {
    return platform::NSBundle::mainBundle()->bundleIdentifier().value_or("");
  }
  static std::string uuidKey() { return service() + ".uuid"; }

  // The text of an item, read through a keychain object of its own, as
  // another process would.
  static std::optional<std::string> stored(const std::string& service, const std::string& key) {
    auto data =
        Keychain::keychainWithFolder(Keychain::defaultKeychain()->folder())->itemData(service, key);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
  }

  static bool isDeviceIdentifier(const std::string& text) {
    return std::regex_match(text, std::regex("[0-9a-f]{32}"));
  }
};

TEST_F(QKUtilKeychainTest, TheDeviceIdentifierIsMadeOnceAndKept) {
  const std::string first = QKUtil::UUIDOfCurrentDevice();
  EXPECT_TRUE(isDeviceIdentifier(first)) << first;
  EXPECT_EQ(stored(service(), uuidKey()), first);
  EXPECT_EQ(QKUtil::UUIDOfCurrentDevice(), first);
}

TEST_F(QKUtilKeychainTest, AnEmptyOrNullIdentifierIsReplaced) {
  for (const char* value : {"", "(null)"}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(Keychain::defaultKeychain()->setItem(service(), uuidKey(), secretBytes(value)));
    const std::string identifier = QKUtil::UUIDOfCurrentDevice();
    EXPECT_TRUE(isDeviceIdentifier(identifier)) << identifier;
    EXPECT_EQ(stored(service(), uuidKey()), identifier);
  }
}

TEST_F(QKUtilKeychainTest, RemovingTheIdentifierRenewsIt) {
  const std::string first = QKUtil::UUIDOfCurrentDevice();
  QKUtil::removeUUIDOfCurrentDevice();
  EXPECT_FALSE(stored(service(), uuidKey()));
  const std::string second = QKUtil::UUIDOfCurrentDevice();
  EXPECT_TRUE(isDeviceIdentifier(second));
  EXPECT_NE(second, first);
  EXPECT_EQ(QKUtil::UUIDOfCurrentDevice(), second);
}

TEST_F(QKUtilKeychainTest, CallersRacingOnANewDeviceGetOneIdentifier) {
  constexpr int kThreads = 8;
  std::vector<std::string> seen(kThreads);
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&seen, &start, i] {
      start.arrive_and_wait();
      seen[i] = QKUtil::UUIDOfCurrentDevice();
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 1u);
  EXPECT_EQ(stored(service(), uuidKey()), seen.front());
}

TEST_F(QKUtilKeychainTest, SessionAndHostItemsAreReplacedAndRemoved) {
  QKUtil::savetoProviderWithSessionid("session-1");
  QKUtil::savetoProviderWithSessionid("session-2");
  QKUtil::savetoProviderWithHostUrlString("https://files.example.com");
  EXPECT_EQ(stored(service(), "kQKKeyChainStoreSessionKey"), "session-2");
  EXPECT_EQ(stored(service(), "kQKKeyChainStoreHostUrlKey"), "https://files.example.com");

  QKUtil::removeProviderSession();
  EXPECT_FALSE(stored(service(), "kQKKeyChainStoreSessionKey"));
  EXPECT_EQ(stored(service(), "kQKKeyChainStoreHostUrlKey"), "https://files.example.com");
  QKUtil::savetoProviderWithHostUrlString(std::nullopt);
  EXPECT_FALSE(stored(service(), "kQKKeyChainStoreHostUrlKey"));
}

TEST_F(QKUtilKeychainTest, ItemsLiveInTheServiceOfTheBundleIdentifier) {
  qktest::FixtureBundle bundle({{"Info.plist",
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<plist version=\"1.0\"><dict>"
                                 "<key>CFBundleIdentifier</key><string>org.example.other</string>"
                                 "</dict></plist>"}});
  const std::string identifier = QKUtil::UUIDOfCurrentDevice();
  QKUtil::savetoProviderWithSessionid("s");
  EXPECT_EQ(stored("org.example.other", "org.example.other.uuid"), identifier);
  EXPECT_EQ(stored("org.example.other", "kQKKeyChainStoreSessionKey"), "s");
}

TEST_F(QKUtilKeychainTest, ADamagedKeychainGetsANewIdentifier) {
  const std::string first = QKUtil::UUIDOfCurrentDevice();
  const fs::path sealed = Keychain::defaultKeychain()->folder() / Keychain::kSealedFileName;
  std::string content = *qktest::readFile(sealed);
  content.back() ^= 1;
  qktest::writeFile(sealed, content);
  const std::string second = QKUtil::UUIDOfCurrentDevice();
  EXPECT_TRUE(isDeviceIdentifier(second));
  EXPECT_NE(second, first);
  EXPECT_EQ(QKUtil::UUIDOfCurrentDevice(), second);
}

// Every regular file under the app's home, read whole.
std::vector<std::pair<fs::path, std::string>> filesUnderHome() {
  std::vector<std::pair<fs::path, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(platform::AppDirectories::home())) {
    if (!entry.is_regular_file()) continue;
    if (auto content = qktest::readFile(entry.path())) files.emplace_back(entry.path(), *content);
  }
  return files;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST_F(QKUtilKeychainTest, NoStoredSecretAppearsInAnyFileOfTheApp) {
  const std::string session = "session-7f3a9c1e-secret";
  const std::string password = "p@ssw0rd-never-on-disk";
  QKUtil::savetoProviderWithSessionid(session);
  ASSERT_TRUE(Keychain::defaultKeychain()->setItem(
      service(), "password", secretBytes(QKUtil::rc4EncryptPassword(password))));
  ASSERT_TRUE(Keychain::defaultKeychain()->setItem(service(), "plain", secretBytes(password)));

  std::vector<std::string> forms;
  for (const std::string& secret : {session, password, QKUtil::rc4EncryptPassword(password)}) {
    forms.push_back(secret);
    forms.push_back(qk_HEXString(secretBytes(secret)));
    forms.push_back(lower(qk_HEXString(secretBytes(secret))));
    forms.push_back(qk_base64EncodedString(secretBytes(secret)));
    forms.push_back(qk_URLSafeBase64EncodedString(secretBytes(secret)));
  }
  const auto files = filesUnderHome();
  bool sawSealedFile = false;
  for (const auto& [path, content] : files) {
    sawSealedFile |= path.filename() == Keychain::kSealedFileName;
    for (const std::string& form : forms) {
      EXPECT_EQ(content.find(form), std::string::npos) << form << " in " << path;
    }
  }
  EXPECT_TRUE(sawSealedFile);
}

}  // namespace
