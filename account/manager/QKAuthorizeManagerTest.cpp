/*
 * Checks the path of an opened URL from its callback code, through the pending action, to the
 * delegate, with separate expectations for the private and public editions. Each test drives a
 * fresh manager through open() and reads the outcome from three places: the callback's code,
 * pending() and the recorder's list. Login state lives in process-wide objects, so the fixture
 * resets it before and after each test, and signIn() performs a real login through the edition's
 * service. Tests call notifyToHandleLaunchAction themselves after a change of login. The last test
 * covers how delivery actions are built, without the fixture.
 */
#include "account/manager/QKAuthorizeManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/manager/QKAuthorizeService.h"
#include "account/manager/QKLoginUserManager.h"
#include "account/session/QKLoginModel.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSURL.h"
#include "platform/ui/UIPasteboard.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionResponses.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"

namespace authorize_manager_test {

using qktest::RefEdition;
using Action = QKAuthorizeAction;
namespace fs = std::filesystem;

// What the open-in module was handed, as "<type> <url>".
class Recorder : public QKAuthorizeManagerDelegate {
 public:
  // Kept in order of arrival, so a test can check both how often and in which sequence actions
  // were handed over.
  std::vector<std::string> handed;
  void managerDidFinishedLaunchWithAction(QKAuthorizeManager&,
                                          const std::shared_ptr<Action>& action) override {
    // An action without a URL is recorded as its bare number, as with the guest request "4".
    handed.push_back(std::to_string(action->actionType) +
                     (action->openURL ? " " + action->openURL->absoluteString() : ""));
  }
};

class QKAuthorizeManagerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, because the lines below use the facade and login record it
    // provides.
    FacadeWireTest::SetUp();
    facade_->setSessionid(std::nullopt);
    login().isLogin.reset();
    users().currentLoginUserInfo.reset();
    users().setLoginState(QKLoginUserManager::kLoginStateNone);
    // A manager must exist before the next line, which asks it for the inbox path.
    renew();
    fs::create_directories(manager_->inboxPath());
  }

  // A manager with nothing pending.
  void renew() {
    // Built on the same process user that signIn() logs in, so the manager sees that login. The
    // recorder is shared by successive managers, and what it has collected survives a renewal.
    manager_ = std::make_unique<QKAuthorizeManager>(qktest::processUser());
    manager_->setDelegate(recorder_);
    manager_->setConfiguration({.wechatScheme = "wx123",
                                .dingTalkScheme = "dingoa1",
                                .weComScheme = "wwauth1",
                                .universalLinkPages = {"https://app.example/download"}});
  }

  void TearDown() override {
    // Queued work is run down first, so that a late completion cannot write login state after the
    // reset below.
    qktest::pumpUntilIdle();
    login().isLogin.reset();
    users().currentLoginUserInfo.reset();
    users().setLoginState(QKLoginUserManager::kLoginStateNone);
    FacadeWireTest::TearDown();
  }

  static QKLoginUserManager& users() { return QKLoginUserManager::manager(); }
  const qktest::RefAccount& demo() { return server().options().demo; }

  // The code the callback was told, none when it was not called; and what
  // the entry answered.
  struct Opened {
    std::optional<long> code;
    bool answered = false;
  };
  // Sends a URL through the edition's entry as if the app named by source had opened it. A refused
  // URL leaves code empty and answered false.
  Opened open(const std::string& url, const std::optional<std::string>& source = std::nullopt) {
    Opened opened;
    opened.answered = manager_->handleApplication(
        nullptr, platform::NSURL::URLWithString(url), source, platform::Value(),
        [&](long code, const std::shared_ptr<platform::NSURL>&) {
          opened.code = code;
          return true;
        });
    return opened;
  }
  // Uses the recorder's format, so the same text can be expected whether an action is still
  // waiting or already handed over.
  std::string pending() const {
    const auto& action = manager_->action();
    if (!action) return "none";
    return std::to_string(action->actionType) +
           (action->openURL ? " " + action->openURL->absoluteString() : "");
  }

  // Logs the demo account in over the wire with the service of the current edition, and returns
  // when the reply has been handled. A failed ASSERT here leaves only this helper, so the calling
  // test goes on.
  void signIn() {
    bool done = false;
    if (isPrivate()) {
      QKAuthorizeServiceVersionPrivate service(qktest::processUser());
      service.loginWithLoginKey(demo().user, demo().password, false, std::nullopt,
                                [&](bool success, const std::shared_ptr<SessionResponse>&) {
                                  EXPECT_TRUE(success);
                                  done = true;
                                });
    } else {
      QKAuthorizeServiceVersionPublic service(qktest::processUser());
      service.loginWithLoginKey(
          demo().user, demo().password, QKNetWork::kLoginTypeAccount,
          [&](bool success, const std::optional<std::string>&, const std::optional<std::string>&,
              long, const std::shared_ptr<SessionResponse>&) {
            EXPECT_TRUE(success);
            done = true;
          });
    }
    // The completions write to done by reference, so the wait has to end before this frame does.
    ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
    qktest::pumpUntilIdle();
  }

  std::string inboxFile(const std::string& name) const {
    // The name is joined without being normalised, so "../secret.db" reaches the manager with its
    // dots intact.
    return platform::NSURL::fileURLWithPath((fs::path(manager_->inboxPath()) / name).string())
        ->absoluteString();
  }

  std::unique_ptr<QKAuthorizeManager> manager_;
  // The manager holds its delegate weakly, so the fixture has to own the recorder; without this
  // pointer nothing would be recorded.
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

