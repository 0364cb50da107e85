/*
 * Drives the static cookie store through its public calls and checks what ends up in the header
 * string, the user defaults and the keychain. The stores belong to the process, so the fixture
 * empties them after each of its tests. Several tests go around the class, writing the defaults or
 * reading the keychain directly, to see what is really held there and not what the class
 * remembers. The origin tests set hosts on a session and compare URLs with them, and the last test
 * runs in a child process because it has to exit.
 */
#include "transport/QKShareCookie.h"

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "testing/server/SessionScope.h"
#include "transport/QKSession.h"

namespace {

class QKShareCookieTest : public testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so a half-done test leaves no cookie for the next
  // one.
  void TearDown() override { QKShareCookie::cleanShareCookies(); }

  // Writes made through this object skip the store's check of names, so a test can plant entries
  // that addShareCookie...() would refuse.
  std::shared_ptr<platform::NSUserDefaults> defaults =
      platform::NSUserDefaults::standardUserDefaults();
};

TEST_F(QKShareCookieTest, OneHeaderValueOfTheStoredCookies) {
  // The rows go straight into the defaults, which is why names such as "JSESSIONID" show up: names
  // are filtered on the way in, not when the header is built. Pairs come out in key order, so
  // {"uid": 42, "ratio": 1.5} reads "ratio=1.5;uid=42", and the array under "flag" reads as an
  // empty value.
  const struct {
    // No value means the default is removed, which is a different state from an empty dictionary
    // being stored; both must give "".
    std::optional<Json> stored;
    std::string expected;
  } cases[] = {
      {std::nullopt, ""},
      {Json::object(), ""},
      {Json("not a dictionary"), ""},
      {Json{{"JSESSIONID", "abc"}}, "JSESSIONID=abc"},
      {Json{{"b", "2"}, {"a", "1"}}, "a=1;b=2"},
      {Json{{"uid", 42}, {"ratio", 1.5}}, "ratio=1.5;uid=42"},
      {Json{{"flag", Json::array({1})}, {"x", "y"}}, "flag=;x=y"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.stored ? testCase.stored->dump() : "nothing");
    if (testCase.stored) {
      // A failed write has to stop the test, or the check below would look at the row before.
      ASSERT_TRUE(defaults->setObject(testCase.stored, QKShareCookie::kShareCookieKeyValuesKey));
    } else {
      defaults->removeObjectForKey(QKShareCookie::kShareCookieKeyValuesKey);
    }
    // The expected texts hold only if the keychain has neither id, since shareCookieString() adds
    // both when present.
    EXPECT_EQ(QKShareCookie::shareCookieString(), testCase.expected);
  }
}

TEST_F(QKShareCookieTest, CredentialsLiveInTheKeychainNotInTheDefaults) {
  QKShareCookie::addShareCookieWithValue("s1", QKShareCookie::kSessionIdKey);
  QKShareCookie::addShareCookieWithValue("t1", QKShareCookie::kTwoFactorIdKey);
  QKShareCookie::addShareCookieWithValue("en", QKShareCookie::kLanguageKey);
  // "(null)" counts as empty, so the call returns before it stores anything and "en" stays.
  QKShareCookie::addShareCookieWithValue("(null)", QKShareCookie::kLanguageKey);
  // "other" is not among canShareCookieKeys() and is dropped.
  QKShareCookie::addShareCookieWithValue("x", "other");
  // The order is by bytes: capital "X" sorts before small "l", and "SESS" before "TFA".
  EXPECT_EQ(QKShareCookie::shareCookieString(),
            "X-VANTOR-SESS-ID=s1;X-VANTOR-TFA-ID=t1;language=en");
  EXPECT_EQ(defaults->dictionaryForKey(QKShareCookie::kShareCookieKeyValuesKey),
            (Json{{"language", "en"}}));
  // Asks the keychain itself, because shareCookies() could answer from the copy kept in memory.
  auto secret = platform::Keychain::defaultKeychain()->itemData(QKShareCookie::kKeychainService,
                                                                QKShareCookie::kSessionIdKey);
  ASSERT_TRUE(secret);
  EXPECT_EQ(std::string(secret->begin(), secret->end()), "s1");

  QKShareCookie::removeShareCookieForKey(QKShareCookie::kTwoFactorIdKey);
  EXPECT_EQ(QKShareCookie::shareCookies(), (Json{{"X-VANTOR-SESS-ID", "s1"}, {"language", "en"}}));

  // Logout leaves nothing behind, in either store.
  QKShareCookie::cleanShareCookies();
  EXPECT_EQ(QKShareCookie::shareCookies(), Json::object());
  EXPECT_EQ(QKShareCookie::shareCookieString(), "");
  // A direct read again: forgetting the kept copy alone would satisfy the two checks above while
  // the item stayed in the keychain.
  EXPECT_FALSE(platform::Keychain::defaultKeychain()->itemData(QKShareCookie::kKeychainService,
                                                               QKShareCookie::kSessionIdKey));
}

