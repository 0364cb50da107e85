/*
 * Runs the helper against a test server and the testing side of the three SDKs. Each test sets the
 * server's configurations, reloads, asks an app through sso() and feeds the answer URL back
 * through the same open-URL methods an app would use, then reads what the callback was told. The
 * SDK objects are process-wide, so the fixture resets them around each test, while the helper is
 * made anew. Work on the main queue moves on when a test pumps it.
 */
#include "account/login/QKOAuthHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURL.h"
#include "platform/sdk/DingTalkSDK.h"
#include "platform/sdk/LarkSDK.h"
#include "platform/sdk/WeComSDK.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"

namespace oauth_helper_test {

using nlohmann::json;
using platform::DingTalkSDK;
using platform::LarkSDK;
using platform::NSURL;
using platform::WeComSDK;
using qktest::RefEdition;

constexpr const char* kConfigsPath = "/v2/morvel/qrcodeconfigs";

// The secret is a JSON value, so a case can replace it with an empty string or the text "(null)",
// both of which must count as no secret.
json dingSection(const json& secret = "ding-secret") {
  return {{"id", "101"}, {"configuration", {{"appIdMobile", "dingoa1"}, {"appSecretMobile", secret}}}};
}
// The id and the agent id are numbers here, while the other sections have string ids; the helper
// must end up with the strings "102" and "1000002" all the same.
json weComSection(const json& agentId = 1000002) {
  return {{"id", 102},
          {"configuration", {{"schema", "wwauth1"}, {"corpid", "ww-corp"}, {"agent_id", agentId}}}};
}
json larkSection() {
  return {{"id", "103"}, {"configuration", {{"appId", "cli_lark"}, {"scheme", "larkapp1"}}}};
}
json allSections() {
  return {{"dingding", dingSection()}, {"corp_wx", weComSection()}, {"feishu", larkSection()}};
}

// Reads the same key as the helper does, so the expected value follows whatever bundle the tests
// run in.
std::string bundleId() {
  auto id = platform::NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleIdentifier");
  return id && id->is_string() ? id->get<std::string>() : "";
}

// What an app's callback was told: "code:<c>" or "error:<e>" ("-" for none).
struct Told {
  std::vector<std::string> said;
  // The block holds a bare pointer to this object, so a Told has to outlive every answer its block
  // may get.
  QKOAuthHelper::SSOBlock block() {
    return [this](const std::optional<std::string>& code, const std::optional<std::string>& error) {
      // A code wins over an error. An empty error text gives "error:", which differs from the
      // "error:-" of an absent one.
      said.push_back(code ? "code:" + *code : "error:" + error.value_or("-"));
    };
  }
};

class QKOAuthHelperTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // Registrations, sent requests and installed flags would otherwise carry over from an earlier
    // test and spoil the counts.
    resetSDKs();
    helper_ = std::make_shared<QKOAuthHelper>();
  }
  void TearDown() override {
    // Released before the queue is pumped, so the result of a reload still under way finds no
    // helper and registers nothing with the SDKs.
    helper_.reset();
    qktest::pumpUntilIdle();
    resetSDKs();
    FacadeWireTest::TearDown();
  }
  static void resetSDKs() {
    DingTalkSDK::instance().resetForTesting();
    WeComSDK::instance().resetForTesting();
    LarkSDK::instance().resetForTesting();
  }

  // Reloads with the server answering `configs`, and waits for the result.
  void reload(const json& configs) {
    server().setState("morvel_configs", configs);
    reloadAsIs();
  }
  // Leaves the server's configurations as they are, for reloads that should meet an injected
  // fault.
  void reloadAsIs() {
    bool done = false;
    helper_->reloadData([&] { done = true; });
    // The wait must end before this returns, because the completion writes to a local variable. A
    // failed ASSERT leaves this function alone; the calling test goes on.
    ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  }

  // The open-URL dispatch: the three in order, up to the first that takes it.
  std::string dispatch(const std::shared_ptr<NSURL>& url) {
    // The order matters for the result: the first SDK that takes the URL ends the search, and the
    // later ones don't see it.
    if (helper_->DTHandleOpenUrl(url)) return "DingTalk";
    if (helper_->WWKHandleOpenUrl(url)) return "WeCom";
    if (helper_->LarkHandleOpenUrl(url)) return "Lark";
    return "none";
  }

  std::shared_ptr<QKOAuthHelper> helper_;
};

