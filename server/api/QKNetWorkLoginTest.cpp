#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "app/config/QKConfig.h"
#include "app/config/QKConfigInfoModel.h"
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

// A namespace of its own: the folder's tests are compiled together.
namespace login_test {

using nlohmann::json;
using qktest::RefEdition;
using qktest::RefFault;
using Body = RefFault::Body;

constexpr const char* kPassword = "demo-password";

// What the entry's block said.
struct EntryAnswer {
  bool called = false;
  bool success = false;
  std::optional<std::string> loginKey;
  std::optional<std::string> password;
  long loginType = -100;
  std::shared_ptr<SessionResponse> response;

  std::string errorCode() const {
    if (!response || !response->errorInfo) return "";
    return response->errorInfo->code.value_or("?");
  }
};

// The stored login of the preferences, as the shell would give it.
QKNetWork::LoginSettings gSettings;
QKNetWork::LoginSettings readSettings() { return gSettings; }
std::optional<std::string> gWrittenUserId;
void writeUserId(const std::string& id) { gWrittenUserId = id; }

class QKNetWorkLoginTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::clearStandardPreferences();
    QKDBSecrets::setVerifierIterationsForTesting(1000);
    static const bool tablesMade = [] {
      QKDBHelper::createAllTablesVersionPublic(QKDBHelper::sharedDBHelper().get());
      return true;
    }();
    (void)tablesMade;
    QKNetWork::setLoginSettingsReader(&readSettings);
    QKNetWork::setLoginUserIdWriter(&writeUserId);
    oldSession_ = session_.id;
    resetState();
  }

  // Before each case: the fixture's session, nothing stored, nothing signed in.
  void resetState() {
    qktest::pumpUntilIdle();
    server().clearFaults();
    server().setState("need_auth_users", json::array());
    server().setState("captcha_users", json::array());
    qktest::clearStandardPreferences();
    (void)QKDBHelper::sharedDBHelper()->insertOrUedateTableData("delete from UserLoginInfo", {});
    for (const char* item : {QKSessionItems::kSessionID, QKSessionItems::kOfflineSessionID}) {
      QKSessionItems::write(item, std::nullopt);
    }
    facade_->setSessionid(oldSession_);
    resetLoginRecord();
    gSettings = {};
    gWrittenUserId.reset();
  }

  void TearDown() override {
    qktest::pumpUntilIdle();
    QKNetWork::setLoginSettingsReader(nullptr);
    QKNetWork::setLoginUserIdWriter(nullptr);
    QKDBSecrets::setVerifierIterationsForTesting(QKDBSecrets::kVerifierIterations);
    resetLoginRecord();
    qktest::clearStandardPreferences();
    FacadeWireTest::TearDown();
  }

  static void resetLoginRecord() {
    QKLoginModel& record = QKLoginModel::shardStance();
    for (auto* field : {&record.sessionId, &record.userName, &record.passWord, &record.userId,
                        &record.createrName, &record.isLogin, &record.size, &record.quota,
                        &record.role, &record.photoColor, &record.accountId}) {
      field->reset();
    }
    for (bool* flag : {&record.openFTS, &record.canPreviewVideoOnline, &record.canPreviewCADView,
                       &record.openAV, &record.openDLPAi, &record.extractPkg,
                       &record.disable_personal_space, &record.localEditSwitch,
                       &record.docsLimitEnable}) {
      *flag = false;
    }
  }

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
    EXPECT_TRUE(qktest::pumpUntil([&] { return answer.called; }));
    qktest::pumpUntilIdle();
    return answer;
  }

  // The requests a login starts without waiting have reached the server.
  void settleBackgroundRequests() {
    EXPECT_TRUE(qktest::pumpUntil([&] {
      for (const char* path : {"/v2/region/get", "/v2/account/info/get", "/v2/config/get"}) {
        if (server().requestsTo(path).empty()) return false;
      }
      return true;
    }));
    qktest::pumpUntilIdle();
  }

  // The user's row: its password column, none without one.
  static std::optional<std::string> rowPassword(const std::string& userId) {
    auto rows = QKDBHelper::sharedDBHelper()->selectTable(
        "select password from UserLoginInfo where userid = ?", 1, {userId});
    if (!rows || rows->empty()) return std::nullopt;
    return (*rows)[0][0];
  }
  static long rowCount() {
    auto rows = QKDBHelper::sharedDBHelper()->selectTable("select userid from UserLoginInfo", 1, {});
    return rows ? static_cast<long>(rows->size()) : -1;
  }

  // Where the session stands, in one line the cases compare.
  std::string sessionState() {
    const QKLoginModel& record = QKLoginModel::shardStance();
    auto text = [](const std::optional<std::string>& value) { return value.value_or("-"); };
    std::string facadeSession = !facade_->sessionid()           ? "none"
                                : *facade_->sessionid() == oldSession_ ? "old"
                                : server().session(*facade_->sessionid()) ? "new"
                                                                          : "unknown";
    const auto offline = QKSessionItems::read(QKSessionItems::kOfflineSessionID);
    const auto row = rowPassword(server().options().demo.userId);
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
};