// Every request stores the session's cookies: the keychain's sealed file
// is written only when a value changes.
TEST_F(QKShareCookieTest, StoringWhatIsStoredWritesNothing) {
  QKShareCookie::addShareCookieWithValue("s1", QKShareCookie::kSessionIdKey);
  QKShareCookie::addShareCookieWithValue("en", QKShareCookie::kLanguageKey);
  const auto folder = platform::Keychain::defaultKeychain()->folder();
  // A full day back, so that a write made during the test shows as a different time however coarse
  // the file system's clock is.
  const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  // True when the folder has at least one file and every file bears the given time. An empty
  // folder gives false, so the check cannot pass for want of files.
  auto allFrom = [&](std::filesystem::file_time_type time) {
    bool any = false;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
      any = true;
      if (file.last_write_time() != time) return false;
    }
    return any;
  };
  // The files exist by now because the first "s1" was written above; dating them back must come
  // after that write and before the repeated one.
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    std::filesystem::last_write_time(file.path(), past);
  }
  // keychainValue() returns the kept "s1", which equals the new value, so store() returns before
  // it reaches setItem().
  QKShareCookie::addShareCookieWithValue("s1", QKShareCookie::kSessionIdKey);
  QKShareCookie::addShareCookieWithValue("en", QKShareCookie::kLanguageKey);
  EXPECT_TRUE(allFrom(past));
  EXPECT_EQ(QKShareCookie::shareCookies(), (Json{{"X-VANTOR-SESS-ID", "s1"}, {"language", "en"}}));

  // "s2" differs from the kept "s1" and is written. This also proves that allFrom() notices a
  // write.
  QKShareCookie::addShareCookieWithValue("s2", QKShareCookie::kSessionIdKey);
  QKShareCookie::addShareCookieWithValue("zh", QKShareCookie::kLanguageKey);
  EXPECT_FALSE(allFrom(past));
  EXPECT_EQ(QKShareCookie::shareCookies(), (Json{{"X-VANTOR-SESS-ID", "s2"}, {"language", "zh"}}));
}

TEST_F(QKShareCookieTest, CredentialsLeftInTheClearMoveToTheKeychain) {
  // Planted directly, since addShareCookieWithValue() would put the id in the keychain at once.
  ASSERT_TRUE(defaults->setObject(Json{{"X-VANTOR-SESS-ID", "old"}, {"language", "zh"}},
                                  QKShareCookie::kShareCookieKeyValuesKey));
  // This read is what triggers the move, so it must come before the look at the defaults below.
  EXPECT_EQ(QKShareCookie::shareCookieString(), "X-VANTOR-SESS-ID=old;language=zh");
  EXPECT_EQ(defaults->dictionaryForKey(QKShareCookie::kShareCookieKeyValuesKey),
            (Json{{"language", "zh"}}));
}

TEST_F(QKShareCookieTest, TakesTheShareableCookiesOfAReply) {
  qktest::SessionScope saved;
  saved.session().setServerHost("https://h");
  saved.session().setFileHost(std::nullopt);
  const QKSession* session = &saved.session();
  // Both cookies come from the session's origin, yet "other" is still dropped: the origin check
  // decides about the two ids, the list of shareable names about everything.
  platform::NSHTTPURLResponse response(
      platform::NSURL::URLWithString("https://h/v2/user/login"), 200,
      {{"Set-Cookie", "X-VANTOR-SESS-ID=s1; Path=/"}, {"Set-Cookie", "other=x; Path=/"}});
  QKShareCookie::addShareCookieWithResponse(session, response);
  EXPECT_EQ(QKShareCookie::shareCookies(), (Json{{"X-VANTOR-SESS-ID", "s1"}}));
  // With no "Set-Cookie" header the call returns at once and leaves the stored id alone.
  platform::NSHTTPURLResponse none(platform::NSURL::URLWithString("https://h/"), 200, {});
  QKShareCookie::addShareCookieWithResponse(session, none);
  EXPECT_EQ(QKShareCookie::shareCookies(), (Json{{"X-VANTOR-SESS-ID", "s1"}}));

  // Another host's reply sets no credential; its language is still one.
  for (const char* url : {"https://preview.h/p", "http://h/v2/user/login", "https://h:8443/"}) {
    SCOPED_TRACE(url);
    platform::NSHTTPURLResponse foreign(platform::NSURL::URLWithString(url), 200,
                                        {{"Set-Cookie", "X-VANTOR-SESS-ID=fixed; Path=/"},
                                         {"Set-Cookie", "X-VANTOR-TFA-ID=t; Path=/"},
                                         {"Set-Cookie", "language=ja; Path=/"}});
    QKShareCookie::addShareCookieWithResponse(session, foreign);
    EXPECT_EQ(QKShareCookie::shareCookies(),
              (Json{{"X-VANTOR-SESS-ID", "s1"}, {"language", "ja"}}));
  }
  // Nor does a reply of no session, from the session's own host.
  platform::NSHTTPURLResponse unsigned_(platform::NSURL::URLWithString("https://h/v2/user/login"),
                                        200, {{"Set-Cookie", "X-VANTOR-SESS-ID=fixed; Path=/"}});
  // The URL would match, but isSessionOrigin() answers false for a null session before it looks at
  // the URL.
  QKShareCookie::addShareCookieWithResponse(nullptr, unsigned_);
  EXPECT_EQ(QKShareCookie::shareCookies(), (Json{{"X-VANTOR-SESS-ID", "s1"}, {"language", "ja"}}));
}

