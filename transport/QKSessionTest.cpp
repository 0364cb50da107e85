#include "transport/QKSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/runtime/KeyValueObserving.h"
#include "testing/RunLoop.h"
#include "testing/server/SessionScope.h"
#include "transport/QKAgreementPages.h"

namespace {

// Two sessions keep their fields apart, and clearing one's credentials
// leaves nothing of its user behind while its server stays.
TEST(QKSessionTest, FieldsBelongToTheirSessionAndClearingLeavesOnlyTheServer) {
  QKSession first;
  QKSession second;
  first.setServerHost("https://a.example");
  first.setFileHost("https://files.a.example");
  first.setSessionId("sid-a");
  first.setCsrfString("csrf-a");
  first.setUserId("user-a");
  first.setLoginRecord(QKSession::LoginRecord{"user-a", "account-a"});
  second.setServerHost("https://b.example");

  struct Case {
    const char* field;
    std::function<QKSession::Text(const QKSession&)> read;
    QKSession::Text firstBefore;
    QKSession::Text firstAfter;
  };
  const Case cases[] = {
      {"server", &QKSession::serverHost, "https://a.example", "https://a.example"},
      {"file host", &QKSession::fileHost, "https://files.a.example", std::nullopt},
      {"session id", &QKSession::sessionId, "sid-a", std::nullopt},
      {"CSRF text", &QKSession::csrfString, "csrf-a", std::nullopt},
      {"user", &QKSession::userId, "user-a", std::nullopt},
      {"login record's user",
       [](const QKSession& s) -> QKSession::Text {
         auto record = s.loginRecord();
         return record ? QKSession::Text(record->userId) : std::nullopt;
       },
       "user-a", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(c.read(first), c.firstBefore);
    if (std::string(c.field) != "server") EXPECT_EQ(c.read(second), std::nullopt);
  }
  EXPECT_EQ(first.cookieOrigins(),
            (std::vector<std::string>{"https://a.example", "https://files.a.example"}));
  EXPECT_EQ(second.cookieOrigins(), std::vector<std::string>{"https://b.example"});

  first.clearCredentials();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(c.read(first), c.firstAfter);
  }
  EXPECT_EQ(first.cookieOrigins(), std::vector<std::string>{"https://a.example"});
  EXPECT_EQ(second.serverHost(), "https://b.example");
}

// Observers hear a change after the value is in place, old and new.
TEST(QKSessionTest, ObserversHearEachFieldWithTheNewValueInPlace) {
  struct Observer : platform::KeyValueObserver {
    std::vector<std::string> heard;
    void observeValueForKeyPath(const std::string& key,
                                platform::Object& object,
                                const platform::KeyValueChange& change,
                                void*) override {
      auto& session = dynamic_cast<QKSession&>(object);
      heard.push_back(key + " " + session.csrfString().value_or("(none)") + " " +
                      (change.newValue.isNil() ? "nil" : change.newValue.description()));
    }
  };
  auto session = std::make_shared<QKSession>();
  auto observer = std::make_shared<Observer>();
  platform::addObserver(*session, observer, QKSession::kCsrfStringKey,
                        platform::KeyValueObservingOptions::New);
  session->setCsrfString("c1");
  session->setUserId("not observed");
  session->clearCredentials();
  platform::removeObserver(*session, *observer, QKSession::kCsrfStringKey);
  ASSERT_EQ(observer->heard.size(), 2u);
  EXPECT_EQ(observer->heard[0].substr(0, 14), "csrfString c1 ");
  EXPECT_EQ(observer->heard[1].substr(0, 18), "csrfString (none) ");
}

// The login state is observable too, and a clearing of the credentials
// leaves it to the sign-in that owns it.
TEST(QKSessionTest, TheLoginStateIsHeardAndOutlivesAClearing) {
  struct Observer : platform::KeyValueObserver {
    std::vector<int64_t> heard;
    void observeValueForKeyPath(const std::string&,
                                platform::Object& object,
                                const platform::KeyValueChange& change,
                                void*) override {
      EXPECT_EQ(change.newValue.as<int64_t>(), dynamic_cast<QKSession&>(object).loginState());
      heard.push_back(change.newValue.as<int64_t>());
    }
  };
  auto session = std::make_shared<QKSession>();
  EXPECT_EQ(session->loginState(), QKSession::kLoginStateNone);
  auto observer = std::make_shared<Observer>();
  platform::addObserver(*session, observer, QKSession::kLoginStateKey,
                        platform::KeyValueObservingOptions::New);
  session->setLoginState(QKSession::kLoginStateUser);
  session->clearCredentials();
  session->setLoginState(QKSession::kLoginStateRefused);
  platform::removeObserver(*session, *observer, QKSession::kLoginStateKey);
  EXPECT_EQ(observer->heard,
            (std::vector<int64_t>{QKSession::kLoginStateUser, QKSession::kLoginStateRefused}));
}

// An end starts a new generation and runs every clearer once, in order.
TEST(QKSessionTest, AnEndStartsANewGenerationAndRunsTheClearers) {
  QKSession session;
  std::vector<int> ran;
  session.addClearer([&] { ran.push_back(1); });
  session.addClearer(nullptr);
  session.addClearer([&] { ran.push_back(2); });
  const QKSession::Generation begun = session.generation();
  EXPECT_TRUE(session.isCurrent(begun));
  session.end();
  EXPECT_FALSE(session.isCurrent(begun));
  EXPECT_TRUE(session.isCurrent(session.generation()));
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// What a layer above keeps of the user is one object per session: made at
// the first ask, the same at every later one, none of another session's;
// a record handed over stays only where the session holds none yet.
TEST(QKSessionTest, EachSessionHoldsItsOwnUserState) {
  struct Kept {
    std::string user;
  };
  QKSession first;
  QKSession second;
  first.userState<Kept>()->user = "A";
  EXPECT_EQ(first.userState<Kept>()->user, "A");
  EXPECT_EQ(first.userState<Kept>(), first.userState<Kept>());
  EXPECT_EQ(second.userState<Kept>()->user, "");

  auto handed = std::make_shared<Kept>(Kept{"handed"});
  EXPECT_EQ(first.adoptUserState(handed)->user, "A");
  QKSession third;
  EXPECT_EQ(third.adoptUserState(handed), handed);
  EXPECT_EQ(third.userState<Kept>()->user, "handed");
}

// A record that ends with the user ends at every end of its own session
// only, on the main queue, whether the session made it or took it over; it
// ends once an end, however often it is asked for, and a record gone before
// the end is not reached.
TEST(QKSessionTest, ARecordThatEndsWithTheUserEndsWithItsSession) {
  struct Cache : QKSession::UserRecord {
    std::vector<std::string> kept;
    int ends = 0;
    bool onMain = false;
    void userEnded() override {
      onMain = platform::isMainThread();
      kept.clear();
      ++ends;
    }
  };
  QKSession session;
  QKSession other;
  session.userState<Cache>()->kept = {"A's"};
  (void)session.userState<Cache>();
  other.userState<Cache>()->kept = {"other's"};
  QKSession adopting;
  auto handed = std::make_shared<Cache>();
  handed->kept = {"handed"};
  (void)adopting.adoptUserState(handed);

  session.end();
  adopting.end();
  ASSERT_TRUE(qktest::pumpUntil([&] { return session.userState<Cache>()->ends == 1 && handed->ends == 1; }));
  EXPECT_TRUE(session.userState<Cache>()->kept.empty());
  EXPECT_TRUE(session.userState<Cache>()->onMain);
  EXPECT_TRUE(handed->kept.empty());
  EXPECT_EQ(other.userState<Cache>()->kept, std::vector<std::string>{"other's"});
  qktest::pumpUntilIdle();
  EXPECT_EQ(session.userState<Cache>()->ends, 1);
  EXPECT_EQ(other.userState<Cache>()->ends, 0);
}

// The agreement pages are on the process's session's server; no page for
// no address or an empty one.
TEST(QKSessionTest, TheAgreementPagesFollowTheSessionsServer) {
  qktest::SessionScope saved;
  QKSession& session = saved.session();
  const struct {
    QKSession::Text host;
    QKSession::Text privacy;
    QKSession::Text service;
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"https://pan.example.com", "https://pan.example.com/privacy.html",
       "https://pan.example.com/agreement.html"},
      {"https://other.example.com:8443", "https://other.example.com:8443/privacy.html",
       "https://other.example.com:8443/agreement.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host.value_or("(none)"));
    session.setServerHost(c.host);
    EXPECT_EQ(qk_privacyAgreementURL(session), c.privacy);
    EXPECT_EQ(qk_serviceAgreementURL(session), c.service);
  }
}

}  // namespace