// Every outcome of an account login, and what it leaves written.
TEST_P(QKNetWorkLoginTest, AccountLoginEndsInTheRightStateForEveryReply) {
  struct Case {
    const char* name;
    std::function<void(qktest::RefServer&)> prepare;
    std::optional<std::string> password;
    bool success;
    const char* errorCode;
    const char* state;
  };
  const std::string ok =
      "facade=new isLogin=1 userId=10001 role=user KUserRole=user kLastUserId=10001 row=verifier "
      "offline=set";
  const Case cases[] = {
      {"accepted", [](qktest::RefServer&) {}, kPassword, true, "", ok.c_str()},
      {"wrong password", [](qktest::RefServer&) {}, std::string("wrong"), false, "login failed",
       "facade=old isLogin=- userId=- role=- KUserRole=- kLastUserId=- row=none offline=none"},
      {"second factor needed",
       [](qktest::RefServer& s) { s.setState("need_auth_users", json::array({"demo"})); },
       kPassword, true, "",
       "facade=old isLogin=- userId=- role=- KUserRole=- kLastUserId=- row=none offline=none"},
      {"captcha asked",
       [](qktest::RefServer& s) { s.setState("captcha_users", json::array({"demo"})); },
       kPassword, false, "captcha required",
       "facade=old isLogin=- userId=- role=- KUserRole=- kLastUserId=- row=none offline=none"},
      {"user information fails",
       [](qktest::RefServer& s) {
         s.injectFault("/v2/user/info/get", RefFault::withBody(Body::ServiceError));
       },
       kPassword, false, qktest::kRefServiceErrorCode,
       "facade=none isLogin=0 userId=- role=- KUserRole=- kLastUserId=- row=none offline=none"},
      {"personal configuration fails",
       [](qktest::RefServer& s) {
         s.injectFault("/v2/account/funs/get", RefFault::withBody(Body::ServiceError));
       },
       kPassword, true, "",
       "facade=new isLogin=1 userId=10001 role=user KUserRole=user kLastUserId=- row=verifier "
       "offline=set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetState();
    c.prepare(server());
    EntryAnswer answer = login("demo", c.password, QKNetWork::kLoginTypeAccount);
    EXPECT_EQ(answer.success, c.success);
    EXPECT_EQ(answer.errorCode(), c.errorCode);
    EXPECT_EQ(answer.loginKey, "demo");
    EXPECT_EQ(answer.password, c.password);
    EXPECT_EQ(answer.loginType, QKNetWork::kLoginTypeAccount);
    EXPECT_EQ(sessionState(), c.state);
    // The password's column never holds the password.
    if (auto row = rowPassword(server().options().demo.userId)) {
      EXPECT_NE(*row, kPassword);
    }
  }
}

TEST_P(QKNetWorkLoginTest, TheRowIsKeyedByTheUserAndFollowsEachLogin) {
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount).success);
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount).success);
  EXPECT_EQ(rowCount(), 1);
  EXPECT_TRUE(rowPassword(server().options().demo.userId));
}

