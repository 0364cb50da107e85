/*
 * Signs in through the QKNetWork facade against a reference server, once per edition, and checks
 * both what each completion block reports and what the login leaves in the facade, the login
 * record, the user defaults, the keychain and the user table. Much of that state belongs to
 * process-wide singletons, so the fixture puts it back to a known start before each test, and the
 * large table test does so again before each row. Logins answer asynchronously: a test starts one,
 * pumps the run loop until the block has run, then pumps until idle before it reads any state.
 * Blocking calls go to a worker thread while the main thread keeps pumping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "account/session/QKUserSecurityManager.h"
#include "account/session/QKUserSession.h"
#include "app/config/QKConfig.h"
#include "app/config/QKConfigInfoModel.h"
#include "app/config/settings/QKSettingsStore.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/net/NSURLSession.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionItems.h"
#include "server/requests/QKSessionResponses.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDBSecrets.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "transport/QKHttpClient.h"
#include "transport/QKPasswordHelper.h"

// A namespace of its own: the folder's tests are compiled together.
namespace login_test {

using nlohmann::json;
using qktest::RefEdition;
using qktest::RefFault;
using Body = RefFault::Body;

// The password the reference server accepts for "demo". The state helpers compare against this
// constant, so "typed" and "verifier" in an expected state mean this value, whatever a flow really
// sent.
constexpr const char* kPassword = "demo-password";

// What the entry's block said.
struct EntryAnswer {
  // The waits poll this flag. The block assigns the whole struct in one go, so once it is true the
  // other members hold the block's arguments.
  bool called = false;
  bool success = false;
  std::optional<std::string> loginKey;
  std::optional<std::string> password;
  // A type that no test passes, so a block that never ran cannot look as if it had echoed the
  // right one.
  long loginType = -100;
  std::shared_ptr<SessionResponse> response;

  // Tells three outcomes apart: "" when there is no response or no error in it, "?" when an error
  // came without a code, otherwise the code itself. An error without a code therefore never reads
  // as success.
  std::string errorCode() const {
    if (!response || !response->errorInfo) return "";
    return response->errorInfo->code.value_or("?");
  }
};

// Stores a login as the preferences keep it; a role makes it one both
// editions sign in with again.
void storeSettings(const QKNetWork::LoginSettings& settings) {
  // The setters here run unconditionally, the password's excepted, so a field left out of the
  // braces overwrites what an earlier call stored with its default. storeSettings({}) relies on
  // this to switch the enterprise login off again.
  QKSettingsStore::shared().setLoginUserName(settings.loginUserName);
  // The keychain's password stays unless one is given.
  if (!settings.loginUserPassword.empty()) {
    QKSettingsStore::shared().setPlainLoginUserPassword(settings.loginUserPassword);
  }
  QKSettingsStore::shared().setLoginType(settings.loginType);
  QKSettingsStore::shared().setLoginUserRole(
      settings.canAutoLogin ? std::optional<std::string>("user") : std::nullopt);
  QKSettingsStore::shared().setSettingEnterpriseAuthenticated(settings.enterpriseAuthenticated);
  QKSettingsStore::shared().setSettingEnterpriseCode(settings.enterpriseCode);
  QKSettingsStore::shared().setSettingEnterpriseAuthenticateServerAddress(
      settings.enterpriseAuthenticateServerAddress);
}

// The fixture of the login tests, run once per edition through GetParam(). The base fixture
// supplies the server, the facade and an open session; this class adds the reset of the stored
// login state and the helpers that run a login and describe what it left.
class QKNetWorkLoginTest : public qktest::FacadeWireTest {
 protected:
  // The base goes first, because resetState() needs its server, facade and session. The two ids
  // are copied before resetState() too, as that function puts exactly these back into the facade.
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::clearStandardPreferences();
    // Fewer iterations make each verifier cheaper to compute, and these tests make and check many.
    // The setting is static and outlives the fixture, so TearDown puts the regular count back.
    QKDBSecrets::setVerifierIterationsForTesting(1000);
    // The initialiser of a function-local static runs once, so the tables are made by the first
    // test of the process and reused by the later ones. That is why resetState() deletes rows and
    // does not rebuild tables.
    static const bool tablesMade = [] {
      QKDBHelper::createAllTablesVersionPublic(QKDBHelper::sharedDBHelper().get());
      return true;
    }();
    (void)tablesMade;
    oldSession_ = session_.id;
    oldCsrf_ = session_.csrf;
    resetState();
  }

  // Before each case: the fixture's session, nothing stored, nothing signed in.
  void resetState() {
    // Runs first so that callbacks still queued from the previous case finish now; otherwise they
    // could write into the state that the next lines clear.
    qktest::pumpUntilIdle();
    server().clearFaults();
    server().setState("need_auth_users", json::array());
    server().setState("captcha_users", json::array());
    qktest::clearStandardPreferences();
    (void)QKDBHelper::sharedDBHelper()->insertOrUedateTableData("delete from UserLoginInfo", {});
    // Both keychain entries go, because the expected states tell "offline=set" from
    // "offline=none", and an entry left by an earlier login would read as one made by the case
    // under test.
    for (const char* item : {QKSessionItems::kSessionID, QKSessionItems::kOfflineSessionID}) {
      QKSessionItems::write(item, std::nullopt);
    }
    // A case may have closed the session at the server, as the reconnection row with an error
    // does. A new one is opened then and its id remembered, so "old" in an expected state means
    // the session that this case started with.
    if (!server().session(oldSession_)) {
      const qktest::RefSession reopened = server().openSession("demo");
      oldSession_ = reopened.id;
      oldCsrf_ = reopened.csrf;
    }
    // The enterprise rows leave the facade pointing at another server. Without this the next row
    // would sign in there, while its faults and state were set on server().
    facade_->setHostUrl(server().baseURL());
    facade_->setFileHostUrl(server().baseURL());
    facade_->setSessionid(oldSession_);
    QKNetWork::shardstance()->session().setCsrfString(oldCsrf_);
    // The legacy session gets the same id as the facade, so that a case starts with the two in
    // step and a later difference was made by the login itself.
    QKUserSession::shareUserSession().setSessionid(oldSession_);
    // Forgets a sign-in tip taken by an earlier login, which would otherwise show up as " tip" in
    // the state of a case that expects none.
    QKUserSecurityManager::manager().reset();
    resetLoginRecord();
    storeSettings({});
    // storeSettings() does not touch the stored user id, so it is removed separately.
    QKSettingsStore::shared().removeLoginUserId();
  }

  // Undoes this class's own changes while the base's server and facade still exist, then lets the
  // base take them down. Pumping first gives callbacks that still refer to them their chance to
  // run.
  void TearDown() override {
    qktest::pumpUntilIdle();
    QKDBSecrets::setVerifierIterationsForTesting(QKDBSecrets::kVerifierIterations);
    resetLoginRecord();
    qktest::clearStandardPreferences();
    FacadeWireTest::TearDown();
  }

  // The record is one object for the whole process. Emptying its fields, not just marking it
  // logged out, lets a test tell "never written" (unset, shown as "-") from "written as logged
  // out" ("0").
  static void resetLoginRecord() {
    QKLoginModel& record = QKLoginModel::shardStance();
    // A braced list in a range-for needs one pointer type for all its entries, so a field of
    // another type has to be reset on a line of its own.
    for (auto* field : {&record.sessionId, &record.passWord, &record.userId, &record.createrName,
                        &record.isLogin, &record.size, &record.quota, &record.role,
                        &record.photoColor, &record.accountId}) {
      field->reset();
    }
    record.userName.reset();
    for (auto* flag : {&record.openFTS, &record.canPreviewVideoOnline, &record.canPreviewCADView,
                       &record.openAV, &record.openDLPAi, &record.extractPkg,
                       &record.disable_personal_space, &record.localEditSwitch,
                       &record.docsLimitEnable}) {
      *flag = false;
    }
  }

  // Runs one asynchronous login to its end and returns what its block said. The block writes into
  // the local answer by reference, so the function has to wait for it before it returns.
  EntryAnswer login(const std::optional<std::string>& key,
                    const std::optional<std::string>& password,
                    long type,
                    bool autoLogin = false) {
    EntryAnswer answer;
    facade_->loginWithLoginKey(key, password, type, autoLogin,
                               [&](bool success, const std::optional<std::string>& loginKey,
                                   const std::optional<std::string>& pass, long loginType,
                                   const std::shared_ptr<SessionResponse>& response) {
                                 answer = {true, success, loginKey, pass, loginType, response};
                               });
    // EXPECT and not ASSERT, since gtest's ASSERT macros can only be used in functions returning
    // void. After a timeout the caller gets the default answer, whose called is false.
    EXPECT_TRUE(qktest::pumpUntil([&] { return answer.called; }));
    // The block may run before the work a login started has ended. Pumping until idle lets that
    // settle, so that callers read the final state.
    qktest::pumpUntilIdle();
    return answer;
  }

  // The requests a login starts without waiting have reached the server.
  static constexpr const char* kBackgroundPaths[] = {"/v2/region/get", "/v2/account/info/get",
                                                     "/v2/config/get"};
  // Compares the whole path, so a request to a longer path under one of these counts as the test's
  // own.
  static bool isBackgroundRequest(const std::string& path) {
    for (const char* background : kBackgroundPaths) {
      if (path == background) return true;
    }
    return false;
  }
  // Waits until each of the background paths has been requested at least once. It does not clear
  // the server's log, so requests recorded earlier in the test count as well, and it is of use
  // only after a login that starts these requests; after a refused one it would wait in vain.
  void settleBackgroundRequests() {
    EXPECT_TRUE(qktest::pumpUntil([&] {
      for (const char* path : kBackgroundPaths) {
        if (server().requestsTo(path).empty()) return false;
      }
      return true;
    }));
    qktest::pumpUntilIdle();
  }

  // The user's row: its password column, none without one.
  static std::optional<std::string> rowPassword(const std::string& userId) {
    // The user id is bound to the placeholder and one column is read. A failed query and a missing
    // row both give nullopt, so callers see "no row" in either case.
    auto rows = QKDBHelper::sharedDBHelper()->selectTable(
        "select password from UserLoginInfo where userid = ?", 1, {userId});
    if (!rows || rows->empty()) return std::nullopt;
    return (*rows)[0][0];
  }
  static long rowCount() {
    auto rows = QKDBHelper::sharedDBHelper()->selectTable("select userid from UserLoginInfo", 1, {});
    // A failed query gives -1, so that it cannot pass for an empty table.
    return rows ? static_cast<long>(rows->size()) : -1;
  }

  // Where the session stands, in one line the cases compare.
  std::string sessionState() {
    const QKLoginModel& record = QKLoginModel::shardStance();
    auto text = [](const std::optional<std::string>& value) { return value.value_or("-"); };
    // "old" is tested before the server is asked, because the server normally knows the fixture's
    // session too and would make it read as "new". "unknown" is left for an id that the server
    // does not hold.
    std::string facadeSession = !facade_->sessionid()           ? "none"
                                : *facade_->sessionid() == oldSession_ ? "old"
                                : server().session(*facade_->sessionid()) ? "new"
                                                                          : "unknown";
    const auto offline = QKSessionItems::read(QKSessionItems::kOfflineSessionID);
    const auto row = rowPassword(server().options().demo.userId);
    // The column holds a verifier and not the password, so it can be checked only by running
    // verifyPassword on it, not by comparing text.
    std::string rowState = !row ? "none"
                           : QKDBSecrets::verifyPassword(kPassword, *row) ? "verifier"
                                                                          : "other";
    return "facade=" + facadeSession + " isLogin=" + text(record.isLogin) +
           " userId=" + text(record.userId) + " role=" + text(record.role) +
           " KUserRole=" + text(QKUserDefaults::qk_stringForKey(QKNetWork::kUserRoleKey)) +
           " kLastUserId=" + text(QKUserDefaults::qk_stringForKey(QKNetWork::kLastUserIdKey)) +
           " row=" + rowState + " offline=" + (offline ? "set" : "none");
  }

  std::string oldSession_;
  std::string oldCsrf_;
};

// The kinds of answer a login meets, where they apply to it.
enum class Reply {
  // success and error are produced by the flow itself through what it sends, such as a right or a
  // wrong password. The kinds after them are prepared at the server by the table's loop before the
  // flow runs.
  success,
  error,
  secondFactor,
  captcha,
  userInfoFails,
  userInfoUnreadable,
  configFails,
  dropped
};

const char* replyName(Reply reply) {
  // Without a default label a compiler can warn when an enumerator is added but not named here.
  // The return after the switch covers a value outside the enumeration.
  switch (reply) {
    case Reply::success:
      return "success";
    case Reply::error:
      return "error";
    case Reply::secondFactor:
      return "second factor needed";
    case Reply::captcha:
      return "captcha";
    case Reply::userInfoFails:
      return "user information fails";
    case Reply::userInfoUnreadable:
      return "user information unreadable";
    case Reply::configFails:
      return "personal configuration fails";
    case Reply::dropped:
      return "connection dropped";
  }
  return "";
}

// Every login, against every answer that applies to it: what its block says
// and what it leaves written in the facade, the login record, the user
// defaults, the keychain and the user's row.
TEST_P(QKNetWorkLoginTest, EveryLoginEndsInTheRightStateForEveryReply) {
  // The test has three parts: flows knows how to run each login, the State objects describe what
  // may be left behind, and table joins a flow, a reply and the expected result. The loop at the
  // end resets everything, prepares the reply, runs the flow and compares two strings, so a new
  // case usually needs just a new row.
  const bool privateEdition = GetParam() == RefEdition::Private;
  const std::string mobile = "13800000000";
  const std::string smsCode = "246810";
  // An enterprise's own login server, over checked https: for the enterprise
  // login the facade's host is that server.
  qktest::RefServer::Options tlsOptions;
  tlsOptions.edition = GetParam();
  tlsOptions.tls = true;
  // A second server with state and faults of its own, so the loop has to clear its faults
  // separately from those of server().
  qktest::RefServer enterprise(tlsOptions);
  ASSERT_TRUE(enterprise.start());
  // The trust setting is process-wide and is needed for the https handshake with the enterprise
  // server. It stays for the whole test and is taken back after the loop.
  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
      enterprise.certificateFile());

  struct Outcome {
    // The common result of flows whose blocks have different signatures: whether it succeeded and
    // the error code, empty when there was no error.
    bool success = false;
    std::string error;
  };
  // Runs a flow through the general login entry and checks on the way that its arguments are
  // echoed unchanged, whether the login succeeded or not.
  auto entry = [this](const std::optional<std::string>& key,
                      const std::optional<std::string>& password, long type) {
    EntryAnswer answer = login(key, password, type);
    // What the caller passed comes back, for it to store or retry with.
    EXPECT_EQ(answer.loginKey, key);
    EXPECT_EQ(answer.password, password);
    EXPECT_EQ(answer.loginType, type);
    return Outcome{answer.success, answer.errorCode()};
  };
  // Gives the result of the private flows, whose blocks hand over the error directly, the same
  // form as errorCode() does: "?" for an error without a code.
  auto flagged = [](bool success, const std::shared_ptr<ErrorInfo>& error) {
    return Outcome{success, error ? error->code.value_or("?") : ""};
  };
  using Run = std::function<Outcome(Reply)>;
  struct Flow {
    // Must return only once its login has ended, because the loop reads the state straight
    // afterwards.
    Run run;
    // Such a flow is skipped when the test runs for the public edition.
    bool privateOnly = false;
    // Makes the enterprise server the target: the facade's host is set to it, the reply is
    // prepared there, and the demo user's row is looked up by that server's user id.
    bool onEnterprise = false;
    // Where a dropped connection is tried.
    const char* loginPath = "";
  };
  // The names are the link to the table, which finds its flow with at(); a row with a name missing
  // here ends in an exception. The lambdas capture the test's locals by reference and must not
  // outlive them.
  const std::map<std::string, Flow> flows = {
      {"account",
       {.run = [&](Reply r) { return entry("demo", r == Reply::error ? "wrong" : kPassword, 0); },
        .loginPath = "/v2/user/login_new"}},
      {"SMS code",
       {.run =
            [&](Reply r) {
              // The server maps the number to "demo", so the login key is a phone number while the
              // state expected afterwards is that of the demo user.
              server().setState("mobiles", {{mobile, "demo"}});
              server().setState("codes", {{mobile, smsCode}});
              return entry(mobile, r == Reply::error ? "000000" : smsCode, 1);
            }}},
      {"enterprise",
       {.run =
            [&](Reply r) {
              // The settings are stored inside the run because resetState() has just stored empty
              // ones. No password is given here, so the keychain keeps the "earlier" one that the
              // expected state names.
              storeSettings({.enterpriseAuthenticated = true,
                             .enterpriseAuthenticateServerAddress = enterprise.baseURL()});
              return entry("demo", r == Reply::error ? "wrong" : kPassword, 2);
            },
        .onEnterprise = true}},
      {"second code",
       {.run =
            [&](Reply r) {
              // Only the stored code decides this flow: "246810" matches and signs in, while
              // "000000" is answered with "invalid verify code".
              server().setState("sms_code", smsCode);
              return entry("demo", r == Reply::error ? "000000" : smsCode, 3);
            }}},
      {"guest", {.run = [&](Reply) { return entry("guest", std::nullopt, 5); }}},
      {"offline",
       {.run =
            [&](Reply r) {
              // The last user signed in here before, then the network went.
              if (!login("demo", kPassword, 0).success) return Outcome{false, "no earlier login"};
              // The earlier login's requests have to be over before the record is emptied and the
              // network goes; a late answer could otherwise change the state that the offline
              // login starts from.
              settleBackgroundRequests();
              resetLoginRecord();
              facade_->setSessionid(std::nullopt);
              QKUserSession::shareUserSession().setSessionid(std::nullopt);
              setOnline(false);
              Outcome outcome = entry("demo", r == Reply::error ? "wrong" : kPassword, 6);
              // The network comes back before the outcome is returned, since the rows that follow
              // need the server.
              setOnline(true);
              return outcome;
            }}},
      {"reconnection",
       {.run =
            [&](Reply r) {
              // The error here is a session the server has ended. The login still sends the stored
              // id and is answered with "Invalid session"; the next resetState() opens a session
              // again.
              if (r == Reply::error) server().closeSession(oldSession_);
              return entry("demo", kPassword, 7);
            }}},
      {"single sign-on",
       {.run =
            [&](Reply r) {
              // The page's login set the session's CSRF cookie.
              const qktest::RefSession page = server().openSession("demo");
              QKNetWork::shardstance()->session().setCsrfString(page.csrf);
              return entry(r == Reply::error ? "no-such-session" : page.id, std::nullopt, 8);
            }}},
      {"private password",
       {.run =
            [&](Reply r) {
              // This entry has its own block signature, so it does not go through login() and has
              // to do the same waiting itself: until the block ran, then until idle.
              Outcome outcome;
              bool called = false;
              facade_->loginWithUserName("demo", r == Reply::error ? "wrong" : kPassword, false, "",
                                         [&](bool success, const std::shared_ptr<ErrorInfo>& error,
                                             const std::shared_ptr<SessionResponse>&) {
                                           called = true;
                                           outcome = flagged(success, error);
                                         });
              EXPECT_TRUE(qktest::pumpUntil([&] { return called; }));
              qktest::pumpUntilIdle();
              return outcome;
            },
        .privateOnly = true,
        .loginPath = "/v2/user/login"}},
      {"private session resume",
       {.run =
            [&](Reply r) {
              if (r == Reply::error) server().closeSession(oldSession_);
              std::shared_ptr<SessionResponse> reply;
              bool called = false;
              facade_->LoginWithSessionId(oldSession_,
                                          [&](const std::shared_ptr<SessionResponse>& got) {
                                            called = true;
                                            reply = got;
                                          });
              EXPECT_TRUE(qktest::pumpUntil([&] { return called; }));
              qktest::pumpUntilIdle();
              // A missing reply counts as a failure without an error and so reads as a plain "NO".
              // Success takes both a reply and no error in it.
              return flagged(reply && !reply->errorInfo, reply ? reply->errorInfo : nullptr);
            },
        .privateOnly = true}},
  };

  // What a case leaves. The facade's session: none, the fixture's "old" one,
  // a "new" one the server knows, or "unknown"; whether the legacy session
  // follows it; the login record (its password "typed" when it is the one
  // typed); the user defaults "KUserRole" and "kLastUserId"; the user's row
  // (none, without a verifier, the typed password's verifier, another); the
  // keychain's password (the stored user's "earlier" one, the "typed" one,
  // none) and offline session; whether the security tip was taken.
  struct State {
    // The defaults are what a successful login by code leaves, so State{} itself is an expected
    // state. The states below are written as differences from it or from each other; changing a
    // default here changes the expectation of many rows at once.
    std::string facade = "new";
    bool legacyFollows = true;
    // The facade's user.
    std::string user = "10001";
    std::string isLogin = "1";
    // The record's session: the facade's ("same"), none, another.
    std::string recordSession = "same";
    std::string userId = "10001";
    std::string role = "user";
    std::string pass = "-";
    std::string userRole = "user";
    std::string lastUserId = "10001";
    // The private edition's stored account name.
    std::string storedName = "-";
    std::string row = "empty";
    // The loop stores "earlier-password" before each row. "earlier" therefore means that the login
    // left the keychain's password alone; among the states below only the private password login
    // expects "typed".
    std::string password = "earlier";
    std::string offline = "set";
    bool tip = false;

    // Comparing one line of text makes a failed row show the whole state at once. The legacy
    // session and the tip appear only when they depart from the usual, which keeps the other lines
    // short.
    std::string text() const {
      return "facade=" + facade + (legacyFollows ? "" : " legacy=differs") + " user=" + user +
             " isLogin=" + isLogin + " session=" + recordSession + " userId=" + userId +
             " role=" + role + " pass=" + pass + " KUserRole=" + userRole +
             " kLastUserId=" + lastUserId + " username=" + storedName + " row=" + row +
             " password=" + password + " offline=" + offline + (tip ? " tip" : "");
    }
  };
  // Reads the state back into the same struct the expectations use, so both sides are printed by
  // the same text(). The target is a parameter because the session and the demo user's row have to
  // be looked up with the server that the flow signed in to.
  auto written = [this](qktest::RefServer& target) {
    const QKLoginModel& record = QKLoginModel::shardStance();
    auto text = [](const std::optional<std::string>& value) { return value.value_or("-"); };
    const std::optional<std::string> session = facade_->sessionid();
    const auto row = rowPassword(target.options().demo.userId);
    const std::optional<std::string> password = QKNetWork::loginUserPassword();
    State state;
    // The order matters: the fixture's session is usually known to the server as well, so it has
    // to be recognised as "old" before the server is asked.
    state.facade = !session                   ? "none"
                   : *session == oldSession_  ? "old"
                   : target.session(*session) ? "new"
                                              : "unknown";
    // Two optionals are compared, so having no session on both sides counts as following, as it
    // should after a login was rolled back.
    state.legacyFollows = QKUserSession::shareUserSession().sessionid() == session;
    state.user = text(facade_->userid());
    state.storedName = text(QKUserDefaults::qk_stringForKey(QKNetWork::kUserNameDefaultsKey));
    state.isLogin = text(record.isLogin);
    // An unset record session reads "-" even when the facade has none either; "same" is kept for a
    // record that really names the facade's session.
    state.recordSession = !record.sessionId ? "-" : record.sessionId == session ? "same" : "other";
    state.userId = text(record.userId);
    state.role = text(record.role);
    // An unset password never equals the constant and falls through to "-". Any other value is
    // printed as it is, which shows in a failure what was stored.
    state.pass = record.passWord == kPassword ? "typed" : text(record.passWord);
    state.userRole = text(QKUserDefaults::qk_stringForKey(QKNetWork::kUserRoleKey));
    state.lastUserId = text(QKUserDefaults::qk_stringForKey(QKNetWork::kLastUserIdKey));
    // A login without a password leaves the text "(null)" in the column, as the guest test checks,
    // so that text and an empty column both read "empty". They are sorted out before
    // verifyPassword is asked about anything else.
    state.row = !row                                           ? "none"
                : *row == "(null)" || row->empty()             ? "empty"
                : QKDBSecrets::verifyPassword(kPassword, *row) ? "verifier"
                                                               : "other";
    state.password = !password                         ? "none"
                     : *password == "earlier-password" ? "earlier"
                     : *password == kPassword          ? "typed"
                                                       : "other";
    state.offline = QKSessionItems::read(QKSessionItems::kOfflineSessionID) ? "set" : "none";
    state.tip = QKUserSecurityManager::manager().loginAtOtherPlace();
    return state.text();
  };

  // A login refused before it took anything: the fixture's session is still there and the record
  // was never written. The keychain's password stays "earlier" by default, since that is what the
  // loop stored.
  const State untouched{.facade = "old",
                        .user = "-",
                        .isLogin = "-",
                        .recordSession = "-",
                        .userId = "-",
                        .role = "-",
                        .userRole = "-",
                        .lastUserId = "-",
                        .row = "none",
                        .offline = "none"};
  // The server accepted the login but its user could not be read. The session is gone from the
  // facade and isLogin is "0" and not "-", which tells a login taken back from one that never
  // began.
  State rolledBack = untouched;
  rolledBack.facade = "none";
  rolledBack.isLogin = "0";
  const State withPassword{.pass = "typed", .row = "verifier"};
  // When the personal configuration fails the login still succeeds; the one difference expected is
  // that kLastUserId is not written.
  State withoutConfiguration = withPassword;
  withoutConfiguration.lastUserId = "-";
  State codeWithoutConfiguration;
  codeWithoutConfiguration.lastUserId = "-";
  // The enterprise login is an account login whose role is "ent", in the record and in the user
  // defaults alike.
  State enterpriseRole = withPassword;
  enterpriseRole.role = enterpriseRole.userRole = "ent";
  State enterpriseWithoutConfiguration = enterpriseRole;
  enterpriseWithoutConfiguration.lastUserId = "-";
  // Built from untouched because a guest has no session, no role and no offline entry. Its row
  // stays "none" although a guest login writes one: that row is kept under the device's id, while
  // written() looks up the demo user's.
  State guest = untouched;
  guest.facade = "none";
  guest.isLogin = "1";
  guest.user = guest.userId = QKUtil::UUIDOfCurrentDevice();
  // Offline as the last user: their session for later, not marked signed in.
  State offline{.isLogin = "-", .recordSession = "-", .row = "verifier"};
  // What the earlier login of the offline case left stays.
  State offlineRefused = offline;
  // The wrong password restores neither the session nor the record. The facade's user, the user
  // defaults, the row and the offline session come from the online login that the flow made first
  // and stay.
  offlineRefused.facade = "none";
  offlineRefused.userId = offlineRefused.role = "-";
  // A reconnection confirms the session already held, so the id stays "old". The password passed
  // along still reaches the record and the row.
  State reconnected = withPassword;
  reconnected.facade = "old";
  reconnected.offline = "none";
  State reconnectedWithoutConfiguration = reconnected;
  reconnectedWithoutConfiguration.lastUserId = "-";
  State signOn{.offline = "none"};
  State signOnWithoutConfiguration = signOn;
  signOnWithoutConfiguration.lastUserId = "-";
  // Unlike rolledBack this leaves isLogin unset: the session is dropped, but the record was never
  // marked either way.
  State signOnRefused = untouched;
  signOnRefused.facade = "none";
  // The private edition keeps the account under its own keys.
  const State privateSignedIn{.pass = "typed",
                              .userRole = "-",
                              .lastUserId = "-",
                              .storedName = "demo",
                              .row = "verifier",
                              .password = "typed",
                              .offline = "none",
                              .tip = true};
  // Named as the reply's user is.
  State resumed{
      .facade = "old", .userRole = "-", .lastUserId = "-", .storedName = "Demo", .offline = "none"};
  // A refused resume likewise ends with no session and an untouched record.
  State resumeRefused = untouched;
  resumeRefused.facade = "none";

  struct Expected {
    // Must match a key of flows exactly.
    const char* flow;
    Reply reply;
    const char* said;  // "YES", "NO" or "NO <code>"
    State state;
  };
  // Kept in a named string because failed and the table's rows only point into its characters; it
  // has to live until the loop has ended.
  const std::string serviceError = std::string("NO ") + qktest::kRefServiceErrorCode;
  const char* failed = serviceError.c_str();
  const std::vector<Expected> table = {
      {"account", Reply::success, "YES", withPassword},
      {"account", Reply::error, "NO login failed", untouched},
      // The second factor's screen comes next; nothing is signed in yet.
      {"account", Reply::secondFactor, "YES", untouched},
      {"account", Reply::captcha, "NO captcha required", untouched},
      {"account", Reply::userInfoFails, failed, rolledBack},
      {"account", Reply::userInfoUnreadable, "NO 1001", rolledBack},
      {"account", Reply::configFails, "YES", withoutConfiguration},
      {"account", Reply::dropped, "NO -1005", untouched},
      // The code is good once: no password of the row or the record.
      {"SMS code", Reply::success, "YES", State{}},
      {"SMS code", Reply::error, "NO invalid verify code", untouched},
      {"SMS code", Reply::secondFactor, "YES", untouched},
      {"SMS code", Reply::userInfoFails, failed, rolledBack},
      {"SMS code", Reply::configFails, "YES", codeWithoutConfiguration},
      {"enterprise", Reply::success, "YES", enterpriseRole},
      {"enterprise", Reply::error, "NO login failed", untouched},
      {"enterprise", Reply::configFails, "YES", enterpriseWithoutConfiguration},
      {"second code", Reply::success, "YES", State{}},
      {"second code", Reply::error, "NO invalid verify code", untouched},
      {"second code", Reply::userInfoFails, failed, rolledBack},
      {"second code", Reply::configFails, "YES", codeWithoutConfiguration},
      {"guest", Reply::success, "YES", guest},
      {"offline", Reply::success, "YES", offline},
      {"offline", Reply::error, "NO", offlineRefused},
      {"reconnection", Reply::success, "YES", reconnected},
      {"reconnection", Reply::error, "NO Invalid session", untouched},
      {"reconnection", Reply::configFails, "YES", reconnectedWithoutConfiguration},
      {"single sign-on", Reply::success, "YES", signOn},
      {"single sign-on", Reply::error, "NO Invalid session", signOnRefused},
      {"single sign-on", Reply::configFails, "YES", signOnWithoutConfiguration},
      {"private password", Reply::success, "YES", privateSignedIn},
      {"private password", Reply::error, "NO login failed", untouched},
      {"private password", Reply::captcha, "NO", untouched},
      {"private password", Reply::userInfoFails, failed, rolledBack},
      {"private password", Reply::userInfoUnreadable, "NO 1001", rolledBack},
      {"private password", Reply::dropped, "NO -1005", untouched},
      {"private session resume", Reply::success, "YES", resumed},
      {"private session resume", Reply::error, "NO Invalid session", resumeRefused},
  };

  // Each reply a flow can meet is a row of the table.
  for (const Expected& expected : table) {
    const Flow& flow = flows.at(expected.flow);
    // The public edition still runs the rows of the general entry.
    if (flow.privateOnly && !privateEdition) continue;
    const Reply reply = expected.reply;
    // A failure inside the loop has the same source line for each row; the trace adds the flow and
    // the reply that tell the rows apart.
    SCOPED_TRACE(std::string(expected.flow) + ", " + replyName(reply));
    // Must come before the reply is prepared, since it also clears the faults and the lists of
    // users that need a second factor or a captcha.
    resetState();
    enterprise.clearFaults();
    // The stored password is the stored user's, the one signing in.
    QKNetWork::setLoginUserPassword("earlier-password");
    // The facade starts without a user, shown as "-" in untouched, while the stored user id names
    // the demo user. Hence a user in the facade afterwards was put there by the login.
    facade_->setUserid(std::nullopt);
    (void)QKUserDefaults::qk_setString(server().options().demo.userId,
                                       QKNetWork::kUserIdDefaultsKey);
    qktest::RefServer& target = flow.onEnterprise ? enterprise : server();
    if (flow.onEnterprise) facade_->setHostUrl(enterprise.baseURL());
    // Set for each row, although only the private password login is expected to take it up as a
    // tip. The others thus also check that no tip appears.
    target.setState("last_login_info", {{"demo", {{"city", "Elsewhere"}}}});
    switch (reply) {
      case Reply::secondFactor:
        target.setState("need_auth_users", json::array({"demo"}));
        break;
      case Reply::captcha:
        target.setState("captcha_users", json::array({"demo"}));
        break;
      case Reply::userInfoFails:
        // The login request itself is still accepted, so the failure comes after the facade has
        // taken the session. This is what makes the rollback necessary.
        target.injectFault("/v2/user/info/get", RefFault::withBody(Body::ServiceError));
        break;
      case Reply::userInfoUnreadable:
        // The status is 200 and only the body is unusable, so this row tests the reading of the
        // user and not the handling of an error reply. It is reported as "1001" and not with the
        // service's code.
        target.injectFault("/v2/user/info/get", RefFault::withStatus(200, Body::NotJSON));
        break;
      case Reply::configFails:
        // Reached only by a login whose user was read, so the rows using it expect "YES".
        target.injectFault("/v2/account/funs/get", RefFault::withBody(Body::ServiceError));
        break;
      case Reply::dropped:
        // Every try: the transport may send a kept connection's request
        // once more on a new one.
        target.injectFault(flow.loginPath, RefFault::dropped(), 3);
        break;
      default:
        break;
    }
    const Outcome outcome = flow.run(reply);
    // An error that comes along with a success is printed too: "YES <code>" matches no expected
    // text, so such a row fails instead of hiding the error.
    const std::string said = outcome.success
                                 ? (outcome.error.empty() ? "YES" : "YES " + outcome.error)
                                 : (outcome.error.empty() ? "NO" : "NO " + outcome.error);
    EXPECT_EQ(said, expected.said);
    EXPECT_EQ(written(target), expected.state.text());
    // The password's column never holds the password; user defaults never do.
    if (auto row = rowPassword(target.options().demo.userId)) EXPECT_NE(*row, kPassword);
    EXPECT_FALSE(platform::NSUserDefaults::standardUserDefaults()
                     ->objectForKey(QKNetWork::kLegacyPasswordDefaultsKey)
                     .has_value());
    // resetState() does not clear this entry, so the row removes it from the server it was set on.
    target.setState("last_login_info", json());
  }
  // These outlive the test: the trusted certificate, the security tip and the keychain's password,
  // which storeSettings({}) would leave in place.
  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
  QKNetWork::setLoginUserPassword(std::nullopt);
  QKUserSecurityManager::manager().reset();
  enterprise.stop();
}

// The second login of the same user has to update the existing row. Inserting another would give a
// count of 2.
TEST_P(QKNetWorkLoginTest, TheRowIsKeyedByTheUserAndFollowsEachLogin) {
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount).success);
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount).success);
  EXPECT_EQ(rowCount(), 1);
  EXPECT_TRUE(rowPassword(server().options().demo.userId));
}

TEST_P(QKNetWorkLoginTest, ThePreviousUsersSwitchesDoNotReachTheNextOne) {
  // The three switches come in three forms, the text "true", a boolean and the number 1, and are
  // all to be read as switches: on, off, on.
  server().setState("funs", {{"open_fts", "true"}, {"cad_view", false}, {"video_view", 1}});
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount).success);
  const QKLoginModel& record = QKLoginModel::shardStance();
  EXPECT_TRUE(record.openFTS);
  EXPECT_FALSE(record.canPreviewCADView);
  EXPECT_TRUE(record.canPreviewVideoOnline);
  EXPECT_TRUE(QKUserDefaults::qk_boolForKey(QKNetWork::kAppOfflineCheckKey));

  // With no switches in the reply each one returns to its default and not to the previous login's
  // value: the CAD preview goes from off to on, the other two from on to off.
  server().setState("funs", json::object());
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount).success);
  EXPECT_FALSE(record.openFTS);
  EXPECT_TRUE(record.canPreviewCADView);
  EXPECT_FALSE(record.canPreviewVideoOnline);
}

// Only an automatic login records itself in the client configuration.
TEST_P(QKNetWorkLoginTest, AnAutomaticLoginIsRecordedInTheClientConfiguration) {
  // A configuration is saved first, so there is a file to compare with. The folder has to exist
  // before that and may not on a fresh home.
  std::filesystem::create_directories(QKConfig::configFilePath().parent_path());
  platform::Error error;
  ASSERT_TRUE(QKConfig::saveConfigInfo(QKConfigInfoModel(), &error)) << error.message;
  auto fileText = [] {
    std::ifstream in(QKConfig::configFilePath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // The file is compared byte for byte, so any rewrite that changes it is noticed, not just a
  // change of the two fields checked below.
  const std::string before = fileText();
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount, false).success);
  EXPECT_EQ(fileText(), before);

  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount, true).success);
  auto config = QKConfig::getInfoFromXMLConfig();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->autoLoginUserId, "demo");
  EXPECT_TRUE(config->isAutoRun);
  // The file is on disk and not part of what resetState() clears, so the test removes it for the
  // tests that follow.
  std::filesystem::remove(QKConfig::configFilePath());
}

TEST_P(QKNetWorkLoginTest, UnsupportedTypesFailAtOnceEchoingWhatCame) {
  // 4 lies in the gap between the types that the other tests sign in with, -1 and 9 are just
  // outside them, and 100 is far away. The missing response and the unchanged request count show
  // that the refusal is made locally.
  for (long type : {-1L, 4L, 9L, 100L}) {
    SCOPED_TRACE(type);
    const size_t before = server().requestCount();
    EntryAnswer answer = login("demo", kPassword, type);
    EXPECT_FALSE(answer.success);
    EXPECT_FALSE(answer.response);
    EXPECT_EQ(answer.loginKey, "demo");
    EXPECT_EQ(answer.password, kPassword);
    EXPECT_EQ(answer.loginType, type);
    EXPECT_EQ(server().requestCount(), before);
  }
}

TEST_P(QKNetWorkLoginTest, OverlappingLoginsAreRefused) {
  EntryAnswer first;
  EntryAnswer second;
  // Builds a block that writes into the answer it is given. The block keeps a reference, so both
  // answers have to live until both blocks have run.
  auto record = [](EntryAnswer& into) {
    return [&into](bool success, const std::optional<std::string>& key,
                   const std::optional<std::string>& password, long type,
                   const std::shared_ptr<SessionResponse>& response) {
      into = {true, success, key, password, type, response};
    };
  };
  facade_->loginWithLoginKey("demo", kPassword, 0, false, record(first));
  facade_->loginWithLoginKey("demo", kPassword, 0, false, record(second));
  // Waits for both blocks together, because the refusal of the second login may well arrive before
  // the reply to the first.
  ASSERT_TRUE(qktest::pumpUntil([&] { return first.called && second.called; }));
  EXPECT_TRUE(first.success);
  EXPECT_FALSE(second.success);
  EXPECT_EQ(second.errorCode(), QKNewSeverApi::kLoginInProgressCode);
  // One login request at the server proves that the second login was refused before sending, not
  // turned down by the server.
  EXPECT_EQ(server().requestsTo("/v2/user/login_new").size(), 1u);
  // Once the first has ended, the next may go.
  EXPECT_TRUE(login("demo", kPassword, 0).success);
}

// The lock is per server: a login hung at one server does not refuse a
// login to another, and the hung one's late answer changes nothing.
TEST_P(QKNetWorkLoginTest, ALoginHungAtOneServerDoesNotHoldUpAnother) {
  qktest::RefServer::Options options;
  options.edition = GetParam();
  qktest::RefServer other(options);
  ASSERT_TRUE(other.start());
  // The delay leaves time to change the host and complete another login while this one is still
  // waiting.
  server().injectFault("/v2/user/login_new",
                       qktest::RefFault::delayedBy(std::chrono::milliseconds(1500)));
  EntryAnswer hung;
  facade_->loginWithLoginKey("demo", kPassword, 0, false,
                             [&hung](bool success, const std::optional<std::string>& key,
                                     const std::optional<std::string>& password, long type,
                                     const std::shared_ptr<SessionResponse>& response) {
                               hung = {true, success, key, password, type, response};
                             });
  // Waits until the request is at the first server. Changing the host earlier might send the login
  // to the other server, and nothing would hang.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/user/login_new").empty(); }));

  facade_->setHostUrl(other.baseURL());
  EntryAnswer answer = login("demo", kPassword, 0);
  EXPECT_TRUE(answer.success) << answer.errorCode();
  const auto session = facade_->sessionid();
  ASSERT_TRUE(session && other.session(*session));

  // Longer than the 1500 ms delay, so the late answer arrives while the loop is being pumped. Only
  // then does an uncalled block show that the answer was ignored and not merely still on its way.
  qktest::pumpFor(std::chrono::milliseconds(2000));
  EXPECT_FALSE(hung.called) << "the superseded login reports nothing";
  EXPECT_EQ(facade_->sessionid(), session);
  EXPECT_EQ(facade_->hostUrl(), other.baseURL());
  facade_->setHostUrl(server().baseURL());
}

TEST_P(QKNetWorkLoginTest, EnterpriseLoginRefusesLocallyWithoutItsServer) {
  struct Case {
    const char* name;
    QKNetWork::LoginSettings settings;
    const char* message;
  };
  // The first case has the enterprise login off; the second has it on but names neither a code nor
  // an address, so there is no server to ask.
  const Case cases[] = {
      {"switched off", {}, QKNetWork::kEntLoginOffMessageKey},
      {"no code, no address", {.enterpriseAuthenticated = true}, QKNetWork::kNoAuthServerMessageKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storeSettings(c.settings);
    const size_t before = server().requestCount();
    EntryAnswer answer = login("ent-user", kPassword, QKNetWork::kLoginTypeEnterprise);
    EXPECT_FALSE(answer.success);
    ASSERT_TRUE(answer.response && answer.response->errorInfo);
    // Both cases carry the same code, in type and in code alike. Only the message tells the user
    // which of the two it was.
    EXPECT_EQ(answer.response->errorInfo->type, QKNetWork::kEntLoginOffCode);
    EXPECT_EQ(answer.errorCode(), QKNetWork::kEntLoginOffCode);
    EXPECT_EQ(answer.response->errorInfo->message, QKUnity::getLocalizedString(c.message));
    // The count is unchanged, so the refusal came from the settings alone.
    EXPECT_EQ(server().requestCount(), before);
  }
}

// The enterprise's login server, set or named by the server for the code,
// gets the credentials only over https.
TEST_P(QKNetWorkLoginTest, EnterpriseCredentialsNeverGoOverPlainHTTP) {
  // The test server's own plain address stands for the enterprise's. It is up and could answer, so
  // it must be the facade that holds the credentials back.
  const std::string plain = server().baseURL();
  server().setState("enterprises", {{"acme", {{"ent_login_addr", plain}}}});
  struct Case {
    const char* name;
    QKNetWork::LoginSettings settings;
    const char* errorCode;
  };
  const Case cases[] = {
      {"set address", {.enterpriseAuthenticated = true, .enterpriseAuthenticateServerAddress = plain},
       "insecure login server"},
      {"address of the code", {.enterpriseAuthenticated = true, .enterpriseCode = "acme"},
       "insecure login server"},
      {"unknown code", {.enterpriseAuthenticated = true, .enterpriseCode = "nobody"},
       "enterprise not found"},
  };
  // The refusals have to hold for an address from the settings and for one the server returned for
  // a code. In the case of the unknown code no address is found at all, hence the other error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    storeSettings(c.settings);
    EntryAnswer answer = login("ent-user", kPassword, QKNetWork::kLoginTypeEnterprise);
    EXPECT_FALSE(answer.success);
    EXPECT_EQ(answer.errorCode(), c.errorCode);
    // This is the path an accepted enterprise login sends its credentials to. Other requests, such
    // as the lookup of the code, are allowed here.
    EXPECT_TRUE(server().requestsTo("/oauth/callback").empty());
    EXPECT_EQ(facade_->sessionid(), oldSession_);
  }
}

// An enterprise login on its own server over checked https: the record's
// role is "ent" and the user information is not asked again.
TEST_P(QKNetWorkLoginTest, EnterpriseLoginOnItsServerGivesTheEnterpriseRole) {
  qktest::RefServer::Options options;
  options.edition = GetParam();
  options.tls = true;
  qktest::RefServer enterprise(options);
  ASSERT_TRUE(enterprise.start());
  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
      enterprise.certificateFile());
  storeSettings({.enterpriseAuthenticated = true,
                 .enterpriseAuthenticateServerAddress = enterprise.baseURL()});
  EntryAnswer answer = login("demo", kPassword, QKNetWork::kLoginTypeEnterprise);
  // Taken back right after the login, before an ASSERT further down can leave the test early and
  // the certificate trusted for later tests.
  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
  EXPECT_TRUE(answer.success) << answer.errorCode();
  EXPECT_EQ(enterprise.requestsTo("/oauth/callback").size(), 1u);
  EXPECT_TRUE(server().requestsTo("/v2/user/info/get").empty());
  EXPECT_EQ(QKLoginModel::shardStance().role, "ent");
  EXPECT_EQ(QKLoginModel::shardStance().isLogin, "1");
  auto rows = QKDBHelper::sharedDBHelper()->selectTable(
      "select role, lastlogintime from UserLoginInfo where userid = ?", 2,
      {server().options().demo.userId});
  ASSERT_TRUE(rows && rows->size() == 1);
  // The row carries the enterprise role, and the login time is expected to be empty.
  EXPECT_EQ((*rows)[0], (std::vector<std::string>{"ent", ""}));
  enterprise.stop();
}

// A server whose certificate nothing trusts: the sign-in fails naming the
// certificate, not the password's encryption, and no request reached the
// server (the password never left); trusting the server's certificate beside
// the system's signs in to the same server.
TEST_P(QKNetWorkLoginTest, AServerCertificateNotTrustedIsNamedAndNothingIsSent) {
  qktest::RefServer::Options options;
  options.edition = GetParam();
  options.tls = true;
  qktest::RefServer untrusted(options);
  ASSERT_TRUE(untrusted.start());
  // Set explicitly, so that the refusal does not depend on an earlier test having cleaned up its
  // certificate.
  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
  // Drops a public key kept from an earlier login, so the sign-in has no key to start from and has
  // to turn to this server first.
  QKPasswordHelper::clearPublicKey();
  facade_->setHostUrl(untrusted.baseURL());
  facade_->setFileHostUrl(untrusted.baseURL());

  EntryAnswer refused = login("demo", kPassword, 0);
  EXPECT_FALSE(refused.success);
  ASSERT_TRUE(refused.response && refused.response->errorInfo);
  const std::string message = refused.response->errorInfo->message.value_or("");
  // The message is checked in two parts: the general sentence it begins with and, somewhere after
  // that, the precise reason.
  EXPECT_TRUE(message.starts_with("The certificate for this server is invalid.")) << message;
  EXPECT_NE(message.find("self-signed certificate"), std::string::npos) << "the problem named: " << message;
  // TLS is set up before the first HTTP request goes out, so a rejected certificate has to leave
  // the server's count at zero.
  EXPECT_EQ(untrusted.requestCount(), 0u) << "the handshake ended before any request";
  EXPECT_NE(QKLoginModel::shardStance().isLogin, "1");

  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
      untrusted.certificateFile());
  // The same credentials and the same server now succeed, which shows that trust in the
  // certificate was the one thing in the way.
  EntryAnswer trusted = login("demo", kPassword, 0);
  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
  EXPECT_TRUE(trusted.success) << trusted.errorCode();
  EXPECT_GT(untrusted.requestCount(), 0u);
  // The key kept now belongs to a server that is about to stop; a later login must not encrypt its
  // password with it.
  QKPasswordHelper::clearPublicKey();
  untrusted.stop();
}

TEST_P(QKNetWorkLoginTest, CodeLoginChecksTheCodeAndKeepsTheStoredPassword) {
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount).success);
  // The earlier login's background requests are still coming in.
  settleBackgroundRequests();
  // The earlier login's background requests may still come in (a loaded
  // machine sends the last of them late): only the others count.
  auto ownRequests = [&] {
    size_t count = 0;
    for (const auto& request : server().requests()) {
      if (!isBackgroundRequest(request.path)) ++count;
    }
    return count;
  };
  const size_t before = ownRequests();
  // An empty code is refused without a response or a request, whereas the wrong code further down
  // goes to the server and comes back with its error.
  EntryAnswer empty = login("demo", "", QKNetWork::kLoginTypeSecondCode);
  EXPECT_FALSE(empty.success);
  EXPECT_FALSE(empty.response);
  EXPECT_EQ(ownRequests(), before);

  server().setState("sms_code", "246810");
  EXPECT_EQ(login("demo", "111111", QKNetWork::kLoginTypeSecondCode).errorCode(),
            "invalid verify code");
  EntryAnswer accepted = login("demo", "246810", QKNetWork::kLoginTypeSecondCode);
  EXPECT_TRUE(accepted.success);
  // The row still verifies the password of the first login. A code login brings none and must not
  // overwrite the column, or the user could no longer sign in offline with the password.
  auto row = rowPassword(server().options().demo.userId);
  ASSERT_TRUE(row);
  EXPECT_TRUE(QKDBSecrets::verifyPassword(kPassword, *row));
  // The record holds only what this login brought, never an earlier one's.
  EXPECT_EQ(QKLoginModel::shardStance().passWord, std::nullopt);
}

// The guest login is entirely local: there is no response, no session and no request, and the
// device's id serves as the user id in the facade, the record and the settings.
TEST_P(QKNetWorkLoginTest, GuestLoginMakesTheDeviceTheUserWithoutASession) {
  const size_t before = server().requestCount();
  EntryAnswer answer = login("guest", std::nullopt, QKNetWork::kLoginTypeGuest);
  EXPECT_TRUE(answer.success);
  EXPECT_FALSE(answer.response);
  const std::string device = QKUtil::UUIDOfCurrentDevice();
  EXPECT_FALSE(facade_->sessionid());
  EXPECT_EQ(facade_->userid(), device);
  EXPECT_EQ(QKLoginModel::shardStance().userId, device);
  EXPECT_EQ(QKLoginModel::shardStance().isLogin, "1");
  EXPECT_EQ(QKSettingsStore::shared().loginUserId(), device);
  // The row exists but holds the text "(null)" for its password, which written() reads as an empty
  // column.
  EXPECT_EQ(rowPassword(device), "(null)");
  EXPECT_EQ(server().requestCount(), before);
}

TEST_P(QKNetWorkLoginTest, OfflineLoginRestoresTheLastUserAndChecksAPasswordGiven) {
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount).success);
  settleBackgroundRequests();
  // Read from the keychain before the facade's session is dropped. It is the id that the offline
  // login has to bring back.
  const auto offlineSession = QKSessionItems::read(QKSessionItems::kOfflineSessionID);
  ASSERT_TRUE(offlineSession);
  // Emptying the record and the facade's session makes the offline login restore everything from
  // what was stored, not from what the online login left in memory.
  resetLoginRecord();
  facade_->setSessionid(std::nullopt);
  setOnline(false);
  const size_t before = server().requestCount();

  // The wrong password is tried first, while no session is there, so the next check can show that
  // a refused login does not bring the stored one back.
  EXPECT_FALSE(login("demo", "wrong", QKNetWork::kLoginTypeOffline).success);
  EXPECT_FALSE(facade_->sessionid());

  EXPECT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeOffline).success);
  EXPECT_EQ(facade_->sessionid(), offlineSession);
  const QKLoginModel& record = QKLoginModel::shardStance();
  EXPECT_EQ(record.userName, "demo");
  EXPECT_EQ(record.userId, server().options().demo.userId);
  EXPECT_EQ(record.role, "user");
  // Neither attempt reached the server; the password was checked against the stored row.
  EXPECT_EQ(server().requestCount(), before);
}

// resetState() has removed the rows and the stored session, so there is no last user to restore,
// and no name is given either.
TEST_P(QKNetWorkLoginTest, OfflineLoginWithoutAnEarlierUserFails) {
  setOnline(false);
  EXPECT_FALSE(login(std::nullopt, std::nullopt, QKNetWork::kLoginTypeOffline).success);
}

TEST_P(QKNetWorkLoginTest, ReconnectionConfirmsTheStoredSession) {
  EntryAnswer answer = login("demo", kPassword, QKNetWork::kLoginTypeReconnection);
  EXPECT_TRUE(answer.success);
  // The id stays the same: a reconnection checks the session and does not open another.
  EXPECT_EQ(facade_->sessionid(), oldSession_);
  EXPECT_EQ(QKLoginModel::shardStance().isLogin, "1");

  server().closeSession(oldSession_);
  // Without this the "1" of the first reconnection would still be in the record, and the last
  // check would say nothing about the second.
  resetLoginRecord();
  EntryAnswer expired = login("demo", kPassword, QKNetWork::kLoginTypeReconnection);
  EXPECT_FALSE(expired.success);
  EXPECT_NE(QKLoginModel::shardStance().isLogin, "1");
}

TEST_P(QKNetWorkLoginTest, AutoLoginWithoutNetworkLeavesTheStateAlone) {
  storeSettings({.loginUserName = "demo", .loginUserPassword = kPassword, .canAutoLogin = true});
  // The login state belongs to the shared session and not to this test, so it is given a known
  // start here and put back at the end.
  QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateNone);
  setOnline(false);
  facade_->autoLogin();
  // Lets anything the call might have queued run, so the unchanged state is not just a matter of
  // looking too early.
  qktest::pumpUntilIdle();
  EXPECT_EQ(QKNetWork::shardstance()->session().loginState(), QKLoginUserState::kLoginStateNone);

  setOnline(true);
  facade_->autoLogin();
  // Checked without pumping: autoLogin() has to switch to the offline state before it returns, and
  // the user state follows once the server has answered.
  EXPECT_EQ(QKNetWork::shardstance()->session().loginState(), QKLoginUserState::kLoginStateOffline);
  ASSERT_TRUE(qktest::pumpUntil([] {
    return QKNetWork::shardstance()->session().loginState() == QKLoginUserState::kLoginStateUser;
  }));
  QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateNone);
}

// A blocking call made off the main queue, which keeps running meanwhile.
template <class R>
R offMain(const std::function<R()>& call) {
  // Needs a result type with a default value, since the variable exists before the worker assigns
  // it.
  R result{};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    result = call();
    done = true;
  });
  // The main thread keeps pumping and does not join at once, because the call may itself wait for
  // work on the main queue; both sides would then wait for each other.
  EXPECT_TRUE(qktest::pumpUntil([&] { return done.load(); }));
  // Needed even when the wait timed out: the worker uses these locals by reference, and destroying
  // a thread that is still joinable ends the process.
  worker.join();
  return result;
}

TEST_P(QKNetWorkLoginTest, BlockingAutoLoginSignsInTheStoredAccount) {
  EXPECT_FALSE(facade_->syncRequestAutoLogin(false)) << "the main thread never waits";
  EXPECT_FALSE(offMain<std::shared_ptr<SessionResponse>>(
      [&] { return facade_->syncRequestAutoLogin(false); }))
      << "nothing stored";

  // The same call that found nothing to sign in with now has a name, a password and a role, which
  // canAutoLogin turns on.
  storeSettings({.loginUserName = "demo",
                 .loginUserPassword = kPassword,
                 .loginType = QKNetWork::kLoginTypeAccount,
                 .canAutoLogin = true});
  auto reply = offMain<std::shared_ptr<SessionResponse>>(
      [&] { return facade_->syncRequestAutoLogin(false); });
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->errorInfo);
  // The request is expected to be marked as automatic although the argument passed was false.
  EXPECT_EQ(server().requestsTo("/v2/user/login_new").back().parameter("auto_login"), "true");
  // Compared with the asynchronous account login the one difference is the offline session, which
  // the blocking login is expected not to store.
  EXPECT_EQ(sessionState(),
            "facade=new isLogin=1 userId=10001 role=user KUserRole=user kLastUserId=10001 "
            "row=verifier offline=none");
}

// The blocking login carries the captcha the user typed.
TEST_P(QKNetWorkLoginTest, TheBlockingLoginSendsTheCaptcha) {
  server().setState("captcha_users", json::array({"demo"}));
  server().setState("captcha_code", "x7k2");
  // The two calls differ in the captcha alone, so the change from "captcha required" to an
  // accepted login can come only from the captcha having been sent.
  auto withCaptcha = [&](std::optional<std::string> captcha) {
    return offMain<std::shared_ptr<SessionResponse>>([&] {
      return facade_->syncLoginWithLoginKey("demo", kPassword, QKNetWork::kLoginTypeAccount,
                                            captcha, QKUtil::UUIDOfCurrentDevice());
    });
  };
  auto refused = withCaptcha(std::nullopt);
  ASSERT_TRUE(refused && refused->errorInfo);
  EXPECT_EQ(refused->errorInfo->code, "captcha required");
  auto accepted = withCaptcha("x7k2");
  ASSERT_TRUE(accepted);
  EXPECT_FALSE(accepted->errorInfo);
}

// Nothing the app keeps on disk holds the password or the session id in a
// form that reads back: clear, Base64, hexadecimal or UTF-16.
TEST_P(QKNetWorkLoginTest, NoSecretLiesInTheAppHomeAfterLoginAndAutoLogin) {
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount, true).success);
  const std::string session = facade_->sessionid().value_or("");
  // An empty secret would be found in every file, because searching for an empty string succeeds
  // at position 0.
  ASSERT_FALSE(session.empty());
  storeSettings({.loginUserName = "demo",
                 .loginUserPassword = kPassword,
                 .loginType = QKNetWork::kLoginTypeAccount,
                 .canAutoLogin = true});
  ASSERT_TRUE(offMain<std::shared_ptr<SessionResponse>>(
      [&] { return facade_->syncRequestAutoLogin(true); }));
  // The automatic login may have brought a second session. Both ids are searched for, since the
  // first may have been written to disk before it was replaced.
  const std::string session2 = facade_->sessionid().value_or("");
  // Disposing of the facade and synchronizing the defaults come before the search, so that what
  // they still had to write is on disk when the files are read.
  facade_->dispose();
  platform::NSUserDefaults::standardUserDefaults()->synchronize();

  std::vector<std::string> forms;
  for (const std::string& secret : {std::string(kPassword), session, session2}) {
    const std::vector<uint8_t> bytes(secret.begin(), secret.end());
    forms.push_back(secret);
    forms.push_back(qk_base64EncodedString(bytes));
    std::string hex;
    // The high four bits give the first digit and the low four the second: "demo" becomes
    // "64656d6f". The upper-case copy, "64656D6F", is added because the search is case-sensitive.
    for (uint8_t byte : bytes) {
      static const char digits[] = "0123456789abcdef";
      hex += digits[byte >> 4];
      hex += digits[byte & 15];
    }
    forms.push_back(hex);
    std::string upper = hex;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    forms.push_back(upper);
    std::string utf16;
    // Each character is followed by a zero byte, which is UTF-16 in little-endian order for ASCII
    // text: "d" becomes the bytes 64 00.
    for (char ch : secret) {
      utf16 += ch;
      utf16 += '\0';
    }
    forms.push_back(utf16);
  }
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(platform::AppDirectories::home())) {
    if (!entry.is_regular_file()) continue;
    // Read as binary and searched as raw bytes, so databases and other non-text files are covered,
    // and zero bytes do not cut the content short.
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& form : forms) {
      EXPECT_EQ(content.find(form), std::string::npos) << entry.path() << " holds a secret";
    }
  }
}

// Codes: a refused argument answers at once and sends nothing.
TEST_P(QKNetWorkLoginTest, CodeRequestsCheckTheirArgumentsFirst) {
  struct Case {
    const char* name;
    std::function<void(QKNetWork::CodeCompletion)> call;
    bool success;
    // The path expected to get exactly one request, or "" when the arguments must be refused
    // before anything is sent.
    const char* sentTo;
  };
  auto& f = *facade_;
  const Case cases[] = {
      {"e-mail code to no address",
       [&](auto done) { f.sendEmailCodeWithEmailAddress("not-an-address", 4, done); }, false, ""},
      {"e-mail code to an empty address",
       [&](auto done) { f.sendEmailCodeWithEmailAddress("", 4, done); }, false, ""},
      {"e-mail code", [&](auto done) { f.sendEmailCodeWithEmailAddress("a@example.com", 4, done); },
       true, "/v2/captcha/sendemail"},
      {"mobile check without a number", [&](auto done) { f.checkMobile("", "1", 4, done); }, false,
       ""},
      {"mobile check of no number", [&](auto done) { f.checkMobile("12ab", "1", 4, done); }, false,
       ""},
      {"e-mail check of no address", [&](auto done) { f.checkEmail("x", "1", 4, done); }, false, ""},
      {"wrong code", [&](auto done) { f.checkEmail("a@example.com", "000000", 4, done); }, false,
       "/v2/captcha/check"},
  };
  // The wrong code differs from the other failures: its arguments are well formed, so the request
  // goes out and it is the server that refuses.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearRequests();
    bool called = false;
    // Starts as the opposite of what is expected, so the check passes only if the block itself
    // delivered the value.
    bool success = !c.success;
    c.call([&](bool ok, const std::shared_ptr<HttpResponse>&) {
      called = true;
      success = ok;
    });
    ASSERT_TRUE(qktest::pumpUntil([&] { return called; }));
    EXPECT_EQ(success, c.success);
    if (*c.sentTo) {
      EXPECT_EQ(server().requestsTo(c.sentTo).size(), 1u);
    } else {
      EXPECT_EQ(server().requestCount(), 0u);
    }
  }
}

TEST_P(QKNetWorkLoginTest, AMobileCodeIsSentAndCheckedRoundTrip) {
  bool sent = false;
  // The flag takes the block's own result, so a refused sending keeps the wait going until it
  // fails, instead of passing as an answer.
  facade_->sendMobileCodeWithNumber("13800000000", 1,
                                    [&](bool ok, const std::shared_ptr<HttpResponse>&) { sent = ok; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return sent; }));
  auto request = server().requestsTo("/v2/captcha/sendsms");
  ASSERT_EQ(request.size(), 1u);
  EXPECT_EQ(request[0].parameter("type"), "sms");
  const std::string stamp = request[0].parameter("timestamp").value_or("");
  EXPECT_FALSE(stamp.empty());
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << "whole seconds";
  // An optional tells "not answered yet" from "answered with no": the wait ends with either
  // answer, and the value is checked after it.
  std::optional<bool> checked;
  facade_->checkMobile("13800000000", "135790", 1,
                       [&](bool ok, const std::shared_ptr<HttpResponse>&) { checked = ok; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return checked.has_value(); }));
  EXPECT_TRUE(*checked);
}

// Runs each test of the fixture once per edition; the name generator puts the edition into the
// test's name, so a failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(Editions, QKNetWorkLoginTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace login_test