// Covers complete, partial and malformed replies. An incomplete section still yields its id: with
// an empty DingTalk secret the flag is false, yet the id is "101".
TEST_P(QKOAuthHelperTest, AReloadRegistersExactlyTheCompleteApps) {
  struct Case {
    const char* name;
    json configs;
    bool ding, wecom, lark;
    std::vector<std::string> ids;
  } cases[] = {
      {"all three", allSections(), true, true, true, {"101", "102", "103"}},
      {"only feishu", {{"feishu", larkSection()}}, false, false, true, {"", "", "103"}},
      {"a DingTalk app secret that is empty",
       {{"dingding", dingSection("")}, {"corp_wx", weComSection("1000002")}}, false, true, false,
       {"101", "102", ""}},
      {"a DingTalk app secret of \"(null)\"", {{"dingding", dingSection("(null)")}}, false, false, false,
       {"101", "", ""}},
      {"a WeCom agent id that is null", {{"corp_wx", weComSection(nullptr)}}, false, false, false,
       {"", "102", ""}},
      {"a reply that is not an object", json::array({allSections()}), false, false, false, {"", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh SDKs and a fresh helper for each case make the registration counts exactly 0 or 1.
    resetSDKs();
    helper_ = std::make_shared<QKOAuthHelper>();
    reload(c.configs);
    EXPECT_EQ(helper_->isDingTalkRegister(), c.ding);
    EXPECT_EQ(helper_->isWeWorkRegister(), c.wecom);
    EXPECT_EQ(helper_->isLarkRegister(), c.lark);
    EXPECT_EQ((std::vector<std::string>{helper_->dingTalkConfigId(), helper_->weWorkConfigId(),
                                        helper_->larkConfigId()}),
              c.ids);
    EXPECT_EQ(DingTalkSDK::instance().registrationCount(), c.ding ? 1 : 0);
    EXPECT_EQ(WeComSDK::instance().registrationCount(), c.wecom ? 1 : 0);
    EXPECT_EQ(LarkSDK::instance().registrationCount(), c.lark ? 1 : 0);
  }
  // What each SDK was registered with.
  resetSDKs();
  // The helper is the one from the last case, which ended with nothing registered, so these values
  // come from this reload.
  reload(allSections());
  EXPECT_EQ(DingTalkSDK::instance().registeredAppId(), "dingoa1");
  EXPECT_EQ(WeComSDK::instance().registeredApp(),
            (WeComSDK::App{.appKey = "wwauth1", .corpId = "ww-corp", .agentId = "1000002"}));
  EXPECT_EQ(LarkSDK::instance().registeredApps(),
            (std::vector<LarkSDK::AppInfo>{{.serverChoice = 0, .appId = "cli_lark", .scheme = "larkapp1"}}));
  auto sent = server().requestsTo(kConfigsPath);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().parameter("mapView"), "true");

  // A configuration that went away turns its flag off; the SDK keeps it.
  reload({{"feishu", larkSection()}});
  EXPECT_FALSE(helper_->isDingTalkRegister());
  EXPECT_EQ(DingTalkSDK::instance().registeredAppId(), "dingoa1");
  // Lark was complete in both reloads since the reset and is registered again each time, hence 2.
  EXPECT_EQ(LarkSDK::instance().registrationCount(), 2);
}

TEST_P(QKOAuthHelperTest, TheFetchNeverHoldsTheMainQueueAndAFailureUnregistersAll) {
  reload(allSections());
  ASSERT_TRUE(helper_->isDingTalkRegister());
  // A slow server: the main queue goes on while the request waits.
  server().injectFault(kConfigsPath, qktest::RefFault::delayedBy(std::chrono::milliseconds(300)));
  bool done = false;
  bool ranMeanwhile = false;
  helper_->reloadData([&] { done = true; });
  // Queued after the reload began. It records true only if it runs before the completion, which a
  // fetch that blocked the main queue would prevent.
  platform::DispatchQueue::main().async([&] { ranMeanwhile = !done; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  EXPECT_TRUE(ranMeanwhile);
  EXPECT_TRUE(helper_->isDingTalkRegister());

  for (auto fault : {qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError),
                     qktest::RefFault::withBody(qktest::RefFault::Body::NotJSON),
                     qktest::RefFault::dropped()}) {
    // Registers all three again before each fault, so the false flags below are the work of the
    // failed reload and not left over from the round before.
    reload(allSections());
    server().injectFault(kConfigsPath, fault);
    reloadAsIs();
    EXPECT_FALSE(helper_->isDingTalkRegister() || helper_->isWeWorkRegister() ||
                 helper_->isLarkRegister());
    EXPECT_EQ(helper_->larkConfigId(), "");
    // Without this the next round's opening reload could meet the old fault.
    server().clearFaults();
  }
  // Unregistered, DingTalk and WeCom send nothing.
  DingTalkSDK::instance().setAppInstalledForTesting(true);
  WeComSDK::instance().setAppInstalledForTesting(true);
  // Both apps are marked installed by now, so the missing registration is what keeps the requests
  // from being sent.
  helper_->sso(QKOAuthHelper::kOAuthAppDingTalk);
  helper_->sso(QKOAuthHelper::kOAuthAppWeWork);
  EXPECT_TRUE(DingTalkSDK::instance().sentRequests().empty());
  EXPECT_TRUE(WeComSDK::instance().sentRequests().empty());
}

// Each app's sign-in as the login screen runs it: the app is asked, answers
// through the URL it opens, and its code becomes a session at the server.
TEST_P(QKOAuthHelperTest, EachAppsCodeComesBackThroughItsURLOnceAndBecomesASession) {
  // The block setter and the id are functions because the table is built before the reload; an id
  // read at this point would still be empty.
  struct Case {
    long kind;
    const char* taker;
    platform::WorkChatSDK& sdk;
    std::function<void(Told&)> setBlock;
    std::function<std::string()> configId;
  } cases[] = {
      {QKOAuthHelper::kOAuthAppDingTalk, "DingTalk", DingTalkSDK::instance(),
       [this](Told& t) { helper_->setDingTalkSSOBlock(t.block()); },
       [this] { return helper_->dingTalkConfigId(); }},
      {QKOAuthHelper::kOAuthAppWeWork, "WeCom", WeComSDK::instance(),
       [this](Told& t) { helper_->setWeworkSSOBlock(t.block()); },
       [this] { return helper_->weWorkConfigId(); }},
      {QKOAuthHelper::kOAuthAppLark, "Lark", LarkSDK::instance(),
       [this](Told& t) { helper_->setLarkSSOBlock(t.block()); },
       [this] { return helper_->larkConfigId(); }},
  };
  reload(allSections());
  for (auto& c : cases) {
    SCOPED_TRACE(c.taker);
    // Each round starts signed out, so the session checked at its end comes from this app's code.
    facade_->clearLocalSession();
    facade_->setHostUrl(server().baseURL());
    c.sdk.setAppInstalledForTesting(true);
    // The helper answers false for Lark even when the app is there, so the check is left out for
    // it.
    if (c.kind != QKOAuthHelper::kOAuthAppLark) {
      EXPECT_TRUE(helper_->isOauthAppInstalled(c.kind));
    }
    Told told;
    helper_->sso(c.kind);
    // Set after the request on purpose: the helper looks the callback up when the answer arrives,
    // not when it asks.
    c.setBlock(told);
    auto answer = c.sdk.answerURLForTesting("code-" + std::string(c.taker), std::nullopt);
    ASSERT_TRUE(answer);
    EXPECT_EQ(dispatch(answer), c.taker);
    ASSERT_EQ(told.said, (std::vector<std::string>{"code:code-" + std::string(c.taker)}));
    // Opened again, the same URL is still the app's but answers nothing.
    EXPECT_EQ(dispatch(answer), c.taker);
    // The first answer cleared the asked flag, so the SDK still takes the URL but the callback
    // isn't run again.
    EXPECT_EQ(told.said.size(), 1u);

    // Tells the server which code to accept in this round.
    server().setState("morvel_code", "code-" + std::string(c.taker));
    bool signedIn = false;
    bool called = false;
    // Dropping five characters removes the "code:" prefix: "code:code-Lark" becomes "code-Lark".
    facade_->ssoLoginWithToken(told.said[0].substr(5), c.configId(),
                               [&](bool success, const std::shared_ptr<ErrorInfo>&,
                                   const std::shared_ptr<SessionResponse>&) {
                                 called = true;
                                 signedIn = success;
                               });
    ASSERT_TRUE(qktest::pumpUntil([&] { return called; }));
    EXPECT_TRUE(signedIn);
    ASSERT_TRUE(facade_->sessionid().has_value());
    EXPECT_TRUE(server().session(*facade_->sessionid()).has_value());
    // The configuration id is part of the path, so a code sent under another app's id would not be
    // found here.
    auto sent = server().requestsTo("/v2/morvel/qrcodecallback/" + c.configId());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].parameter("code"), "code-" + std::string(c.taker));
  }
  // A code is exchanged only under an id the configurations name.
  facade_->clearLocalSession();
  facade_->setHostUrl(server().baseURL());
  server().setState("morvel_code", "code-x");
  bool called = false;
  // Starts as true so that the false expected below has to come from the completion.
  bool signedIn = true;
  facade_->ssoLoginWithToken("code-x", "999",
                             [&](bool success, const std::shared_ptr<ErrorInfo>&,
                                 const std::shared_ptr<SessionResponse>&) {
                               called = true;
                               signedIn = success;
                             });
  ASSERT_TRUE(qktest::pumpUntil([&] { return called; }));
  EXPECT_FALSE(signedIn);
  EXPECT_FALSE(facade_->sessionid().has_value());

  // What the requests carried.
  ASSERT_EQ(DingTalkSDK::instance().sentRequests().size(), 1u);
  EXPECT_EQ(DingTalkSDK::instance().sentRequests()[0].bundleId, bundleId());
  ASSERT_EQ(WeComSDK::instance().sentRequests().size(), 1u);
  EXPECT_EQ(WeComSDK::instance().sentRequests()[0].state, bundleId());
  ASSERT_EQ(LarkSDK::instance().sentRequests().size(), 1u);
  EXPECT_EQ(LarkSDK::instance().sentRequests()[0].service, LarkSDK::Service::feishu);
}

