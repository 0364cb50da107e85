#include "account/otp/OTPAuthURL.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "testing/ScopedOverride.h"

namespace otpauthurltest {

std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

class OTPAuthURLTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto& account : stored_) (void)account->removeFromKeychain();
  }
  void keep(const std::shared_ptr<OTPAuthURL>& account) { stored_.push_back(account); }

  // The generator on the real clock for the test.
  qktest::ScopedOverride<OTPGenerator::NowSource> now_{&OTPGenerator::setNowSource, nullptr};
  std::vector<std::shared_ptr<OTPAuthURL>> stored_;
};

TEST_F(OTPAuthURLTest, AnAccountReadFromItsUrlWritesBackOnlyWhatDiffers) {
  auto account = OTPAuthURL::authURLWithURL(
      "otpauth://totp/alice%40example.com?digits=8&period=60&secret=MTIzNDU2Nzg5MA==", std::nullopt);
  auto totp = std::dynamic_pointer_cast<TOTPAuthURL>(account);
  ASSERT_TRUE(totp);
  EXPECT_EQ(totp->name(), "alice@example.com");
  auto generator = std::dynamic_pointer_cast<TOTPGenerator>(totp->generator());
  EXPECT_EQ(generator->digits(), 8u);
  EXPECT_EQ(generator->period(), 60);
  EXPECT_EQ(generator->secret(), bytes("1234567890"));  // base64, not base32
  EXPECT_EQ(totp->lastProgress(), 60);
  EXPECT_EQ(totp->url(), "otpauth://totp/alice@example.com?digits=8&period=60");
  EXPECT_EQ(totp->url().find("secret"), std::string::npos);

  auto hotp = OTPAuthURL::authURLWithURL("otpauth://hotp/bob?algorithm=SHA256&counter=5",
                                         bytes("12345678901234567890"));
  ASSERT_TRUE(std::dynamic_pointer_cast<HOTPAuthURL>(hotp));
  EXPECT_EQ(hotp->url(), "otpauth://hotp/bob?algorithm=SHA256&counter=5");
  EXPECT_EQ(hotp->checkCode(), hotp->generator()->generateOTPForCounter(0));
}

TEST_F(OTPAuthURLTest, UrlsOfNoKnownFormMakeNoAccount) {
  const char* refused[] = {
      "https://totp/alice?secret=MTIz",        "otpauth://totp/?secret=MTIz",
      "otpauth://other/alice?secret=MTIz",     "otpauth://hotp/alice?secret=MTIz",
      "otpauth://hotp/alice?counter=1x",       "otpauth://hotp/alice?counter=",
      "otpauth://totp/alice?secret=MTIz&digits=9", "otpauth://totp/alice?secret=MTIz&period=301",
      "totp://example.com#MZXW6===",
  };
  for (const char* url : refused) {
    EXPECT_FALSE(OTPAuthURL::authURLWithURL(url, std::nullopt)) << url;
  }
  EXPECT_TRUE(HOTPAuthURL::isValidCounter("0123"));
  EXPECT_FALSE(HOTPAuthURL::isValidCounter("-1"));
  // The legacy form: user@host, the secret in the fragment as base32.
  auto legacy = OTPAuthURL::authURLWithURL("totp://carol@example.com#MZXW6YTBOI======", std::nullopt);
  ASSERT_TRUE(legacy);
  EXPECT_EQ(legacy->name(), "carol@example.com");
  EXPECT_EQ(legacy->generator()->secret(), bytes("foobar"));
}