TEST_P(QKNetWorkLoginTest, ThePreviousUsersSwitchesDoNotReachTheNextOne) {
  server().setState("funs", {{"open_fts", "true"}, {"cad_view", false}, {"video_view", 1}});
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount).success);
  const QKLoginModel& record = QKLoginModel::shardStance();
  EXPECT_TRUE(record.openFTS);
  EXPECT_FALSE(record.canPreviewCADView);
  EXPECT_TRUE(record.canPreviewVideoOnline);
  EXPECT_TRUE(QKUserDefaults::qk_boolForKey(QKNetWork::kAppOfflineCheckKey));

  server().setState("funs", json::object());
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount).success);
  EXPECT_FALSE(record.openFTS);
  EXPECT_TRUE(record.canPreviewCADView);
  EXPECT_FALSE(record.canPreviewVideoOnline);
}

// Only an automatic login records itself in the client configuration.
TEST_P(QKNetWorkLoginTest, AnAutomaticLoginIsRecordedInTheClientConfiguration) {
  std::filesystem::create_directories(QKConfig::configFilePath().parent_path());
  platform::Error error;
  ASSERT_TRUE(QKConfig::saveConfigInfo(QKConfigInfoModel(), &error)) << error.message;
  auto fileText = [] {
    std::ifstream in(QKConfig::configFilePath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string before = fileText();
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount, false).success);
  EXPECT_EQ(fileText(), before);

  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount, true).success);
  auto config = QKConfig::getInfoFromXMLConfig();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->autoLoginUserId, "demo");
  EXPECT_TRUE(config->isAutoRun);
  std::filesystem::remove(QKConfig::configFilePath());
}

TEST_P(QKNetWorkLoginTest, UnsupportedTypesFailAtOnceEchoingWhatCame) {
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
  auto record = [](EntryAnswer& into) {
    return [&into](bool success, const std::optional<std::string>& key,
                   const std::optional<std::string>& password, long type,
                   const std::shared_ptr<SessionResponse>& response) {
      into = {true, success, key, password, type, response};
    };
  };
  facade_->loginWithLoginKey("demo", kPassword, 0, false, record(first));
  facade_->loginWithLoginKey("demo", kPassword, 0, false, record(second));
  ASSERT_TRUE(qktest::pumpUntil([&] { return first.called && second.called; }));
  EXPECT_TRUE(first.success);
  EXPECT_FALSE(second.success);
  EXPECT_EQ(second.errorCode(), QKNewSeverApi::kLoginInProgressCode);
  EXPECT_EQ(server().requestsTo("/v2/user/login_new").size(), 1u);
  // Once the first has ended, the next may go.
  EXPECT_TRUE(login("demo", kPassword, 0).success);
}