// Forged answers come first and the real ones after them, which shows that a dropped answer
// doesn't use up the waiting request.
TEST_P(QKOAuthHelperTest, AnswersThatDoNotComeFromTheAskedAppsURLAreDropped) {
  reload(allSections());
  DingTalkSDK::instance().setAppInstalledForTesting(true);
  WeComSDK::instance().setAppInstalledForTesting(true);
  Told ding, wecom, lark;
  helper_->setDingTalkSSOBlock(ding.block());
  helper_->setWeworkSSOBlock(wecom.block());
  helper_->setLarkSSOBlock(lark.block());

  // Responses handed straight to the callbacks, not through an opened URL.
  auto forged = std::make_shared<platform::DingTalkAuthResponse>();
  forged->accessCode = "forged";
  helper_->sso(QKOAuthHelper::kOAuthAppDingTalk);
  // DingTalk is waiting, but no URL is being handed over, so the code is dropped and the request
  // goes on waiting.
  helper_->onResp(forged);
  // A plain response is of neither app's type and falls through both casts.
  helper_->onResp(std::make_shared<platform::WorkChatResponse>());
  helper_->sso(QKOAuthHelper::kOAuthAppLark);
  // A Lark success counts only during its URL's hand-off; a failure handed in this way would have
  // been passed on.
  helper_->larkSSODidFinish({.code = "forged", .error = std::nullopt});
  // WeCom was not asked: even its own URL with a code gives nothing.
  EXPECT_EQ(dispatch(WeComSDK::instance().forgedAnswerURLForTesting("any", "c")), "WeCom");
  // A URL no SDK knows is left for the caller.
  EXPECT_EQ(dispatch(NSURL::URLWithString("vantorhalvex://open?file=a")), "none");
  EXPECT_TRUE(ding.said.empty() && wecom.said.empty() && lark.said.empty());

  // The asked apps' own answers still count, once each.
  EXPECT_EQ(dispatch(DingTalkSDK::instance().answerURLForTesting(std::nullopt, "user cancelled")),
            "DingTalk");
  // The Lark request made before the forged code is still open, so this answer is its first valid
  // one.
  EXPECT_EQ(dispatch(LarkSDK::instance().answerURLForTesting("lark-code", std::nullopt)), "Lark");
  EXPECT_EQ(ding.said, (std::vector<std::string>{"error:user cancelled"}));
  EXPECT_EQ(lark.said, (std::vector<std::string>{"code:lark-code"}));

  // An answer while the app's callback is unset has no effect; the callback
  // set for the next attempt gets only that attempt's answer.
  helper_->setWeworkSSOBlock(nullptr);
  helper_->sso(QKOAuthHelper::kOAuthAppWeWork);
  // The SDK takes the URL and the helper uses up the request, though nobody is told of "lost".
  EXPECT_EQ(dispatch(WeComSDK::instance().answerURLForTesting("lost", std::nullopt)), "WeCom");
  // A second request is needed for "kept" to count, since the first has been answered.
  helper_->sso(QKOAuthHelper::kOAuthAppWeWork);
  helper_->setWeworkSSOBlock(wecom.block());
  EXPECT_EQ(dispatch(WeComSDK::instance().answerURLForTesting("kept", std::nullopt)), "WeCom");
  EXPECT_EQ(wecom.said, (std::vector<std::string>{"code:kept"}));
}