// The origins are the session's server and file host, read on every
// request; they may change between two (a region move): what the session
// holds now is what counts.
TEST_F(QKShareCookieTest, TheSessionOriginsAreTheSourcesOfTheMoment) {
  qktest::SessionScope saved;
  QKSession& session = saved.session();
  struct Case {
    std::vector<std::string> origins;  // the server, then the file host
    std::string url;
    bool expected;
  };
  const Case cases[] = {
      {{"https://h"}, "https://h/v2/metadata", true},
      {{"https://h"}, "https://h:443/v2/metadata", true},
      {{"https://h"}, "https://other/v2/metadata", false},
      {{"https://other"}, "https://h/v2/metadata", false},
      {{"https://other"}, "https://other/v2/metadata", true},
      {{"not a url", "https://h:8443"}, "https://h:8443/v2/put", true},
      {{"not a url", "https://h:8443"}, "https://h/v2/put", false},
      {{}, "https://h/v2/metadata", false},
      {{"https://h"}, "https://h/v2/metadata", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Both hosts are set for each row, with nullopt where the row names none, or a host from an
    // earlier row would still count.
    session.setServerHost(c.origins.size() > 0 ? std::optional(c.origins[0]) : std::nullopt);
    session.setFileHost(c.origins.size() > 1 ? std::optional(c.origins[1]) : std::nullopt);
    // The temporary shared pointer lives to the end of the full expression, so the raw pointer
    // stays valid during the call.
    EXPECT_EQ(QKShareCookie::isSessionOrigin(&session, platform::NSURL::URLWithString(c.url).get()),
              c.expected);
    EXPECT_FALSE(
        QKShareCookie::isSessionOrigin(nullptr, platform::NSURL::URLWithString(c.url).get()));
  }
}

TEST_F(QKShareCookieTest, ChangesFromManyThreadsAreNotLost) {
  // Each thread writes the language while others write the ids: the
  // read-change-write of one would drop another's change without the lock.
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    // Threads 0 and 2 write the session id, 1 and 3 the language, and all four the second-factor
    // id. i is captured by value because the loop changes it while threads run.
    threads.emplace_back([i] {
      for (int j = 0; j < 10; ++j) {
        QKShareCookie::addShareCookieWithValue(
            "v" + std::to_string(i),
            i % 2 ? QKShareCookie::kLanguageKey : QKShareCookie::kSessionIdKey);
        QKShareCookie::addShareCookieWithCookieKeyValues(Json{{"X-VANTOR-TFA-ID", "t"}});
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const Json cookies = QKShareCookie::shareCookies();
  // Only presence is checked: whether "v0" or "v2" was written last depends on scheduling.
  EXPECT_TRUE(cookies.contains("X-VANTOR-SESS-ID"));
  EXPECT_TRUE(cookies.contains("X-VANTOR-TFA-ID"));
  EXPECT_TRUE(cookies.contains("language"));
}

// A request may still be ending on another thread while the process's
// statics are destroyed (a domain reload at the end of a test program did):
// what it reads and keeps of the cookies must still be there. A static made
// before the first request asks again as the statics made after it go.
TEST(QKShareCookieAtExitTest, ARequestEndingWhileTheStaticsGoIsSafe) {
  // In this style the child starts the test program anew and runs just this test, instead of
  // forking a process that may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        struct AsksAtExit {
          // Members are destroyed after the destructor's body, so the session and URL still exist
          // when ask() runs from there.
          std::shared_ptr<QKSession> session = std::make_shared<QKSession>();
          std::shared_ptr<platform::NSURL> url = platform::NSURL::URLWithString("https://h/v2/metadata");
          void ask() const {
            QKShareCookie::addShareCookieWithCookieKeyValues(Json{{QKShareCookie::kLanguageKey, "en"}});
            QKShareCookie::addShareCookieWithValue("id-1", QKShareCookie::kSessionIdKey);
            // std::_Exit() ends the process without running further destructors; calling
            // std::exit() again during exit is undefined. Status 3 tells lost cookies from the
            // expected 0.
            if (QKShareCookie::shareCookieStringForURL(session.get(), url.get()).empty()) std::_Exit(3);
          }
          // Runs inside std::exit(0). If ask() returns, the status stays 0 and the test passes; a
          // crash or a 3 fails it.
          ~AsksAtExit() { ask(); }
        };
        static AsksAtExit asks;
        asks.session->setServerHost("https://h");
        asks.ask();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