TEST_P(QKNetWorkLoginTest, EnterpriseLoginRefusesLocallyWithoutItsServer) {
  struct Case {
    const char* name;
    QKNetWork::LoginSettings settings;
    const char* message;
  };
  const Case cases[] = {
      {"switched off", {}, QKNetWork::kEntLoginOffMessageKey},
      {"no code, no address", {.enterpriseAuthenticated = true}, QKNetWork::kNoAuthServerMessageKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSettings = c.settings;
    const size_t before = server().requestCount();
    EntryAnswer answer = login("ent-user", kPassword, QKNetWork::kLoginTypeEnterprise);
    EXPECT_FALSE(answer.success);
    ASSERT_TRUE(answer.response && answer.response->errorInfo);
    EXPECT_EQ(answer.response->errorInfo->type, QKNetWork::kEntLoginOffCode);
    EXPECT_EQ(answer.errorCode(), QKNetWork::kEntLoginOffCode);
    EXPECT_EQ(answer.response->errorInfo->message, QKUnity::getLocalizedString(c.message));
    EXPECT_EQ(server().requestCount(), before);
  }
}

// The enterprise's login server, set or named by the server for the code,
// gets the credentials only over https.
TEST_P(QKNetWorkLoginTest, EnterpriseCredentialsNeverGoOverPlainHTTP) {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSettings = c.settings;
    EntryAnswer answer = login("ent-user", kPassword, QKNetWork::kLoginTypeEnterprise);
    EXPECT_FALSE(answer.success);
    EXPECT_EQ(answer.errorCode(), c.errorCode);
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
  gSettings = {.enterpriseAuthenticated = true,
               .enterpriseAuthenticateServerAddress = enterprise.baseURL()};
  EntryAnswer answer = login("demo", kPassword, QKNetWork::kLoginTypeEnterprise);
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
  EXPECT_EQ((*rows)[0], (std::vector<std::string>{"ent", ""}));
  enterprise.stop();
}

TEST_P(QKNetWorkLoginTest, CodeLoginChecksTheCodeAndKeepsTheStoredPassword) {
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount).success);
  // The earlier login's background requests are still coming in.
  settleBackgroundRequests();
  const size_t before = server().requestCount();
  EntryAnswer empty = login("demo", "", QKNetWork::kLoginTypeSecondCode);
  EXPECT_FALSE(empty.success);
  EXPECT_FALSE(empty.response);
  EXPECT_EQ(server().requestCount(), before);

  server().setState("sms_code", "246810");
  EXPECT_EQ(login("demo", "111111", QKNetWork::kLoginTypeSecondCode).errorCode(),
            "invalid verify code");
  EntryAnswer accepted = login("demo", "246810", QKNetWork::kLoginTypeSecondCode);
  EXPECT_TRUE(accepted.success);
  auto row = rowPassword(server().options().demo.userId);
  ASSERT_TRUE(row);
  EXPECT_TRUE(QKDBSecrets::verifyPassword(kPassword, *row));
  // The record holds only what this login brought, never an earlier one's.
  EXPECT_EQ(QKLoginModel::shardStance().passWord, std::nullopt);
}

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
  EXPECT_EQ(gWrittenUserId, device);
  EXPECT_EQ(rowPassword(device), "(null)");
  EXPECT_EQ(server().requestCount(), before);
}

TEST_P(QKNetWorkLoginTest, OfflineLoginRestoresTheLastUserAndChecksAPasswordGiven) {
  ASSERT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeAccount).success);
  settleBackgroundRequests();
  const auto offlineSession = QKSessionItems::read(QKSessionItems::kOfflineSessionID);
  ASSERT_TRUE(offlineSession);
  resetLoginRecord();
  facade_->setSessionid(std::nullopt);
  setOnline(false);
  const size_t before = server().requestCount();

  EXPECT_FALSE(login("demo", "wrong", QKNetWork::kLoginTypeOffline).success);
  EXPECT_FALSE(facade_->sessionid());

  EXPECT_TRUE(login("demo", kPassword, QKNetWork::kLoginTypeOffline).success);
  EXPECT_EQ(facade_->sessionid(), offlineSession);
  const QKLoginModel& record = QKLoginModel::shardStance();
  EXPECT_EQ(record.userName, "demo");
  EXPECT_EQ(record.userId, server().options().demo.userId);
  EXPECT_EQ(record.role, "user");
  EXPECT_EQ(server().requestCount(), before);
}

TEST_P(QKNetWorkLoginTest, OfflineLoginWithoutAnEarlierUserFails) {
  setOnline(false);
  EXPECT_FALSE(login(std::nullopt, std::nullopt, QKNetWork::kLoginTypeOffline).success);
}

TEST_P(QKNetWorkLoginTest, ReconnectionConfirmsTheStoredSession) {
  EntryAnswer answer = login("demo", kPassword, QKNetWork::kLoginTypeReconnection);
  EXPECT_TRUE(answer.success);
  EXPECT_EQ(facade_->sessionid(), oldSession_);
  EXPECT_EQ(QKLoginModel::shardStance().isLogin, "1");

  server().closeSession(oldSession_);
  resetLoginRecord();
  EntryAnswer expired = login("demo", kPassword, QKNetWork::kLoginTypeReconnection);
  EXPECT_FALSE(expired.success);
  EXPECT_NE(QKLoginModel::shardStance().isLogin, "1");
}