// All three apps are registered here, so an unknown kind is refused for its number and not for
// lack of a registration.
TEST_P(QKOAuthHelperTest, KindsOutsideTheThreeAndLarksInstalledCheckAnswerNothing) {
  reload(allSections());
  DingTalkSDK::instance().setAppInstalledForTesting(false);
  LarkSDK::instance().setAppInstalledForTesting(true);
  struct Case {
    long kind;
    bool installed;
  } cases[] = {{QKOAuthHelper::kOAuthAppDingTalk, false}, {QKOAuthHelper::kOAuthAppLark, false},
               {3, false}, {-1, false}};
  for (const auto& c : cases) EXPECT_EQ(helper_->isOauthAppInstalled(c.kind), c.installed) << c.kind;
  // Taken after the reload so that the comparison at the end covers the two sso calls alone.
  const size_t requests = server().requestCount();
  helper_->sso(3);
  helper_->sso(-1);
  // Gives a wrongly started reload the chance to reach the server before the counts are checked.
  qktest::pumpUntilIdle();
  EXPECT_TRUE(DingTalkSDK::instance().sentRequests().empty());
  EXPECT_TRUE(WeComSDK::instance().sentRequests().empty());
  EXPECT_TRUE(LarkSDK::instance().sentRequests().empty());
  EXPECT_EQ(server().requestCount(), requests);
}

