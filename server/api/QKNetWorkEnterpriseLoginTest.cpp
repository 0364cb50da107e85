#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "foundation/values/QKStringDigest.h"
#include "platform/foundation/NSUserDefaults.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionItems.h"
#include "server/requests/QKSessionResponses.h"
#include "storage/QKDBHelper.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"

// A namespace of its own: the folder's tests are compiled together.
namespace enterprise_login_test {

using nlohmann::json;
using qktest::RefEdition;

constexpr const char* kTokenPath = "/v2/sso/authorize";
constexpr const char* kCodePath = "/v2/morvel/qrcodecallback/7";

std::shared_ptr<platform::NSUserDefaults> defaults() {
  return platform::NSUserDefaults::standardUserDefaults();
}

std::string now() {
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count());
}

std::string errorCodeOf(const std::shared_ptr<SessionResponse>& reply) {
  if (!reply) return "no reply";
  if (!reply->errorInfo) return "none";
  return reply->errorInfo->code.value_or("?");
}

class QKNetWorkEnterpriseLoginTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    QKDBHelper::sharedDBHelper()->createAllTables();
    facade_->clearLocalSession();
    facade_->setHostUrl(server().baseURL());
    defaults()->removeObjectForKey(QKNetWork::kSSOCorpSecretDefaultsKey);
  }

  void TearDown() override {
    defaults()->removeObjectForKey(QKNetWork::kSSOCorpSecretDefaultsKey);
    facade_->clearLocalSession();
    FacadeWireTest::TearDown();
  }

  struct LoginResult {
    bool called = false;
    bool success = false;
    std::shared_ptr<SessionResponse> reply;
  };

  LoginResult tokenLoginFromURL(const std::string& url) {
    LoginResult result;
    facade_->ssoAuthorizeLoginWithURL(url, [&](bool success,
                                               const std::shared_ptr<SessionResponse>& reply) {
      result = {true, success, reply};
    });
    EXPECT_TRUE(qktest::pumpUntil([&] { return result.called; }));
    qktest::pumpUntilIdle();
    return result;
  }

  LoginResult codeLogin(const std::string& code) {
    LoginResult result;
    facade_->ssoLoginWithToken(code, "7",
                               [&](bool success, const std::shared_ptr<ErrorInfo>&,
                                   const std::shared_ptr<SessionResponse>& reply) {
                                 result = {true, success, reply};
                               });
    EXPECT_TRUE(qktest::pumpUntil([&] { return result.called; }));
    qktest::pumpUntilIdle();
    return result;
  }

  void giveToken(const std::string& token, const std::optional<std::string>& secret) {
    server().setState("sso_token", token);
    server().setState("sso_corp_secret", secret ? json(*secret) : json());
  }

  std::string tokenURL(const std::string& timestamp, const std::string& secret = "corp-secret") {
    return "vantorhalvex://sso?corpid=corp-1&corpsecrt=" + secret + "&timestamp=" + timestamp +
           "&token=tok-1&username=" + server().options().demo.user;
  }
};