using QKAuthorizeManagerPrivateTest = QKAuthorizeManagerTest;
using QKAuthorizeManagerPublicTest = QKAuthorizeManagerTest;

// Before anyone is signed in: each URL's code for the callback and the
// action it leaves pending. A URL naming something outside the session's
// server or the inbox is refused.
TEST_P(QKAuthorizeManagerPrivateTest, OpenedURLsGiveTheirCodeAndPendingAction) {
  const std::string server = facade_->hostUrl().value_or("");
  struct Case {
    std::string url;
    std::optional<std::string> source;
    std::optional<long> code;
    std::string pending;
  };
  // The leading number in pending is the action type: 2 for a handed-over URL, 5 for a link file
  // reference. The refused rows step outside in different ways: another host, ".." written plainly
  // and percent-encoded, a file elsewhere on the disk, and the right server under ftp. That last
  // address is made by cutting the server's text after "//", so only the scheme differs.
  const Case cases[] = {
      {"wx123://oauth?code=1", "com.tencent.xin", QKAuthorizeManager::kOpenURLWechat, "none"},
      {"tencent1://qzapp", "com.tencent.mqq", QKAuthorizeManager::kOpenURLOutsideApp, "none"},
      {"vantorhalvex://open?linkFileReference=1", std::nullopt,
       QKAuthorizeManager::kOpenURLAppScheme, "5 vantorhalvex://open?linkFileReference=1"},
      {"vantorhalvex://open?linkFileReference=" + server + "/v/f/abc", std::nullopt,
       QKAuthorizeManager::kOpenURLAppScheme,
       "5 vantorhalvex://open?linkFileReference=" + server + "/v/f/abc"},
      {"vantorhalvex://open?linkFileReference=https://elsewhere.example/v/f/abc", std::nullopt,
       std::nullopt, "none"},
      {server + "/v/f/abc", std::nullopt, QKAuthorizeManager::kOpenURLHandedOver,
       "2 " + server + "/v/f/abc"},
      {inboxFile("report.pdf"), "com.other.app", QKAuthorizeManager::kOpenURLHandedOver,
       "2 " + inboxFile("report.pdf")},
      {"https://elsewhere.example/v/f/abc", std::nullopt, std::nullopt, "none"},
      {inboxFile("../secret.db"), "com.other.app", std::nullopt, "none"},
      {"file://" + manager_->inboxPath() + "/%2E%2E/secret.db", "com.other.app", std::nullopt,
       "none"},
      {"file:///etc/passwd", "com.other.app", std::nullopt, "none"},
      {"ftp://" + server.substr(server.find("//") + 2) + "/f", std::nullopt, std::nullopt, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // A fresh manager for each row, since an action left by the row before would otherwise show up
    // in a row that expects "none".
    renew();
    const Opened opened = open(c.url, c.source);
    EXPECT_EQ(opened.code, c.code);
    // No row here is taken by an outside app's helper, so a URL is answered exactly when the
    // callback got a code.
    EXPECT_EQ(opened.answered, c.code.has_value());
    EXPECT_EQ(pending(), c.pending);
  }
  // The recorder outlives the renewals, so this covers the whole table: nothing is handed over
  // while nobody is signed in.
  EXPECT_TRUE(recorder_->handed.empty());
}

TEST_P(QKAuthorizeManagerPrivateTest, APasteboardLinkOfTheServerIsClearedBeforeTheActionIsKept) {
  auto& pasteboard = platform::UIPasteboard::generalPasteboard();
  const std::string server = facade_->hostUrl().value_or("");
  // The link sits inside other text, because the manager searches for the server's address and
  // does not compare the whole string.
  pasteboard.setString("see " + server + "/v/f/xyz");
  EXPECT_EQ(open("vantorhalvex://open?linkFileReference=1").code,
            QKAuthorizeManager::kOpenURLAppScheme);
  EXPECT_EQ(pasteboard.string(), "");
  // The same path on another host must stay on the pasteboard.
  pasteboard.setString("https://other.example/v/f/xyz");
  (void)open("vantorhalvex://open?linkFileReference=2");
  EXPECT_EQ(pasteboard.string(), "https://other.example/v/f/xyz");
  // The second reference replaced the first, and nobody is signed in to receive it.
  EXPECT_EQ(pending(), "5 vantorhalvex://open?linkFileReference=2");
}

// Of two links before the login only the second is handed over, once; after
// a logout nothing is handed over any more.
TEST_P(QKAuthorizeManagerPrivateTest, APendingActionIsHandedOverOnceSomeoneSignsIn) {
  const std::string server = facade_->hostUrl().value_or("");
  (void)open(server + "/v/f/first");
  (void)open(server + "/v/f/second");
  // Without a login the notification must leave the link pending and must not use it up.
  manager_->notifyToHandleLaunchAction();
  EXPECT_TRUE(recorder_->handed.empty());
  signIn();
  manager_->notifyToHandleLaunchAction();
  // The second call finds no pending action, so the recorder still holds one entry.
  manager_->notifyToHandleLaunchAction();
  EXPECT_EQ(recorder_->handed, std::vector<std::string>{"2 " + server + "/v/f/second"});
  EXPECT_EQ(pending(), "none");
  // Signed in, a new link goes over at once.
  (void)open(server + "/v/f/third");
  // No notification is made by the test here: handleLaunchAction itself passes the link on when
  // the login record says "1".
  EXPECT_EQ(recorder_->handed.size(), 2u);

  // Changes only the login record, which is the value the private edition tests before handing
  // anything over.
  login().isLogin = "0";
  (void)open(server + "/v/f/after-logout");
  manager_->notifyToHandleLaunchAction();
  EXPECT_EQ(recorder_->handed.size(), 2u);
  // The link is kept and not discarded, so a later login could still receive it.
  EXPECT_EQ(pending(), "2 " + server + "/v/f/after-logout");
}

TEST_P(QKAuthorizeManagerPublicTest, OpenedURLsGiveTheirCodeAndPendingAction) {
  const std::string server = facade_->hostUrl().value_or("");
  // Everything after the first "?" is the shared address with its own parameters. The action keeps
  // that address without them and stores the parameters as separate fields.
  const std::string share =
      "vantorhalvex://open?https://links.example/l/abc?sharePerson=Ann%20Lee&linkToken=t1";
  struct Case {
    std::string url;
    std::optional<std::string> source;
    std::optional<long> code;
    std::string pending;
  };
  // The bare open URL gets a code although it yields no action. The last row has a configured
  // scheme but the wrong calling app, so it falls through to the address check and is refused
  // there.
  const Case cases[] = {
      {"wx123://oauth?code=1", "com.tencent.xin", QKAuthorizeManager::kOpenURLWechat, "none"},
      {share, std::nullopt, QKAuthorizeManager::kOpenURLAppScheme, "3 https://links.example/l/abc"},
      {"vantorhalvex://open", std::nullopt, QKAuthorizeManager::kOpenURLAppScheme, "none"},
      {"dingoa1://auth?code=1", "com.laiwang.DingTalk", QKAuthorizeManager::kOpenURLOutsideApp,
       "none"},
      {"wwauth1://auth?code=1", "com.tencent.ww", QKAuthorizeManager::kOpenURLOutsideApp, "none"},
      {server + "/v/f/abc", std::nullopt, QKAuthorizeManager::kOpenURLHandedOver,
       "2 " + server + "/v/f/abc"},
      {"dingoa1://auth?code=1", "com.other.app", std::nullopt, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    renew();
    const Opened opened = open(c.url, c.source);
    EXPECT_EQ(opened.code, c.code);
    EXPECT_EQ(pending(), c.pending);
  }
  renew();
  (void)open(share);
  // An ASSERT, because the lines below dereference the action.
  ASSERT_TRUE(manager_->action());
  // The escaped space of Ann%20Lee must arrive decoded.
  EXPECT_EQ(manager_->action()->sharePerson, "Ann Lee");
  EXPECT_EQ(manager_->action()->linkToken, "t1");
  // A parameter missing from the link stays unset and does not become an empty string.
  EXPECT_EQ(manager_->action()->linkFilePassword, std::nullopt);
}

// A share link waits for a guest login it asks for; a handed-over file waits
// for a user.
TEST_P(QKAuthorizeManagerPublicTest, AShareLinkAsksForAGuestAndAFileWaitsForAUser) {
  const std::string share = "vantorhalvex://open?https://links.example/l/abc?linkToken=t1";
  (void)open(share);
  // Opening the link alone does not ask for a guest; that takes a notification.
  EXPECT_TRUE(recorder_->handed.empty());
  // The login screen asks for it.
  manager_->notifyToHandleLaunchAction();
  EXPECT_EQ(recorder_->handed, std::vector<std::string>{"4"});
  // The guest request must leave the share link waiting, or there would be nothing to open after
  // the guest login.
  EXPECT_EQ(pending(), "3 https://links.example/l/abc");
  users().handleGuestLoginInfo();
  manager_->notifyToHandleLaunchAction();
  // After the guest login the waiting link follows the request, in that order.
  EXPECT_EQ(recorder_->handed, (std::vector<std::string>{"4", "3 https://links.example/l/abc"}));

  // Back to signed out for the second half, which shows that a file does not trigger a guest
  // request.
  users().currentLoginUserInfo.reset();
  users().setLoginState(QKLoginUserManager::kLoginStateNone);
  recorder_->handed.clear();
  const std::string file = inboxFile("notes.txt");
  (void)open(file, "com.other.app");
  manager_->notifyToHandleLaunchAction();
  EXPECT_TRUE(recorder_->handed.empty());
  signIn();
  manager_->notifyToHandleLaunchAction();
  manager_->notifyToHandleLaunchAction();
  // Two notifications after the login still give one entry.
  EXPECT_EQ(recorder_->handed, std::vector<std::string>{"2 " + file});
}

TEST(QKAuthorizeActionTest, AShareLinkActionNeedsALinkPageWithParameters) {
  const std::vector<std::string> pages = {"https://app.example/download"};
  struct Case {
    const char* url;
    const char* openURL;  // none: no action
  };
  const Case cases[] = {
      {"vantorhalvex://open?https://l.example/p?linkToken=t", "https://l.example/p"},
      {"vantorhalvex://open?https://l.example/p", nullptr},
      {"vantorhalvex://open?not-a-web-address", nullptr},
      {"vantorhalvex://open", nullptr},
      {"https://app.example/download?https://l.example/p?sharePerson=a", "https://l.example/p"},
      {"https://app.example/download?not-a-web-address", nullptr},
      {"https://other.example/page?https://l.example/p?sharePerson=a", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto action = Action::deliveryActionWithURL(platform::NSURL::URLWithString(c.url), pages);
    // Ends the test on a mismatch, so the checks below run only with an action and an expected
    // address.
    ASSERT_EQ(action != nullptr, c.openURL != nullptr);
    if (!action) continue;
    EXPECT_EQ(action->actionType, Action::kActionDelivery);
    EXPECT_FALSE(action->needUserLogin());
    EXPECT_EQ(action->openURL->absoluteString(), c.openURL);
  }
  EXPECT_EQ(Action::deliveryActionWithURL(nullptr, pages), nullptr);
}

// Each suite runs under one edition only, since the two expect different codes and actions for the
// same kind of URL.
INSTANTIATE_TEST_SUITE_P(Private,
                         QKAuthorizeManagerPrivateTest,
                         ::testing::Values(RefEdition::Private),
                         qktest::editionTestName);
INSTANTIATE_TEST_SUITE_P(Public,
                         QKAuthorizeManagerPublicTest,
                         ::testing::Values(RefEdition::Public),
                         qktest::editionTestName);

}  // namespace authorize_manager_test