// The fault is set for two requests: the first reload uses one and the reload inside sso() the
// other.
TEST_P(QKOAuthHelperTest, ALarkSignInWhileUnconfiguredReloadsOnceAndSendsAllTheSame) {
  // This reload and the one the sign-in makes fail.
  server().injectFault(kConfigsPath, qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError), 2);
  reload(allSections());
  ASSERT_FALSE(helper_->isLarkRegister());
  // Counted after the failed first reload, so exactly one more request must come from the sign-in.
  const size_t fetches = server().requestsTo(kConfigsPath).size();
  Told lark;
  helper_->sso(QKOAuthHelper::kOAuthAppLark);
  // Still in time, because the Lark request waits for a reload whose result arrives when the queue
  // is pumped.
  helper_->setLarkSSOBlock(lark.block());
  ASSERT_TRUE(qktest::pumpUntil([&] { return !lark.said.empty(); }));
  EXPECT_EQ(server().requestsTo(kConfigsPath).size(), fetches + 1);
  EXPECT_EQ(LarkSDK::instance().sentRequests().size(), 1u);
  // The request went out unregistered and the SDK itself refused it. That failure comes without a
  // URL and still reaches the callback.
  EXPECT_EQ(lark.said, (std::vector<std::string>{"error:No app is registered."}));

  // Once the server answers, the reload before the request registers Lark.
  server().clearFaults();
  // A new helper starts unregistered, so this sign-in takes the reload path again.
  helper_ = std::make_shared<QKOAuthHelper>();
  helper_->sso(QKOAuthHelper::kOAuthAppLark);
  // The SDK wasn't reset in between: the refused request is the first on its list and this one the
  // second.
  ASSERT_TRUE(qktest::pumpUntil([&] { return LarkSDK::instance().sentRequests().size() == 2u; }));
  EXPECT_TRUE(helper_->isLarkRegister());
  EXPECT_TRUE(LarkSDK::instance().isWaitingForAnswer());
}