TEST_P(QKNetWorkEnterpriseLoginTest, TheSignatureCoversTheFivePairsInKeyOrder) {
  struct Case {
    std::optional<std::string> token, corpId, secret, timeStamp, userName;
    std::string signedText;
  };
  const Case cases[] = {
      {"t", "c", "s", "1", "u", "corpid=c&corpsecrt=s&timestamp=1&token=t&username=u"},
      {std::nullopt, "c", std::nullopt, "", "u", "corpid=c&corpsecrt=&timestamp=&token=&username=u"},
      {"", "", "", "", "", "corpid=&corpsecrt=&timestamp=&token=&username="},
      {"a&b", "中", "=", "2", "x y", "corpid=中&corpsecrt==&timestamp=2&token=a&b&username=x y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signedText);
    EXPECT_EQ(QKNetWork::ssoAuthorizeSign(c.token, c.corpId, c.secret, c.timeStamp, c.userName),
              qk_toMD5(c.signedText).value());
  }
}

TEST_P(QKNetWorkEnterpriseLoginTest, TheSignedTokenSignsInOnceAndTheSecretStaysHere) {
  giveToken("tok-1", "corp-secret");
  LoginResult first = tokenLoginFromURL(tokenURL(now()));
  EXPECT_TRUE(first.success) << errorCodeOf(first.reply);
  EXPECT_TRUE(facade_->sessionid().has_value());
  EXPECT_EQ(login().isLogin, "1");
  auto sent = server().requestsTo(kTokenPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(sent[0].parameter("corpsecrt").has_value());
  EXPECT_EQ(sent[0].parameter("token"), "tok-1");
  // The enterprise id is no password: nothing is stored as one.
  EXPECT_FALSE(QKNetWork::loginUserPassword().has_value());

  LoginResult again = tokenLoginFromURL(tokenURL(now()));
  EXPECT_FALSE(again.success);
}

TEST_P(QKNetWorkEnterpriseLoginTest, TheSecretOfTheSettingSigns) {
  struct Case {
    const char* name;
    std::optional<std::string> setting;
    std::string secretInURL;
    bool success;
  };
  const Case cases[] = {
      {"the address's secret without a setting", std::nullopt, "corp-secret", true},
      {"the setting over the address's", "corp-secret", "forged", true},
      {"a forged secret", std::nullopt, "forged", false},
      {"a wrong setting", "other", "corp-secret", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    facade_->clearLocalSession();
    facade_->setHostUrl(server().baseURL());
    giveToken("tok-1", "corp-secret");
    if (c.setting) {
      defaults()->setObject(Json(*c.setting), QKNetWork::kSSOCorpSecretDefaultsKey);
    } else {
      defaults()->removeObjectForKey(QKNetWork::kSSOCorpSecretDefaultsKey);
    }
    LoginResult result = tokenLoginFromURL(tokenURL(now(), c.secretInURL));
    EXPECT_EQ(result.success, c.success) << errorCodeOf(result.reply);
  }
}

// An opened address is untrusted: what it lacks or carries wrongly is
// refused before anything is sent.
TEST_P(QKNetWorkEnterpriseLoginTest, AnOpenedAddressIsCheckedBeforeAnythingIsSent) {
  const std::string user = server().options().demo.user;
  const std::string stale = std::to_string(std::stoll(now()) - 3600);
  const std::string future = std::to_string(std::stoll(now()) + 3600);
  const std::string fresh = now();
  const std::string cases[] = {
      "vantorhalvex://sso",
      "vantorhalvex://sso?corpid=corp-1&corpsecrt=s&timestamp=" + fresh + "&username=" + user,
      "vantorhalvex://sso?corpid=&corpsecrt=s&timestamp=" + fresh + "&token=t&username=" + user,
      tokenURL(stale),
      tokenURL(future),
      tokenURL("12ab"),
      tokenURL(""),
      tokenURL(fresh) + "&token=second",
      "vantorhalvex://sso?corpid=corp-1&corpsecrt=s&timestamp=" + fresh +
          "&token=t%0D%0AX:1&username=" + user,
      "vantorhalvex://sso?corpid=%FF&corpsecrt=s&timestamp=" + fresh + "&token=t&username=" + user,
  };
  giveToken("tok-1", std::nullopt);
  for (const std::string& url : cases) {
    SCOPED_TRACE(url);
    server().clearRequests();
    LoginResult result = tokenLoginFromURL(url);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(errorCodeOf(result.reply), QKNetWork::kSSOURLRefusedCode);
    EXPECT_EQ(server().requestCount(), 0u);
  }
  // A time stamp in milliseconds counts as well.
  LoginResult millis = tokenLoginFromURL(tokenURL(fresh + "000"));
  EXPECT_TRUE(millis.success) << errorCodeOf(millis.reply);
}

TEST_P(QKNetWorkEnterpriseLoginTest, TheOutsideAppsCodeSignsInOnceAndKeepsItsCSRFText) {
  server().setState("morvel_code", "code-1");
  QKNetWork::setLoginUserPassword("stored-password");
  defaults()->setObject(Json(server().options().demo.userId), QKNetWork::kUserIdDefaultsKey);
  LoginResult first = codeLogin("code-1");
  ASSERT_TRUE(first.success) << errorCodeOf(first.reply);
  ASSERT_TRUE(facade_->sessionid().has_value());
  auto session = server().session(*facade_->sessionid());
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(facade_->csrfString(), session->csrf);
  EXPECT_EQ(QKSessionItems::read(QKSessionItems::kCsrfString), session->csrf);
  EXPECT_EQ(login().userId, server().options().demo.userId);
  // A code brings no password: the stored one stays.
  EXPECT_EQ(QKNetWork::loginUserPassword(), "stored-password");
  auto sent = server().requestsTo(kCodePath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].parameter("client"), "true");
  EXPECT_EQ(sent[0].parameter("client_type"), "ios");

  facade_->clearLocalSession();
  facade_->setHostUrl(server().baseURL());
  LoginResult again = codeLogin("code-1");
  EXPECT_FALSE(again.success);
  EXPECT_EQ(errorCodeOf(again.reply), "invalid code");
  EXPECT_FALSE(facade_->sessionid().has_value());
}

TEST_P(QKNetWorkEnterpriseLoginTest, TheAddressLookUpStoresOnlyWhatTheServerKnows) {
  server().setState("enterprises", {{"acme",
                                     {{"ent_login_addr", "https://login.acme.example"},
                                      {"ent_sso_login_type", "2"},
                                      {"ent_sso_name", "Acme SSO"},
                                      {"ent_sso_url", "https://sso.acme.example"}}}});
  const char* keys[] = {QKNetWork::kEnterpriseAddressDefaultsKey,
                        QKNetWork::kSSOLoginTypeDefaultsKey, QKNetWork::kEntSSONameDefaultsKey,
                        QKNetWork::kEntSSOUrlDefaultsKey};
  const std::vector<std::string> acme = {"https://login.acme.example", "2", "Acme SSO",
                                         "https://sso.acme.example"};
  auto lookUp = [&](const std::string& code) {
    bool called = false;
    std::shared_ptr<QKEnterpriseServerAddressResponse> reply;
    facade_->entServerAddressWithEnterpriseCode(
        code, [&](const std::shared_ptr<QKEnterpriseServerAddressResponse>& response) {
          called = true;
          reply = response;
        });
    EXPECT_TRUE(qktest::pumpUntil([&] { return called; }));
    return reply;
  };
  auto stored = [&] {
    std::vector<std::string> values;
    for (const char* key : keys) values.push_back(defaults()->stringForKey(key).value_or("<none>"));
    return values;
  };

  auto known = lookUp("acme");
  ASSERT_TRUE(known);
  EXPECT_FALSE(known->errorInfo);
  EXPECT_EQ(stored(), acme);

  // An unknown code, a dropped connection: the earlier settings stay.
  auto unknown = lookUp("nobody");
  ASSERT_TRUE(unknown);
  EXPECT_TRUE(unknown->errorInfo);
  EXPECT_EQ(stored(), acme);
  prepare(qktest::ReplyVariant::dropped, "/v2/sso/get_ent_login_addr");
  EXPECT_TRUE(lookUp("acme")->errorInfo);
  EXPECT_EQ(stored(), acme);
  for (const char* key : keys) defaults()->removeObjectForKey(key);
}

TEST_P(QKNetWorkEnterpriseLoginTest, TheExtraLoginConfigurationPassesThrough) {
  bool called = false;
  std::shared_ptr<QKMoreLoginConfigResponse> reply;
  facade_->requestMoreLoginConfigWithEnterpriseCode(
      "acme", [&](const std::shared_ptr<QKMoreLoginConfigResponse>& response) {
        called = true;
        reply = response;
      });
  ASSERT_TRUE(qktest::pumpUntil([&] { return called; }));
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->errorInfo);
  auto sent = server().requestsTo("/v2/authlogin/get");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].parameter("terminal"), "iphone");
  EXPECT_EQ(sent[0].parameter("ent_code"), "acme");
}