TEST_P(QKNetWorkLoginTest, AutoLoginWithoutNetworkLeavesTheStateAlone) {
  gSettings = {.loginUserName = "demo", .loginUserPassword = kPassword, .canAutoLogin = true};
  QKLoginUserState::sharedInstance().loginState = QKLoginUserState::kLoginStateNone;
  setOnline(false);
  facade_->autoLogin();
  qktest::pumpUntilIdle();
  EXPECT_EQ(QKLoginUserState::sharedInstance().loginState, QKLoginUserState::kLoginStateNone);

  setOnline(true);
  facade_->autoLogin();
  EXPECT_EQ(QKLoginUserState::sharedInstance().loginState, QKLoginUserState::kLoginStateOffline);
  ASSERT_TRUE(qktest::pumpUntil([] {
    return QKLoginUserState::sharedInstance().loginState == QKLoginUserState::kLoginStateUser;
  }));
  QKLoginUserState::sharedInstance().loginState = QKLoginUserState::kLoginStateNone;
}

// A blocking call made off the main queue, which keeps running meanwhile.
template <class R>
R offMain(const std::function<R()>& call) {
  R result{};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    result = call();
    done = true;
  });
  EXPECT_TRUE(qktest::pumpUntil([&] { return done.load(); }));
  worker.join();
  return result;
}

TEST_P(QKNetWorkLoginTest, BlockingAutoLoginSignsInTheStoredAccount) {
  EXPECT_FALSE(facade_->syncRequestAutoLogin(false)) << "the main thread never waits";
  EXPECT_FALSE(offMain<std::shared_ptr<SessionResponse>>(
      [&] { return facade_->syncRequestAutoLogin(false); }))
      << "nothing stored";

  gSettings = {.loginUserName = "demo", .loginUserPassword = kPassword,
               .loginType = QKNetWork::kLoginTypeAccount, .canAutoLogin = true};
  auto reply = offMain<std::shared_ptr<SessionResponse>>(
      [&] { return facade_->syncRequestAutoLogin(false); });
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->errorInfo);
  EXPECT_EQ(server().requestsTo("/v2/user/login_new").back().parameter("auto_login"), "true");
  EXPECT_EQ(sessionState(),
            "facade=new isLogin=1 userId=10001 role=user KUserRole=user kLastUserId=10001 "
            "row=verifier offline=none");
}

// The blocking login carries the captcha the user typed.
TEST_P(QKNetWorkLoginTest, TheBlockingLoginSendsTheCaptcha) {
  server().setState("captcha_users", json::array({"demo"}));
  server().setState("captcha_code", "x7k2");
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
  ASSERT_FALSE(session.empty());
  gSettings = {.loginUserName = "demo", .loginUserPassword = kPassword,
               .loginType = QKNetWork::kLoginTypeAccount, .canAutoLogin = true};
  ASSERT_TRUE(offMain<std::shared_ptr<SessionResponse>>(
      [&] { return facade_->syncRequestAutoLogin(true); }));
  const std::string session2 = facade_->sessionid().value_or("");
  facade_->dispose();
  platform::NSUserDefaults::standardUserDefaults()->synchronize();

  std::vector<std::string> forms;
  for (const std::string& secret : {std::string(kPassword), session, session2}) {
    const std::vector<uint8_t> bytes(secret.begin(), secret.end());
    forms.push_back(secret);
    forms.push_back(qk_base64EncodedString(bytes));
    std::string hex;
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
    for (char ch : secret) {
      utf16 += ch;
      utf16 += '\0';
    }
    forms.push_back(utf16);
  }
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(platform::AppDirectories::home())) {
    if (!entry.is_regular_file()) continue;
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearRequests();
    bool called = false;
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
  facade_->sendMobileCodeWithNumber("13800000000", 1,
                                    [&](bool ok, const std::shared_ptr<HttpResponse>&) { sent = ok; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return sent; }));
  auto request = server().requestsTo("/v2/captcha/sendsms");
  ASSERT_EQ(request.size(), 1u);
  EXPECT_EQ(request[0].parameter("type"), "sms");
  const std::string stamp = request[0].parameter("timestamp").value_or("");
  EXPECT_FALSE(stamp.empty());
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << "whole seconds";
  std::optional<bool> checked;
  facade_->checkMobile("13800000000", "135790", 1,
                       [&](bool ok, const std::shared_ptr<HttpResponse>&) { checked = ok; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return checked.has_value(); }));
  EXPECT_TRUE(*checked);
}

INSTANTIATE_TEST_SUITE_P(Editions, QKNetWorkLoginTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace login_test