// Checks both ways of choosing the window: the search when the key window is raised, and the key
// window itself when it is at normal level.
TEST_P(QKOAuthHelperTest, LarkIsPresentedFromTheFrontScreenOfTheFirstNormalWindow) {
  reload({{"feishu", larkSection()}});
  // The fixture's window is the first normal one; an alert window is key.
  auto& application = platform::UIApplication::sharedApplication();
  ASSERT_FALSE(application.windows().empty());
  auto front = std::make_shared<platform::UIViewController>();
  application.windows().front()->setRootViewController(front);
  auto alert = std::make_shared<platform::UIWindow>();
  alert->setWindowLevel(platform::UIWindowLevelAlert);
  alert->setRootViewController(std::make_shared<platform::UIViewController>());
  alert->makeKeyAndVisible();
  // Makes sure the alert really is key; otherwise the search through the windows would not be
  // tested.
  ASSERT_EQ(application.keyWindow(), alert);
  helper_->sso(QKOAuthHelper::kOAuthAppLark);
  ASSERT_EQ(LarkSDK::instance().sentRequests().size(), 1u);
  // The request holds its presenting screen weakly, so the test keeps the controller alive in a
  // local variable.
  EXPECT_EQ(LarkSDK::instance().sentRequests()[0].presenting.lock(), front);

  // A normal key window presents from its own screen.
  auto other = std::make_shared<platform::UIWindow>();
  auto otherFront = std::make_shared<platform::UIViewController>();
  other->setRootViewController(otherFront);
  other->makeKeyAndVisible();
  helper_->sso(QKOAuthHelper::kOAuthAppLark);
  // The first normal window still exists, so this shows that a normal key window comes before the
  // search.
  EXPECT_EQ(LarkSDK::instance().sentRequests().back().presenting.lock(), otherFront);
}

// The other tests make their own helpers, so the shared one is still untouched here. What this
// test loads stays in it for the rest of the process.
TEST_P(QKOAuthHelperTest, TheSharedHelperIsOneObjectStartingEmpty) {
  auto& shared = QKOAuthHelper::helper();
  EXPECT_EQ(&shared, &QKOAuthHelper::helper());
  EXPECT_FALSE(shared.isDingTalkRegister() || shared.isWeWorkRegister() || shared.isLarkRegister());
  EXPECT_EQ(shared.larkConfigId(), "");
  EXPECT_FALSE(shared.larkSSOBlock());
  // initialize is a reload.
  server().setState("morvel_configs", json{{"feishu", larkSection()}});
  bool done = false;
  shared.initialize([&] { done = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  // The flag and the id are read after the completion, which runs once the result has been
  // applied.
  EXPECT_TRUE(shared.isLarkRegister());
  EXPECT_EQ(shared.larkConfigId(), "103");
}

// Runs the suite for the private edition alone, the one this sign-in belongs to.
INSTANTIATE_TEST_SUITE_P(Editions, QKOAuthHelperTest, ::testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace oauth_helper_test