// The sign-on page's login reads the ADFS switch of the personal
// configuration.
TEST_P(QKNetWorkEnterpriseLoginTest, TheSignOnPagesLoginReadsTheADFSSwitch) {
  struct Case {
    const char* name;
    json funs;
    bool adfs;
  };
  const Case cases[] = {
      {"no customize_setting", json::object(), false},
      {"ADFS", {{"customize_setting", R"({"adfs":"ADFS"})"}}, true},
      {"another sign-on", {{"customize_setting", R"({"adfs":"SAML"})"}}, false},
      {"not JSON", {{"customize_setting", "adfs=ADFS"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    login().adfs = !c.adfs;
    server().setState("funs", c.funs);
    qktest::RefSession page = server().openSession(server().options().demo.user);
    QKNetWork::shardstance()->session().setCsrfString(page.csrf);
    LoginResult result;
    facade_->entSSOLogin(page.id, QKNetWork::kLoginTypeEntSSO,
                         [&](bool success, const std::shared_ptr<SessionResponse>& reply) {
                           result = {true, success, reply};
                         });
    ASSERT_TRUE(qktest::pumpUntil([&] { return result.called; }));
    qktest::pumpUntilIdle();
    EXPECT_TRUE(result.success) << errorCodeOf(result.reply);
    EXPECT_EQ(login().adfs, c.adfs);
  }
}

// A login that brings no password keeps the stored one of the same user
// only: an earlier user's password never pairs with the new account.
TEST_P(QKNetWorkEnterpriseLoginTest, ACodeLoginNeverKeepsAnotherUsersPassword) {
  struct Case {
    const char* name;
    std::string storedUserId;
    std::optional<std::string> storedPassword;
  };
  const Case cases[] = {
      {"the same user", server().options().demo.userId, "stored-password"},
      {"another user", "20002", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    facade_->clearLocalSession();
    facade_->setHostUrl(server().baseURL());
    login().passWord = "someone-elses-password";
    QKNetWork::setLoginUserPassword("stored-password");
    defaults()->setObject(Json(c.storedUserId), QKNetWork::kUserIdDefaultsKey);
    server().setState("morvel_code", "code-2");
    ASSERT_TRUE(codeLogin("code-2").success);
    EXPECT_EQ(QKNetWork::loginUserPassword(), c.storedPassword);
    EXPECT_NE(login().passWord, "someone-elses-password");
    EXPECT_EQ(defaults()->stringForKey(QKNetWork::kUserIdDefaultsKey),
              server().options().demo.userId);
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, QKNetWorkEnterpriseLoginTest,
                         ::testing::Values(RefEdition::Private), qktest::editionTestName);

}  // namespace enterprise_login_test
