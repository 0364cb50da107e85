/*
 * Puts the DingTalk, WeCom and Lark SDKs through the same answer rules, then checks registration
 * for each in its own way. A table of Kind entries hides their different calls, and one Heard
 * object turns their different responses into short strings that can be compared. The SDKs are
 * process-wide singletons, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/sdk/DingTalkSDK.h"
#include "platform/sdk/LarkSDK.h"
#include "platform/sdk/WeComSDK.h"

namespace platform {
namespace {

// What reached a delegate, in a few words: "code:<c>" or "error:<e>".
struct Heard : WorkChatResponseDelegate, LarkSDKDelegate {
  std::vector<std::string> said;
  // Used by DingTalk and WeCom, told apart by the response's type. A code wins over an error, and
  // WeCom's state is added after "@" so that the test sees it come back.
  void onResp(const std::shared_ptr<WorkChatResponse>& response) override {
    if (auto ding = std::dynamic_pointer_cast<DingTalkAuthResponse>(response)) {
      said.push_back(ding->accessCode ? "code:" + *ding->accessCode
                                      : "error:" + ding->errorMessage.value_or(""));
    } else if (auto wecom = std::dynamic_pointer_cast<WeComSSOResponse>(response)) {
      said.push_back(wecom->code ? "code:" + *wecom->code + "@" + wecom->state
                                 : "error:" + wecom->errStr.value_or(""));
    }
  }
  // Lark reports through its own delegate type. The error is read without a check, so a result
  // without a code must carry one.
  void larkSSODidFinish(const LarkSSOResult& result) override {
    said.push_back(result.code ? "code:" + *result.code : "error:" + result.error->message);
  }
};

// One SDK seen through what its tests need: register, send, hand a URL.
struct Kind {
  const char* name;
  // A reference to the singleton, so the test reaches the shared WorkChatSDK calls without knowing
  // the SDK.
  WorkChatSDK& sdk;
  std::function<void()> reset;
  std::function<void()> registerApp;
  std::function<void(Heard&)> send;
  std::function<bool(const std::shared_ptr<NSURL>&, Heard&)> open;
  const char* scheme;
  // What onResp adds after the code: the "@" and request state for WeCom, nothing for the others.
  const char* codeSuffix;
};

// Lark's send lambda holds `heard` by reference, so the caller's pointer must outlive the returned
// table; the fixture's heard_ does. An ASSERT inside a lambda leaves only that lambda, not the
// test.
std::vector<Kind> kinds(std::shared_ptr<Heard>& heard) {
  auto& ding = DingTalkSDK::instance();
  auto& wecom = WeComSDK::instance();
  auto& lark = LarkSDK::instance();
  return {
      {"DingTalk", ding, [&ding] { ding.resetForTesting(); },
       [&ding] { ASSERT_TRUE(ding.registerApp("dingapp1")); },
       [&ding](Heard&) { EXPECT_TRUE(ding.sendReq({"com.example.client"})); },
       [&ding](const std::shared_ptr<NSURL>& url, Heard& h) { return ding.handleOpenURL(url, &h); },
       "dingapp1", ""},
      {"WeCom", wecom, [&wecom] { wecom.resetForTesting(); },
       [&wecom] { ASSERT_TRUE(wecom.registerApp("wwauth1", "corp-1", "1000")); },
       [&wecom](Heard&) { EXPECT_TRUE(wecom.sendReq({"com.example.client"})); },
       [&wecom](const std::shared_ptr<NSURL>& url, Heard& h) { return wecom.handleOpenURL(url, &h); },
       "wwauth1", "@com.example.client"},
      {"Lark", lark, [&lark] { lark.resetForTesting(); },
       [&lark] { lark.registerApps({{0, "cli_1", "larkapp1"}}); },
       [&lark, &heard](Heard&) { lark.sendSSORequest({}, nullptr, heard); },
       [&lark](const std::shared_ptr<NSURL>& url, Heard&) { return lark.handleOpenURL(url); },
       "larkapp1", ""},
  };
}

class WorkChatSDKTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made first, because kinds() needs it for Lark's delegate.
    heard_ = std::make_shared<Heard>();
    for (auto& k : kinds(heard_)) k.reset();
  }
  void TearDown() override {
    for (auto& k : kinds(heard_)) k.reset();
  }
  std::shared_ptr<Heard> heard_;
};

TEST_F(WorkChatSDKTest, AnAnswerCountsOnlyForTheWaitingRequestAndOnlyOnce) {
  for (auto& k : kinds(heard_)) {
    SCOPED_TRACE(k.name);
    // heard_ is shared by all three rounds, so what the previous SDK said must go.
    heard_->said.clear();
    k.registerApp();
    k.sdk.setAppInstalledForTesting(true);
    // Nothing waits yet: a URL of the SDK is taken and says nothing.
    EXPECT_TRUE(k.open(k.sdk.forgedAnswerURLForTesting("guess", "c0"), *heard_));
    // No request waits, so no genuine answer can be built.
    EXPECT_FALSE(k.sdk.answerURLForTesting("c0", std::nullopt));

    k.send(*heard_);
    ASSERT_TRUE(k.sdk.isWaitingForAnswer());
    // Kept for the whole round: once it is accepted the state is gone, and the replay below needs
    // the same URL.
    auto answer = k.sdk.answerURLForTesting("c1", std::nullopt);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->scheme(), k.scheme);
    // A forged state, another app's scheme, a repeated name: not the answer.
    EXPECT_TRUE(k.open(k.sdk.forgedAnswerURLForTesting("guess", "c2"), *heard_));
    // Another scheme is the one case here that answers false: the URL isn't the SDK's at all.
    EXPECT_FALSE(k.open(NSURL::URLWithString("otherapp://sso?code=c3"), *heard_));
    // The state is right, but the URL now carries both code=c1 and code=c4, so neither counts.
    EXPECT_TRUE(k.open(NSURL::URLWithString(answer->absoluteString() + "&code=c4"), *heard_));
    EXPECT_TRUE(heard_->said.empty());

    // The rejected URLs did not end the wait, so the genuine answer still gets through.
    EXPECT_TRUE(k.open(answer, *heard_));
    EXPECT_EQ(heard_->said, (std::vector<std::string>{std::string("code:c1") + k.codeSuffix}));
    EXPECT_FALSE(k.sdk.isWaitingForAnswer());
    // A replay of the same URL gives nothing more.
    EXPECT_TRUE(k.open(answer, *heard_));
    EXPECT_EQ(heard_->said.size(), 1u);

    // A refusal carries the app's error text.
    k.send(*heard_);
    EXPECT_TRUE(k.open(k.sdk.answerURLForTesting(std::nullopt, "denied by user"), *heard_));
    EXPECT_EQ(heard_->said.back(), "error:denied by user");
  }
}

TEST_F(WorkChatSDKTest, WithoutRegistrationNoURLIsTheSDKsAndNoRequestWaits) {
  auto& ding = DingTalkSDK::instance();
  auto& wecom = WeComSDK::instance();
  ding.setAppInstalledForTesting(true);
  wecom.setAppInstalledForTesting(true);
  // Both apps are marked as installed, so only the missing registration can refuse the request.
  EXPECT_FALSE(ding.sendReq({"b"}));
  EXPECT_FALSE(wecom.sendReq({"b"}));
  // Unregistered, the SDK has no scheme, so even a URL with a plausible one isn't taken.
  EXPECT_FALSE(ding.handleOpenURL(NSURL::URLWithString("dingapp1://oauth?code=x"), heard_.get()));
  // Refused registrations leave the SDK unregistered.
  EXPECT_FALSE(ding.registerApp(""));
  EXPECT_FALSE(wecom.registerApp("wwauth1", "", "1000"));
  EXPECT_FALSE(wecom.registeredApp());
  // Registered but not installed: nothing goes to the app.
  ASSERT_TRUE(ding.registerApp("dingapp1"));
  // The reverse case: registered now, with only the app missing.
  ding.setAppInstalledForTesting(false);
  EXPECT_FALSE(ding.sendReq({"b"}));
  EXPECT_TRUE(ding.sentRequests().empty());

  // Lark answers a request without an app with a failure, later.
  auto& lark = LarkSDK::instance();
  lark.sendSSORequest({}, nullptr, heard_);
  // Nothing is heard before the call returns; the failure arrives once the main queue runs.
  EXPECT_TRUE(heard_->said.empty());
  ASSERT_TRUE(MainQueue::shared().runUntil([&] { return !heard_->said.empty(); }));
  EXPECT_EQ(heard_->said, (std::vector<std::string>{"error:No app is registered."}));
  EXPECT_FALSE(lark.isWaitingForAnswer());
}

TEST_F(WorkChatSDKTest, RegistrationReplacesTheEarlierOne) {
  auto& wecom = WeComSDK::instance();
  ASSERT_TRUE(wecom.registerApp("wwauth1", "corp-1", "1000"));
  ASSERT_TRUE(wecom.registerApp("wwauth2", "corp-2", "2000"));
  EXPECT_EQ(wecom.registeredApp(), (WeComSDK::App{"wwauth2", "corp-2", "2000"}));
  // Counts successful registrations, not apps held: the second replaced the first.
  EXPECT_EQ(wecom.registrationCount(), 2);
  auto& lark = LarkSDK::instance();
  lark.registerApps({{0, "cli_1", "larkapp1"}});
  lark.registerApps({{0, "cli_2", "larkapp2"}});
  EXPECT_EQ(lark.registeredApps(), (std::vector<LarkSDK::AppInfo>{{0, "cli_2", "larkapp2"}}));
  lark.sendSSORequest({}, nullptr, heard_);
  // The first scheme stopped being Lark's when the list was replaced, even though a request is
  // waiting.
  EXPECT_FALSE(lark.handleOpenURL(NSURL::URLWithString("larkapp1://sso?code=x")));
  // The pointer is used unchecked, which relies on the request above still waiting.
  EXPECT_EQ(lark.answerURLForTesting("x", std::nullopt)->scheme(), "larkapp2");
}

}  // namespace
}  // namespace platform