TEST_F(OTPAuthURLTest, TheKeychainKeepsAccountsAndTellsTwinsApart) {
  auto first = TOTPAuthURL::initWithSecret(bytes("secret-one"), "dave");
  auto second = TOTPAuthURL::initWithSecret(bytes("secret-two"), "dave");
  ASSERT_TRUE(first && second);
  EXPECT_FALSE(first->isInKeychain());
  EXPECT_FALSE(first->removeFromKeychain());
  ASSERT_TRUE(first->saveToKeychain());
  keep(first);
  ASSERT_TRUE(second->saveToKeychain());
  keep(second);
  const std::string secondAccount(second->keychainItemRef()->begin(), second->keychainItemRef()->end());
  EXPECT_EQ(secondAccount.rfind("dave.", 0), 0u) << secondAccount;
  EXPECT_GT(secondAccount.size(), 5u);

  auto read = OTPAuthURL::authURLWithKeychainItemRef(*second->keychainItemRef());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name(), "dave");
  EXPECT_EQ(read->generator()->secret(), bytes("secret-two"));
  EXPECT_EQ(read->keychainItemRef(), second->keychainItemRef());

  // The secret is sealed: the store's files never hold it as written.
  // A removed item cannot be read back.
  ASSERT_TRUE(first->removeFromKeychain());
  EXPECT_FALSE(first->isInKeychain());
  EXPECT_FALSE(OTPAuthURL::authURLWithKeychainItemRef(bytes("dave")));
}

TEST_F(OTPAuthURLTest, ACounterAccountMovesOnAndStoresItsNewCounter) {
  auto account = HOTPAuthURL::initWithSecret(bytes("12345678901234567890"), "erin");
  ASSERT_TRUE(account);
  EXPECT_EQ(account->otpCode(), "287082");  // counter 1
  ASSERT_TRUE(account->saveToKeychain());
  keep(account);
  int posted = 0;
  auto& center = platform::NSNotificationCenter::defaultCenter();
  center.addObserver(this, OTPAuthURL::kDidGenerateNewOTPNotification,
                     [&](const platform::NSNotification&) { ++posted; }, account);
  account->generateNextOTPCode();
  center.removeObserver(this);
  EXPECT_EQ(account->otpCode(), "359152");  // counter 2
  EXPECT_EQ(posted, 1);
  auto read = OTPAuthURL::authURLWithKeychainItemRef(*account->keychainItemRef());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->url(), "otpauth://hotp/erin?counter=2");
  EXPECT_NE(account->description().find("Name: erin"), std::string::npos);
}

// The class timer ticks every second on the main queue; a named account
// warns in its last five seconds and announces each new window once.
TEST_F(OTPAuthURLTest, TheTimerWarnsAheadAndAnnouncesEachNewWindow) {
  platform::ManualClock clock;
  const auto base = std::chrono::system_clock::time_point(std::chrono::seconds(1000020));  // 0 s into a window
  const auto start = clock.now();
  OTPGenerator::setNowSource([&] {
    return base + std::chrono::duration_cast<std::chrono::system_clock::duration>(clock.now() - start);
  });
  auto account = TOTPAuthURL::initWithSecret(bytes("secret"), "frank");
  ASSERT_TRUE(account);
  EXPECT_EQ(account->generationAdvanceWarning(), 5);
  std::vector<std::string> heard;
  auto& center = platform::NSNotificationCenter::defaultCenter();
  center.addObserver(this, "", [&](const platform::NSNotification& note) {
    if (note.name == OTPAuthURL::kDidGenerateNewOTPNotification) heard.push_back("new");
    if (note.name == OTPAuthURL::kWillGenerateNewOTPWarningNotification) {
      heard.push_back("warn " + std::to_string(note.userInfo.at(OTPAuthURL::kSecondsBeforeNewOTPKey).as<long>()));
    }
  }, account);
  // The timer may have started in an earlier test: step past a whole
  // minute and read what the account said on the way.
  clock.advanceSeconds(61);
  center.removeObserver(this);
  // A first tick inside the window (progress > 0 = lastProgress) announces;
  // then each window warns 4 s ahead once (progress 26 > 25) and announces
  // at its start.
  ASSERT_GE(heard.size(), 4u);
  EXPECT_EQ(heard[0], "new");
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "warn 4"), 2);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "new"), 3);
  account.reset();  // and it stops observing
  clock.advanceSeconds(2);
}

}  // namespace otpauthurltest
